// SPDX-License-Identifier: MIT
#include "report/runreport/PrometheusMetrics.h"

#include <cinttypes>
#include <cstdio>

namespace {

// The quantiles the summary gives, in parts per million, and as labels.
struct Quantile {
    uint32_t PartsPerMillion;
    const char* Label;
};
// The labels are written out by hand, not computed from the numbers, so both halves of an entry
// must change together.
constexpr Quantile Quantiles[] = {
    {500000, "0.5"}, {900000, "0.9"}, {990000, "0.99"}, {999000, "0.999"}};

// Appends one family after another, each with its HELP and TYPE lines,
// every sample with the run's labels first.
class Exposition {
public:
    // The labels are built once, so that every sample of a run carries the same set. Only the name
    // needs escaping; the other two values are plain numbers.
    explicit Exposition(const RunHeader& header)
        : labels_("board=\"" + MetricsLabelValue(header.Name) + "\",board_index=\""
                  + std::to_string(header.Device) + "\",clock_khz=\""
                  + std::to_string(header.ClockKhz) + "\"")
    {
    }

    // Call this once for a family, before its samples, and finish those before starting the next:
    // the exposition format wants all lines of one family in a single group.
    void Family(const char* name, const char* type, const char* help)
    {
        text_ +=
            std::string("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    }
    // `more`: further labels, each `name="value"`, or empty.
    void Sample(const std::string& name, const std::string& more, const std::string& value)
    {
        // The run's labels are never empty, so a comma is needed only when further labels follow
        // them.
        text_ += name + '{' + labels_ + (more.empty() ? "" : ",") + more + "} " + value + '\n';
    }

    // Moves the text out and leaves the object without it. The && lets it be called only on an
    // object being given up, hence the std::move at the end of PrometheusMetrics.
    std::string Text() && { return std::move(text_); }

private:
    std::string labels_;
    std::string text_;
};

// Places the point by integer division, so no digit is lost to floating point: 1500000
// microseconds give "1.500000". A time before the epoch would put a second minus sign after the
// point.
std::string UnixSeconds(std::chrono::system_clock::time_point time)
{
    const int64_t micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%" PRId64 ".%06" PRId64, micros / 1000000,
                                     micros % 1000000);
    return std::string(text, size_t(length));
}

} // namespace

// Escapes the three characters the exposition format reserves inside a quoted label value: a"b
// becomes a\"b. One pass over the input means that backslashes added here are not escaped again.
// Bytes of a multi-byte UTF-8 character never equal any of the three, so such text passes through
// whole.
std::string MetricsLabelValue(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '"')
            escaped += "\\\"";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

// Builds the complete page anew on each call, with the run's totals taken from the statistics and
// the momentary values from the state. The statistics are read many times along the way, so they
// must not change during the call, or the samples would disagree with each other.
std::string PrometheusMetrics(const RunHeader& header, const RunStatistics& statistics,
                              const MetricsState& state)
{
    Exposition out(header);
    out.Family("ddsgen_run_running", "gauge", "1 while the run goes on, 0 once it has ended.");
    out.Sample("ddsgen_run_running", "", state.Running ? "1" : "0");
    out.Family("ddsgen_run_start_time_seconds", "gauge",
               "When the run began, in seconds since the Unix epoch.");
    out.Sample("ddsgen_run_start_time_seconds", "", UnixSeconds(state.StartTime));
    out.Family("ddsgen_frames_total", "counter", "Frames sent, failed and short ones included.");
    out.Sample("ddsgen_frames_total", "", std::to_string(statistics.Frames()));
    out.Family("ddsgen_words_total", "counter",
               "16-bit words the driver reported sent, failed frames' included.");
    out.Sample("ddsgen_words_total", "", std::to_string(statistics.Words()));

    out.Family("ddsgen_failed_frames_total", "counter",
               "Frames whose driver result was not 0, by that result.");
    // Statuses lists short frames as well; they are skipped because they have a family of their
    // own below. In a run without failures this family consists of its HELP and TYPE lines alone.
    for (const StatusCount& count : statistics.Statuses())
        if (!count.Short)
            out.Sample("ddsgen_failed_frames_total",
                       "status=\"" + std::to_string(count.Status) + "\"",
                       std::to_string(count.Frames));
    // These frames are known only as a total, so they share the word "other" in place of a number.
    if (statistics.OtherStatuses() != 0)
        out.Sample("ddsgen_failed_frames_total", "status=\"other\"",
                   std::to_string(statistics.OtherStatuses()));
    out.Family("ddsgen_short_frames_total", "counter", "Frames the driver sent only in part.");
    out.Sample("ddsgen_short_frames_total", "", std::to_string(statistics.Short()));
    out.Family("ddsgen_fill_queue_empty_takes_total", "counter",
               "Times the stream thread found no filled frame waiting.");
    out.Sample("ddsgen_fill_queue_empty_takes_total", "", std::to_string(state.EmptyTakes));
    out.Family("ddsgen_words_per_second", "gauge",
               "Words per second of the last reporting period that ended.");
    out.Sample("ddsgen_words_per_second", "", std::to_string(state.LastPeriodWordsPerSecond));

    out.Family("ddsgen_frame_interval_seconds", "summary",
               "Time from one frame's end to the next one's, over the whole run.");
    const IntervalHistogram& intervals = statistics.Intervals();
    // Before the first interval there is nothing to take a quantile of. NaN says so, where a 0
    // would read as a measured time.
    for (const Quantile& q : Quantiles)
        out.Sample("ddsgen_frame_interval_seconds", std::string("quantile=\"") + q.Label + "\"",
                   intervals.Count() == 0
                       ? std::string("NaN")
                       : ExactSeconds(intervals.ValueAtQuantile(q.PartsPerMillion)));
    // The _sum and _count samples belong to the summary family opened above, so they get no Family
    // call and must stay in its group.
    out.Sample("ddsgen_frame_interval_seconds_sum", "", ExactSeconds(statistics.RunTicks()));
    out.Sample("ddsgen_frame_interval_seconds_count", "", std::to_string(intervals.Count()));
    return std::move(out).Text();
}
