// SPDX-License-Identifier: MIT
// The window's read-out model: a batch of reports leaves the texts that
// report-by-report handling would leave on the labels (a later text
// replaces an earlier one, an absent one keeps it), the smoothing is seeded
// by the first report with an interval after Restart, and taken texts are
// forgotten.
#include "report/readout/ReadoutModel.h"
#include "report/readout/ReadoutTexts.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t TicksPerSecond = 10'000'000;

ReadoutModel Started()
{
    ReadoutModel model;
    model.SetTimerFrequency(TicksPerSecond);
    model.Restart();
    return model;
}

// The texts each report alone leaves pending.
std::vector<PendingReadouts> OneByOne(const std::vector<FrameReport>& reports)
{
    ReadoutModel model = Started();
    std::vector<PendingReadouts> texts;
    for (const FrameReport& report : reports) {
        model.AddReport(report);
        texts.push_back(model.TakeTexts("."));
    }
    return texts;
}

struct BatchCase {
    const char* Name;
    std::vector<FrameReport> Reports;
    // Which report's text each field shows at the end (-1: none).
    int Title, Throughput, SmoothedThroughput, Interval, SmoothedInterval;
};

void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ReadoutBatchTest : public testing::TestWithParam<BatchCase> {};

TEST_P(ReadoutBatchTest, LeavesWhatOneByOneWould)
{
    const BatchCase& c = GetParam();
    const std::vector<PendingReadouts> alone = OneByOne(c.Reports);
    ReadoutModel model = Started();
    for (const FrameReport& report : c.Reports)
        model.AddReport(report);
    const PendingReadouts batch = model.TakeTexts(".");
    using Field = std::optional<std::string> PendingReadouts::*;
    const std::pair<Field, int> fields[] = {
        {&PendingReadouts::Title, c.Title},
        {&PendingReadouts::Throughput, c.Throughput},
        {&PendingReadouts::SmoothedThroughput, c.SmoothedThroughput},
        {&PendingReadouts::Interval, c.Interval},
        {&PendingReadouts::SmoothedInterval, c.SmoothedInterval}};
    for (const auto& [field, from] : fields) {
        if (from < 0) {
            EXPECT_FALSE(batch.*field);
        } else {
            ASSERT_TRUE(alone[size_t(from)].*field);
            EXPECT_EQ(batch.*field, alone[size_t(from)].*field);
        }
    }
    // Taken texts are forgotten.
    const PendingReadouts again = model.TakeTexts(".");
    EXPECT_FALSE(again.Title || again.Throughput || again.SmoothedThroughput || again.Interval
                 || again.SmoothedInterval);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, ReadoutBatchTest,
    testing::Values(
        BatchCase{"One", {{1536000, 0, 0}}, -1, 0, 0, 0, 0},
        BatchCase{
            "StatusKeptPastAWholeFrame", {{1536000, 77, 0}, {768000, 0, 30720}}, 0, 1, 1, 1, 1},
        BatchCase{"SmoothedKeptPastATooLongInterval",
                  {{1536000, 0, 0}, {IntervalTooLong, 0, 0}},
                  -1,
                  1,
                  0,
                  1,
                  0},
        BatchCase{"LaterStatusWins", {{1536000, 5, 0}, {IntervalTooLong, 9, 0}}, 1, 1, 0, 1, 0}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.Name); });

// The model makes its texts apart from the smoothing; they must be those
// the one-report function makes, report by report.
TEST(ReadoutModel, TextsMatchTheOneReportFunction)
{
    const std::vector<FrameReport> reports = {{1536000, 0, 0},         {0, 0, 0},
                                              {IntervalTooLong, 3, 0}, {21000, 0, 0},
                                              {1536001, 0, 0},         {7, 12, 0}};
    ReadoutModel model = Started();
    ReadoutSmoothing state{true, 0.0f};
    for (const FrameReport& report : reports) {
        model.AddReport(report);
        const PendingReadouts texts = model.TakeTexts(",");
        const ReportTexts expected = MakeReadoutTexts(report.Interval, report.Status,
                                                      TicksPerSecond, model.RateScale, ",", state);
        EXPECT_EQ(texts.Title, expected.Title);
        EXPECT_EQ(texts.Throughput, expected.Throughput);
        EXPECT_EQ(texts.Interval, expected.Interval);
        EXPECT_EQ(texts.SmoothedThroughput, expected.SmoothedThroughput);
        EXPECT_EQ(texts.SmoothedInterval, expected.SmoothedInterval);
        EXPECT_EQ(model.SmoothedInterval, state.SmoothedInterval);
    }
}

TEST(ReadoutModel, FirstIntervalSeedsTheSmoothingAfterRestart)
{
    ReadoutModel model;
    model.SetTimerFrequency(TicksPerSecond);
    EXPECT_EQ(double(model.RateScale), double(FrameWords) * TicksPerSecond);
    model.Restart();
    model.AddReport({IntervalTooLong, 0, 0});
    EXPECT_TRUE(model.FirstReport);
    model.AddReport({1000, 0, 0});
    EXPECT_FALSE(model.FirstReport);
    EXPECT_EQ(model.SmoothedInterval, 1000.0f);
    model.AddReport({2000, 0, 0});
    EXPECT_GT(model.SmoothedInterval, 1000.0f);
    EXPECT_LT(model.SmoothedInterval, 2000.0f);
    model.Restart();
    model.AddReport({3000, 0, 0});
    EXPECT_EQ(model.SmoothedInterval, 3000.0f);
}

} // namespace
