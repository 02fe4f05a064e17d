// SPDX-License-Identifier: MIT
// The metrics file's text: label values escaped as the exposition format
// wants them, and whole texts for a run worked out by hand and for a run
// without a frame.
#include "report/runreport/PrometheusMetrics.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Checks the metrics text at two depths, with one parameterised suite for each. The first escapes
// a board name by itself, then looks for the result inside a full text made from an otherwise
// default header and empty statistics. The second joins a header, freshly recorded statistics and
// a run state, and compares the whole output with a literal, so that a change to the order of the
// metrics, a help line, a label or a number of decimals shows up as a failure. Expected figures
// follow from the recorded frames and must be worked out again when those change.
struct EscapeCase {
    std::string Name;
    // The raw board name, as it would stand in the header.
    std::string Value;
    // What must stand between the quotes of the label, without the quotes themselves.
    std::string Escaped;
};

// Makes a failure name the case instead of dumping the parameter's contents.
void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LabelValueTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(LabelValueTest, IsEscaped)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(MetricsLabelValue(c.Value), c.Escaped);
    // And so it stands in every series of the text.
    RunHeader header;
    // Only the name is set, so the board index and clock keep their defaults, which the series
    // searched for below shows as 0.
    header.Name = c.Value;
    const std::string text = PrometheusMetrics(header, RunStatistics(), MetricsState{});
    // The search takes in the quotes around the value, the labels after it and the line's end, so
    // an escape that is missing or doubled anywhere in the name makes it fail. The count is 0
    // because the statistics are empty.
    EXPECT_NE(text.find("ddsgen_frames_total{board=\"" + c.Escaped
                        + "\",board_index=\"0\",clock_khz=\"0\"} 0\n"),
              std::string::npos)
        << text;
}

// Backslash, quote and line feed each become two characters, so the three of AllThree become six.
// A backslash added for a quote must not be escaped again: a quote gives \" and not \\". Other
// bytes, UTF-8 included, pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Metrics, LabelValueTest,
                         testing::Values(EscapeCase{"Plain", "Recording board", "Recording board"},
                                         EscapeCase{"Quotes", "Rig \"A\"", "Rig \\\"A\\\""},
                                         EscapeCase{"Backslash", "C:\\rig\\1", "C:\\\\rig\\\\1"},
                                         EscapeCase{"LineFeed", "two\nlines", "two\\nlines"},
                                         EscapeCase{"AllThree", "\\\"\n", "\\\\\\\"\\n"},
                                         EscapeCase{"Utf8Kept", "Prüfstand ✓", "Prüfstand ✓"}),
                         [](const testing::TestParamInfo<EscapeCase>& info) {
                             // This becomes part of the test's name, so each Name must be unique
                             // within the suite and made of letters, digits or underscores,
                             // without spaces.
                             return info.param.Name;
                         });

// Five frames: 4 x 7680 ticks and one of 9000, one failed (1007), one
// short (20000 words): 142880 words in 39720 ticks.
RunStatistics SmallRunForMetrics()
{
    RunStatistics statistics;
    statistics.Record(7680, 0, FrameWords);
    // A failed frame that still reports all its words: it adds to the failed count under status
    // 1007 and to the word total as well.
    statistics.Record(7680, 1007, FrameWords);
    // The one longer interval. Sorted, the five are 7680 four times and then 9000, so the median
    // is 0.0007680 s while the 0.9 quantile and those above it land on 0.0009000 s.
    statistics.Record(9000, 0, FrameWords);
    // A status of ShortFrameBase plus the words sent marks a short frame. It counts as short and
    // not as failed, so the expected text has no failed series for it.
    statistics.Record(7680, ShortFrameBase + 20000, 20000);
    statistics.Record(7680, 0, FrameWords);
    return statistics;
}

struct TextCase {
    std::string Name;
    // A function rather than a finished object, so the statistics are built when the test runs and
    // a named function or a lambda can supply them.
    std::function<RunStatistics()> Statistics;
    // Unescaped; the expected text holds the escaped form.
    std::string Board;
    // Appears as the board_index label.
    uint32_t Device;
    uint32_t ClockKhz;
    MetricsState State;
    // The complete output, down to the last line feed.
    std::string Text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MetricsTextTest : public testing::TestWithParam<TextCase> {};

// Compares for equality instead of searching, so extra, missing or reordered lines fail too.
TEST_P(MetricsTextTest, IsExact)
{
    const TextCase& c = GetParam();
    RunHeader header;
    header.Name = c.Board;
    header.Device = c.Device;
    header.ClockKhz = c.ClockKhz;
    EXPECT_EQ(PrometheusMetrics(header, c.Statistics(), c.State), c.Text);
}

// Builds the part of the input that does not come from the recorded frames. Each case gets the
// same start time.
MetricsState State(uint64_t emptyTakes, uint64_t rate, bool running)
{
    MetricsState state;
    state.EmptyTakes = emptyTakes;
    // Handed in, not derived from the statistics here. The first case's 35971803 agrees with its
    // frames: 142880 words in 0.003972 s, rounded.
    state.LastPeriodWordsPerSecond = rate;
    state.Running = running;
    // The fraction shows that parts of a second survive: the text must read 1700000000.250000,
    // with six decimals.
    state.StartTime = std::chrono::system_clock::time_point(1700000000s + 250ms);
    return state;
}

INSTANTIATE_TEST_SUITE_P(
    Metrics, MetricsTextTest,
    testing::Values(
        TextCase{"SmallRunGoingOn", SmallRunForMetrics, "Recording board", 5, 40000,
                 State(3, 35971803, true),
                 "# HELP ddsgen_run_running 1 while the run goes on, 0 once it has ended.\n"
                 "# TYPE ddsgen_run_running gauge\n"
                 "ddsgen_run_running{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 1\n"
                 "# HELP ddsgen_run_start_time_seconds When the run began, in seconds since "
                 "the Unix epoch.\n"
                 "# TYPE ddsgen_run_start_time_seconds gauge\n"
                 "ddsgen_run_start_time_seconds{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 1700000000.250000\n"
                 "# HELP ddsgen_frames_total Frames sent, failed and short ones included.\n"
                 "# TYPE ddsgen_frames_total counter\n"
                 "ddsgen_frames_total{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 5\n"
                 "# HELP ddsgen_words_total 16-bit words the driver reported sent, failed "
                 "frames' included.\n"
                 "# TYPE ddsgen_words_total counter\n"
                 "ddsgen_words_total{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 142880\n"
                 "# HELP ddsgen_failed_frames_total Frames whose driver result was not 0, by "
                 "that result.\n"
                 "# TYPE ddsgen_failed_frames_total counter\n"
                 "ddsgen_failed_frames_total{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\",status=\"1007\"} 1\n"
                 "# HELP ddsgen_short_frames_total Frames the driver sent only in part.\n"
                 "# TYPE ddsgen_short_frames_total counter\n"
                 "ddsgen_short_frames_total{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 1\n"
                 "# HELP ddsgen_fill_queue_empty_takes_total Times the stream thread found no "
                 "filled frame waiting.\n"
                 "# TYPE ddsgen_fill_queue_empty_takes_total counter\n"
                 "ddsgen_fill_queue_empty_takes_total{board=\"Recording board\","
                 "board_index=\"5\",clock_khz=\"40000\"} 3\n"
                 "# HELP ddsgen_words_per_second Words per second of the last reporting "
                 "period that ended.\n"
                 "# TYPE ddsgen_words_per_second gauge\n"
                 "ddsgen_words_per_second{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 35971803\n"
                 "# HELP ddsgen_frame_interval_seconds Time from one frame's end to the next "
                 "one's, over the whole run.\n"
                 "# TYPE ddsgen_frame_interval_seconds summary\n"
                 "ddsgen_frame_interval_seconds{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\",quantile=\"0.5\"} 0.0007680\n"
                 "ddsgen_frame_interval_seconds{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\",quantile=\"0.9\"} 0.0009000\n"
                 "ddsgen_frame_interval_seconds{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\",quantile=\"0.99\"} 0.0009000\n"
                 "ddsgen_frame_interval_seconds{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\",quantile=\"0.999\"} 0.0009000\n"
                 "ddsgen_frame_interval_seconds_sum{board=\"Recording board\",board_index=\"5\","
                 "clock_khz=\"40000\"} 0.0039720\n"
                 "ddsgen_frame_interval_seconds_count{board=\"Recording board\","
                 "board_index=\"5\",clock_khz=\"40000\"} 5\n"},
        TextCase{"NoFrameEnded", [] { return RunStatistics(); }, "a\"b", 0, 0, State(0, 0, false),
                 "# HELP ddsgen_run_running 1 while the run goes on, 0 once it has ended.\n"
                 "# TYPE ddsgen_run_running gauge\n"
                 "ddsgen_run_running{board=\"a\\\"b\",board_index=\"0\",clock_khz=\"0\"} 0\n"
                 "# HELP ddsgen_run_start_time_seconds When the run began, in seconds since "
                 "the Unix epoch.\n"
                 "# TYPE ddsgen_run_start_time_seconds gauge\n"
                 "ddsgen_run_start_time_seconds{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\"} 1700000000.250000\n"
                 "# HELP ddsgen_frames_total Frames sent, failed and short ones included.\n"
                 "# TYPE ddsgen_frames_total counter\n"
                 "ddsgen_frames_total{board=\"a\\\"b\",board_index=\"0\",clock_khz=\"0\"} 0\n"
                 "# HELP ddsgen_words_total 16-bit words the driver reported sent, failed "
                 "frames' included.\n"
                 "# TYPE ddsgen_words_total counter\n"
                 "ddsgen_words_total{board=\"a\\\"b\",board_index=\"0\",clock_khz=\"0\"} 0\n"
                 "# HELP ddsgen_failed_frames_total Frames whose driver result was not 0, by "
                 "that result.\n"
                 "# TYPE ddsgen_failed_frames_total counter\n"
                 "# HELP ddsgen_short_frames_total Frames the driver sent only in part.\n"
                 "# TYPE ddsgen_short_frames_total counter\n"
                 "ddsgen_short_frames_total{board=\"a\\\"b\",board_index=\"0\",clock_khz=\"0\"} "
                 "0\n"
                 "# HELP ddsgen_fill_queue_empty_takes_total Times the stream thread found no "
                 "filled frame waiting.\n"
                 "# TYPE ddsgen_fill_queue_empty_takes_total counter\n"
                 "ddsgen_fill_queue_empty_takes_total{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\"} 0\n"
                 "# HELP ddsgen_words_per_second Words per second of the last reporting "
                 "period that ended.\n"
                 "# TYPE ddsgen_words_per_second gauge\n"
                 "ddsgen_words_per_second{board=\"a\\\"b\",board_index=\"0\",clock_khz=\"0\"} "
                 "0\n"
                 "# HELP ddsgen_frame_interval_seconds Time from one frame's end to the next "
                 "one's, over the whole run.\n"
                 "# TYPE ddsgen_frame_interval_seconds summary\n"
                 "ddsgen_frame_interval_seconds{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\",quantile=\"0.5\"} NaN\n"
                 "ddsgen_frame_interval_seconds{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\",quantile=\"0.9\"} NaN\n"
                 "ddsgen_frame_interval_seconds{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\",quantile=\"0.99\"} NaN\n"
                 "ddsgen_frame_interval_seconds{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\",quantile=\"0.999\"} NaN\n"
                 "ddsgen_frame_interval_seconds_sum{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\"} 0.0000000\n"
                 "ddsgen_frame_interval_seconds_count{board=\"a\\\"b\",board_index=\"0\","
                 "clock_khz=\"0\"} 0\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.Name; });

} // namespace
