// SPDX-License-Identifier: MIT
// A byte stream framed into messages: the same messages for every split of
// the stream into two and three chunks, LF inside strings and blocks kept as
// data, the bounds (overrun once, blocks too long refused before they are
// stored), lying block lengths, a message cut by the end of the stream, and
// a message's storage given back for the next block.
#include "scpi/MessageReader.h"

#include "scpi/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scpi;
using namespace std::string_literals;

// A refusal of 0 marks a message that was accepted. Comparisons cover both fields, so a refused
// message never equals an accepted one.
FramedMessage Message(std::string text)
{
    return FramedMessage{std::move(text), 0};
}

// A refusal comes without text: none of the message's bytes are passed on.
FramedMessage Refused(int code)
{
    return FramedMessage{"", code};
}

// The reader is the caller's and keeps its state from one chunk to the next, so a message may
// begin in one chunk and end in another. The caller can ask it afterwards whether a message is
// still open.
std::vector<FramedMessage> FeedAll(MessageReader& reader, const std::vector<std::string>& chunks)
{
    std::vector<FramedMessage> framed;
    for (const std::string& chunk : chunks)
        for (FramedMessage& message : reader.Feed(chunk))
            framed.push_back(std::move(message));
    return framed;
}

struct FramingCase {
    std::string Name;
    std::string Stream;
    std::vector<FramedMessage> Messages;
    // True where the stream stops before the LF that would end its last message.
    bool InMessageAtEnd = false;
    // The reader's defaults, unless a case needs tight bounds.
    ReaderLimits Limits = {};
};

void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FramingTest : public testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, WholeStream)
{
    MessageReader reader(GetParam().Limits);
    EXPECT_EQ(FeedAll(reader, {GetParam().Stream}), GetParam().Messages);
    EXPECT_EQ(reader.InMessage(), GetParam().InMessageAtEnd);
}

// Both cuts run from 0 to the stream's size, so empty chunks occur at the start, in the middle and
// at the end. A stream of 4 bytes is tried in 15 ways.
TEST_P(FramingTest, EverySplitInTwoAndThree)
{
    const std::string& stream = GetParam().Stream;
    for (size_t first = 0; first <= stream.size(); ++first) {
        for (size_t second = first; second <= stream.size(); ++second) {
            // A new reader for each split, so that nothing left from the last one can hide a fault
            // or cause one.
            MessageReader reader(GetParam().Limits);
            const auto framed =
                FeedAll(reader, {stream.substr(0, first), stream.substr(first, second - first),
                                 stream.substr(second)});
            // An assertion rather than an expectation: the first bad split ends the test and names
            // its place, where hundreds might otherwise fail alike.
            ASSERT_EQ(framed, GetParam().Messages) << "split at " << first << " and " << second;
            ASSERT_EQ(reader.InMessage(), GetParam().InMessageAtEnd);
        }
    }
}

// Three chunks never cut a stream at more than two places. Here every byte is a chunk of its own,
// so the reader must carry its state across each step of a block's header and each quote.
TEST_P(FramingTest, ByteByByte)
{
    MessageReader reader(GetParam().Limits);
    std::vector<std::string> bytes;
    for (const char c : GetParam().Stream)
        bytes.emplace_back(1, c);
    EXPECT_EQ(FeedAll(reader, bytes), GetParam().Messages);
}

// A block's bytes with LF, CR LF, a quote and a ";" among them.
const std::string TenBytes = "a\nb\"c;\r\n\n\n";

// The two bounds count apart: block data goes against the 8, the rest of the message against the
// 16. Blocks of one message are summed, so 5 and 4 bytes together are refused although each would
// fit alone.
const ReaderLimits Small{.MostMessageBytes = 16, .MostBlockBytes = 8};

// In "#210" the 2 says that two digits follow, and these give 10 bytes. "#12abc" ends its block
// after "ab", and the "c" is ordinary text. "#15ab\nE\n" takes all five remaining bytes as data
// and still waits for an LF. A CR before the final LF is dropped, except as the last byte of a
// block of stated length. The Q in "Overrun" is byte 17 of 16; after it quotes no longer count, so
// the next LF ends the refused message even inside a string.
INSTANTIATE_TEST_SUITE_P(
    Streams, FramingTest,
    testing::Values(
        FramingCase{
            "TwoMessages", "*IDN?\nFREQ 10 kHz\n", {Message("*IDN?"), Message("FREQ 10 kHz")}},
        FramingCase{"CrLf", "*RST\r\n*CLS\n", {Message("*RST"), Message("*CLS")}},
        FramingCase{"EmptyMessage", "\n\r\n", {Message(""), Message("")}},
        FramingCase{"LoneCrIsData", "A\rB\n", {Message("A\rB")}},
        FramingCase{"LfInStrings", "X \"a\nb\";Y 'c\n;\"d'\n", {Message("X \"a\nb\";Y 'c\n;\"d'")}},
        FramingCase{
            "DoubledQuotes", "X \"a\"\"\n\"\nY\n", {Message("X \"a\"\"\n\""), Message("Y")}},
        FramingCase{"LfInBlock",
                    "D #210" + TenBytes + "\nE\n",
                    {Message("D #210" + TenBytes), Message("E")}},
        FramingCase{"BlockEndsInCr", "D #11\r\n", {Message("D #11\r")}},
        FramingCase{"IndefiniteBlock", "D #0a\"b\r\nE\n", {Message("D #0a\"b"), Message("E")}},
        FramingCase{"NonDecimalIsNoBlock", "X #H1F\nY\n", {Message("X #H1F"), Message("Y")}},
        FramingCase{"BadBlockLength", "X #3a\nY\n", {Message("X #3a"), Message("Y")}},
        FramingCase{"BlockLongerThanStated", "D #12abc\nE\n", {Message("D #12abc"), Message("E")}},
        FramingCase{"BlockShorterThanStated", "D #15ab\nE\n", {}, true},
        FramingCase{"CutByEndOfStream", "*RST\nFREQ 1", {Message("*RST")}, true},
        FramingCase{"CutInString", "X \"a\n", {}, true},
        FramingCase{"Overrun",
                    "ABCDEFGHIJKLMNOPQ\"\nB\n",
                    {Refused(InputBufferOverrun), Message("B")},
                    false,
                    Small},
        FramingCase{"OverrunInString",
                    "AB\"CDEFGHIJKLMNOPQ\nB\n",
                    {Refused(InputBufferOverrun), Message("B")},
                    false,
                    Small},
        FramingCase{"StringAtTheLimit",
                    "AB\"CDEFGHIJKLMN\"\nB\n",
                    {Message("AB\"CDEFGHIJKLMN\""), Message("B")},
                    false,
                    Small},
        FramingCase{"CrInStringIsData", "X \"a\r\"\r\nY\n", {Message("X \"a\r\""), Message("Y")}},
        FramingCase{"AtTheLimit",
                    "ABCDEFGHIJKLMNOP\nB\n",
                    {Message("ABCDEFGHIJKLMNOP"), Message("B")},
                    false,
                    Small},
        FramingCase{"BlockAtTheLimit",
                    "D #18\n\n\n\n\n\n\n\n\n",
                    {Message("D #18\n\n\n\n\n\n\n\n")},
                    false,
                    Small},
        FramingCase{"BlockTooLong",
                    "D #19\n\n\n\n\n\n\n\n\n;X\nE\n",
                    {Refused(TooMuchData), Message("E")},
                    false,
                    Small},
        FramingCase{"BlocksAddUpTooLong",
                    "D #15aaaaa,#14bbbb\nE\n",
                    {Refused(TooMuchData), Message("E")},
                    false,
                    Small},
        FramingCase{"IndefiniteTooLong",
                    "D #0123456789\nE\n",
                    {Refused(TooMuchData), Message("E")},
                    false,
                    Small}));

TEST(MessageReaderBounds, OverrunOnceAndMemoryBounded)
{
    const ReaderLimits limits{.MostMessageBytes = 64 * 1024, .MostBlockBytes = 1024 * 1024};
    MessageReader reader(limits);
    // No LF in it, so the whole feed is one endless message. The first chunk fills the limit of
    // 65536 bytes exactly, and the second goes over it.
    const std::string chunk(64 * 1024, 'A');
    size_t refusals = 0;
    size_t mostHeld = 0;
    for (size_t fed = 0; fed < 100'000'000; fed += chunk.size()) {
        for (const FramedMessage& framed : reader.Feed(chunk)) {
            EXPECT_EQ(framed.Refusal, InputBufferOverrun);
            ++refusals;
        }
        mostHeld = std::max(mostHeld, reader.HeldBytes());
    }
    EXPECT_EQ(refusals, 1u);
    // Bytes after the overrun must be dropped, not collected until an LF arrives; otherwise a
    // client that never sends one would make the buffer grow without end.
    EXPECT_LE(mostHeld, limits.MostMessageBytes);
    // The LF closes the overrun message without a second report, and the message after it is read
    // normally.
    EXPECT_EQ(reader.Feed("\n*IDN?\n"), std::vector<FramedMessage>{Message("*IDN?")});
}

TEST(MessageReaderBounds, RefusedBlockIsNotStored)
{
    MessageReader reader({.MostMessageBytes = 1024, .MostBlockBytes = 1024 * 1024});
    // The nine digits state 100000000 bytes against a limit of 1048576. The refusal comes as soon
    // as the length is complete, before any data.
    EXPECT_EQ(reader.Feed("D #9100000000"), std::vector<FramedMessage>{Refused(TooMuchData)});
    // All LF, so a reader that lost count of the refused block would give out empty messages here.
    const std::string chunk(64 * 1024, '\n');
    for (size_t fed = 0; fed < 100'000'000; fed += chunk.size()) {
        // The last chunk is cut to 57600 bytes so that the data ends exactly at the stated length.
        // What is fed next is then outside the block.
        EXPECT_TRUE(
            reader.Feed(chunk.substr(0, std::min(chunk.size(), 100'000'000 - fed))).empty());
        EXPECT_EQ(reader.HeldBytes(), 0u);
    }
    // The rest of the refused message, ";X", is dropped with it; reading starts again after its
    // LF.
    EXPECT_EQ(reader.Feed(";X\nE\n"), std::vector<FramedMessage>{Message("E")});
}

TEST(MessageReaderBounds, LargeBlockWithinTheLimit)
{
    MessageReader reader({.MostMessageBytes = 1024, .MostBlockBytes = 4 * 1024 * 1024});
    // Exactly the block limit, and far above the 1024 bytes allowed for the rest of the message,
    // which must therefore not count block data.
    const std::string bytes(4 * 1024 * 1024, '\n');
    std::vector<FramedMessage> framed = reader.Feed("D #7" + std::to_string(bytes.size()));
    // The block arrives in 64 chunks full of LF, none of which may end the message. Only the LF
    // after the stated length does.
    for (size_t at = 0; at < bytes.size(); at += 65536)
        EXPECT_TRUE(reader.Feed(std::string_view(bytes).substr(at, 65536)).empty());
    framed = reader.Feed("\n");
    ASSERT_EQ(framed.size(), 1u);
    EXPECT_EQ(framed[0].Text, "D #7" + std::to_string(bytes.size()) + bytes);
}

struct RecycleCase {
    const char* name;
    // The largest must come first, because the check below compares the message's address with the
    // first storage given.
    std::vector<size_t> given; // capacities of the texts given back, in order
    std::string stream;        // then fed
    bool reused;               // whether its message is in the largest one given
};

// A message's storage given back holds the next block that fits it, the
// message's bytes before and after the block copied in as they are.
TEST(MessageReaderRecycle, TheNextBlockThatFitsIsReadIntoIt)
{
    const std::string block(1000, '\n');
    // 11 bytes of header, 1000 of data and 6 after it make 1017, which fits a capacity of 4096 but
    // not one of 512.
    const std::string large = "DATA #41000" + block + ";*OPC?";
    // The second case gives back a smaller text after the larger one, which must not displace it.
    // In the last two no block data arrives, so the kept storage isn't used, however well the
    // message would fit.
    const std::vector<RecycleCase> cases = {
        {"a block that fits", {4096}, large, true},
        {"the largest kept", {4096, 100}, large, true},
        {"a block too large for it", {512}, large, false},
        {"no block", {4096}, std::string(300, 'A'), false},
        {"an empty block", {4096}, "DATA #10", false},
    };
    for (const RecycleCase& c : cases) {
        MessageReader reader;
        std::vector<const char*> storage;
        for (const size_t capacity : c.given) {
            std::string text;
            text.reserve(capacity);
            // The address is taken after reserve, which may move the text, and before the text is
            // handed over. The capacities are well beyond the usual small-string buffer, whose
            // contents would be copied to a new address by a move.
            storage.push_back(text.data());
            reader.Recycle(std::move(text));
        }
        std::vector<FramedMessage> framed;
        // Steps of 7 bytes cut "DATA #41000" right after the 4, so the block's length is known
        // only in the second chunk, when part of the message has already been read.
        for (size_t at = 0; at < c.stream.size(); at += 7)
            for (FramedMessage& message : reader.Feed(std::string_view(c.stream).substr(at, 7)))
                framed.push_back(std::move(message));
        for (FramedMessage& message : reader.Feed("\n"))
            framed.push_back(std::move(message));
        ASSERT_EQ(framed.size(), 1u) << c.name;
        EXPECT_EQ(framed[0], Message(c.stream)) << c.name;
        // Equal addresses show that the text was built in the given storage and passed on without
        // a copy.
        EXPECT_EQ(framed[0].Text.data() == storage.front(), c.reused) << c.name;
    }
}

TEST(MessageReaderBounds, ResetDropsTheUnfinishedMessage)
{
    MessageReader reader;
    // Two of five bytes have come, so the reader still waits for three. Without the reset, "E\n"
    // would be taken as block data and no message would come out.
    reader.Feed("D #15ab");
    ASSERT_TRUE(reader.InMessage());
    reader.Reset();
    EXPECT_FALSE(reader.InMessage());
    EXPECT_EQ(reader.Feed("E\n"), std::vector<FramedMessage>{Message("E")});
}

} // namespace
