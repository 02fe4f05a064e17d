// SPDX-License-Identifier: MIT
// The timing diagram of `ddspattern preview --lanes`: each lane's level at
// known words, its label, the seconds axis, and when the preview chooses it
// by itself (never for the waveforms of `ddspattern make`).
#include "PreviewPixels.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"
#include "generate/ComposedPort.h"
#include "preview/LanePreview.h"
#include "preview/PatternPreview.h"
#include "generate/Waveforms.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

PatternTable Composed(const std::vector<std::pair<std::string, std::string>>& options,
                      std::optional<uint64_t> rateKhz = std::nullopt)
{
    std::vector<PortSignal> port;
    for (const auto& [option, value] : options)
        port.push_back(ParseSignal(option, value));
    PlaceInTime(port, rateKhz);
    PatternTable words;
    ComposeRuns(port, ComposedLength(port, std::nullopt), [&](std::span<const WordRun> runs) {
        for (const WordRun& run : runs)
            words.insert(words.end(), run.Count, run.Word);
    });
    return words;
}

// A clock, a counter, a sequence and a constant high bit: 24 words.
PatternTable SmallPort()
{
    return Composed(
        {{"--clock", "0"}, {"--counter", "1-3"}, {"--seq", "9:011"}, {"--const", "15:1"}});
}

int MiddleColumn(const LaneLayout& layout, size_t i, size_t count)
{
    return layout.Lanes().left()
           + static_cast<int>((2 * i + 1) * static_cast<size_t>(layout.Columns()) / (2 * count));
}

// Pixels other than the background in the box.
int Inked(const QImage& image, const QRect& box)
{
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inked += image.pixel(x, y) != kPreviewBackground;
    return inked;
}

struct LaneCase {
    QSize Size;
    bool Clock;
};

void PrintTo(const LaneCase& c, std::ostream* os)
{
    *os << c.Size.width() << "x" << c.Size.height() << (c.Clock ? " with a clock" : "");
}

class LaneLevelTest : public testing::TestWithParam<LaneCase> {};

TEST_P(LaneLevelTest, EachBitAtItsLevelWithItsLabel)
{
    const PatternTable words = SmallPort();
    ASSERT_EQ(words.size(), 24u);
    const LaneCase c = GetParam();
    const std::optional<double> clock = c.Clock ? std::optional<double>(1000) : std::nullopt;
    const QImage image = RenderLanes(words, {0, words.size()}, c.Size, QString(), clock);
    ASSERT_EQ(image.size(), c.Size);
    const LaneLayout layout(c.Size, c.Clock);
    // D0 at the top, D15 at the bottom, inside the picture.
    EXPECT_LT(layout.Lane(0).top(), layout.Lane(15).top());
    EXPECT_LT(layout.Lanes().bottom(), c.Size.height());
    for (size_t i = 0; i < words.size(); ++i) {
        const int x = MiddleColumn(layout, i, words.size());
        for (int bit = 0; bit < kPortBits; ++bit) {
            const bool one = (words[i] >> bit) & 1;
            EXPECT_TRUE(IsLaneTrace(image, x, one ? layout.HighY(bit) : layout.LowY(bit)))
                << "word " << i << " bit " << bit;
            EXPECT_FALSE(IsLaneTrace(image, x, one ? layout.LowY(bit) : layout.HighY(bit)))
                << "word " << i << " bit " << bit;
        }
    }
    for (int bit = 0; bit < kPortBits; ++bit) {
        const QRect lane = layout.Lane(bit);
        EXPECT_GT(Inked(image, QRect(0, lane.top(), 50, lane.height())), 10) << "label D" << bit;
    }
    // The seconds below the word numbers, only with a clock.
    const QRect secondsRow(layout.Lanes().left(), layout.Lanes().bottom() + 36, layout.Columns(),
                           14);
    if (c.Clock)
        EXPECT_GT(Inked(image, secondsRow), 20);
    else
        EXPECT_EQ(Inked(image, secondsRow.intersected(image.rect())), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LaneLevelTest,
                         testing::Values(LaneCase{QSize(320, 360), false},
                                         LaneCase{QSize(1024, 640), false},
                                         LaneCase{QSize(1024, 640), true},
                                         LaneCase{QSize(1500, 900), true}));

// A UART byte beside a clock, as a timing diagram: at 1000 kHz and 100000
// baud a bit is 10 words, so the middle of bit k is word 15 + 10 k (after
// a lead of one bit): the start bit low, 0x55's bits from its lowest, the
// stop bit high.
TEST(LaneProtocolTest, AUartByteShowsItsBitsOnItsLane)
{
    const PatternTable words =
        Composed({{"--uart", "0:baud=100000,hex=55"}, {"--clock", "1:5"}}, 1000);
    ASSERT_EQ(words.size(), 110u);
    const QSize size(1100, 640);
    const QImage image = RenderLanes(words, {0, words.size()}, size, QString(), 1000.0);
    const LaneLayout layout(size, true);
    const std::vector<bool> levels{true, false, true, false, true, false,
                                   true, false, true, false, true};
    for (size_t k = 0; k < levels.size(); ++k) {
        const int x = MiddleColumn(layout, 5 + 10 * k, words.size());
        EXPECT_TRUE(IsLaneTrace(image, x, levels[k] ? layout.HighY(0) : layout.LowY(0))) << k;
        EXPECT_FALSE(IsLaneTrace(image, x, levels[k] ? layout.LowY(0) : layout.HighY(0))) << k;
    }
    // The clock beside it: low for words 0 to 4, high for 5 to 9.
    EXPECT_TRUE(IsLaneTrace(image, MiddleColumn(layout, 2, words.size()), layout.LowY(1)));
    EXPECT_TRUE(IsLaneTrace(image, MiddleColumn(layout, 7, words.size()), layout.HighY(1)));
}

TEST(LaneRuleTest, ComposedPortsAreLanes)
{
    EXPECT_TRUE(LooksLikeSeparateBits(SmallPort(), {0, 24}));
    const PatternTable port =
        Composed({{"--clock", "0"}, {"--counter", "1-4:2"}, {"--prbs", "5:7"}});
    EXPECT_TRUE(LooksLikeSeparateBits(port, {0, port.size()}));
    const PatternTable prbs = Composed({{"--prbs", "3:9"}});
    EXPECT_TRUE(LooksLikeSeparateBits(prbs, {0, prbs.size()}));
}

// Every waveform of `ddspattern make`, as it makes it by default, keeps the
// analog preview.
TEST(LaneRuleTest, WaveformsOfMakeStayAnalog)
{
    for (const waveforms::Kind kind : kWaveformKinds) {
        const PatternTable words = waveforms::MakeWaveform(kind, waveforms::Parameters{});
        EXPECT_FALSE(LooksLikeSeparateBits(words, {0, words.size()})) << NameOf(kind);
    }
    const PatternTable one{0x1234};
    EXPECT_FALSE(LooksLikeSeparateBits(one, {0, 1}));
}

struct ChoiceCase {
    std::string Name;
    std::string Text; // the pattern file
    std::vector<std::string> Options;
    bool Lanes;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PreviewChoiceTest : public testing::TestWithParam<ChoiceCase> {};

// Whichever picture the command draws, sampled where the two differ: the
// lanes picture has D0's high level where the analog one has its trace area.
TEST_P(PreviewChoiceTest, DrawsLanesWhenAskedOrWhenBitsAreSeparate)
{
    const ChoiceCase& c = GetParam();
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", c.Text);
    const std::string png = folder.Path("out.png");
    std::vector<std::string> args{"preview", file, "-o", png};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const RunResult result = RunTool(args);
    ASSERT_EQ(result.Status, 0) << result.Err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    PatternTable words;
    LoadPatternText(c.Text, words);
    const bool clock = std::find(c.Options.begin(), c.Options.end(), "--clock") != c.Options.end();
    const LaneLayout lanes(image.size(), clock);
    const PreviewLayout analog(image.size());
    size_t lanesMatched = 0, analogMatched = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const bool one = words[i] & 1;
        lanesMatched += IsLaneTrace(image, MiddleColumn(lanes, i, words.size()),
                                    one ? lanes.HighY(0) : lanes.LowY(0));
        analogMatched += image.pixel(MiddleColumn(lanes, i, words.size()), analog.ValueY(words[i]))
                         == kAnalogTraceColour;
    }
    if (c.Lanes) {
        EXPECT_EQ(lanesMatched, words.size());
        EXPECT_EQ(analogMatched, 0u);
    } else {
        EXPECT_EQ(analogMatched, words.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewChoiceTest,
    testing::Values(
        ChoiceCase{"ComposedPort", "0000\n8001\n0002\n8003\n0004\n0005\n", {}, true},
        ChoiceCase{"ClockInSeconds", "0000\n0001\n0000\n0001\n", {"--clock", "0.5"}, true},
        ChoiceCase{"Ramp", "0000\n1000\n2000\n3000\n4000\n5000\n", {}, false},
        ChoiceCase{"RampAsLanes", "0000\n1001\n2000\n3001\n4000\n5001\n", {"--lanes"}, true},
        ChoiceCase{"Square", "0000x4\nFFFFx4\n", {}, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.Name; });

TEST(PreviewChoiceTest, ClockMustBeAboveZeroAndAtMostAMillionMegahertz)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", "0001\n");
    for (const char* clock : {"0", "99999999999"}) {
        const RunResult result =
            RunTool({"preview", file, "-o", folder.Path("a.png"), "--clock", clock});
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err, std::string("ddspattern: --clock is a number of kHz above 0 and at "
                                          "most 1000000000, not ")
                                  + clock
                                  + "\nTry 'ddspattern preview --help' for more information.\n");
    }
}

} // namespace
