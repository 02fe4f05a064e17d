// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/ComposeArguments.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// Checks the two steps from a line of text to a pattern table: SplitArguments cuts the text into
// words, and ComposeTable builds a RunTable from words and an optional default rate. Both return a
// variant whose std::string alternative means refusal. The tests therefore ask which alternative
// is held before they read a value from it.
TEST(SplitArguments, SplitsAtBlanksAndKeepsQuotedText)
{
    struct Case {
        std::string Text;
        Words Expected;
    };
    // Quotes are dropped and their text stays in one word, but nothing is expanded: $(...),
    // backquotes and ;|& come back as they were. An empty pair inside a word adds nothing (a''b is
    // ab), while alone it makes an empty word. The NUL case states its length, 8, because a string
    // built from the bare literal would end at the NUL.
    const std::vector<Case> cases = {
        {"", {}},
        {"  --clock   0 ", {"--clock", "0"}},
        {"--uart '0:baud=9600,text=a b'", {"--uart", "0:baud=9600,text=a b"}},
        {R"(--uart "0:text=say \"hi\" \\ ok")", {"--uart", R"(0:text=say "hi" \ ok)"}},
        {"'$(rm -rf /)' `x` ;|&", {"$(rm -rf /)", "`x`", ";|&"}},
        {"a''b \"\"", {"ab", ""}},
        {std::string("nul\0byte", 8), {std::string("nul\0byte", 8)}},
    };
    for (const Case& c : cases) {
        const auto split = SplitArguments(c.Text);
        ASSERT_TRUE(std::holds_alternative<Words>(split)) << c.Text;
        EXPECT_EQ(std::get<Words>(split), c.Expected) << c.Text;
    }
}

TEST(SplitArguments, RefusesAnOpenQuote)
{
    for (const char* text : {"'open", "--uart \"0:text=x", "a\"b"})
        EXPECT_TRUE(std::holds_alternative<std::string>(SplitArguments(text))) << text;
}

TEST(ComposeTable, ComposesAsDdspatternDoes)
{
    // A clock on bit 0 and a constant 0b10 on bits 1-2: words 4, 5.
    const auto composed = ComposeTable({"--clock", "0", "--const", "1-2:2"}, std::nullopt);
    // The streamed std::get runs only when the assertion fails, which is when the string is held;
    // on success it would throw.
    ASSERT_TRUE(std::holds_alternative<RunTable>(composed)) << std::get<std::string>(composed);
    const PatternTable words = std::get<RunTable>(composed).Expand();
    EXPECT_EQ(words, (PatternTable{4, 5}));
}

TEST(ComposeTable, TakesTheRateGivenOrTheDefault)
{
    const Words uart = {"--uart", "0:baud=100000,text=A"};
    // A baud needs a rate to become words, so with neither --rate nor a default it is refused.
    EXPECT_TRUE(std::holds_alternative<std::string>(ComposeTable(uart, std::nullopt)));
    const auto atDefault = ComposeTable(uart, 1000);
    // The option wins over the default: 1000 is used and not 40000, so both tables are equal.
    const auto atRate = ComposeTable({"--rate", "1000", uart[0], uart[1]}, 40000);
    ASSERT_TRUE(std::holds_alternative<RunTable>(atDefault));
    ASSERT_TRUE(std::holds_alternative<RunTable>(atRate));
    EXPECT_EQ(std::get<RunTable>(atDefault), std::get<RunTable>(atRate));
}

TEST(ComposeTable, RefusesWithTheReason)
{
    struct Case {
        Words Arguments;
        const char* Says;
    };
    // Says is only a fragment of the message. In the --seq case, bit 0 is claimed twice.
    const std::vector<Case> cases = {
        {{}, "signal"},
        {{"--bogus", "1"}, "--bogus"},
        {{"--clock", "0", "stray"}, "stray"},
        {{"--clock", "0", "--seq", "0:01"}, "bit"},
        {{"--clock"}, "--clock"},
        {{"--uart", "0:baud=9600,file=/etc/passwd"}, "file"},
        {{"--i2s", "0,1,2:rate=48000,bits=16,sound=/tmp/x.wav"}, "file"},
        {{"--clock", "0", "--words", "0"}, "--words"},
    };
    for (const Case& c : cases) {
        const auto composed = ComposeTable(c.Arguments, 1000);
        ASSERT_TRUE(std::holds_alternative<std::string>(composed)) << c.Says;
        EXPECT_NE(std::get<std::string>(composed).find(c.Says), std::string::npos)
            << std::get<std::string>(composed);
    }
}

TEST(ComposeTable, TextMayNameAFileAsText)
{
    // text= takes the rest of the value: "file=" there is payload.
    EXPECT_TRUE(std::holds_alternative<RunTable>(
        ComposeTable({"--uart", "0:baud=100000,text=a,file=b"}, 1000)));
}

} // namespace
