// SPDX-License-Identifier: MIT
// --i2c against sigrok's i2c decoder: 7- and 10-bit addresses with write,
// read and write-then-read, at rates that do and do not divide SCL's
// quarter period; START and STOP as the only SDA edges while SCL is high;
// the refusals.
#include "tests/generate/Decoded.h"
#include "tests/generate/ComposeRefusal.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct I2cCase {
    std::string Name;
    unsigned Hz;
    unsigned Address;
    bool TenBit;
    std::string Write; // hex, or empty
    std::string Read;  // hex, or empty
    unsigned RateKhz;
};

void PrintTo(const I2cCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::string Hex(unsigned byte)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    return hex;
}

std::string Settings(const I2cCase& c)
{
    return "hz=" + std::to_string(c.Hz) + ",addr=" + std::to_string(c.Address)
           + (c.TenBit ? ",addr10=1" : "") + (c.Write.empty() ? "" : ",write=" + c.Write)
           + (c.Read.empty() ? "" : ",read=" + c.Read);
}

// What the decoder shows of the transaction. It knows no 10-bit
// addresses: it shows the header 11110xx as a 7-bit address and the
// address's low byte as a written byte.
std::vector<std::string> ExpectedLines(const I2cCase& c)
{
    const unsigned shown = c.TenBit ? 0x78 | c.Address >> 8 : c.Address;
    std::vector<std::string> lines{"Start"};
    const bool writes = !c.Write.empty() || c.TenBit;
    if (writes) {
        lines.insert(lines.end(), {"Write", "Address write: " + Hex(shown), "ACK"});
        if (c.TenBit)
            lines.insert(lines.end(), {"Data write: " + Hex(c.Address & 0xFF), "ACK"});
        for (size_t i = 0; i < c.Write.size(); i += 2)
            lines.insert(lines.end(), {"Data write: " + c.Write.substr(i, 2), "ACK"});
    }
    if (!c.Read.empty()) {
        if (writes)
            lines.push_back("Start repeat");
        lines.insert(lines.end(), {"Read", "Address read: " + Hex(shown), "ACK"});
        for (size_t i = 0; i < c.Read.size(); i += 2)
            lines.insert(lines.end(), {"Data read: " + c.Read.substr(i, 2),
                                       i + 2 < c.Read.size() ? "ACK" : "NACK"});
    }
    lines.push_back("Stop");
    return lines;
}

class I2cDecodeTest : public testing::TestWithParam<I2cCase> {};

TEST_P(I2cDecodeTest, DecodesToTheWholeTransaction)
{
    const I2cCase& c = GetParam();
    const DecodedPort port = Decoded(
        {"--i2c", "2,5:" + Settings(c)}, c.RateKhz, "i2c:scl=D2:sda=D5",
        "i2c=start:repeat-start:address-read:address-write:data-read:data-write:ack:nack:stop:"
        "warnings");
    EXPECT_EQ(port.Lines, ExpectedLines(c)) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, I2cDecodeTest,
    testing::Values(
        // 2.5 words a quarter period.
        I2cCase{"Write7_100k_at_1000", 100000, 0x50, false, "00FF5A", "", 1000},
        // One word a quarter period, the fewest taken.
        I2cCase{"Read7_at_the_least_rate", 250000, 0x7F, false, "", "A5C3", 1000},
        // 1.25 words a quarter period.
        I2cCase{"WriteRead7_400k_at_2000", 400000, 0x00, false, "12", "3400", 2000},
        I2cCase{"WriteRead7_3400k_at_40000", 3400000, 0x2A, false, "81", "7E01", 40000},
        I2cCase{"Write10_100k_at_1000", 100000, 0x2A5, true, "C3", "", 1000},
        I2cCase{"Read10_400k_at_10000", 400000, 0x3FF, true, "", "55", 10000},
        I2cCase{"WriteRead10_1000k_at_10000", 1000000, 0x100, true, "F00F", "AA55", 10000}),
    [](const testing::TestParamInfo<I2cCase>& info) { return info.param.Name; });

// SDA moves while SCL is high only for START (falls), the repeated START
// (falls) and STOP (rises): every data and ACK bit changes while SCL is
// low, at a rate that rounds the quarters unevenly.
TEST(I2cWords, SdaMovesWhileSclIsHighOnlyForStartAndStop)
{
    const RunResult result = RunTool(
        {"compose", "--rate", "2000", "--i2c", "0,1:hz=400000,addr=0x55,write=AA,read=55AA"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    TemporaryFolder folder;
    PatternTable table;
    LoadPattern(folder.Write("i2c.txt", result.Out), table);
    int falls = 0;
    int rises = 0;
    for (size_t i = 1; i < table.size(); ++i) {
        const bool sclHigh = (table[i - 1] & 1) != 0 && (table[i] & 1) != 0;
        const bool sdaBefore = (table[i - 1] & 2) != 0;
        const bool sdaAfter = (table[i] & 2) != 0;
        if (sclHigh && sdaBefore && !sdaAfter)
            ++falls;
        if (sclHigh && !sdaBefore && sdaAfter)
            ++rises;
    }
    EXPECT_EQ(falls, 2);
    EXPECT_EQ(rises, 1);
    // Both lines idle high before and after.
    EXPECT_EQ(table.front(), 3u);
    EXPECT_EQ(table.back(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    I2c, ComposeRefusalTest,
    testing::Values(
        RefusalCase{
            "RateTooLow",
            {"--rate", "1000", "--i2c", "0,1:hz=400000,addr=5,write=00"},
            "--i2c 0,1:hz=400000,addr=5,write=00: a quarter period of SCL at 400000 Hz takes "
            "a word or more, so --rate must be 1600 or more, not 1000"},
        RefusalCase{
            "SevenBitAddressTooLarge",
            {"--rate", "1000", "--i2c", "0,1:hz=100000,addr=0x80,write=00"},
            "--i2c 0,1:hz=100000,addr=0x80,write=00: addr: '0x80' is not a whole number from "
            "0 to 127"},
        RefusalCase{
            "TenBitAddressTooLarge",
            {"--rate", "1000", "--i2c", "0,1:hz=100000,addr=0x400,addr10=1,write=00"},
            "--i2c 0,1:hz=100000,addr=0x400,addr10=1,write=00: addr: '0x400' is not a whole "
            "number from 0 to 1023"},
        RefusalCase{"NoAddress",
                    {"--rate", "1000", "--i2c", "0,1:hz=100000,write=00"},
                    "--i2c 0,1:hz=100000,write=00: needs addr="},
        RefusalCase{"NeitherWriteNorRead",
                    {"--rate", "1000", "--i2c", "0,1:hz=100000,addr=5"},
                    "--i2c 0,1:hz=100000,addr=5: needs write=HEX, read=HEX or both"},
        RefusalCase{"EmptyWrite",
                    {"--rate", "1000", "--i2c", "0,1:hz=100000,addr=5,write="},
                    "--i2c 0,1:hz=100000,addr=5,write=: write= needs one byte or more"},
        RefusalCase{"BadReadHex",
                    {"--rate", "1000", "--i2c", "0,1:hz=100000,addr=5,read=0G"},
                    "--i2c 0,1:hz=100000,addr=5,read=0G: read: '0G' is not two hex digits"},
        RefusalCase{
            "OneLine",
            {"--rate", "1000", "--i2c", "0:hz=100000,addr=5,write=00"},
            "--i2c 0:hz=100000,addr=5,write=00: expected SCL,SDA:KEY=VALUE,... (SCL, SDA: one "
            "bit each)"}),
    RefusalName);

} // namespace
