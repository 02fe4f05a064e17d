// SPDX-License-Identifier: MIT
#include "generate/OneWire.h"

#include "generate/SegmentList.h"

namespace {

// Ticks are microseconds. The slots are the recommended standard-speed
// ones (Maxim's application note 126); the reset's low and the wait after
// it are 500 us, not the least 480 the datasheet allows, so that a word's
// rounding at each edge cannot make them shorter than that.
constexpr uint64_t kTicksPerSecond = 1'000'000;
constexpr uint64_t kResetLow = 500;
// The device pulls low 15 to 60 us after the release, for 60 to 240 us;
// 30 and 120 hold the line low across the master's sample 70 us after it.
constexpr uint64_t kPresenceWait = 30;
constexpr uint64_t kPresenceLow = 120;
constexpr uint64_t kResetHigh = 500; // from the release to the first slot
constexpr uint64_t kSlot = 70;
constexpr uint64_t kOneLow = 6; // the shortest part
constexpr uint64_t kZeroLow = 60;

class OneWire : public TimedSignal {
public:
    OneWire(std::string name, bool presence, const std::vector<uint8_t>& bytes)
        : Name(std::move(name))
    {
        List.Add(0, kResetLow);
        if (presence) {
            List.Add(1, kPresenceWait);
            List.Add(0, kPresenceLow);
        }
        List.Add(1, kResetHigh - (presence ? kPresenceWait + kPresenceLow : 0));
        for (const uint8_t byte : bytes)
            for (int bit = 0; bit < 8; ++bit) {
                const uint64_t low = ((byte >> bit) & 1) != 0 ? kOneLow : kZeroLow;
                List.Add(0, low);
                List.Add(1, kSlot - low);
            }
    }

    uint64_t TicksPerSecond() const override { return kTicksPerSecond; }
    uint64_t BitTicks() const override { return kSlot; }
    uint16_t IdleLevels() const override { return 1; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        // Half a word at each edge of the 6 us pulse keeps it within the
        // 1 to 15 us a 1 may last, and the 60 us of a 0 within its slot.
        RequireWords(Name, "the 6 us pulse of a 1 at standard speed takes 6 words or more", kOneLow,
                     kOneLow, kTicksPerSecond, wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override { return List.Cursor(); }

private:
    std::string Name;
    SegmentList List;
};

} // namespace

ProtocolSignal ParseOneWire(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"DQ"}, 1,
                              {"presence", "lead", "hex", "text", "file"});
    const bool presence = fields.Number("presence", 0, 1, 1) == 1;
    return MadeFrom(fields, std::make_shared<OneWire>(fields.Name(), presence, fields.Payload()));
}
