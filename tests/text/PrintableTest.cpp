// SPDX-License-Identifier: MIT
// Text made safe for a terminal: control characters and bytes that are not
// UTF-8 escaped, everything else as it was, and one reading for each output.
#include "text/Printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrintableCase {
    std::string Name;
    std::string Text;
    std::string Shown;
};

void PrintTo(const PrintableCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PrintableTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, EscapesControlsOnly)
{
    EXPECT_EQ(Printable(GetParam().Text), GetParam().Shown);
}

// Reads an output back: "\\" a backslash, "\xHH" a byte, "\uHHHH" a C1
// control as UTF-8, any other backslash as itself.
std::string ReadBack(const std::string& shown)
{
    std::string text;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\' || i + 1 == shown.size()) {
            text += shown[i];
        } else if (shown[i + 1] == '\\') {
            text += '\\';
            ++i;
        } else if (shown[i + 1] == 'x') {
            text += char(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else if (shown[i + 1] == 'u') {
            const int c = std::stoi(shown.substr(i + 2, 4), nullptr, 16);
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
            i += 5;
        } else {
            text += '\\';
        }
    }
    return text;
}

TEST_P(PrintableTest, ReadsBackToTheText)
{
    EXPECT_EQ(ReadBack(Printable(GetParam().Text)), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTest,
    testing::Values(PrintableCase{"Plain", "DDS.txt", "DDS.txt"}, PrintableCase{"Empty", "", ""},
                    PrintableCase{"TitleAndClearScreen", "\x1b[2J\x1b]0;pwned\a",
                                  "\\x1b[2J\\x1b]0;pwned\\x07"},
                    PrintableCase{"TabReturnNewline", "a\tb\rc\n", "a\\x09b\\x0dc\\x0a"},
                    PrintableCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                    PrintableCase{"Delete", "a\x7f", "a\\x7f"},
                    // U+009B (CSI) and U+0085 (NEL) in UTF-8.
                    PrintableCase{"C1",
                                  "\xc2\x9b"
                                  "2J\xc2\x85",
                                  "\\u009b2J\\u0085"},
                    PrintableCase{"FirstAfterC1", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
                    PrintableCase{"OtherUtf8", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                                  "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
                    // A lone C1 byte is no UTF-8: some terminals would still take it.
                    PrintableCase{"LoneByte",
                                  "a\x9b"
                                  "b\xff",
                                  "a\\x9bb\\xff"},
                    PrintableCase{"CutSequence", "\xe2\x82", "\\xe2\\x82"},
                    PrintableCase{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
                    PrintableCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    PrintableCase{"BackslashesOfAPath", "C:\\data\\DDS.txt", "C:\\data\\DDS.txt"},
                    PrintableCase{"BackslashAtTheEnd", "a\\", "a\\"},
                    PrintableCase{"BackslashBeforeX", "\\x1b", "\\\\x1b"},
                    PrintableCase{"BackslashBeforeU", "\\u009b", "\\\\u009b"},
                    PrintableCase{"TwoBackslashes", "\\\\", "\\\\\\"},
                    PrintableCase{"BackslashBeforeAnEscape", "\\\x1b", "\\\\\\x1b"}),
    [](const testing::TestParamInfo<PrintableCase>& info) { return info.param.Name; });

} // namespace
