// SPDX-License-Identifier: MIT
// --uart against sigrok's uart decoder: every frame format at rates that do
// and do not divide the baud rate, and the refusals; the exact placement
// of bits and the timing report; a UART message beside a clock.
#include "tests/generate/ComposeRefusal.h"
#include "tests/generate/Decoded.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "generate/ComposedPort.h"
#include "generate/TimedSignal.h"

#include <gtest/gtest.h>

namespace {

struct UartCase {
    std::string Name;
    std::string Settings; // compose's, before the payload
    std::string Decoder;  // sigrok's uart options after rx=D0
    unsigned RateKhz;
};

void PrintTo(const UartCase& c, std::ostream* os)
{
    *os << c.Name;
}

class UartDecodeTest : public testing::TestWithParam<UartCase> {};

TEST_P(UartDecodeTest, DecodesToThePayloadWithoutAnError)
{
    const UartCase& c = GetParam();
    const bool nine = c.Settings.find("bits=9") != std::string::npos;
    // Five data bits take values up to 1F, nine bits two bytes a value.
    // The largest value of the width, 0 and alternating bits.
    const auto has = [&](const char* bits) { return c.Settings.find(bits) != std::string::npos; };
    const std::string payload = nine            ? "01FF0155000A"
                                : has("bits=5") ? "001F0A15"
                                : has("bits=6") ? "003F152A"
                                : has("bits=7") ? "00417F2A"
                                                : "00FF55A5C3";
    const DecodedPort port =
        Decoded({"--uart", "3:" + c.Settings + ",hex=" + payload}, c.RateKhz,
                "uart:rx=D3:" + c.Decoder, "uart=rx-data:rx-parity-err:rx-warnings");
    std::vector<std::string> expected;
    if (nine) {
        for (size_t i = 0; i < payload.size(); i += 4)
            expected.push_back(payload.substr(i + 1, 3));
    } else {
        for (size_t i = 0; i < payload.size(); i += 2)
            expected.push_back(payload.substr(i, 2));
    }
    EXPECT_EQ(port.Lines, expected) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, UartDecodeTest,
    testing::Values(
        UartCase{"8N1_115200_at_1000", "baud=115200", "baudrate=115200", 1000},
        // Two words a bit, the fewest taken.
        UartCase{"8N1_at_the_least_rate", "baud=125000", "baudrate=125000", 250},
        UartCase{"5E1", "baud=9600,bits=5,parity=even", "baudrate=9600:data_bits=5:parity=even",
                 250},
        UartCase{"6O1", "baud=9600,bits=6,parity=odd", "baudrate=9600:data_bits=6:parity=odd", 125},
        UartCase{"7M1", "baud=19200,bits=7,parity=mark", "baudrate=19200:data_bits=7:parity=one",
                 1000},
        UartCase{"7S1", "baud=19200,bits=7,parity=space", "baudrate=19200:data_bits=7:parity=zero",
                 500},
        UartCase{"8E2", "baud=57600,parity=even,stop=2", "baudrate=57600:parity=even:stop_bits=2",
                 40000},
        UartCase{"8O1_5", "baud=57600,parity=odd,stop=1.5",
                 "baudrate=57600:parity=odd:stop_bits=1.5", 1000},
        UartCase{"9N1", "baud=38400,bits=9", "baudrate=38400:data_bits=9", 1000},
        UartCase{"8N1_msb_first", "baud=9600,order=msb", "baudrate=9600:bit_order=msb-first", 100},
        UartCase{"8N1_inverted_with_gaps", "baud=9600,invert=1,gap=3",
                 "baudrate=9600:invert_rx=yes", 100}),
    [](const testing::TestParamInfo<UartCase>& info) { return info.param.Name; });

// The bits, word by word: at 1000 kHz and 300000 baud a bit is 3 1/3 words,
// so the bits begin at words round(k * 10 / 3) after the lead of one bit.
TEST(UartWords, EachBitBeginsOnItsRoundedWord)
{
    const RunResult result =
        RunTool({"compose", "--rate", "1000", "--uart", "0:baud=300000,hex=01"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The lead is words 0..2 (high); bit k begins at 3 + round(k * 10 / 3):
    // start 3..5 (low), data bit 0 = 1 at 6..9, bits 1..7 = 0 at 10..32,
    // the stop bit 33..35 (high), which ends the table.
    EXPECT_EQ(result.Out, "0001x3\n0000x3\n0001x4\n0000x23\n0001x3\n");
    EXPECT_EQ(result.Err, "ddspattern: --uart 0:baud=300000,hex=01: 3.333 words per bit, timing "
                          "error at most 10.00 % of a bit\n");
}

TEST(UartWords, WordOfTickRoundsExactlyWithoutDrift)
{
    // Worked: 115200 baud at 1000 kHz is 8.6805... words a bit.
    EXPECT_EQ(WordOfTick(1, 1'000'000, 115'200), 9u);
    EXPECT_EQ(WordOfTick(10, 1'000'000, 115'200), 87u);
    // After a million bits the edge is still within half a word.
    EXPECT_EQ(WordOfTick(1'000'000, 1'000'000, 115'200), 8'680'556u);
    // Halves round up; the widest operands do not overflow.
    EXPECT_EQ(WordOfTick(1, 3, 2), 2u);
    EXPECT_EQ(WordOfTick(uint64_t(1) << 40, 40'000'000, 40'000'000), uint64_t(1) << 40);
}

// A clock's period of 6 words repeated whole until the message fits.
TEST(UartWords, TheTableIsThePeriodRepeatedUntilTheMessageFits)
{
    std::vector<PortSignal> port{ParseSignal("--uart", "0:baud=100000,hex=4142"),
                                 ParseSignal("--clock", "1:3")};
    PlaceInTime(port, 1000);
    // Lead 10 words, two frames of 10 bits at 10 words a bit: 210 words.
    EXPECT_EQ(port[0].TransactionWords, 210u);
    EXPECT_EQ(ComposedLength(port, std::nullopt), 210u);
    port[1] = ParseSignal("--clock", "1:4");
    EXPECT_EQ(ComposedLength(port, std::nullopt), 216u);
    EXPECT_EQ(ComposedLength(port, 210), 210u);
    EXPECT_THROW(ComposedLength(port, 209), GenerateError);
}

// The uart's refusals, by ComposeTest.cpp's ComposeRefusalTest.
INSTANTIATE_TEST_SUITE_P(
    Uart, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"NoRate",
                    {"--uart", "0:baud=9600,hex=41"},
                    "--uart 0:baud=9600,hex=41: a signal given in time needs --rate KHZ, the clock "
                    "the pattern will be streamed at"},
        RefusalCase{"RateTooLow",
                    {"--rate", "230", "--uart", "0:baud=115200,hex=41"},
                    "--uart 0:baud=115200,hex=41: a bit at 115200 baud takes 2 words or more, so "
                    "--rate must be 231 or more, not 230"},
        RefusalCase{"NoPayload",
                    {"--rate", "1000", "--uart", "0:baud=9600"},
                    "--uart 0:baud=9600: needs its payload: hex=, text= or file="},
        RefusalCase{"TwoPayloads",
                    {"--rate", "1000", "--uart", "0:baud=9600,hex=41,text=A"},
                    "--uart 0:baud=9600,hex=41,text=A: takes one payload: hex=, text= or file="},
        RefusalCase{"ValueTooWide",
                    {"--rate", "1000", "--uart", "0:baud=9600,bits=7,hex=80"},
                    "--uart 0:baud=9600,bits=7,hex=80: the value 128 does not fit 7 data bits"},
        RefusalCase{"OddHexDigits",
                    {"--rate", "1000", "--uart", "0:baud=9600,hex=4"},
                    "--uart 0:baud=9600,hex=4: hex: an odd number of hex digits (two a byte)"},
        RefusalCase{"UnknownSetting",
                    {"--rate", "1000", "--uart", "0:baud=9600,speed=1,hex=41"},
                    "--uart 0:baud=9600,speed=1,hex=41: unknown setting 'speed': it takes baud, "
                    "bits, parity, stop, order, gap, invert, lead, hex, text, file"},
        RefusalCase{"BadStopBits",
                    {"--rate", "1000", "--uart", "0:baud=9600,stop=3,hex=41"},
                    "--uart 0:baud=9600,stop=3,hex=41: stop: '3' is not 1, 1.5, 2"},
        RefusalCase{"BadTime",
                    {"--rate", "1000", "--uart", "0:baud=9600,lead=5min,hex=41"},
                    "--uart 0:baud=9600,lead=5min,hex=41: lead: '5min' is not a time such as 20us, "
                    "1.5ms or 2s (units ps, ns, us, ms, s; up to a day)"},
        RefusalCase{"SharedBit",
                    {"--rate", "1000", "--uart", "0:baud=9600,hex=41", "--clock", "0"},
                    "--clock 0 and --uart 0:baud=9600,hex=41 both drive bit 0"},
        RefusalCase{
            "WordsShorterThanTheMessage",
            {"--rate", "1000", "--uart", "0:baud=9600,hex=4142", "--words", "100"},
            "--words 100 is shorter than --uart 0:baud=9600,hex=4142, which lasts 2187 words"}),
    RefusalName);

// text= takes the rest of the value, commas included; lead= the idle first.
TEST(UartText, TakesCommasAndALeadOfItsOwn)
{
    const DecodedPort port = Decoded({"--uart", "0:baud=9600,lead=1ms,text=a,b=c"}, 1000,
                                     "uart:rx=D0:baudrate=9600", "uart=rx-data");
    EXPECT_EQ(port.Lines, HexLines("a,b=c")) << port.SigrokOut;
    std::vector<PortSignal> signals{ParseSignal("--uart", "0:baud=9600,lead=1ms,text=a,b=c")};
    PlaceInTime(signals, 1000);
    EXPECT_EQ(signals[0].LeadWords, 1000u);
}

} // namespace
