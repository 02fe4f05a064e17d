// SPDX-License-Identifier: MIT
// One port of several signals, composed and exported once and read back by
// a decoder a protocol from that one VCD: UART, SPI, I2C, DMX512 and PWM in
// time beside a clock and a counter given in words, each on its own bits
// and none disturbing another.
#include "tests/generate/Decoded.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

namespace {

TEST(CombinedPortDecode, EachProtocolDecodesToItsPayloadBesideAClockAndACounter)
{
    const std::string uartPayload = "48656C6C6F";
    const std::string dmxPayload = "0055AAFF";
    const std::vector<DecodedPort> ports = DecodedEach(
        {"--uart", "0:baud=100000,hex=" + uartPayload, "--spi", "1,2,3:hz=100000,hex=A55A", "--dmx",
         "5:gap=1,hex=" + dmxPayload, "--pwm", "6:hz=10000,duty=25%", "--clock", "4:5", "--counter",
         "8-11:25", "--i2c", "12,13:hz=50000,addr=0x50,write=A5"},
        1000,
        {{"uart:rx=D0:baudrate=100000", "uart=rx-data:rx-warnings"},
         {"dmx512:dmx=D5", "dmx512=data:error"},
         {"pwm:data=D6", "pwm=duty-cycle"},
         {"spi:clk=D1:mosi=D2:cs=D3", "spi=mosi-data:warnings"},
         {"i2c:scl=D12:sda=D13", "i2c=address-write:data-write:nack:stop"}});
    ASSERT_EQ(ports.size(), 5u);
    PatternTable table;
    LoadPatternText(ports[0].Pattern, table);
    // The periods 10, 400 and 100 words make 400, repeated until the UART's
    // 510 words fit.
    ASSERT_EQ(table.size(), 800u);

    std::vector<std::string> uart;
    for (size_t i = 0; i < uartPayload.size(); i += 2)
        uart.push_back(uartPayload.substr(i, 2));
    EXPECT_EQ(ports[0].Lines, uart) << ports[0].SigrokOut;
    EXPECT_EQ(ports[1].Lines, DmxDataLines({0x00, 0x00, 0x55, 0xAA, 0xFF})) << ports[1].SigrokOut;
    // A duty for each period from one rising edge to the next: not the
    // first, which begins high at the table's start, nor the last, which
    // ends with it.
    EXPECT_EQ(ports[2].Lines, std::vector<std::string>(table.size() / 100 - 2, "25.000000%"))
        << ports[2].SigrokOut;
    EXPECT_EQ(ports[3].Lines, (std::vector<std::string>{"A5", "5A"})) << ports[3].SigrokOut;
    EXPECT_EQ(ports[4].Lines,
              (std::vector<std::string>{"Write", "Address write: 50", "Data write: A5", "Stop"}))
        << ports[4].SigrokOut;

    // The words: the clock 5 low then 5 high, the counter a step every 25
    // words, no bit driven by none.
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("word " + std::to_string(i));
        EXPECT_EQ((table[i] >> 4) & 1, (i / 5) & 1);
        EXPECT_EQ((table[i] >> 8) & 0xF, (i / 25) % 16);
        EXPECT_EQ(table[i] & 0xC080, 0);
    }
}

} // namespace
