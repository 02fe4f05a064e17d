// SPDX-License-Identifier: MIT
// --dmx against sigrok's dmx512 decoder at rates that do and do not divide
// 250 kbaud, a full packet of 512 slots, slots back to back read by the
// uart decoder, the exact words of a packet, and the refusals.
#include "tests/generate/ComposeRefusal.h"
#include "tests/generate/Decoded.h"
#include "tests/tools/ddspattern/RunTool.h"

#include <gtest/gtest.h>

namespace {

struct DmxCase {
    std::string Name;
    std::string Settings; // compose's, before the payload
    uint8_t StartCode;
    std::string Payload; // hex
    unsigned RateKhz;
};

void PrintTo(const DmxCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::vector<uint8_t> Bytes(uint8_t first, const std::string& hex)
{
    std::vector<uint8_t> bytes{first};
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// --words that holds the packet and a slot of mark after it: the decoder
// reads a slot's last stop bit only with a sample after it.
std::string WordsAfter(size_t slots, uint64_t gapBits, unsigned rateKhz)
{
    // Lead 1, break 44, mark after break 3, 11 bits a slot.
    const uint64_t bits = 1 + 44 + 3 + 11 * slots + gapBits * (slots - 1) + 11;
    return std::to_string(bits * rateKhz / 250 + 1);
}

class DmxDecodeTest : public testing::TestWithParam<DmxCase> {};

TEST_P(DmxDecodeTest, DecodesToTheStartCodeAndTheSlots)
{
    const DmxCase& c = GetParam();
    const std::vector<uint8_t> slots = Bytes(c.StartCode, c.Payload);
    // sigrok's decoder looks for the next start bit only after a mark
    // between slots: gap=1 or more.
    const uint64_t gap = std::stoul(c.Settings.substr(c.Settings.find("gap=") + 4));
    const DecodedPort port =
        Decoded({"--dmx", "2:" + c.Settings + ",hex=" + c.Payload, "--words",
                 WordsAfter(slots.size(), gap, c.RateKhz)},
                c.RateKhz, "dmx512:dmx=D2", "dmx512=break:mab:startcode:channel:data:error");
    std::vector<std::string> expected{"Break", "MAB"};
    const std::vector<std::string> data = DmxDataLines(slots);
    for (size_t i = 0; i < data.size(); ++i) {
        expected.push_back(i == 0 ? "Start code" : "Channel " + std::to_string(i));
        expected.push_back(data[i]);
    }
    EXPECT_EQ(port.Lines, expected) << port.SigrokOut;
}

const std::string kAlternating = "0055AAFF0FF0017F80FE";

INSTANTIATE_TEST_SUITE_P(
    Rates, DmxDecodeTest,
    testing::Values(DmxCase{"At1000", "gap=1", 0x00, kAlternating, 1000},
                    // Two words a bit, the fewest taken.
                    DmxCase{"AtTheLeastRate", "gap=1", 0x00, kAlternating, 500},
                    DmxCase{"At40000", "gap=1", 0x00, kAlternating, 40000},
                    // 2.5 and 3.2 words a bit: the edges on rounded words.
                    DmxCase{"At625", "gap=1", 0x00, kAlternating, 625},
                    DmxCase{"At800", "gap=1", 0x00, kAlternating, 800},
                    DmxCase{"StartCodeAndLongerGap", "start=CC,gap=5", 0xCC, "A5", 1000},
                    DmxCase{"AllTheSlots", "start=17,gap=1", 0x17,
                            [] {
                                std::string hex;
                                for (int i = 0; i < 512; ++i)
                                    hex += kAlternating.substr(2 * (i % 10), 2);
                                return hex;
                            }(),
                            500}),
    [](const testing::TestParamInfo<DmxCase>& info) { return info.param.Name; });

// With no gap the slots are back to back, as the standard allows: the uart
// decoder at 250000 baud 8N2 reads the break as a 00 with a framing error,
// then every slot.
TEST(DmxDecode, SlotsBackToBackAreFramesOf8N2)
{
    const std::string payload = "0102FF80A5";
    const DecodedPort port =
        Decoded({"--dmx", "0:start=CC,hex=" + payload, "--words", WordsAfter(6, 0, 625)}, 625,
                "uart:rx=D0:baudrate=250000:stop_bits=2", "uart=rx-data:rx-warnings");
    std::vector<std::string> expected{"00", "Frame error", "CC"};
    for (size_t i = 0; i < payload.size(); i += 2)
        expected.push_back(payload.substr(i, 2));
    EXPECT_EQ(port.Lines, expected) << port.SigrokOut;
}

// At 500 kHz a bit is 2 words: the lead, 88 words of break, 6 of mark, then
// start code CC (start bit, 0011 0011 from the lowest bit, two stop bits)
// and slot 01.
TEST(DmxWords, APacketIsItsBitsOnWholeWords)
{
    const RunResult result = RunTool({"compose", "--rate", "500", "--dmx", "0:start=CC,hex=01"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "0001x2\n0000x88\n0001x6\n"
                          "0000x6\n0001x4\n0000x4\n0001x8\n"
                          "0000x2\n0001x2\n0000x14\n0001x4\n");
    EXPECT_EQ(result.Err, "ddspattern: --dmx 0:start=CC,hex=01: 2.000 words per bit, timing "
                          "error at most 0.00 % of a bit\n");
}

// The dmx signal's refusals, by ComposeTest.cpp's ComposeRefusalTest.
INSTANTIATE_TEST_SUITE_P(
    Dmx, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"RateTooLow",
                    {"--rate", "499", "--dmx", "0:hex=01"},
                    "--dmx 0:hex=01: a bit at 250000 baud takes 2 words or more, so --rate must be "
                    "500 or more, not 499"},
        RefusalCase{
            "EmptyPayload",
            {"--rate", "1000", "--dmx", "0:hex="},
            "--dmx 0:hex=: the payload has 0 bytes: a packet takes 1 to 512 channel slots, a "
            "byte each"},
        RefusalCase{
            "TooManySlots",
            {"--rate", "1000", "--dmx", "0:hex=" + std::string(2 * 513, 'A')},
            "--dmx 0:hex=" + std::string(250, 'A')
                + "...: the payload has 513 bytes: a packet takes 1 to 512 channel slots, a "
                  "byte each"},
        RefusalCase{"StartCodeOfTwoBytes",
                    {"--rate", "1000", "--dmx", "0:start=0102,hex=01"},
                    "--dmx 0:start=0102,hex=01: start: the start code is one byte, two hex digits "
                    "such as 00 or CC"},
        RefusalCase{"StartCodeNotHex",
                    {"--rate", "1000", "--dmx", "0:start=G0,hex=01"},
                    "--dmx 0:start=G0,hex=01: start: 'G0' is not two hex digits"},
        RefusalCase{
            "GapOfASecond",
            {"--rate", "1000", "--dmx", "0:gap=250000,hex=01"},
            "--dmx 0:gap=250000,hex=01: gap: '250000' is not a whole number from 0 to 249999"},
        RefusalCase{
            "UnknownSetting",
            {"--rate", "1000", "--dmx", "0:baud=250000,hex=01"},
            "--dmx 0:baud=250000,hex=01: unknown setting 'baud': it takes start, gap, lead, "
            "hex, text, file"},
        RefusalCase{"TwoLines",
                    {"--rate", "1000", "--dmx", "0,1:hex=01"},
                    "--dmx 0,1:hex=01: expected DATA:KEY=VALUE,... (DATA: one bit each)"}),
    RefusalName);

} // namespace
