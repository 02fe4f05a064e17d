// SPDX-License-Identifier: MIT
#include "generate/Uart.h"

#include "generate/GenerateError.h"
#include "generate/ItemCursor.h"

#include <bit>
#include <string>

namespace {

// Ticks are half bits, for 1.5 stop bits.
constexpr uint64_t kTicksPerBit = 2;

enum class Parity { None, Even, Odd, Mark, Space };

struct UartFormat {
    uint64_t Baud = 0;
    int DataBits = 8;
    Parity ParityBit = Parity::None;
    // Counted in ticks, unlike GapBits, which is in whole bits and is converted where the frame is
    // built.
    uint64_t StopTicks = kTicksPerBit;
    bool MsbFirst = false;
    uint64_t GapBits = 0;
    bool Inverted = false;
};

class UartCursor : public ItemCursor {
public:
    UartCursor(const UartFormat& format, const std::vector<uint16_t>& values)
        : ItemCursor(values.size()), Format(format), Values(values)
    {
    }

private:
    // Inversion is applied here alone, so Expand works with uninverted levels throughout. When
    // Inverted is set, a high bit gives level 0 and a low bit gives 1.
    void Bit(bool high, uint64_t ticks) { Add(uint16_t(high != Format.Inverted ? 1 : 0), ticks); }

    // The frame of one value, and the gap after it unless it is the last.
    void Expand(size_t index) override
    {
        const uint16_t value = Values[index];
        Bit(false, kTicksPerBit); // start
        for (int i = 0; i < Format.DataBits; ++i) {
            // The bit position to send at step i: with 8 data bits and MsbFirst, i = 0 takes bit 7
            // and i = 7 takes bit 0.
            const int bit = Format.MsbFirst ? Format.DataBits - 1 - i : i;
            Bit(((value >> bit) & 1) != 0, kTicksPerBit);
        }
        // Counts the ones of the whole value, which equals counting the sent bits only because
        // ParseUart refuses values wider than DataBits. For 0x07 there are three ones, so even
        // parity sends a 1 to make four, and odd parity sends a 0.
        const bool odd = std::popcount(unsigned(value)) % 2 != 0;
        switch (Format.ParityBit) {
        case Parity::Even:
            Bit(odd, kTicksPerBit);
            break;
        case Parity::Odd:
            Bit(!odd, kTicksPerBit);
            break;
        case Parity::Mark:
            Bit(true, kTicksPerBit);
            break;
        case Parity::Space:
            Bit(false, kTicksPerBit);
            break;
        case Parity::None:
            break;
        }
        // The stop bits and the gap share the idle level, so they go out as one segment. With 1.5
        // stop bits and a gap of 2 bits it lasts 3 + 4 = 7 ticks; after the last value only the 3
        // stop ticks remain.
        Bit(true, Format.StopTicks + (IsLast(index) ? 0 : Format.GapBits * kTicksPerBit));
    }

    // Both references point into the Uart that made the cursor, so that Uart must outlive it.
    const UartFormat& Format;
    const std::vector<uint16_t>& Values;
};

class Uart : public TimedSignal {
public:
    Uart(std::string name, UartFormat format, std::vector<uint16_t> values)
        : Name(std::move(name)), Format(format), Values(std::move(values))
    {
    }

    // Two ticks a bit: 115200 baud gives 230400 ticks a second.
    uint64_t TicksPerSecond() const override { return Format.Baud * kTicksPerBit; }
    uint64_t BitTicks() const override { return kTicksPerBit; }
    uint16_t IdleLevels() const override { return Format.Inverted ? 0 : 1; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        // Two words a bit make every tick at least one word long, so the half bit in 1.5 stop bits
        // still has room.
        RequireWords(Name,
                     "a bit at " + std::to_string(Format.Baud) + " baud takes 2 words or more",
                     kTicksPerBit, 2, TicksPerSecond(), wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        return std::make_unique<UartCursor>(Format, Values);
    }

private:
    std::string Name;
    UartFormat Format;
    std::vector<uint16_t> Values;
};

} // namespace

ProtocolSignal ParseUart(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"TX"}, 1,
                              {"baud", "bits", "parity", "stop", "order", "gap", "invert", "lead",
                               "hex", "text", "file"});
    UartFormat format;
    format.Baud = fields.Number("baud", 1, 20'000'000);
    format.DataBits = int(fields.Number("bits", 5, 9, 8));
    const std::string parity =
        fields.Choice("parity", {"none", "even", "odd", "mark", "space"}, "none");
    format.ParityBit = parity == "even"    ? Parity::Even
                       : parity == "odd"   ? Parity::Odd
                       : parity == "mark"  ? Parity::Mark
                       : parity == "space" ? Parity::Space
                                           : Parity::None;
    const std::string stop = fields.Choice("stop", {"1", "1.5", "2"}, "1");
    // In half bits: 1, 1.5 and 2 stop bits become 2, 3 and 4 ticks.
    format.StopTicks = stop == "1" ? 2 : stop == "1.5" ? 3 : 4;
    format.MsbFirst = fields.Choice("order", {"lsb", "msb"}, "lsb") == "msb";
    format.GapBits = fields.Number("gap", 0, 1'000'000, 0);
    format.Inverted = fields.Number("invert", 0, 1, 0) == 1;
    const std::vector<uint8_t> bytes = fields.Payload();
    std::vector<uint16_t> values;
    // A 9-bit value does not fit one byte, so bytes are joined in pairs: 01 FF becomes 511. An odd
    // count would leave a value without its low byte, and is refused before the loop reads i + 1.
    if (format.DataBits == 9) {
        if (bytes.size() % 2 != 0)
            fields.Fail("9 data bits take two payload bytes a value, the high one first");
        for (size_t i = 0; i < bytes.size(); i += 2)
            values.push_back(uint16_t(bytes[i] << 8 | bytes[i + 1]));
    } else {
        values.assign(bytes.begin(), bytes.end());
    }
    // The largest value the data bits hold: 5 bits allow up to 31, so a payload byte of 0x20 is
    // refused rather than losing its top bit.
    const unsigned most = (1u << format.DataBits) - 1;
    for (const uint16_t v : values)
        if (v > most)
            fields.Fail("the value " + std::to_string(v) + " does not fit "
                        + std::to_string(format.DataBits) + " data bits");
    if (values.empty())
        fields.Fail("the payload is empty");
    return MadeFrom(fields, std::make_shared<Uart>(fields.Name(), format, std::move(values)));
}
