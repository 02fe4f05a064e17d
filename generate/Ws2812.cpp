// SPDX-License-Identifier: MIT
#include "generate/Ws2812.h"

#include "generate/GenerateError.h"

#include <string>

namespace {

// Ticks of 50 ns, in which every time of the datasheet is whole.
constexpr uint64_t kTicksPerSecond = 20'000'000;
constexpr uint64_t kZeroHigh = 8;  // 0.4 µs
constexpr uint64_t kZeroLow = 17;  // 0.85 µs
constexpr uint64_t kOneHigh = 16;  // 0.8 µs
constexpr uint64_t kOneLow = 9;    // 0.45 µs
constexpr uint64_t kTolerance = 3; // ±150 ns
constexpr uint64_t kBitTicks = kZeroHigh + kZeroLow;
constexpr uint64_t kResetTicks = 6000; // 300 µs
constexpr uint64_t kTimes[] = {kZeroHigh, kZeroLow, kOneHigh, kOneLow};
// At this rate a word lasts 150 ns or less, so a time placed on words (a
// word more or less than exact at most) always meets the tolerance.
constexpr uint64_t kAlwaysMetKhz = (1'000'000 + 149) / 150;

// Whether `ticks`, placed on words at `wordsPerSecond`, lasts within the
// tolerance of its time wherever it begins: it lasts the exact number of
// words rounded down or up.
bool MeetsTolerance(uint64_t ticks, uint64_t wordsPerSecond)
{
    const uint64_t exact = ticks * wordsPerSecond; // in words times ticks a second
    const uint64_t fewer = exact / kTicksPerSecond;
    const uint64_t more = (exact + kTicksPerSecond - 1) / kTicksPerSecond;
    const uint64_t allowed = kTolerance * wordsPerSecond;
    return fewer > 0 && exact - fewer * kTicksPerSecond <= allowed
           && more * kTicksPerSecond - exact <= allowed;
}

bool RateMeetsTolerance(uint64_t wordsPerSecond)
{
    for (const uint64_t ticks : kTimes)
        if (!MeetsTolerance(ticks, wordsPerSecond))
            return false;
    return true;
}

class Ws2812Cursor : public SegmentCursor {
public:
    explicit Ws2812Cursor(const std::vector<uint8_t>& bytes) : Bytes(bytes) {}

    bool Next(Segment& segment) override
    {
        const size_t bits = Bytes.size() * 8;
        if (Bit == bits) {
            if (ResetSent)
                return false;
            ResetSent = true;
            segment = {0, kResetTicks};
            return true;
        }
        const bool one = ((Bytes[Bit / 8] >> (7 - Bit % 8)) & 1) != 0;
        if (InHigh) {
            segment = {1, one ? kOneHigh : kZeroHigh};
        } else {
            segment = {0, one ? kOneLow : kZeroLow};
            ++Bit;
        }
        InHigh = !InHigh;
        return true;
    }

private:
    const std::vector<uint8_t>& Bytes;
    size_t Bit = 0;
    bool InHigh = true;
    bool ResetSent = false;
};

class Ws2812 : public TimedSignal {
public:
    Ws2812(std::string name, std::vector<uint8_t> bytes)
        : Name(std::move(name)), Bytes(std::move(bytes))
    {
    }

    uint64_t TicksPerSecond() const override { return kTicksPerSecond; }
    uint64_t BitTicks() const override { return kBitTicks; }
    uint16_t IdleLevels() const override { return 0; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        if (RateMeetsTolerance(wordsPerSecond))
            return;
        // The rates at and above kAlwaysMetKhz all meet it; the least rate
        // from which every one does.
        uint64_t leastKhz = kAlwaysMetKhz;
        while (leastKhz > 1 && RateMeetsTolerance((leastKhz - 1) * 1000))
            --leastKhz;
        RateTooLow(Name,
                   "each high and low time (0.4/0.85 and 0.8/0.45 us) on words must be within "
                   "150 ns of the datasheet's",
                   leastKhz * 1000, wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        return std::make_unique<Ws2812Cursor>(Bytes);
    }

private:
    std::string Name;
    std::vector<uint8_t> Bytes; // as sent: green, red, blue an LED
};

} // namespace

ProtocolSignal ParseWs2812(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"DIN"}, 1, {"grb", "rgb", "lead"});
    if (fields.Has("grb") == fields.Has("rgb"))
        fields.Fail("takes the colours as one of grb=HEX or rgb=HEX");
    const bool reordered = fields.Has("rgb");
    std::vector<uint8_t> bytes = *fields.HexBytes(reordered ? "rgb" : "grb");
    if (bytes.empty() || bytes.size() % 3 != 0)
        fields.Fail(std::string(reordered ? "rgb" : "grb") + ": " + std::to_string(bytes.size())
                    + " bytes are not three an LED (one LED or more)");
    if (reordered)
        for (size_t i = 0; i < bytes.size(); i += 3)
            std::swap(bytes[i], bytes[i + 1]);
    return MadeFrom(fields, std::make_shared<Ws2812>(fields.Name(), std::move(bytes)));
}
