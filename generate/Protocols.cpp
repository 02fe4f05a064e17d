// SPDX-License-Identifier: MIT
#include "generate/Protocols.h"

#include "generate/Can.h"
#include "generate/Dmx.h"
#include "generate/I2c.h"
#include "generate/I2s.h"
#include "generate/OneWire.h"
#include "generate/Pwm.h"
#include "generate/Spi.h"
#include "generate/Uart.h"
#include "generate/Ws2812.h"

namespace {

// Ties each protocol kind to the function that parses its option, in a table ProtocolParserOf
// searches; a kind without a row, such as Clock, comes back empty. MadeFrom packs what such a
// parser has built.
struct ProtocolRow {
    Kind Of;
    ProtocolParser Parse;
};

constexpr ProtocolRow kProtocols[] = {
    {Kind::Uart, ParseUart},       {Kind::Spi, ParseSpi}, {Kind::I2c, ParseI2c},
    {Kind::Can, ParseCan},         {Kind::I2s, ParseI2s}, {Kind::Ws2812, ParseWs2812},
    {Kind::OneWire, ParseOneWire}, {Kind::Dmx, ParseDmx}, {Kind::Pwm, ParsePwm},
};

} // namespace

ProtocolSignal MadeFrom(const SignalFields& fields, std::shared_ptr<const TimedSignal> timed)
{
    // The lines and lead= are read here, so a parser need not do it; `timed` is moved to hand its
    // reference on.
    return {fields.Lines(), std::move(timed), fields.Picoseconds("lead")};
}

std::optional<ProtocolParser> ProtocolParserOf(Kind kind)
{
    for (const ProtocolRow& row : kProtocols)
        if (row.Of == kind)
            return row.Parse;
    return std::nullopt;
}
