// SPDX-License-Identifier: MIT
// --can against sigrok's can decoder: standard and extended data and remote
// frames whose IDs and bytes force stuff bits, at rates that do and do not
// divide the bit rate, their CRC checked over the decoder's own bits; and
// the refusals.
#include "tests/generate/Decoded.h"
#include "tests/generate/ComposeRefusal.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

struct CanCase {
    std::string Name;
    uint64_t Bitrate;
    uint32_t Id;
    bool Extended;
    bool Remote;
    bool Acknowledged;
    std::string Hex; // the payload: the data bytes, or a remote frame's DLC
    unsigned RateKhz;
};

void PrintTo(const CanCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::string Settings(const CanCase& c)
{
    return "bitrate=" + std::to_string(c.Bitrate) + ",id=" + std::to_string(c.Id)
           + (c.Extended ? ",ext=1" : "") + (c.Remote ? ",rtr=1" : "")
           + (c.Acknowledged ? "" : ",ack=0") + ",hex=" + c.Hex;
}

// As the decoder prints a number: "291 (0x123)".
std::string DecimalAndHex(uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u (0x%x)", value, value);
    return text;
}

// The remainder of `bits` times x^15 divided by x^15+x^14+x^10+x^8+x^7+x^4+x^3+1,
// by long division bit by bit.
uint32_t Crc15(std::vector<int> bits)
{
    constexpr int kGenerator[16] = {1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    const size_t length = bits.size();
    bits.resize(length + 15, 0);
    for (size_t i = 0; i < length; ++i)
        if (bits[i] != 0)
            for (size_t j = 0; j < 16; ++j)
                bits[i + j] ^= kGenerator[j];
    uint32_t remainder = 0;
    for (size_t i = length; i < bits.size(); ++i)
        remainder = remainder << 1 | uint32_t(bits[i]);
    return remainder;
}

// The frame's runs of one level on the composed port, in bits, from the
// start of frame to the idle after it.
std::vector<uint64_t> RunsInBits(const CanCase& c)
{
    TemporaryFolder folder;
    const RunResult result =
        RunTool({"compose", "--rate", std::to_string(c.RateKhz), "--can", "0:" + Settings(c)});
    EXPECT_EQ(result.Status, 0) << result.Err;
    PatternTable table;
    LoadPattern(folder.Write("frame.txt", result.Out), table);
    const uint64_t wordsPerSecond = uint64_t(c.RateKhz) * 1000;
    std::vector<uint64_t> runs;
    uint64_t words = 0;
    const size_t lead = size_t(std::find(table.begin(), table.end(), 0) - table.begin());
    for (size_t i = lead; i < table.size(); ++i) {
        ++words;
        if (i + 1 == table.size() || table[i + 1] != table[i]) {
            runs.push_back((2 * words * c.Bitrate + wordsPerSecond) / (2 * wordsPerSecond));
            words = 0;
        }
    }
    if (!runs.empty())
        runs.pop_back(); // the end of frame, the intermission and the idle
    return runs;
}

class CanDecodeTest : public testing::TestWithParam<CanCase> {};

// The decoder takes a sixth equal bit for a stuff bit without a warning:
// the stuffing is checked on the port. From the start of frame to the CRC
// delimiter no six bits are equal; only the CRC's last run may go on into
// the delimiter, before the ACK slot.
TEST_P(CanDecodeTest, NoSixEqualBitsBeforeTheCrcDelimiter)
{
    const CanCase& c = GetParam();
    const std::vector<uint64_t> runs = RunsInBits(c);
    ASSERT_GE(runs.size(), 2u);
    for (size_t i = 0; i < runs.size(); ++i) {
        const bool intoTheDelimiter = c.Acknowledged && i + 2 == runs.size();
        EXPECT_LE(runs[i], intoTheDelimiter ? 6u : 5u) << "run " << i;
    }
    if (c.Acknowledged) {
        EXPECT_EQ(runs.back(), 1u); // the ACK slot
    }
}

TEST_P(CanDecodeTest, DecodesToItsIdAndBytesWithAValidCrc)
{
    const CanCase& c = GetParam();
    const DecodedPort port = Decoded({"--can", "5:" + Settings(c)}, c.RateKhz,
                                     "can:can_rx=D5:nominal_bitrate=" + std::to_string(c.Bitrate),
                                     "can=bit:fields:warnings");
    // The bits the decoder sampled (stuff bits left out), and its fields.
    std::vector<int> bits;
    std::vector<std::string> fields;
    for (const std::string& line : port.Lines)
        if (line == "0" || line == "1")
            bits.push_back(line == "1" ? 1 : 0);
        else
            fields.push_back(line);
    const std::string rtr =
        std::string("Remote transmission request: ") + (c.Remote ? "remote frame" : "data frame");
    const uint32_t baseId = c.Extended ? c.Id >> 18 : c.Id;
    std::vector<std::string> expected{"Start of frame", "Identifier: " + DecimalAndHex(baseId)};
    // CAN 2.0A reserved these IDs; the decoder warns and goes on.
    if (baseId >> 4 == 0x7F)
        expected.push_back("Identifier bits 10..4 must not be all recessive");
    if (c.Extended) {
        expected.insert(expected.end(),
                        {"Identifier extension bit: extended frame",
                         "Extended Identifier: " + DecimalAndHex(c.Id & 0x3FFFF),
                         "Full Identifier: " + DecimalAndHex(c.Id), "Substitute remote request: 1",
                         rtr, "Reserved bit 1: 0", "Reserved bit 0: 0"});
    } else {
        expected.insert(expected.end(),
                        {"Identifier extension bit: standard frame", "Reserved bit 0: 0", rtr});
    }
    const size_t dlc = c.Hex.size() / 2;
    expected.push_back("Data length code: " + std::to_string(dlc));
    if (!c.Remote)
        for (size_t i = 0; i < dlc; ++i) {
            std::string byte = c.Hex.substr(2 * i, 2);
            for (char& digit : byte)
                digit = char(std::tolower(digit));
            expected.push_back("Data byte " + std::to_string(i) + ": 0x" + byte);
        }
    // The CRC over start of frame to the last data bit is the 15 bits after.
    const size_t covered = (c.Extended ? 39 : 19) + (c.Remote ? 0 : 8 * dlc);
    ASSERT_GE(bits.size(), covered + 15) << port.SigrokOut;
    const std::vector<int> message(bits.begin(), bits.begin() + long(covered));
    uint32_t sent = 0;
    for (size_t i = covered; i < covered + 15; ++i)
        sent = sent << 1 | uint32_t(bits[i]);
    EXPECT_EQ(sent, Crc15(message)) << port.SigrokOut;
    char crc[32];
    std::snprintf(crc, sizeof crc, "CRC-15 sequence: 0x%04x", sent);
    if (c.Remote && dlc > 0) {
        // The decoder reads DLC data bytes even in a remote frame, which
        // has none: what it shows after the DLC is not this frame's.
        fields.resize(std::min(fields.size(), expected.size()));
    } else {
        expected.insert(expected.end(), {crc, "CRC delimiter: 1",
                                         c.Acknowledged ? "ACK slot: ACK" : "ACK slot: NACK",
                                         "ACK delimiter: 1", "End of frame"});
    }
    EXPECT_EQ(fields, expected) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CanDecodeTest,
    testing::Values(
        // Runs of five or more equal bits in the ID and the bytes: stuff bits.
        CanCase{"Id0_zeros_and_ones_at_the_least_rate", 500000, 0, false, false, true, "0000FFFF",
                4000},
        CanCase{"Id7FF_one_byte", 500000, 0x7FF, false, false, true, "00", 40000},
        CanCase{"Id7EF_eight_bytes_unacknowledged", 120000, 0x7EF, false, false, false,
                "FFFFFFFFFFFFFFFF", 1000},
        CanCase{"Id123_no_data", 125000, 0x123, false, false, true, "", 1000},
        CanCase{"Mixed_bytes_at_a_rate_that_does_not_divide", 300000, 0x555, false, false, true,
                "0F1E3C78F0E1C387", 4000},
        CanCase{"Extended_id0_zeros", 250000, 0, true, false, true, "0000", 2000},
        CanCase{"Extended_largest_id", 1000000, 0x1FFFFFFF, true, false, true, "DEADBEEF", 40000},
        CanCase{"Extended_id_at_a_rate_that_does_not_divide", 150000, 0x1ABCDEF, true, false, true,
                "C0FFEE", 5000},
        CanCase{"Remote_no_dlc", 500000, 0x12, false, true, true, "", 4000},
        CanCase{"Remote_dlc_3", 500000, 0x12, false, true, true, "000000", 10000},
        CanCase{"Extended_remote", 1000000, 0x1FFFFFFF, true, true, true, "", 10000},
        CanCase{"Extended_remote_dlc_8", 100000, 0x00ABCDE, true, true, true, "0000000000000000",
                1000}),
    [](const testing::TestParamInfo<CanCase>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Can, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"FewerThanEightWordsABit",
                    {"--rate", "3999", "--can", "0:bitrate=500000,id=1,hex=00"},
                    "--can 0:bitrate=500000,id=1,hex=00: a bit at 500000 bit/s takes 8 words or "
                    "more, so --rate must be 4000 or more, not 3999"},
        RefusalCase{"NineBytes",
                    {"--rate", "4000", "--can", "0:bitrate=500000,id=1,hex=000102030405060708"},
                    "--can 0:bitrate=500000,id=1,hex=000102030405060708: a frame carries 0 to 8 "
                    "data bytes, not 9"},
        RefusalCase{"NoId",
                    {"--rate", "4000", "--can", "0:bitrate=500000,hex=00"},
                    "--can 0:bitrate=500000,hex=00: needs id="},
        RefusalCase{"StandardIdTooLarge",
                    {"--rate", "4000", "--can", "0:bitrate=500000,id=0x800,hex=00"},
                    "--can 0:bitrate=500000,id=0x800,hex=00: id: '0x800' is not a whole number "
                    "from 0 to 2047"},
        RefusalCase{"ExtendedIdTooLarge",
                    {"--rate", "4000", "--can", "0:bitrate=500000,id=0x20000000,ext=1,hex=00"},
                    "--can 0:bitrate=500000,id=0x20000000,ext=1,hex=00: id: '0x20000000' is not a "
                    "whole number from 0 to 536870911"},
        RefusalCase{"BitrateTooHigh",
                    {"--rate", "4000", "--can", "0:bitrate=1000001,id=1,hex=00"},
                    "--can 0:bitrate=1000001,id=1,hex=00: bitrate: '1000001' is not a whole "
                    "number from 1 to 1000000"}),
    RefusalName);

} // namespace
