// SPDX-License-Identifier: MIT
#include "report/runreport/JsonObjects.h"
#include "report/runreport/RunReport.h"

#include "stream/FrameConstants.h"

using nlohmann::ordered_json;

namespace {

// Ticks are 100 ns, so 7680 of them come out as 0.000768.
double Seconds(int64_t ticks)
{
    // Both exact in a double: one rounding, to the nearest.
    return static_cast<double>(ticks) / static_cast<double>(platform::TicksPerSecond);
}

// One line; text that is not UTF-8 (a file name from the command line) is
// replaced rather than refused.
std::string Line(const ordered_json& object)
{
    // Indent -1 keeps the object on one line and dump escapes line ends inside strings, so the one
    // added here ends the record. With its default handler dump would throw on invalid UTF-8.
    return object.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

ordered_json JsonStartObject(const RunHeader& header)
{
    // ordered_json keeps the order of insertion, so the order here is the order in the text.
    // ClockKhz is widened first: from 4294968 kHz on, the product would no longer fit 32 bits.
    ordered_json object{{"type", "start"},
                        {"device", header.Device},
                        {"name", header.Name},
                        {"product_id", header.ProductId},
                        {"clock_hz", uint64_t(header.ClockKhz) * 1000}};
    // The keys tell a played input from a pattern. With InputBytes empty, input_bytes is still
    // there as null, so a reader need not test for the key.
    if (header.Play) {
        object["input"] = header.PatternFile;
        object["input_bytes"] =
            header.InputBytes ? ordered_json(*header.InputBytes) : ordered_json(nullptr);
    } else {
        object["pattern"] = header.PatternFile;
        object["pattern_words"] = header.PatternWords;
    }
    object["report_interval"] = Seconds(header.PeriodTicks);
    return object;
}

std::string JsonStart(const RunHeader& header)
{
    return Line(JsonStartObject(header));
}

ordered_json JsonPeriodObject(const PeriodFigures& period)
{
    ordered_json object{{"type", "interval"},
                        {"start", Seconds(period.StartTicks)},
                        {"end", Seconds(period.EndTicks)},
                        {"frames", period.Frames},
                        {"words", period.Words},
                        {"words_per_second", period.WordsPerSecond()},
                        {"failed", period.Failed},
                        {"short", period.Short}};
    // Without a frame there is no shortest or longest interval: null keeps a reader from taking a
    // number for a measurement, and both keys stay in place.
    if (period.Frames == 0)
        object["interval_seconds"] = {{"min", nullptr}, {"max", nullptr}};
    else
        object["interval_seconds"] = {{"min", Seconds(period.MinInterval)},
                                      {"max", Seconds(period.MaxInterval)}};
    return object;
}

std::string JsonPeriod(const PeriodFigures& period)
{
    return Line(JsonPeriodObject(period));
}

ordered_json JsonSummaryObject(const RunStatistics& statistics, std::optional<uint64_t> emptyTakes,
                               uint32_t clockKhz)
{
    ordered_json statuses = ordered_json::object();
    for (const StatusCount& count : statistics.Statuses()) {
        // A failure and a short frame of the same number share their key.
        const std::string key = std::to_string(count.Status);
        // value() gives 0 for a key not yet there, so 2 failed and 3 short frames of status 1008
        // add up to 5 instead of the later count replacing the earlier. The uint64_t zero makes
        // value() read the sum back as 64 bits.
        statuses[key] = statuses.value(key, uint64_t{0}) + count.Frames;
    }
    const IntervalHistogram& intervals = statistics.Intervals();
    const bool any = intervals.Count() != 0;
    // The argument is worked out before any is looked at, so Min, Max and ValueAtQuantile are
    // called on an empty histogram too; their result is then dropped for null.
    const auto at = [&](uint32_t ticks) -> ordered_json {
        return any ? ordered_json(Seconds(ticks)) : ordered_json(nullptr);
    };
    // Quantiles are asked for in millionths: 999000 is p99_9.
    ordered_json object{
        {"type", "summary"},
        {"frames", statistics.Frames()},
        {"words", statistics.Words()},
        {"seconds", Seconds(statistics.RunTicks())},
        {"words_per_second", statistics.WordsPerSecond()},
        {"failed", statistics.Failed()},
        {"short", statistics.Short()},
        {"statuses", statuses},
        {"interval_seconds",
         {{"min", at(intervals.Min())},
          {"p50", at(intervals.ValueAtQuantile(500000))},
          {"p90", at(intervals.ValueAtQuantile(900000))},
          {"p99", at(intervals.ValueAtQuantile(990000))},
          {"p99_9", at(intervals.ValueAtQuantile(999000))},
          {"max", at(intervals.Max())},
          {"mean", any ? ordered_json(
                       static_cast<double>(statistics.MeanInterval() / platform::TicksPerSecond))
                       : ordered_json(nullptr)}}},
        {"longest_frame", any ? ordered_json(statistics.LongestFrame()) : ordered_json(nullptr)},
        {"intervals_too_long", intervals.TooLong()},
    };
    if (statistics.OtherStatuses() != 0)
        object["statuses_not_listed"] = statistics.OtherStatuses();
    // Tests whether a count was given, not whether it is zero: 0 empty takes still get the key.
    if (emptyTakes)
        object["fill_queue_empty"] = *emptyTakes;
    // Written only when true, so a missing key means false.
    if (RateAboveClock(statistics, clockKhz))
        object["rate_above_clock"] = true;
    return object;
}

std::string JsonSummary(const RunStatistics& statistics, std::optional<uint64_t> emptyTakes,
                        uint32_t clockKhz)
{
    return Line(JsonSummaryObject(statistics, emptyTakes, clockKhz));
}
