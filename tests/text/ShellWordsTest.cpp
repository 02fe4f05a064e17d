// SPDX-License-Identifier: MIT
// Words quoted for a POSIX shell: left as they are where no shell reads
// anything into them, quoted otherwise, and read back by bash as the same
// words.
#include "text/ShellWords.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct QuotingCase {
    std::string Name;
    std::string Word;
    std::string Quoted;
};

void PrintTo(const QuotingCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ShellQuotedTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(ShellQuotedTest, QuotesOnlyWhereNeeded)
{
    EXPECT_EQ(ShellQuoted(GetParam().Word), GetParam().Quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShellQuotedTest,
    testing::Values(QuotingCase{"Option", "--uart", "--uart"},
                    QuotingCase{"Settings", "0,1:hz=100000,addr=0x50", "0,1:hz=100000,addr=0x50"},
                    QuotingCase{"Percent", "0:hz=20000,duty=25%", "0:hz=20000,duty=25%"},
                    QuotingCase{"Empty", "", "''"}, QuotingCase{"Blank", "a b", "'a b'"},
                    QuotingCase{"Quote", "it's", "'it'\\''s'"},
                    QuotingCase{"Dollar", "$HOME", "'$HOME'"}, QuotingCase{"Tilde", "~", "'~'"},
                    QuotingCase{"Glob", "0:text=*", "'0:text=*'"},
                    QuotingCase{"Newline", "a\nb", "'a\nb'"}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return info.param.Name; });

// bash reads the line back into the words it was made of: a function in
// front of it prints each word it is given, a NUL after each.
TEST(ShellLineTest, ReadsBackAsTheSameWords)
{
    const std::vector<std::string> words{
        "words",   "",      "it's",        "'",         "''",      "a b\tc", "$(false)",
        "`false`", "\"q\"", "back\\slash", "!x",        "a;b|c&d", "#x",     "*?[a]",
        "{a,b}",   "~root", "x=y",         "new\nline", "\xc3\xa9"};
    const RunResult run =
        RunProgram("/bin/bash", {"-c", "words() { printf '%s\\0' \"$@\"; }; " + ShellLine(words)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::string expected;
    for (size_t i = 1; i < words.size(); ++i)
        expected += words[i] + '\0';
    EXPECT_EQ(run.Out, expected);
}

} // namespace
