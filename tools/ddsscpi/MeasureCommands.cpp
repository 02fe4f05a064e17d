// SPDX-License-Identifier: MIT
// MEASure: the current or last run's figures, the same as the JSON
// summary of `ddsstream --json` (MEASure:SUMMary? is that summary).
#include "tools/ddsscpi/CommandContext.h"

#include <cmath>

namespace {

// The run's statistics, or nothing before the first run.
const RunStatistics* Statistics(CommandContext& context)
{
    const RunController& run = context.Device.Run();
    return run.Started() ? &run.Statistics() : nullptr;
}

template <uint64_t (RunStatistics::*Figure)() const>
void Count(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    const RunStatistics* statistics = Statistics(context);
    context.Response.Add(scpi::Nr1(statistics ? int64_t((statistics->*Figure)()) : 0));
}

void Rate(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(int64_t(context.Device.LastPeriodRate())));
}

double Seconds(double ticks)
{
    return ticks / double(platform::TicksPerSecond);
}

// The frame intervals' figure in seconds; 9.91E+37 (not a number) before
// the first frame.
void Interval(CommandContext& context)
{
    const auto figure =
        context.ChoiceParameter({"MINimum", "MAXimum", "MEAN", "P50", "P90", "P99", "P999"});
    if (!figure)
        return;
    const RunStatistics* statistics = Statistics(context);
    if (statistics == nullptr || statistics->Intervals().Count() == 0)
        return context.Response.Add(scpi::Nr3(NAN));
    const IntervalHistogram& intervals = statistics->Intervals();
    static constexpr uint32_t PartsPerMillion[] = {500000, 900000, 990000, 999000};
    double value = 0;
    switch (*figure) {
    case 0:
        value = Seconds(intervals.Min());
        break;
    case 1:
        value = Seconds(intervals.Max());
        break;
    case 2:
        value = double(statistics->MeanInterval() / platform::TicksPerSecond);
        break;
    default:
        value = Seconds(intervals.ValueAtQuantile(PartsPerMillion[*figure - 3]));
    }
    context.Response.Add(scpi::Nr3(value));
}

void EmptyTakes(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(int64_t(context.Device.Run().EmptyTakes())));
}

void Summary(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    const RunController& run = context.Device.Run();
    if (!run.Started())
        return context.Fail(scpi::StandardError(scpi::SettingsConflict, "no run yet"));
    // The JSON line without its line end: the block is the object alone.
    std::string summary = run.JsonSummaryText();
    if (!summary.empty() && summary.back() == '\n')
        summary.pop_back();
    context.Response.Add(scpi::DefiniteBlock(summary));
}

} // namespace

std::vector<CommandEntry> MeasureCommands()
{
    return {
        {"MEASure:FRAMes?", Count<&RunStatistics::Frames>},
        {"MEASure:WORDs?", Count<&RunStatistics::Words>},
        {"MEASure:FAILed?", Count<&RunStatistics::Failed>},
        {"MEASure:SHORt?", Count<&RunStatistics::Short>},
        {"MEASure:RATE?", Rate},
        {"MEASure:INTerval?", Interval},
        {"MEASure:EMPTy?", EmptyTakes},
        {"MEASure:SUMMary?", Summary},
    };
}
