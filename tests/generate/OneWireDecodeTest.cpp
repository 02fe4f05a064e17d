// SPDX-License-Identifier: MIT
// --onewire against sigrok's onewire_link and onewire_network decoders:
// reset and presence (or none), a Read ROM with its ROM code and CRC, a
// Skip ROM with data, at rates that do and do not divide a microsecond;
// the refusals.
#include "tests/generate/Decoded.h"
#include "tests/generate/ComposeRefusal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace {

// The 1-Wire CRC-8 (x^8 + x^5 + x^4 + 1), bits LSB first.
uint8_t Crc8(const std::vector<uint8_t>& bytes)
{
    uint8_t crc = 0;
    for (uint8_t byte : bytes)
        for (int bit = 0; bit < 8; ++bit, byte >>= 1) {
            const bool mix = ((crc ^ byte) & 1) != 0;
            crc >>= 1;
            if (mix)
                crc ^= 0x8C;
        }
    return crc;
}

std::string HexOf(const std::vector<uint8_t>& bytes)
{
    std::string hex;
    for (const uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return hex;
}

TEST(OneWireCrc, MatchesTheApplicationNotesExample)
{
    // Maxim's application note 27: ROM 02 1C B8 01 00 00 00, CRC A2.
    EXPECT_EQ(Crc8({0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00}), 0xA2);
}

struct OneWireCase {
    std::string Name;
    bool Presence;
    uint8_t RomCommand;         // 0x33 Read ROM or 0xCC Skip ROM; 0: a reset alone
    std::vector<uint8_t> Bytes; // the ROM without its CRC, or the data
    unsigned RateKhz;
};

void PrintTo(const OneWireCase& c, std::ostream* os)
{
    *os << c.Name;
}

class OneWireDecodeTest : public testing::TestWithParam<OneWireCase> {};

TEST_P(OneWireDecodeTest, DecodesResetPresenceAndTheBytes)
{
    const OneWireCase& c = GetParam();
    const bool readRom = c.RomCommand == 0x33;
    std::vector<uint8_t> payload;
    if (c.RomCommand != 0) {
        payload.push_back(c.RomCommand);
        payload.insert(payload.end(), c.Bytes.begin(), c.Bytes.end());
    }
    if (readRom)
        payload.push_back(Crc8(c.Bytes));
    const DecodedPort port =
        Decoded({"--onewire",
                 std::string("4:") + (c.Presence ? "" : "presence=0,") + "hex=" + HexOf(payload)},
                c.RateKhz, "onewire_link:owr=D4,onewire_network",
                "onewire_link=reset:presence:warnings,onewire_network");
    const std::string present = c.Presence ? "true" : "false";
    std::vector<std::string> expected{"Reset", "Presence: " + present,
                                      "Reset/presence: " + present};
    if (readRom) {
        // The ROM as one 64-bit number: the family code lowest, the CRC
        // highest.
        uint64_t rom = Crc8(c.Bytes);
        for (size_t i = c.Bytes.size(); i-- > 0;)
            rom = rom << 8 | c.Bytes[i];
        char shown[32];
        std::snprintf(shown, sizeof shown, "ROM: 0x%016llx", (unsigned long long)rom);
        expected.insert(expected.end(), {"ROM command: 0x33 'Read ROM'", shown});
    } else if (c.RomCommand == 0xCC) {
        expected.push_back("ROM command: 0xcc 'Skip ROM'");
        for (const uint8_t byte : c.Bytes) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "Data: 0x%02x", byte);
            expected.push_back(shown);
        }
    }
    EXPECT_EQ(port.Lines, expected) << port.SigrokOut;
}

const std::vector<uint8_t> kRom{0x28, 0xFF, 0x4B, 0x60, 0x91, 0x16, 0x04};

INSTANTIATE_TEST_SUITE_P(
    Transactions, OneWireDecodeTest,
    testing::Values(
        // One word a microsecond, the fewest taken.
        OneWireCase{"ReadRom_at_the_least_rate", true, 0x33, kRom, 1000},
        // 1.25 and 3.125 words a microsecond.
        OneWireCase{"ReadRom_at_1250", true, 0x33, kRom, 1250},
        OneWireCase{"SkipRom_at_3125", true, 0xCC, {0x44, 0x00, 0xFF}, 3125},
        OneWireCase{"SkipRom_without_presence", false, 0xCC, {0xBE, 0x5A}, 1000},
        OneWireCase{"ResetAlone", true, 0, {}, 40000}),
    [](const testing::TestParamInfo<OneWireCase>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    OneWire, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"RateTooLow",
                    {"--rate", "500", "--onewire", "0:hex=CC"},
                    "--onewire 0:hex=CC: the 6 us pulse of a 1 at standard speed takes 6 words or "
                    "more, so --rate must be 1000 or more, not 500"},
        RefusalCase{
            "BadPresence",
            {"--rate", "1000", "--onewire", "0:presence=2,hex=CC"},
            "--onewire 0:presence=2,hex=CC: presence: '2' is not a whole number from 0 to 1"},
        RefusalCase{"NoPayload",
                    {"--rate", "1000", "--onewire", "0:presence=1"},
                    "--onewire 0:presence=1: needs its payload: hex=, text= or file="}),
    RefusalName);

} // namespace
