// SPDX-License-Identifier: MIT
#include "report/readout/ReadoutTexts.h"

#include "text/FormatG8.h"
#include "report/readout/GroupDigits.h"
#include "report/readout/NearestRounding.h"

#include <array>
#include <cmath>
#include <limits>

// All read-out arithmetic is x87 extended precision; a long double of another
// width would change the digits shown.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the read-outs need a 64-bit-significand long double");

namespace {

// Smoothing weights: the extended values nearest 0.99 and 0.01, not the
// nearest doubles.
constexpr long double OldWeight = 0.99L;
constexpr long double NewWeight = 0.01L;

// Texts already made, by what they were made from. The intervals of a run
// take few distinct tick counts, so most reports find their raw texts here
// and skip the decimal conversions, the dearest part of a report.
template <typename Key>
class TextMemo {
public:
    template <typename Make>
    const std::string& Get(const Key& key, size_t hash, Make make)
    {
        Entry& entry = Entries[hash % Entries.size()];
        if (!entry.Used || !(entry.Made == key)) {
            entry.Text = make();
            entry.Made = key;
            entry.Used = true;
        }
        return entry.Text;
    }

private:
    struct Entry {
        Key Made{};
        std::string Text;
        bool Used = false;
    };
    std::array<Entry, 256> Entries;
};

struct RateKey {
    float RateScale;
    long double Ticks;
    bool operator==(const RateKey&) const = default;
};

struct SecondsKey {
    long double Ticks;
    long double Frequency;
    std::string DecimalSeparator;
    bool operator==(const SecondsKey&) const = default;
};

// Transfers per second for an interval of Ticks, rounded to an integer with
// an exact half going to the even neighbour, grouped by threes.
const std::string& RateText(float RateScale, long double Ticks)
{
    thread_local TextMemo<RateKey> memo;
    return memo.Get({RateScale, Ticks}, static_cast<size_t>(Ticks), [&] {
        const long double Rate = static_cast<long double>(RateScale) / Ticks;
        return GroupDigits(3, std::to_string(std::llrintl(Rate)));
    });
}

const std::string& SecondsText(long double Ticks, long double Frequency,
                               std::string_view DecimalSeparator)
{
    thread_local TextMemo<SecondsKey> memo;
    return memo.Get({Ticks, Frequency, std::string(DecimalSeparator)}, static_cast<size_t>(Ticks),
                    [&] { return FormatG8(Ticks / Frequency, DecimalSeparator); });
}

// A TimerFrequency below 1 counts as 1: Start refuses a zero frequency, but
// the texts stay defined.
long double Frequency(int64_t TimerFrequency)
{
    return TimerFrequency > 0 ? static_cast<long double>(TimerFrequency) : 1.0L;
}

} // namespace

uint32_t ReadoutTicks(uint32_t Interval)
{
    // A frame quicker than one tick still took some time.
    return Interval == 0 ? 1 : Interval;
}

bool AdvanceSmoothing(uint32_t Ticks, ReadoutSmoothing& state)
{
    NearestRounding Nearest;
    if (Ticks == IntervalTooLong)
        return false;
    if (state.FirstReport) {
        state.FirstReport = false;
        state.SmoothedInterval = static_cast<float>(Ticks);
    } else {
        // Both products and the sum in extended precision, narrowed once.
        const long double Blend = OldWeight * state.SmoothedInterval + Ticks * NewWeight;
        state.SmoothedInterval = static_cast<float>(Blend);
    }
    return true;
}

std::string ThroughputText(float RateScale, uint32_t Ticks)
{
    NearestRounding Nearest;
    return "Throughput: " + RateText(RateScale, Ticks) + " T/s";
}

std::string IntervalText(uint32_t Ticks, int64_t TimerFrequency, std::string_view DecimalSeparator)
{
    NearestRounding Nearest;
    if (Ticks == IntervalTooLong)
        return "Interval too long";
    return "Interval: " + SecondsText(Ticks, Frequency(TimerFrequency), DecimalSeparator) + "s";
}

std::string SmoothedThroughputText(float RateScale, float SmoothedInterval)
{
    NearestRounding Nearest;
    return "(Smoothed): " + RateText(RateScale, SmoothedInterval) + " T/s";
}

std::string SmoothedIntervalText(float SmoothedInterval, int64_t TimerFrequency,
                                 std::string_view DecimalSeparator)
{
    NearestRounding Nearest;
    return "(Smoothed): "
           + SecondsText(SmoothedInterval, Frequency(TimerFrequency), DecimalSeparator) + "s";
}

ReportTexts MakeReadoutTexts(uint32_t Interval, uint32_t Status, int64_t TimerFrequency,
                             float RateScale, std::string_view DecimalSeparator,
                             ReadoutSmoothing& state)
{
    NearestRounding Nearest;
    ReportTexts Texts;
    if (Status != 0)
        Texts.Title = std::to_string(Status);
    const uint32_t W = ReadoutTicks(Interval);
    Texts.Throughput = ThroughputText(RateScale, W);
    Texts.Interval = IntervalText(W, TimerFrequency, DecimalSeparator);
    if (!AdvanceSmoothing(W, state))
        return Texts;
    Texts.SmoothedThroughput = SmoothedThroughputText(RateScale, state.SmoothedInterval);
    Texts.SmoothedInterval =
        SmoothedIntervalText(state.SmoothedInterval, TimerFrequency, DecimalSeparator);
    return Texts;
}
