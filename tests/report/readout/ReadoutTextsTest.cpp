// SPDX-License-Identifier: MIT
#include "report/readout/ReadoutTexts.h"
#include "report/readout/RateScale.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

// One report and everything it must produce, including the smoothing state
// left behind.
struct ReportRow {
    uint32_t Ticks; // the report's interval
    uint32_t Status;
    std::optional<std::string> Title;
    std::string Throughput;
    std::string IntervalText;
    std::optional<std::string> SmoothedThroughput;
    std::optional<std::string> SmoothedInterval;
    bool FirstReportAfter;
    float SmoothedAfter;
};

// Reports handled in order, starting from the state Start leaves
// (FirstReport true) unless the sequence says otherwise.
struct ReportSequence {
    const char* Name;
    int64_t TimerFrequency;
    const char* DecimalSeparator; // UTF-8
    ReadoutSmoothing Initial;
    std::vector<ReportRow> Rows;
};

void PrintTo(const ReportSequence& s, std::ostream* os)
{
    *os << s.Name;
}

constexpr ReadoutSmoothing AfterStart{true, 0.0f};
constexpr uint32_t TooLong = 0xFFFFFFFF;
const std::nullopt_t Unchanged = std::nullopt;

// Expected values at 3,579,545 ticks per second were worked out apart from this
// code with exact rationals (Python fractions): RateScale = nearest float of
// 30720 * 3579545; each quotient, product and sum rounded to a 64-bit
// significand, nearest-even; the rate then to the nearest-even integer; the
// blend rounded once to a 24-bit significand; seconds rounded to 18 decimal
// digits, then cut to 8 with the half going up.
const std::vector<ReportSequence> Sequences = {
    {"AfterStartAt10MHz",
     10000000,
     ".",
     AfterStart,
     {
         {TooLong, 0, Unchanged, "Throughput: 72 T/s", "Interval too long", Unchanged, Unchanged,
          true, 0.0f},
         {1536000, 0, Unchanged, "Throughput: 200 000 T/s", "Interval: 0.1536s",
          "(Smoothed): 200 000 T/s", "(Smoothed): 0.1536s", false, 1536000.0f},
         {1536100, 0, Unchanged, "Throughput: 199 987 T/s", "Interval: 0.15361s",
          "(Smoothed): 200 000 T/s", "(Smoothed): 0.1536001s", false, 1536001.0f},
         {21000, 4201000, "4201000", "Throughput: 14 628 571 T/s", "Interval: 0.0021s",
          "(Smoothed): 201 992 T/s", "(Smoothed): 0.1520851s", false, 1520851.0f},
     }},
    {"AfterStartAt3579545Hz",
     3579545,
     ".",
     AfterStart,
     {
         {TooLong, 0, Unchanged, "Throughput: 26 T/s", "Interval too long", Unchanged, Unchanged,
          true, 0.0f},
         {1536000, 0, Unchanged, "Throughput: 71 591 T/s", "Interval: 0.42910482s",
          "(Smoothed): 71 591 T/s", "(Smoothed): 0.42910482s", false, 1536000.0f},
         {1536100, 0, Unchanged, "Throughput: 71 586 T/s", "Interval: 0.42913275s",
          "(Smoothed): 71 591 T/s", "(Smoothed): 0.4291051s", false, 1536001.0f},
         {21000, 4201000, "4201000", "Throughput: 5 236 363 T/s", "Interval: 0.0058666674s",
          "(Smoothed): 72 304 T/s", "(Smoothed): 0.42487271s", false, 1520851.0f},
     }},
    // 307,200,000,000 / 1,572,864 is exactly 195,312.5: the even neighbour.
    {"RateTieGoesToEven",
     10000000,
     ".",
     AfterStart,
     {{1572864, 0, Unchanged, "Throughput: 195 312 T/s", "Interval: 0.1572864s",
       "(Smoothed): 195 312 T/s", "(Smoothed): 0.1572864s", false, 1572864.0f}}},
    {"ShortIntervalIsScientific",
     10000000,
     ".",
     AfterStart,
     {{25, 0, Unchanged, "Throughput: 12 288 000 000 T/s", "Interval: 2.5E-6s",
       "(Smoothed): 12 288 000 000 T/s", "(Smoothed): 2.5E-6s", false, 25.0f}}},
    {"CommaDecimalSymbol",
     10000000,
     ",",
     AfterStart,
     {{21000, 4201000, "4201000", "Throughput: 14 628 571 T/s", "Interval: 0,0021s",
       "(Smoothed): 14 628 571 T/s", "(Smoothed): 0,0021s", false, 21000.0f}}},
    // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8, in both seconds.
    {"ArabicDecimalSeparator",
     10000000,
     "\u066B",
     AfterStart,
     {{21000, 0, Unchanged, "Throughput: 14 628 571 T/s", "Interval: 0\u066B0021s",
       "(Smoothed): 14 628 571 T/s", "(Smoothed): 0\u066B0021s", false, 21000.0f}}},
    // U+2396 DECIMAL SEPARATOR KEY SYMBOL, three bytes.
    {"DecimalSeparatorKeySymbol",
     3579545,
     "\u2396",
     AfterStart,
     {{1536000, 0, Unchanged, "Throughput: 71 591 T/s", "Interval: 0\u239642910482s",
       "(Smoothed): 71 591 T/s", "(Smoothed): 0\u239642910482s", false, 1536000.0f}}},
    // An overflowed interval in mid-run leaves the smoothing alone; its status
    // shows unsigned.
    {"TooLongInMidRun",
     10000000,
     ".",
     AfterStart,
     {
         {1536000, 0, Unchanged, "Throughput: 200 000 T/s", "Interval: 0.1536s",
          "(Smoothed): 200 000 T/s", "(Smoothed): 0.1536s", false, 1536000.0f},
         {TooLong, 0xFFFFFFFF, "4294967295", "Throughput: 72 T/s", "Interval too long", Unchanged,
          Unchanged, false, 1536000.0f},
         {1536100, 0, Unchanged, "Throughput: 199 987 T/s", "Interval: 0.15361s",
          "(Smoothed): 200 000 T/s", "(Smoothed): 0.1536001s", false, 1536001.0f},
     }},
    // Without a seed the blend starts from 0.
    {"BlendFromZero",
     10000000,
     ".",
     ReadoutSmoothing{false, 0.0f},
     {{1536100, 0, Unchanged, "Throughput: 199 987 T/s", "Interval: 0.15361s",
       "(Smoothed): 19 998 698 T/s", "(Smoothed): 0.0015361s", false, 15361.0f}}},
    // Blends whose exact value is a float midpoint: with the extended weights
    // the sum lands on the midpoint and goes to the even float; double weights
    // would miss it and round the other way.
    {"BlendTieFromZero",
     10000000,
     ".",
     ReadoutSmoothing{false, 0.0f},
     {{1677721700, 0, Unchanged, "Throughput: 183 T/s", "Interval: 167.77217s",
       "(Smoothed): 18 311 T/s", "(Smoothed): 1.6777216s", false, 16777216.0f}}},
    {"BlendTieAfterSeed",
     10000000,
     ".",
     AfterStart,
     {
         {16777216, 0, Unchanged, "Throughput: 18 311 T/s", "Interval: 1.6777216s",
          "(Smoothed): 18 311 T/s", "(Smoothed): 1.6777216s", false, 16777216.0f},
         {16777516, 0, Unchanged, "Throughput: 18 310 T/s", "Interval: 1.6777516s",
          "(Smoothed): 18 311 T/s", "(Smoothed): 1.677722s", false, 16777220.0f},
     }},
    // The blend lies just above the midpoint of 1536012.75 and 1536012.875;
    // narrowed through a double it would land on the midpoint and go down.
    {"BlendNarrowedOnce",
     10000000,
     ".",
     ReadoutSmoothing{false, 1536012.75f},
     {{1536019, 0, Unchanged, "Throughput: 199 998 T/s", "Interval: 0.1536019s",
       "(Smoothed): 199 998 T/s", "(Smoothed): 0.15360129s", false, 1536012.875f}}},
    // 36,940,109 / 2,000,000,000 is exactly 0.0184700545: its extended
    // quotient rounds to ...5450000 at 18 digits and goes up, a double
    // would end in ...44999 and go down. The seed narrows W to 36,940,108.
    {"SecondsStayExtended",
     2000000000,
     ".",
     AfterStart,
     {{36940109, 0, Unchanged, "Throughput: 1 663 233 T/s", "Interval: 0.018470055s",
       "(Smoothed): 1 663 233 T/s", "(Smoothed): 0.018470054s", false, 36940108.0f}}},
    // A counter of 10^12 ticks per second: the rate exceeds 2^53, so a double
    // quotient would lose the fraction .33 and round to ...174.
    {"RateStaysExtended",
     1000000000000,
     ".",
     AfterStart,
     {{3, 0, Unchanged, "Throughput: 10 240 000 181 753 173 T/s", "Interval: 3E-12s",
       "(Smoothed): 10 240 000 181 753 173 T/s", "(Smoothed): 3E-12s", false, 3.0f}}},
    // A zero interval counts as one tick; the blend of 1 and 10 then narrows
    // 1.09 to the float 9143583 / 2^23.
    {"ZeroIntervalIsOneTick",
     10000000,
     ".",
     AfterStart,
     {
         {0, 0, Unchanged, "Throughput: 307 200 000 000 T/s", "Interval: 1E-7s",
          "(Smoothed): 307 200 000 000 T/s", "(Smoothed): 1E-7s", false, 1.0f},
         {0, 0, Unchanged, "Throughput: 307 200 000 000 T/s", "Interval: 1E-7s",
          "(Smoothed): 307 200 000 000 T/s", "(Smoothed): 1E-7s", false, 1.0f},
         {10, 0, Unchanged, "Throughput: 30 720 000 000 T/s", "Interval: 1E-6s",
          "(Smoothed): 281 834 853 755 T/s", "(Smoothed): 1.09E-7s", false,
          9143583.0f / 8388608.0f},
     }},
    {"ZeroIntervalAt3579545Hz",
     3579545,
     ".",
     AfterStart,
     {{0, 0, Unchanged, "Throughput: 109 963 624 448 T/s", "Interval: 2.7936511E-7s",
       "(Smoothed): 109 963 624 448 T/s", "(Smoothed): 2.7936511E-7s", false, 1.0f}}},
    // A zero frequency (start-up failed before reading the counter) reads as
    // one tick per second over a RateScale of 0.
    {"ZeroFrequency",
     0,
     ".",
     AfterStart,
     {
         {3, 0, Unchanged, "Throughput: 0 T/s", "Interval: 3s", "(Smoothed): 0 T/s",
          "(Smoothed): 3s", false, 3.0f},
         {5, 0, Unchanged, "Throughput: 0 T/s", "Interval: 5s", "(Smoothed): 0 T/s",
          "(Smoothed): 3.02s", false, 6333399.0f / 2097152.0f},
     }},
};

// Every sequence runs under each rounding mode the caller might have left
// set: the results must not change and the caller's mode must survive.
class ReadoutTextsTest : public testing::TestWithParam<std::tuple<ReportSequence, int>> {};

TEST_P(ReadoutTextsTest, ProducesReadOutsAndSmoothing)
{
    const auto& [Sequence, Mode] = GetParam();
    const float RateScale = ComputeRateScale(Sequence.TimerFrequency);
    ReadoutSmoothing State = Sequence.Initial;
    for (std::size_t Row = 0; Row < Sequence.Rows.size(); ++Row) {
        const ReportRow& Expected = Sequence.Rows[Row];
        SCOPED_TRACE(testing::Message() << "row " << Row << ", Interval " << Expected.Ticks);

        ASSERT_EQ(std::fesetround(Mode), 0);
        const ReportTexts Texts =
            MakeReadoutTexts(Expected.Ticks, Expected.Status, Sequence.TimerFrequency, RateScale,
                             Sequence.DecimalSeparator, State);
        const int ModeAfter = std::fegetround();
        std::fesetround(FE_TONEAREST);

        EXPECT_EQ(ModeAfter, Mode);
        EXPECT_EQ(Texts.Title, Expected.Title);
        EXPECT_EQ(Texts.Throughput, Expected.Throughput);
        EXPECT_EQ(Texts.Interval, Expected.IntervalText);
        EXPECT_EQ(Texts.SmoothedThroughput, Expected.SmoothedThroughput);
        EXPECT_EQ(Texts.SmoothedInterval, Expected.SmoothedInterval);
        EXPECT_EQ(State.FirstReport, Expected.FirstReportAfter);
        EXPECT_EQ(State.SmoothedInterval, Expected.SmoothedAfter);
    }
}

std::string ModeName(int Mode)
{
    switch (Mode) {
    case FE_TONEAREST:
        return "Nearest";
    case FE_DOWNWARD:
        return "Down";
    case FE_UPWARD:
        return "Up";
    default:
        return "TowardZero";
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, ReadoutTextsTest,
                         testing::Combine(testing::ValuesIn(Sequences),
                                          testing::Values(FE_TONEAREST, FE_DOWNWARD, FE_UPWARD,
                                                          FE_TOWARDZERO)),
                         [](const testing::TestParamInfo<ReadoutTextsTest::ParamType>& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_"
                                    + ModeName(std::get<1>(Info.param));
                         });

} // namespace
