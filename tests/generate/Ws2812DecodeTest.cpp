// SPDX-License-Identifier: MIT
// --ws2812 against sigrok's rgb_led_ws281x decoder, with grb= and rgb= at
// rates that do and do not divide the datasheet's times; every high and
// low time, word by word, within its tolerance at the rates taken; and the
// refusals.
#include "tests/generate/Decoded.h"
#include "tests/generate/ComposeRefusal.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct Ws2812Case {
    std::string Name;
    std::string Order; // "grb" or "rgb"
    std::string Hex;
    unsigned RateKhz;
};

void PrintTo(const Ws2812Case& c, std::ostream* os)
{
    *os << c.Name;
}

class Ws2812DecodeTest : public testing::TestWithParam<Ws2812Case> {};

TEST_P(Ws2812DecodeTest, DecodesToTheColoursThenTheReset)
{
    const Ws2812Case& c = GetParam();
    const DecodedPort port = Decoded({"--ws2812", "7:" + c.Order + "=" + c.Hex}, c.RateKhz,
                                     "rgb_led_ws281x:din=D7", "rgb_led_ws281x=rgb:reset");
    // The decoder shows each LED as #RRGGBB, in lower case.
    std::string hex = c.Hex;
    for (char& digit : hex)
        digit = char(std::tolower(digit));
    std::vector<std::string> expected;
    for (size_t led = 0; led < hex.size(); led += 6) {
        const std::string first = hex.substr(led, 2);
        const std::string second = hex.substr(led + 2, 2);
        const std::string blue = hex.substr(led + 4, 2);
        expected.push_back("#" + (c.Order == "grb" ? second + first : first + second) + blue);
    }
    // The last LED is shown only once the line has stayed low for the reset.
    expected.emplace_back("RESET");
    EXPECT_EQ(port.Lines, expected) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(
    Strips, Ws2812DecodeTest,
    testing::Values(Ws2812Case{"Grb_at_10000", "grb", "FF0080123456", 10000},
                    Ws2812Case{"Rgb_at_10000", "rgb", "FF0080123456", 10000},
                    Ws2812Case{"Grb_at_20000", "grb", "00FF00A5A5A5", 20000},
                    Ws2812Case{"Rgb_at_40000", "rgb", "0102037F80FE", 40000},
                    Ws2812Case{"Rgb_at_8000_where_no_time_is_whole", "rgb", "C3000FF0E1A5", 8000},
                    // Below the least rate that always works, 5000 kHz happens to meet
                    // the tolerance: 200 ns words.
                    Ws2812Case{"Grb_at_5000", "grb", "AA55FF000000", 5000}),
    [](const testing::TestParamInfo<Ws2812Case>& info) { return info.param.Name; });

// The datasheet's times in ns, and how far each may be off.
constexpr uint64_t kHighNs[2] = {400, 800};
constexpr uint64_t kLowNs[2] = {850, 450};
constexpr uint64_t kToleranceNs = 150;

class Ws2812TimesTest : public testing::TestWithParam<unsigned> {};

TEST_P(Ws2812TimesTest, EveryHighAndLowLastsWithinTheTolerance)
{
    // Bits 0 and 1 in every order, so each time begins at many offsets.
    const std::vector<uint8_t> colours{0x96, 0x3C, 0x5A, 0x0F, 0xE1, 0x69, 0xB4, 0xD2, 0x33};
    std::string hex;
    for (const uint8_t byte : colours)
        hex += HexLines(std::string(1, char(byte)))[0];
    TemporaryFolder folder;
    const unsigned rateKhz = GetParam();
    const RunResult result =
        RunTool({"compose", "--rate", std::to_string(rateKhz), "--ws2812", "0:grb=" + hex});
    ASSERT_EQ(result.Status, 0) << result.Err;
    PatternTable table;
    LoadPattern(folder.Write("strip.txt", result.Out), table);
    // The runs of one level: the lead (low), then a high and a low a bit;
    // the last low runs on into the reset.
    std::vector<uint64_t> runs;
    for (size_t i = 0; i < table.size(); ++i) {
        if (i == 0 || table[i] != table[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    ASSERT_EQ(runs.size(), 1 + 2 * 8 * colours.size());
    const uint64_t wordsPerSecond = uint64_t(rateKhz) * 1000;
    const auto within = [&](uint64_t words, uint64_t nominalNs) {
        // |words / R - nominal| <= tolerance, in ns times R.
        const uint64_t lasted = words * 1'000'000'000;
        const uint64_t wanted = nominalNs * wordsPerSecond;
        return (lasted > wanted ? lasted - wanted : wanted - lasted)
               <= kToleranceNs * wordsPerSecond;
    };
    for (size_t bit = 0; bit < 8 * colours.size(); ++bit) {
        const int one = (colours[bit / 8] >> (7 - bit % 8)) & 1;
        EXPECT_TRUE(within(runs[1 + 2 * bit], kHighNs[one])) << "bit " << bit;
        if (bit + 1 < 8 * colours.size()) {
            EXPECT_TRUE(within(runs[2 + 2 * bit], kLowNs[one])) << "bit " << bit;
        }
    }
    // The reset: the line low for 50 us or more after the last high.
    EXPECT_GE(runs.back() * 1'000'000, 50 * wordsPerSecond);
}

// The least rate from which every rate works, a rate below it that happens
// to work, and rates that do not divide the times.
INSTANTIATE_TEST_SUITE_P(Rates, Ws2812TimesTest,
                         testing::Values(5000u, 5455u, 6316u, 7000u, 8000u, 9999u, 13000u, 40000u));

INSTANTIATE_TEST_SUITE_P(
    Ws2812, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"RateOutOfTolerance",
                    {"--rate", "6315", "--ws2812", "0:grb=FF0080"},
                    "--ws2812 0:grb=FF0080: each high and low time (0.4/0.85 and 0.8/0.45 us) "
                    "on words must be within 150 ns of the datasheet's, so --rate must be 6316 "
                    "or more, not 6315"},
        RefusalCase{"NoColours",
                    {"--rate", "10000", "--ws2812", "0:lead=1us"},
                    "--ws2812 0:lead=1us: takes the colours as one of grb=HEX or rgb=HEX"},
        RefusalCase{"BothOrders",
                    {"--rate", "10000", "--ws2812", "0:grb=000000,rgb=000000"},
                    "--ws2812 0:grb=000000,rgb=000000: takes the colours as one of grb=HEX or "
                    "rgb=HEX"},
        RefusalCase{"NotThreeBytesAnLed",
                    {"--rate", "10000", "--ws2812", "0:rgb=FF00"},
                    "--ws2812 0:rgb=FF00: rgb: 2 bytes are not three an LED (one LED or more)"}),
    RefusalName);

} // namespace
