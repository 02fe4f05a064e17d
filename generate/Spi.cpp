// SPDX-License-Identifier: MIT
#include "generate/Spi.h"

#include "generate/GenerateError.h"
#include "generate/ItemCursor.h"

#include <string>

namespace {

// Ticks are half clocks: every edge of SCLK and every change of MOSI falls
// on one.
constexpr uint64_t kTicksPerClock = 2;

// The lines' bits in a segment's levels, in the option's order.
constexpr uint16_t kClockLine = 1;
constexpr uint16_t kDataLine = 2;
constexpr uint16_t kSelectLine = 4;

struct SpiFormat {
    uint64_t Hz = 0;
    bool ClockIdlesHigh = false;   // CPOL
    bool SetOnLeadingEdge = false; // CPHA
    bool MsbFirst = true;
    int WordBits = 8;
    bool SelectActiveHigh = false;
    uint64_t GapClocks = 0;
    bool SelectPerWord = false;
};

class SpiCursor : public ItemCursor {
public:
    SpiCursor(const SpiFormat& format, const std::vector<uint32_t>& words)
        : ItemCursor(words.size()), Format(format), Words(words)
    {
    }

private:
    // Levels with the clock idle (or active), CS asserted (or released).
    uint16_t Levels(bool clockActive, bool data, bool selected) const
    {
        const bool clockHigh = clockActive != Format.ClockIdlesHigh;
        const bool selectHigh = selected == Format.SelectActiveHigh;
        return uint16_t((clockHigh ? kClockLine : 0) | (data ? kDataLine : 0)
                        | (selectHigh ? kSelectLine : 0));
    }

    // One word's clocks, with what frames it: the half clock of CS setup
    // before its first bit (CPHA 1; with CPHA 0 the first bit's own first
    // half is that), the half clock of hold after its last edge (CPHA 0;
    // with CPHA 1 the last bit's second half is that), and the gap after it.
    void Expand(size_t index) override
    {
        const uint32_t value = Words[index];
        const bool first = index == 0;
        const bool last = IsLast(index);
        const bool opens = first || Format.SelectPerWord;
        const bool closes = last || Format.SelectPerWord;
        bool data = false;
        if (opens && Format.SetOnLeadingEdge)
            Add(Levels(false, data, true), 1);
        for (int i = 0; i < Format.WordBits; ++i) {
            const int bit = Format.MsbFirst ? Format.WordBits - 1 - i : i;
            data = ((value >> bit) & 1) != 0;
            // CPHA 0: idle half (data set), then active half (sampled on
            // the leading edge). CPHA 1: the other way round.
            Add(Levels(Format.SetOnLeadingEdge, data, true), 1);
            Add(Levels(!Format.SetOnLeadingEdge, data, true), 1);
        }
        if (closes && !Format.SetOnLeadingEdge)
            Add(Levels(false, data, true), 1);
        if (last)
            return;
        // Between words the clock idles; a CS released between words stays
        // so for a clock at least, that a device sees it.
        if (Format.SelectPerWord)
            Add(Levels(false, false, false),
                kTicksPerClock * (Format.GapClocks > 0 ? Format.GapClocks : 1));
        else if (Format.GapClocks > 0)
            Add(Levels(false, data, true), kTicksPerClock * Format.GapClocks);
    }

    const SpiFormat& Format;
    const std::vector<uint32_t>& Words;
};

class Spi : public TimedSignal {
public:
    Spi(std::string name, SpiFormat format, std::vector<uint32_t> words)
        : Name(std::move(name)), Format(format), Words(std::move(words))
    {
    }

    uint64_t TicksPerSecond() const override { return Format.Hz * kTicksPerClock; }
    uint64_t BitTicks() const override { return kTicksPerClock; }
    uint16_t IdleLevels() const override
    {
        return uint16_t((Format.ClockIdlesHigh ? kClockLine : 0)
                        | (Format.SelectActiveHigh ? 0 : kSelectLine));
    }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        RequireWords(Name,
                     "half a clock at " + std::to_string(Format.Hz) + " Hz takes a word or more", 1,
                     1, TicksPerSecond(), wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        return std::make_unique<SpiCursor>(Format, Words);
    }

private:
    std::string Name;
    SpiFormat Format;
    std::vector<uint32_t> Words;
};

} // namespace

ProtocolSignal ParseSpi(std::string_view option, std::string_view value)
{
    const SignalFields fields(
        option, value, {"SCLK", "MOSI", "CS"}, 2,
        {"hz", "mode", "order", "bits", "cs", "gap", "cs-per-word", "lead", "hex", "text", "file"});
    SpiFormat format;
    format.Hz = fields.Number("hz", 1, 20'000'000);
    const uint64_t mode = fields.Number("mode", 0, 3, 0);
    format.ClockIdlesHigh = (mode & 2) != 0;
    format.SetOnLeadingEdge = (mode & 1) != 0;
    format.MsbFirst = fields.Choice("order", {"msb", "lsb"}, "msb") == "msb";
    format.WordBits = int(fields.Number("bits", 4, 32, 8));
    format.SelectActiveHigh = fields.Choice("cs", {"low", "high"}, "low") == "high";
    format.GapClocks = fields.Number("gap", 0, 1'000'000, 0);
    format.SelectPerWord = fields.Number("cs-per-word", 0, 1, 0) == 1;
    const std::vector<uint8_t> bytes = fields.Payload();
    if (bytes.empty())
        fields.Fail("the payload is empty");
    const size_t bytesPerWord = size_t(format.WordBits + 7) / 8;
    if (bytes.size() % bytesPerWord != 0)
        fields.Fail(std::to_string(format.WordBits) + "-bit words take "
                    + std::to_string(bytesPerWord) + " payload bytes each, the high one first, not "
                    + std::to_string(bytes.size()) + " bytes");
    const uint64_t most = (uint64_t(1) << format.WordBits) - 1;
    std::vector<uint32_t> words;
    words.reserve(bytes.size() / bytesPerWord);
    for (size_t i = 0; i < bytes.size(); i += bytesPerWord) {
        uint64_t word = 0;
        for (size_t j = 0; j < bytesPerWord; ++j)
            word = word << 8 | bytes[i + j];
        if (word > most)
            fields.Fail("the word " + std::to_string(word) + " does not fit "
                        + std::to_string(format.WordBits) + " bits");
        words.push_back(uint32_t(word));
    }
    return MadeFrom(fields, std::make_shared<Spi>(fields.Name(), format, std::move(words)));
}
