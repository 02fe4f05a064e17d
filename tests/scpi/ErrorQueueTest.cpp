// SPDX-License-Identifier: MIT
// The error queue: first in, first out; 0,"No error" when empty; the
// newest entry made -350 when full; the client's bytes escaped in the reply.
#include "scpi/ErrorQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace scpi;
using namespace std::string_literals;

TEST(ErrorQueue, EmptyAnswersNoError)
{
    ErrorQueue queue;
    EXPECT_EQ(queue.PopReply(), "0,\"No error\"");
}

TEST(ErrorQueue, OldestFirst)
{
    ErrorQueue queue;
    // A standard error joins its fixed text and the detail with ";". A device error carries its
    // own code and text as given.
    queue.Push(StandardError(UndefinedHeader, "FOO"));
    queue.Push(DeviceError(101, "Board busy"));
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.PopReply(), "-113,\"Undefined header;FOO\"");
    EXPECT_EQ(queue.PopReply(), "101,\"Board busy\"");
    EXPECT_EQ(queue.PopReply(), "0,\"No error\"");
}

TEST(ErrorQueue, OverflowReplacesTheNewest)
{
    ErrorQueue queue(10);
    // The first ten pushes fill the queue. The eleventh finds it full and the tenth entry gives
    // way to -350, so 1 to 9 survive and errors 10 to 15 are lost.
    for (int i = 1; i <= 15; ++i)
        queue.Push(DeviceError(i, "error " + std::to_string(i)));
    EXPECT_EQ(queue.Count(), 10u);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(queue.Pop().Code, i);
    EXPECT_EQ(queue.PopReply(), "-350,\"Queue overflow\"");
    // Taking from an empty queue is allowed and gives NoError.
    EXPECT_EQ(queue.Pop().Code, NoError);
    // Room again: an error is kept as it is.
    queue.Push(StandardError(SyntaxError));
    EXPECT_EQ(queue.PopReply(), "-102,\"Syntax error\"");
}

TEST(ErrorQueue, ClearEmpties)
{
    ErrorQueue queue;
    queue.Push(StandardError(SyntaxError));
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
}

struct EscapeCase {
    std::string Name;
    std::string Detail;
    std::string Reply;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ErrorEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(ErrorEscapeTest, ReplyCarriesNoRawByte)
{
    ErrorQueue queue;
    queue.Push(StandardError(IllegalParameterValue, GetParam().Detail));
    const std::string reply = queue.PopReply();
    EXPECT_EQ(reply, GetParam().Reply);
    // Plain char may be signed, which would make the kept bytes of UTF-8 text negative and fail
    // the comparison; hence the cast.
    for (const char c : reply)
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << reply;
}

// The s suffix on "a\0b" keeps the NUL, where a plain literal would end at it. A lone 0xff is not
// valid UTF-8 and is written as \xff, while the pair c2 b5 is valid and stays. Quotes are doubled,
// not given a backslash, because the reply is a quoted string.
INSTANTIATE_TEST_SUITE_P(
    Details, ErrorEscapeTest,
    testing::Values(
        EscapeCase{"Nul", "a\0b"s, "-224,\"Illegal parameter value;a\\x00b\""},
        EscapeCase{"Lf", "a\nb", "-224,\"Illegal parameter value;a\\x0ab\""},
        EscapeCase{"NotUtf8", "a\xff", "-224,\"Illegal parameter value;a\\xff\""},
        EscapeCase{"Quote", "say \"hi\"", "-224,\"Illegal parameter value;say \"\"hi\"\"\""},
        EscapeCase{"Utf8Kept", "\xc2\xb5s", "-224,\"Illegal parameter value;\xc2\xb5s\""}));

TEST(ErrorQueue, StandardTexts)
{
    EXPECT_EQ(StandardErrorText(InputBufferOverrun), "Input buffer overrun");
    EXPECT_EQ(StandardErrorText(QueryUnterminated), "Query UNTERMINATED");
    // An unknown code gives an empty text, not a failure.
    EXPECT_EQ(StandardErrorText(12345), "");
}

} // namespace
