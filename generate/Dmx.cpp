// SPDX-License-Identifier: MIT
#include "generate/Dmx.h"

#include "generate/GenerateError.h"

#include <string>

namespace {

// A tick is a bit: 4 us.
constexpr uint64_t kBaud = 250'000;
// The break is at least 88 us and the mark after it at least 8 us: twice
// and one and a half times those, as transmitters commonly send them.
constexpr uint64_t kBreakBits = 44;
constexpr uint64_t kMarkAfterBreakBits = 3;
constexpr uint64_t kStopBits = 2;
constexpr size_t kMostSlots = 512;

class DmxCursor : public SegmentCursor {
public:
    DmxCursor(const std::vector<uint8_t>& slots, uint64_t gapBits) : Slots(slots), GapBits(gapBits)
    {
    }

    bool Next(Segment& segment) override
    {
        if (!StartedSlots) {
            // The break, then the mark after it.
            segment = Bit == 0 ? Segment{0, kBreakBits} : Segment{1, kMarkAfterBreakBits};
            if (++Bit == 2) {
                StartedSlots = true;
                Bit = 0;
            }
            return true;
        }
        if (Slot == Slots.size())
            return false;
        // Bit 0 is the start bit, 1..8 the data from the lowest, 9 the stop
        // bits with the mark between this slot and the next (one segment).
        const uint8_t value = Slots[Slot];
        if (Bit == 0)
            segment = {0, 1};
        else if (Bit <= 8)
            segment = {uint16_t((value >> (Bit - 1)) & 1), 1};
        else
            segment = {1, kStopBits + (Slot + 1 < Slots.size() ? GapBits : 0)};
        if (++Bit == 10) {
            Bit = 0;
            ++Slot;
        }
        return true;
    }

private:
    const std::vector<uint8_t>& Slots; // the start code first
    uint64_t GapBits;
    bool StartedSlots = false;
    size_t Slot = 0;
    int Bit = 0;
};

class Dmx : public TimedSignal {
public:
    Dmx(std::string name, std::vector<uint8_t> slots, uint64_t gapBits)
        : Name(std::move(name)), Slots(std::move(slots)), GapBits(gapBits)
    {
    }

    uint64_t TicksPerSecond() const override { return kBaud; }
    uint64_t BitTicks() const override { return 1; }
    uint16_t IdleLevels() const override { return 1; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        RequireWords(Name, "a bit at 250000 baud takes 2 words or more", 1, 2, kBaud,
                     wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        return std::make_unique<DmxCursor>(Slots, GapBits);
    }

private:
    std::string Name;
    std::vector<uint8_t> Slots;
    uint64_t GapBits;
};

} // namespace

ProtocolSignal ParseDmx(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"DATA"}, 1,
                              {"start", "gap", "lead", "hex", "text", "file"});
    const std::vector<uint8_t> start = fields.HexBytes("start").value_or(std::vector<uint8_t>{0});
    if (start.size() != 1)
        fields.Fail("start: the start code is one byte, two hex digits such as 00 or CC");
    // The mark between slots: none by default, as the standard allows, and
    // under its 1 s.
    const uint64_t gapBits = fields.Number("gap", 0, kBaud - 1, 0);
    const std::vector<uint8_t> channels = fields.Payload();
    if (channels.empty() || channels.size() > kMostSlots)
        fields.Fail("the payload has " + std::to_string(channels.size())
                    + " bytes: a packet takes 1 to " + std::to_string(kMostSlots)
                    + " channel slots, a byte each");
    std::vector<uint8_t> slots = start;
    slots.insert(slots.end(), channels.begin(), channels.end());
    return MadeFrom(fields, std::make_shared<Dmx>(fields.Name(), std::move(slots), gapBits));
}
