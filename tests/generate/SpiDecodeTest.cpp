// SPDX-License-Identifier: MIT
// --spi against sigrok's spi decoder: every mode in both bit orders with
// 8- and 16-bit words, at a rate that divides the clock and one that does
// not; CS settings and other word sizes; the exact words of a transfer that
// ends with its last edge; the refusals.
#include "tests/generate/ComposeRefusal.h"
#include "tests/generate/Decoded.h"
#include "tests/tools/ddspattern/RunTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

namespace {

// The words of a payload of `bytesPerWord` bytes a word, high byte first,
// as the decoder prints them (upper-case hex, two digits at least).
std::vector<std::string> WordLines(const std::string& hex, size_t bytesPerWord)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < hex.size(); i += 2 * bytesPerWord) {
        char text[16];
        std::snprintf(text, sizeof text, "%02lX",
                      std::stoul(hex.substr(i, 2 * bytesPerWord), nullptr, 16));
        lines.emplace_back(text);
    }
    return lines;
}

struct SpiRate {
    std::string Name;
    unsigned Hz;
    unsigned RateKhz;
};

void PrintTo(const SpiRate& rate, std::ostream* os)
{
    *os << rate.Name;
}

using SpiCase = std::tuple<int, std::string, int, SpiRate>; // mode, order, bits, rate

class SpiDecodeTest : public testing::TestWithParam<SpiCase> {};

TEST_P(SpiDecodeTest, DecodesEveryWordOfThePayload)
{
    const auto& [mode, order, bits, rate] = GetParam();
    // All zeros and all ones, alternating bits, and words whose halves
    // differ, that a wrong order or a lost bit shows.
    const std::string payload = bits == 8 ? "00FF5AA53C01" : "A55A00FF12348001";
    const DecodedPort port = Decoded(
        {"--spi", "0,1,2:hz=" + std::to_string(rate.Hz) + ",mode=" + std::to_string(mode)
                      + ",order=" + order + ",bits=" + std::to_string(bits) + ",hex=" + payload},
        rate.RateKhz,
        "spi:clk=D0:mosi=D1:cs=D2:cpol=" + std::to_string(mode / 2)
            + ":cpha=" + std::to_string(mode % 2) + ":bitorder=" + order
            + "-first:wordsize=" + std::to_string(bits),
        "spi=mosi-data:warnings");
    EXPECT_EQ(port.Lines, WordLines(payload, size_t(bits / 8))) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(Modes, SpiDecodeTest,
                         testing::Combine(testing::Values(0, 1, 2, 3),
                                          testing::Values("msb", "lsb"), testing::Values(8, 16),
                                          // 5 words a half clock, and 1 2/3.
                                          testing::Values(SpiRate{"Even", 100000, 1000},
                                                          SpiRate{"Uneven", 300000, 1000})),
                         [](const testing::TestParamInfo<SpiCase>& info) {
                             return "Mode" + std::to_string(std::get<0>(info.param)) + "_"
                                    + std::get<1>(info.param) + "_"
                                    + std::to_string(std::get<2>(info.param)) + "bit_"
                                    + std::get<3>(info.param).Name;
                         });

struct SpiVariant {
    std::string Name;
    std::string Lines;    // compose's
    std::string Settings; // compose's, before the payload
    std::string Payload;
    size_t BytesPerWord;
    std::string Decoder; // sigrok's spi options
    unsigned RateKhz;
};

void PrintTo(const SpiVariant& c, std::ostream* os)
{
    *os << c.Name;
}

class SpiVariantTest : public testing::TestWithParam<SpiVariant> {};

TEST_P(SpiVariantTest, DecodesEveryWordOfThePayload)
{
    const SpiVariant& c = GetParam();
    const DecodedPort port = Decoded({"--spi", c.Lines + ":" + c.Settings + ",hex=" + c.Payload},
                                     c.RateKhz, c.Decoder, "spi=mosi-data:warnings");
    EXPECT_EQ(port.Lines, WordLines(c.Payload, c.BytesPerWord)) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SpiVariantTest,
    testing::Values(SpiVariant{"WithoutCs", "3,4", "hz=250000,mode=1", "C30F81", 1,
                               "spi:clk=D3:mosi=D4:cpha=1", 1000},
                    SpiVariant{"CsActiveHigh", "0,1,2", "hz=1000000,cs=high", "C30F81", 1,
                               "spi:clk=D0:mosi=D1:cs=D2:cs_polarity=active-high", 10000},
                    SpiVariant{"CsPerWordWithGaps", "0,1,2", "hz=125000,mode=3,cs-per-word=1,gap=2",
                               "C30F81", 1, "spi:clk=D0:mosi=D1:cs=D2:cpol=1:cpha=1", 1000},
                    SpiVariant{"CsPerWordWithoutGap", "0,1,2", "hz=125000,cs-per-word=1", "C30F81",
                               1, "spi:clk=D0:mosi=D1:cs=D2", 250},
                    SpiVariant{"GapsUnderOneCs", "0,1,2", "hz=125000,mode=1,gap=3", "C30F81", 1,
                               "spi:clk=D0:mosi=D1:cs=D2:cpha=1", 1000},
                    SpiVariant{"FourBits", "0,1,2", "hz=100000,bits=4", "0F0A05", 1,
                               "spi:clk=D0:mosi=D1:cs=D2:wordsize=4", 1000},
                    SpiVariant{"TwelveBitsLsbFirst", "0,1,2", "hz=100000,bits=12,order=lsb",
                               "0ABC0FFF0001", 2,
                               "spi:clk=D0:mosi=D1:cs=D2:wordsize=12:bitorder=lsb-first", 1000},
                    SpiVariant{"ThirtyTwoBits", "0,1,2", "hz=300000,bits=32,mode=2",
                               "DEADBEEF00000001", 4, "spi:clk=D0:mosi=D1:cs=D2:wordsize=32:cpol=1",
                               1000}),
    [](const testing::TestParamInfo<SpiVariant>& info) { return info.param.Name; });

struct SpiWords {
    std::string Name;
    std::string Settings;
    std::string Words; // compose's output: SCLK bit 0, MOSI bit 1, CS bit 2
};

void PrintTo(const SpiWords& c, std::ostream* os)
{
    *os << c.Name;
}

class SpiWordsTest : public testing::TestWithParam<SpiWords> {};

// At one word a half clock, the bits 1010: the lead of a clock, then the
// half clocks; CS is released half a clock after the last edge, where the
// table ends and the idle of its start follows.
TEST_P(SpiWordsTest, EndsWithItsLastEdgeBeforeCsIsReleased)
{
    const RunResult result = RunTool({"compose", "--rate", "1000", "--spi",
                                      "0,1,2:hz=500000,bits=4," + GetParam().Settings + ",hex=0A"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, GetParam().Words);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SpiWordsTest,
    testing::Values(
        // Each bit set on the idle half, sampled on the rising edge; the
        // last falling edge, then half a clock of hold.
        SpiWords{"Mode0", "mode=0",
                 "0004x2\n0002\n0003\n0000\n0001\n0002\n0003\n0000\n0001\n0000\n"},
        // Half a clock of CS setup, each bit set on the rising edge; the
        // last falling edge, with half a clock of hold after it.
        SpiWords{"Mode1", "mode=1",
                 "0004x2\n0000\n0003\n0002\n0001\n0000\n0003\n0002\n0001\n0000\n"},
        SpiWords{"Mode2", "mode=2",
                 "0005x2\n0003\n0002\n0001\n0000\n0003\n0002\n0001\n0000\n0001\n"},
        SpiWords{"Mode3", "mode=3",
                 "0005x2\n0001\n0002\n0003\n0000\n0001\n0002\n0003\n0000\n0001\n"},
        // CS high while asserted, low idle.
        SpiWords{"CsHigh", "cs=high",
                 "0000x2\n0006\n0007\n0004\n0005\n0006\n0007\n0004\n0005\n0004\n"}),
    [](const testing::TestParamInfo<SpiWords>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Spi, ComposeRefusalTest,
    testing::Values(
        RefusalCase{
            "RateTooLow",
            {"--rate", "999", "--spi", "0,1:hz=500000,hex=41"},
            "--spi 0,1:hz=500000,hex=41: half a clock at 500000 Hz takes a word or more, so "
            "--rate must be 1000 or more, not 999"},
        RefusalCase{
            "OneLine",
            {"--rate", "1000", "--spi", "0:hz=1000,hex=41"},
            "--spi 0:hz=1000,hex=41: expected SCLK,MOSI,CS:KEY=VALUE,... (SCLK, MOSI, CS: one "
            "bit each, the last 1 optional)"},
        RefusalCase{
            "NoHz", {"--rate", "1000", "--spi", "0,1:hex=41"}, "--spi 0,1:hex=41: needs hz="},
        RefusalCase{"Mode",
                    {"--rate", "1000", "--spi", "0,1:hz=1000,mode=4,hex=41"},
                    "--spi 0,1:hz=1000,mode=4,hex=41: mode: '4' is not a whole number from 0 to 3"},
        RefusalCase{
            "Bits",
            {"--rate", "1000", "--spi", "0,1:hz=1000,bits=33,hex=41"},
            "--spi 0,1:hz=1000,bits=33,hex=41: bits: '33' is not a whole number from 4 to 32"},
        RefusalCase{"Order",
                    {"--rate", "1000", "--spi", "0,1:hz=1000,order=lsbfirst,hex=41"},
                    "--spi 0,1:hz=1000,order=lsbfirst,hex=41: order: 'lsbfirst' is not msb, lsb"},
        RefusalCase{"Cs",
                    {"--rate", "1000", "--spi", "0,1:hz=1000,cs=active,hex=41"},
                    "--spi 0,1:hz=1000,cs=active,hex=41: cs: 'active' is not low, high"},
        RefusalCase{"NotWholeWords",
                    {"--rate", "1000", "--spi", "0,1:hz=1000,bits=12,hex=0102AB"},
                    "--spi 0,1:hz=1000,bits=12,hex=0102AB: 12-bit words take 2 payload bytes each, "
                    "the high one first, not 3 bytes"},
        RefusalCase{"WordTooWide",
                    {"--rate", "1000", "--spi", "0,1:hz=1000,bits=12,hex=1000"},
                    "--spi 0,1:hz=1000,bits=12,hex=1000: the word 4096 does not fit 12 bits"},
        RefusalCase{"EmptyPayload",
                    {"--rate", "1000", "--spi", "0,1:hz=1000,hex="},
                    "--spi 0,1:hz=1000,hex=: the payload is empty"}),
    RefusalName);

} // namespace
