// SPDX-License-Identifier: MIT
#include "generate/Pwm.h"

#include "generate/GenerateError.h"
#include "text/Printable.h"

#include <algorithm>
#include <string>

namespace {

// Turns a frequency and a duty in percent into a square wave on one line that repeats without end.
// ParsePwm reads the duty in thousandths of a percent and gives Pwm a period of 100000 ticks, so
// the duty is itself the high time in ticks. Segments hands out a fresh PwmCursor each time, which
// starts high and alternates the two levels.
class PwmCursor : public SegmentCursor {
public:
    PwmCursor(uint64_t high, uint64_t low) : High(high), Low(low) {}

    bool Next(Segment& segment) override
    {
        // A duty of 0 or 100 % is one level for the whole period.
        if (High == 0 || Low == 0)
            segment = {uint16_t(High > 0 ? 1 : 0), High + Low};
        else
            segment = InHigh ? Segment{1, High} : Segment{0, Low};
        InHigh = !InHigh;
        // The wave has no last segment, so a reader must stop by itself; CycleTicks tells how long
        // one period is.
        return true;
    }

private:
    uint64_t High;
    uint64_t Low;
    bool InHigh = true;
};

class Pwm : public TimedSignal {
public:
    Pwm(std::string name, uint64_t hz, uint64_t cycleTicks, uint64_t highTicks)
        : Name(std::move(name)), Hz(hz), Cycle(cycleTicks), High(highTicks)
    {
    }

    // The tick scales with the frequency, so a period is a whole number of ticks at any hz. The
    // highest, 20 MHz, makes 2 x 10^12 ticks a second, well within 64 bits.
    uint64_t TicksPerSecond() const override { return Hz * Cycle; }
    uint64_t BitTicks() const override { return Cycle; }
    uint16_t IdleLevels() const override { return 0; }
    uint64_t CycleTicks() const override { return Cycle; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        const uint64_t low = Cycle - High;
        // At 0 or 100 % one part has no length, so the whole period counts; otherwise the shorter
        // part does: 25000 ticks for 25 % and for 75 % alike.
        const uint64_t shortest = High == 0 || low == 0 ? Cycle : std::min(High, low);
        RequireWords(Name, "each level at " + std::to_string(Hz) + " Hz takes a word or more",
                     shortest, 1, TicksPerSecond(), wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        return std::make_unique<PwmCursor>(High, Cycle - High);
    }

private:
    std::string Name;
    uint64_t Hz;
    uint64_t Cycle;
    uint64_t High;
};

} // namespace

ProtocolSignal ParsePwm(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"BIT"}, 1, {"hz", "duty"});
    const uint64_t hz = fields.Number("hz", 1, 20'000'000);
    const std::optional<std::string> given = fields.Text("duty");
    if (!given)
        fields.Fail("needs duty=P% (0 to 100, up to three decimals)");
    // The duty in thousandths of a percent: a period of 100000 ticks.
    const std::string& duty = *given;
    std::string_view number(duty);
    if (number.ends_with('%'))
        number.remove_suffix(1);
    const size_t point = number.find('.');
    // With no point, npos as the count takes the whole text.
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    const auto digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    uint64_t thousandths = 0;
    // Tested before std::stoull, which then sees one to three digits and cannot throw. "12." is
    // refused for having a point with nothing after it.
    if (whole.empty() || whole.size() > 3 || !digits(whole) || !digits(fraction)
        || fraction.size() > 3 || (point != std::string_view::npos && fraction.empty()))
        fields.Fail("duty: '" + Shortened(duty)
                    + "' is not a percentage 0 to 100 such as 25% or 12.5%");
    thousandths = std::stoull(std::string(whole)) * 1000;
    // Weight of the first decimal in thousandths: 12.5 gives 12000 + 5 x 100 = 12500.
    uint64_t scale = 100;
    for (const char c : fraction) {
        thousandths += uint64_t(c - '0') * scale;
        scale /= 10;
    }
    // Three digits still allow up to 999. The limit keeps High within Cycle, as Cycle - High in
    // Pwm would otherwise wrap around.
    if (thousandths > 100'000)
        fields.Fail("duty: '" + Shortened(duty) + "' is more than 100%");
    return MadeFrom(fields, std::make_shared<Pwm>(fields.Name(), hz, 100'000, thousandths));
}
