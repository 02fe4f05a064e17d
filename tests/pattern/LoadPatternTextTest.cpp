// SPDX-License-Identifier: MIT
#include "pattern/LoadPattern.h"

#include "PatternTestSupport.h"
#include "tests/gtest_header/KeptCases.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using namespace std::string_literals; // "\0" inside the texts

// Feeds pattern texts to LoadPatternText and checks both the words loaded and the error raised.
// Each case runs twice, once into a plain PatternTable and once into a RunTable whose expanded
// words have to match the same list. The case groups cover value fields, repeat counts, shrinking,
// the length limit, line ends, NUL bytes and what stays after an error. A separate death test
// provokes a failed allocation in a child process with a capped address space.
struct LoadCase {
    std::string name;
    std::string text;
    PatternTable words; // the table afterwards, also after an error
    std::string error;  // empty: the load succeeds
};

// Takes a pointer because the test parameter is one; without this overload GoogleTest would print
// the address instead of the name.
void PrintTo(const LoadCase* c, std::ostream* os)
{
    *os << c->name;
}

// The cases pass a bad value field with "$" in front, as the loader converts it in hexadecimal,
// and a bad count field as it stands.
std::string NotInteger(const std::string& text)
{
    return "'" + text + "' is not a valid integer value";
}

// Parameters are pointers, so passing them around does not copy tables such as the one of 1000001
// words in MillionWords.
class LoadPatternTextTest : public testing::TestWithParam<const LoadCase*> {};

TEST_P(LoadPatternTextTest, BuildsTheTable)
{
    const LoadCase& c = *GetParam();
    PatternTable table;
    ExpectLoadOutcome([&] { LoadPatternText(c.text, table); }, c.error);
    // Compared after failures too, so a case with an error also pins down the words that remain.
    EXPECT_EQ(table, c.words);
}

// The same lines kept as runs hold the same words, also after an error.
TEST_P(LoadPatternTextTest, RunsHoldTheSameWords)
{
    const LoadCase& c = *GetParam();
    RunTable table;
    ExpectLoadOutcome([&] { LoadPatternText(c.text, table); }, c.error);
    EXPECT_EQ(table.size(), c.words.size());
    EXPECT_EQ(table.Expand(), c.words);
}

// GoogleTest needs names that are unique within a suite and made of letters, digits and
// underscores, so a new case name has to keep to that.
std::string CaseName(const testing::TestParamInfo<const LoadCase*>& info)
{
    return info.param->name;
}

// The value field is the first four characters of a line, or fewer on a short line: "123456" gives
// 0x1234, and a tab in fifth place is ignored while one in third place is an error. The three
// bytes of the byte order mark leave room for only the "1" in the field. Its literal is split
// because a hex escape would otherwise swallow the digits 1234.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoadPatternTextTest,
    KeptCases<LoadCase>(
        {LoadCase{"EmptyText", "", {}, ""}, LoadCase{"OnlyCrLf", "\r\n", {}, NotInteger("$")},
         LoadCase{"EmptyLineBetweenEntries", "1234\n\nABCD\n", Runs({{0x1234, 1}}),
                  NotInteger("$")},
         LoadCase{"ShortAndLongValueFields", "1234\nabcd\n12\n123456",
                  Runs({{0x1234, 1}, {0xABCD, 1}, {0x0012, 1}, {0x1234, 1}}), ""},
         LoadCase{"SingleDigit", "0\nf", Runs({{0x0000, 1}, {0x000F, 1}}), ""},
         LoadCase{"TabAfterValueFieldIgnored", "1234\t", Runs({{0x1234, 1}}), ""},
         LoadCase{"TabInsideValueField", "12\t", {}, NotInteger("$12\t")},
         LoadCase{"BlankInsideValueField", "12 3", {}, NotInteger("$12 3")},
         LoadCase{"LeadingBlank", " 123", {}, NotInteger("$ 123")},
         LoadCase{"HexPrefixInValueField", "0x12", {}, NotInteger("$0x12")},
         LoadCase{"DollarInValueField", "$123", {}, NotInteger("$$123")},
         LoadCase{"SignInValueField", "0001\n+123", Runs({{0x0001, 1}}), NotInteger("$+123")},
         LoadCase{"MinusInValueField", "-1", {}, NotInteger("$-1")},
         LoadCase{"ByteOrderMarkJoinsFirstLine",
                  "\xEF\xBB\xBF"
                  "1234",
                  {},
                  NotInteger("$\xEF\xBB\xBF"
                             "1")}}),
    CaseName);

// The separator is the first lower-case "x" after the four-character value field. So "FFx3" is all
// value field, "1234 max" has an empty count, and in "FFFFxx10" the second "x" is a hex prefix,
// giving 16. The count is converted before the value, which is why "zzzzxq" complains about "q",
// and a count of zero does not spare the value from conversion.
INSTANTIATE_TEST_SUITE_P(
    Counts, LoadPatternTextTest,
    KeptCases<LoadCase>(
        {LoadCase{"Repeat", "FFFFx3", Runs({{0xFFFF, 3}}), ""},
         LoadCase{"BlanksAroundSeparator", "FFFF x 3", Runs({{0xFFFF, 3}}), ""},
         LoadCase{"IgnoredTextBeforeSeparator", "1234 ignored: 7 :x2", Runs({{0x1234, 2}}), ""},
         LoadCase{"CapitalXIsNoSeparator", "FFFFX3", Runs({{0xFFFF, 1}}), ""},
         LoadCase{"CountNeedsFullValueField", "FFx3", {}, NotInteger("$FFx3")},
         LoadCase{"EmptyCount", "FFFFx", {}, NotInteger("")},
         LoadCase{"TrailingBlankInCount", "FFFFx3 ", {}, NotInteger("3 ")},
         LoadCase{"TabInCount", "FFFFx\t3", {}, NotInteger("\t3")},
         LoadCase{"SecondSeparatorInCount", "1234x2x3", {}, NotInteger("2x3")},
         LoadCase{"RemarkWithLowerCaseX", "1234 max", {}, NotInteger("")},
         LoadCase{"ZeroCountAddsNothing", "1234\nFFFFx0\n5678", Runs({{0x1234, 1}, {0x5678, 1}}),
                  ""},
         LoadCase{"PlusCount", "ABCDx+2", Runs({{0xABCD, 2}}), ""},
         LoadCase{"DollarHexCount", "FFFFx$10", Runs({{0xFFFF, 16}}), ""},
         LoadCase{"XHexCount", "FFFFxx10", Runs({{0xFFFF, 16}}), ""},
         LoadCase{"ZeroXHexCount", "FFFFx0x10", Runs({{0xFFFF, 16}}), ""},
         LoadCase{"CountBeyond32Bits", "FFFFx2147483648", {}, NotInteger("2147483648")},
         LoadCase{"CountErrorBeforeValueError", "zzzzxq", {}, NotInteger("q")},
         // A count field of more than 256 characters is quoted cut.
         LoadCase{"CountFieldOf256Characters",
                  "FFFFx" + std::string(256, '7'),
                  {},
                  NotInteger(std::string(256, '7'))},
         LoadCase{"HugeCountFieldIsCut", "0001\nFFFFx" + std::string(1 << 20, '7') + "\n0002",
                  Runs({{0x0001, 1}}), NotInteger(std::string(256, '7').append("..."))},
         LoadCase{"ZeroCountStillConvertsValue", "1234\nzzzzx0", Runs({{0x1234, 1}}),
                  NotInteger("$zzzz")},
         LoadCase{"MillionWords", "ABCDx1000000\n0001", Runs({{0xABCD, 1000000}, {0x0001, 1}}),
                  ""}}),
    CaseName);

// A negative count removes words from the end, and the line's own value is converted but not
// stored. In the first case 1 + 2 + 2 words less 2 leave 3. Shrinking to exactly zero is allowed;
// going below it, as with 2 - 3, is a range error that leaves the table as it was.
INSTANTIATE_TEST_SUITE_P(
    NegativeCounts, LoadPatternTextTest,
    KeptCases<LoadCase>(
        {LoadCase{"ShrinkKeepsFirstWords", "0001\n0002x2\n0003x2\n0000x-2",
                  Runs({{0x0001, 1}, {0x0002, 2}}), ""},
         LoadCase{"ShrinkValueFieldStillConverted", "0001x3\nzzzzx-1", Runs({{0x0001, 3}}),
                  NotInteger("$zzzz")},
         LoadCase{"ShrinkToEmptyThenGrow", "0001x3\n0000x-3\nABCD", Runs({{0xABCD, 1}}), ""},
         LoadCase{"NegativeOnFirstLine", "0000x-2", {}, kRange},
         LoadCase{"ShrinkBelowZero", "0001x2\n0000x-3\n0002", Runs({{0x0001, 2}}), kRange},
         LoadCase{"MostNegativeCount", "0001\n0000x-2147483648", Runs({{0x0001, 1}}), kRange}}),
    CaseName);

// 2^30 words would be 2 GiB; only the refusal is exercised here.
INSTANTIATE_TEST_SUITE_P(
    LengthLimit, LoadPatternTextTest,
    KeptCases<LoadCase>(
        {LoadCase{"FirstLineReachesLimit", "0000x1073741824", {}, kRange},
         LoadCase{"LimitReachedAfterOneWord", "1234\n0000x1073741823", Runs({{0x1234, 1}}), kRange},
         LoadCase{"LimitAsHexCount", "1234\n0000x$40000000", Runs({{0x1234, 1}}), kRange},
         LoadCase{"LargestCountAfterOneWord", "1234\n0000x2147483647", Runs({{0x1234, 1}}),
                  kRange}}),
    CaseName);

// "\r\n" is one line end, but "\n\r" is two and "\r\r\n" is a CR followed by a CRLF, so both
// enclose an empty line, which fails as "$". A line end at the end of the text starts no further
// line: "1234\n" loads, "1234\n\n" does not.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, LoadPatternTextTest,
    KeptCases<LoadCase>(
        {LoadCase{"Lf", "1234\nABCDx2\n", Runs({{0x1234, 1}, {0xABCD, 2}}), ""},
         LoadCase{"Cr", "1234\rABCDx2\r", Runs({{0x1234, 1}, {0xABCD, 2}}), ""},
         LoadCase{"CrLf", "1234\r\nABCDx2\r\n", Runs({{0x1234, 1}, {0xABCD, 2}}), ""},
         LoadCase{"Mixed", "1234\rABCD\r\n5678\n9",
                  Runs({{0x1234, 1}, {0xABCD, 1}, {0x5678, 1}, {0x0009, 1}}), ""},
         LoadCase{"LfCrMakesEmptyLine", "1234\n\rABCD", Runs({{0x1234, 1}}), NotInteger("$")},
         LoadCase{"CrCrLfMakesEmptyLine", "1234\r\r\nABCD", Runs({{0x1234, 1}}), NotInteger("$")},
         LoadCase{"TwoLfMakeEmptyLine", "1234\n\n", Runs({{0x1234, 1}}), NotInteger("$")},
         LoadCase{"OnlyLf", "\n", {}, NotInteger("$")}}),
    CaseName);

// A NUL ends the text wherever it stands, and what follows is not even checked. The s suffix keeps
// the bytes after the NUL in the string. Literals are split where a digit follows, since "\034"
// would be read as a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Nul, LoadPatternTextTest,
    KeptCases<LoadCase>(
        {LoadCase{"EndsTextAfterLineEnd", "1234\n\0zz garbage\n"s, Runs({{0x1234, 1}}), ""},
         LoadCase{"EndsTextInsideLine",
                  "12\0"
                  "34\n"s,
                  Runs({{0x0012, 1}}), ""},
         LoadCase{"EndsCountField",
                  "1234x2\0"
                  "5"s,
                  Runs({{0x1234, 2}}), ""},
         LoadCase{"EndsTextBetweenCrAndLf", "1234\r\0\nzz"s, Runs({{0x1234, 1}}), ""},
         LoadCase{"FirstByte",
                  "\0"
                  "1234"s,
                  {},
                  ""}}),
    CaseName);

// The load is done in place: a failing line leaves the earlier lines' words.
INSTANTIATE_TEST_SUITE_P(
    KeepsEarlierWords, LoadPatternTextTest,
    KeptCases<LoadCase>({LoadCase{"AfterCountError", "0001\n0002x3\nFFFFx",
                                  Runs({{0x0001, 1}, {0x0002, 3}}), NotInteger("")},
                         LoadCase{"AfterValueError", "0001x2\n0002\nFFx3\n0003",
                                  Runs({{0x0001, 2}, {0x0002, 1}}), NotInteger("$FFx3")},
                         LoadCase{"AfterShrink", "0001x4\n0000x-1\n0002\nq",
                                  Runs({{0x0001, 3}, {0x0002, 1}}), NotInteger("$q")}}),
    CaseName);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// Same test name as in the other branch, so the test is listed as skipped in sanitizer builds
// instead of disappearing.
TEST(LoadPatternTextDeathTest, AllocationFailureIsOutOfMemory)
{
    GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
}

#else

// A length that passes the range check but cannot be allocated. The child
// process caps its address space so the 2 GiB request fails instead of
// being served.
long CurrentAddressSpaceBytes()
{
    long pages = 0;
    // The first number in statm is the total size of the process's address space in pages, the
    // quantity that RLIMIT_AS limits.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * sysconf(_SC_PAGESIZE);
}

// Runs in the child process and reports by exit code: 0 for the expected error and table, 1 for a
// different error or table, 2 when the cap could not be set, 3 when the load succeeded.
void LoadUnderAddressSpaceCap()
{
    // Leaves 256 MiB above what is already mapped: enough for ordinary work, far too little for
    // the 2 GiB table.
    const rlim_t cap = static_cast<rlim_t>(CurrentAddressSpaceBytes()) + (256u << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::exit(2);
    PatternTable table;
    try {
        // 1 + 1073741822 words make 2^30 - 1, the longest length allowed, so the range check
        // passes and the allocation is what fails.
        LoadPatternText("1234\n0000x1073741822", table);
    } catch (const PatternError& e) {
        // The word from the first line has to survive the failed growth.
        const bool expected =
            std::string(e.what()) == "Out of memory" && table == Runs({{0x1234, 1}});
        std::exit(expected ? 0 : 1);
    }
    std::exit(3);
}

TEST(LoadPatternTextDeathTest, AllocationFailureIsOutOfMemory)
{
    // EXPECT_EXIT runs the call in a child process, so neither the address space cap nor std::exit
    // touches the other tests.
    EXPECT_EXIT(LoadUnderAddressSpaceCap(), testing::ExitedWithCode(0), "");
}

#endif

} // namespace
