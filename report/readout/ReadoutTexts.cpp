// SPDX-License-Identifier: MIT
#include "report/readout/ReadoutTexts.h"

#include "report/readout/FormatG8.h"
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

} // namespace

ReportTexts MakeReadoutTexts(uint32_t Interval, uint32_t Status, int64_t TimerFrequency,
                             float RateScale, std::string_view DecimalSeparator,
                             ReadoutSmoothing& state)
{
    NearestRounding Nearest;
    ReportTexts Texts;

    if (Status != 0)
        Texts.Title = std::to_string(Status);

    // A frame quicker than one tick still took some time; one tick avoids the
    // division by zero. Start refuses a zero frequency, but stay defined.
    const uint32_t W = Interval == 0 ? 1 : Interval;
    const long double Frequency =
        TimerFrequency > 0 ? static_cast<long double>(TimerFrequency) : 1.0L;

    Texts.RepLabel0 = "Throughput: " + RateText(RateScale, W) + " T/s";
    if (W == IntervalTooLong) {
        Texts.RepLabel2 = "Interval too long";
        return Texts;
    }
    Texts.RepLabel2 = "Interval: " + SecondsText(W, Frequency, DecimalSeparator) + "s";

    if (state.FirstReport) {
        state.FirstReport = false;
        state.SmoothedInterval = static_cast<float>(W);
    } else {
        // Both products and the sum in extended precision, narrowed once.
        const long double Blend = OldWeight * state.SmoothedInterval + W * NewWeight;
        state.SmoothedInterval = static_cast<float>(Blend);
    }

    Texts.RepLabel1 = "(Smoothed): " + RateText(RateScale, state.SmoothedInterval) + " T/s";
    Texts.RepLabel3 =
        "(Smoothed): " + SecondsText(state.SmoothedInterval, Frequency, DecimalSeparator) + "s";
    return Texts;
}
