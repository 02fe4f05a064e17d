// SPDX-License-Identifier: MIT
// 5 without the window: the arithmetic and the texts of one report.
#include "report/readout/ReadoutTexts.h"
#include "report/readout/RateScale.h"
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "platform/Ticks.h"

namespace bench {

double ReportArithmeticPerSecond(double seconds)
{
    const int64_t frequency = platform::TicksPerSecond;
    const float scale = ComputeRateScale(frequency);
    ReadoutSmoothing state{true, 0.0f};
    uint32_t report = 0;
    size_t length = 0;
    const double rate = ItemsPerSecond(seconds, 1, [&] {
        const uint32_t interval = UnpacedInterval(report++);
        const ReportTexts texts = MakeReadoutTexts(interval, 0, frequency, scale, ".", state);
        length += texts.Throughput.size() + texts.Interval.size();
    });
    asm volatile("" : : "r"(length));
    return rate;
}

} // namespace bench
