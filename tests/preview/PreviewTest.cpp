// SPDX-License-Identifier: MIT
// The preview: its traces, sampled pixel by pixel against the words, and the
// PNG that `ddspattern preview` writes.
#include "PreviewPixels.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "preview/PatternPreview.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

std::string SizeName(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The pixel column at the middle of word i of a range of `count` words.
int MiddleColumn(const PreviewLayout& layout, size_t i, size_t count)
{
    return layout.Analog().left()
           + static_cast<int>((2 * i + 1) * static_cast<size_t>(layout.Columns()) / (2 * count));
}

// Words far enough apart that a column shows a single word: each is drawn as
// a flat step at its own level, in the analog plot and in every lane.
class StepPreviewTest : public testing::TestWithParam<QSize> {};

TEST_P(StepPreviewTest, EachWordIsAFlatStepAtItsLevel)
{
    const PatternTable words{0x0000, 0xFFFF, 0x8000, 0x1234, 0xA5A5, 0x5A5A, 0x00FF, 0xFF00};
    const QSize size = GetParam();
    const QImage image = RenderPreview(words, {0, words.size()}, size, QStringLiteral("steps"));
    ASSERT_EQ(image.size(), size);
    const PreviewLayout layout(size);
    for (size_t i = 0; i < words.size(); ++i) {
        const int x = MiddleColumn(layout, i, words.size());
        const unsigned word = words[i];
        EXPECT_TRUE(IsAnalogTrace(image, x, layout.ValueY(word))) << "word " << i;
        // A quarter of the scale away, above or below, is no trace.
        EXPECT_FALSE(IsAnalogTrace(image, x, layout.ValueY((word + 0x4000) % 0x10000)))
            << "word " << i;
        for (int bit = 0; bit < kPortBits; ++bit) {
            const bool one = (word >> bit) & 1;
            EXPECT_TRUE(IsLaneTrace(image, x, one ? layout.HighY(bit) : layout.LowY(bit)))
                << "word " << i << " bit " << bit;
            EXPECT_FALSE(IsLaneTrace(image, x, one ? layout.LowY(bit) : layout.HighY(bit)))
                << "word " << i << " bit " << bit;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StepPreviewTest,
                         testing::Values(QSize(320, 360), QSize(1024, 640), QSize(1500, 900)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return SizeName(info.param);
                         });

TEST(PreviewTest, StepBetweenWordsIsDrawn)
{
    const PatternTable words{0x1000, 0xF000};
    const QSize size(400, 400);
    const QImage image = RenderPreview(words, {0, 2}, size, QString());
    const PreviewLayout layout(size);
    // The first column of the second word joins the two levels.
    const int x = layout.Analog().left() + layout.Columns() / 2;
    for (const unsigned value : {0x1000u, 0x8000u, 0xF000u})
        EXPECT_TRUE(IsAnalogTrace(image, x, layout.ValueY(value))) << value;
    EXPECT_TRUE(IsLaneTrace(image, x, (layout.HighY(15) + layout.LowY(15)) / 2));
    EXPECT_FALSE(IsLaneTrace(image, x, (layout.HighY(0) + layout.LowY(0)) / 2));
}

// More words than columns: every column holds both extremes, so it is drawn
// from top to bottom, and every lane at both levels.
TEST(PreviewTest, DenseWordsShowTheirEnvelope)
{
    PatternTable words(20000);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = i % 2 ? 0xFFFF : 0x0000;
    const QSize size(640, 400);
    const QImage image = RenderPreview(words, {0, words.size()}, size, QString());
    const PreviewLayout layout(size);
    for (int x = layout.Analog().left(); x <= layout.Analog().right(); x += 37) {
        for (const unsigned value : {0x0000u, 0x8000u, 0xFFFFu})
            EXPECT_TRUE(IsAnalogTrace(image, x, layout.ValueY(value))) << x;
        for (const int bit : {0, 9, 15})
            EXPECT_TRUE(IsLaneTrace(image, x, layout.HighY(bit))
                        && IsLaneTrace(image, x, layout.LowY(bit)))
                << x;
    }
}

TEST(PreviewTest, RangeChoosesTheWordsDrawn)
{
    PatternTable words(30, 0x0000);
    for (size_t i = 10; i < 20; ++i)
        words[i] = 0xFFFF;
    const QSize size(500, 400);
    const QImage image = RenderPreview(words, {10, 10}, size, QString());
    const PreviewLayout layout(size);
    for (int x = layout.Analog().left(); x <= layout.Analog().right(); x += 11) {
        EXPECT_TRUE(IsAnalogTrace(image, x, layout.ValueY(0xFFFF))) << x;
        EXPECT_FALSE(IsAnalogTrace(image, x, layout.ValueY(0))) << x;
    }
}

struct CommandSizeCase {
    std::vector<std::string> SizeOption;
    QSize Size;
};

void PrintTo(const CommandSizeCase& c, std::ostream* os)
{
    *os << SizeName(c.Size);
}

class PreviewCommandTest : public testing::TestWithParam<CommandSizeCase> {};

TEST_P(PreviewCommandTest, WritesAPngOfTheSizeWithTheTraces)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", "0000x3\nFFFFx3\n");
    const std::string png = folder.Path("out.png");
    std::vector<std::string> args{"preview", file, "-o", png};
    args.insert(args.end(), GetParam().SizeOption.begin(), GetParam().SizeOption.end());
    const RunResult result = RunTool(args);
    ASSERT_EQ(result.Status, 0) << result.Err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    const QSize size = GetParam().Size;
    EXPECT_EQ(image.size(), size);
    const PreviewLayout layout(size);
    EXPECT_TRUE(IsAnalogTrace(image, MiddleColumn(layout, 1, 6), layout.ValueY(0)));
    EXPECT_TRUE(IsAnalogTrace(image, MiddleColumn(layout, 4, 6), layout.ValueY(0xFFFF)));
    EXPECT_TRUE(IsLaneTrace(image, MiddleColumn(layout, 4, 6), layout.HighY(7)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewCommandTest,
                         testing::Values(CommandSizeCase{{}, kDefaultPreviewSize},
                                         CommandSizeCase{{"--size", "700x450"}, QSize(700, 450)}),
                         [](const testing::TestParamInfo<CommandSizeCase>& info) {
                             return SizeName(info.param.Size);
                         });

TEST(PreviewCommandTest, UnwritableOutputFails)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", "1234\n");
    const std::string png = folder.Path("no/such/folder/out.png");
    const RunResult result = RunTool({"preview", file, "-o", png});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "ddspattern: cannot write " + png + ": No such file or directory\n");
}

// The picture is encoded before it is written: a full disk is said in the
// program's own words, with no line of the PNG library's, and leaves
// nothing behind.
TEST(PreviewCommandTest, FullDiskIsSaidInOneLine)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", "1234\n");
    const std::string full = folder.MakeDevice("full.png", TemporaryFolder::Device::Full);
    if (full.empty())
        GTEST_SKIP() << "no device node can be made here (mknod needs root)";
    const RunResult result = RunTool({"preview", file, "-o", full});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "ddspattern: cannot write " + full + ": No space left on device\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Folder()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(PreviewCommandTest, EmptyTableHasNothingToDraw)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", "");
    const RunResult result = RunTool({"preview", file, "-o", folder.Path("out.png")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "ddspattern: " + file
                              + ": the pattern table is empty, so there is nothing to preview.\n");
}

} // namespace

// Found by argument-dependent lookup, so beside QSize.
void PrintTo(const QSize& size, std::ostream* os)
{
    *os << SizeName(size);
}

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    int qtArgc = 3;
    char name[] = "preview_tests", platform[] = "-platform", offscreen[] = "offscreen";
    char* qtArgv[] = {name, platform, offscreen, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    return RUN_ALL_TESTS();
}
