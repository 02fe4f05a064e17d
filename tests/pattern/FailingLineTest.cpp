// SPDX-License-Identifier: MIT
// The loads that count lines: the number they report, and that they load
// exactly as the plain loads do.
#include "tests/support/BadPatternFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/gtest_header/KeptCases.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Runs a table of texts through the counting loads, once from memory and once from a file, and
// checks the line count along with the words and error that the load without a count gives. The
// cases are a local list joined with the shared bad files, and LoadWith turns what a load leaves
// behind into one value that can be compared.
struct LineCase {
    std::string Name;
    std::string Bytes;
    size_t Lines; // read, the failing one included
};

void PrintTo(const LineCase* c, std::ostream* os)
{
    *os << c->Name;
}

// The table and the error (empty when none) of one load.
struct CountedLoad {
    PatternTable Words;
    std::string Error;
    bool operator==(const CountedLoad&) const = default;
};

// Only PatternError is caught, so any other exception fails the test. Words loaded before the
// throw stay in the outcome and are compared too.
template <typename Load>
CountedLoad LoadWith(Load load)
{
    CountedLoad outcome;
    try {
        load(outcome.Words);
    } catch (const PatternError& error) {
        outcome.Error = error.what();
    }
    return outcome;
}

class CountedLoadTest : public testing::TestWithParam<const LineCase*> {};

TEST_P(CountedLoadTest, CountsTheLinesOfTheText)
{
    // Not zero, so a load that never sets the count fails the Empty case, which expects 0.
    size_t lines = 99;
    const CountedLoad counted =
        LoadWith([&](PatternTable& t) { LoadPatternText(GetParam()->Bytes, t, lines); });
    EXPECT_EQ(lines, GetParam()->Lines);
    EXPECT_EQ(counted, LoadWith([&](PatternTable& t) { LoadPatternText(GetParam()->Bytes, t); }));
}

TEST_P(CountedLoadTest, CountsTheLinesOfTheFile)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", GetParam()->Bytes);
    size_t lines = 99;
    const CountedLoad counted = LoadWith([&](PatternTable& t) { LoadPattern(file, t, lines); });
    EXPECT_EQ(lines, GetParam()->Lines);
    EXPECT_EQ(counted, LoadWith([&](PatternTable& t) { LoadPattern(file, t); }));
}

std::vector<LineCase> LineCases()
{
    // The s suffix keeps the bytes after the NUL; a plain literal would be cut there and could not
    // show that the third line goes uncounted. In CrAndLfAlike a lone CR, a lone LF and a CR LF
    // pair each end one line, and the unended 4 is the fourth.
    std::vector<LineCase> cases{
        {"Empty", "", 0},
        {"OneLineWithoutEnd", "1234", 1},
        {"CrLfEndsALine", "1234\r\n", 1},
        {"TwoLines", "1234\nFFFFx3\n", 2},
        {"CrAndLfAlike", "1\r2\n3\r\n4", 4},
        {"NulEndsTheTextAfterAnEntry", "1\n2\0\n3\n"s, 2},
        {"LaterLineFails", "1\n2\n3\nZ\n5\n", 4},
    };
    for (const BadPatternFile& bad : BadPatternFiles())
        cases.push_back({bad.Name, bad.Bytes, bad.Line});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, CountedLoadTest, KeptCases(LineCases()),
                         [](const testing::TestParamInfo<const LineCase*>& info) {
                             return info.param->Name;
                         });

TEST(CountedLoadTest, NoLineWhenTheFileCannotBeOpened)
{
    TemporaryFolder folder;
    // Has to become 0 even though the load throws.
    size_t lines = 99;
    const CountedLoad outcome =
        LoadWith([&](PatternTable& t) { LoadPattern(folder.Path("DDS.txt"), t, lines); });
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(outcome.Error, "Cannot open file " + folder.Path("DDS.txt"));
}

} // namespace
