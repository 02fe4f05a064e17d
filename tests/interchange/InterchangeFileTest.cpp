// SPDX-License-Identifier: MIT
// The whole-file pieces the tool and the window share: the format a name's
// extension says, and a fault's position as the tools write it.
#include "interchange/InterchangeFile.h"

#include <gtest/gtest.h>

#include <vector>

TEST(InterchangeFile, FormatComesFromTheExtensionInAnyCase)
{
    const std::vector<std::pair<const char*, std::optional<Format>>> cases = {
        {"dump.vcd", Format::Vcd},   {"DUMP.VCD", Format::Vcd},     {"a/b.csv", Format::Csv},
        {"tone.wav", Format::Sound}, {"tone.Flac", Format::Sound},  {"x.ogg", Format::Sound},
        {"w.raw", Format::Raw},      {"w.bin", Format::Raw},        {"DDS.txt", std::nullopt},
        {"vcd", std::nullopt},       {"noextension", std::nullopt},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(FormatOfExtension(name), format) << name;
}

TEST(InterchangeFile, FaultNamesItsPositionAsTheToolsDo)
{
    struct Case {
        FilePosition Where;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {{3, 7}, "in.csv:3:7: bad"},
        {{3, 0}, "in.csv:3: bad"},
        {{0, 9}, "in.csv: frame 9: bad"},
        {{0, 0}, "in.csv: bad"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatErrorText("in.csv", FormatError(c.Where, "bad"), "frame"), c.Text);
    // The file's name and the message with their control characters escaped.
    EXPECT_EQ(FormatErrorText("a\nb", FormatError({1, 1}, "x\ty"), "byte").find('\n'),
              std::string::npos);
}
