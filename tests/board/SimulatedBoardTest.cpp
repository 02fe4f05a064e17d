// SPDX-License-Identifier: MIT
// The simulated board's discovery, device info and state errors, through the
// driver interface as the program uses it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/Velmar.h"
#include "board/simulated/VelmarSimulation.h"
#include "tests/board/CaseLabel.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/recording_board/RecordingBoardControl.h"

namespace {

// Makes driver calls and compares their status and written-back values. Which boards exist comes
// from VELMAR_SIM_BOARDS, set through ScopedEnvironment before the calls and removed afterwards;
// while it is unset there is one default board at index 0. Parameterised suites cover discovery,
// name buffer sizes and absent indices, and plain tests walk through open, configure, frame and
// close with the errors for a step left out. Stream state stays with a board between calls, so a
// test that opens a stream also closes it.
struct ExpectedBoard {
    uint32_t index;
    std::string name;
    uint32_t productId;
};

// The variable holds entries of the form index:name:id separated by commas, with the id in
// hexadecimal.
struct DiscoveryCase {
    const char* label;
    std::optional<std::string> boards; // VELMAR_SIM_BOARDS; nothing: unset
    // Bit n stands for the board at index n: boards 0 and 5 give 0x21.
    uint32_t mask;
    std::vector<ExpectedBoard> expected;
};

// Keeps failure messages to the label instead of a dump of the whole case.
std::ostream& operator<<(std::ostream& out, const DiscoveryCase& c)
{
    return out << c.label;
}

struct Info {
    uint32_t status;
    uint32_t productId;
    std::string name;
};

// Bundles one query into a value, so a test can compare status, id and name separately.
Info Query(uint32_t index)
{
    std::array<char, 256> buffer{};
    uint32_t productId = 0;
    uint32_t size = buffer.size();
    const uint32_t status =
        QueryDeviceInfo(index, &productId, &size, buffer.data(), nullptr, nullptr);
    // The size is whatever the call reported; capping it keeps the string from reading past the
    // 256 bytes of the buffer.
    return Info{status, productId, std::string(buffer.data(), std::min<uint32_t>(size, 256))};
}

class Discovery : public testing::TestWithParam<DiscoveryCase> {
protected:
    // Lives as long as one case's fixture, so the variable is gone again before the next case
    // starts.
    ScopedEnvironment environment_;
};

TEST_P(Discovery, ReportsTheBoardsOfTheEnvironment)
{
    const DiscoveryCase& c = GetParam();
    // Without a value the variable stays unset, which is what the default board needs.
    if (c.boards) {
        environment_.Set("VELMAR_SIM_BOARDS", *c.boards);
    }
    EXPECT_EQ(GetDevices(), c.mask);
    for (const ExpectedBoard& board : c.expected) {
        const Info info = Query(board.index);
        EXPECT_EQ(info.status, VELMAR_SIM_STATUS_OK) << "index " << board.index;
        EXPECT_EQ(info.productId, board.productId) << "index " << board.index;
        EXPECT_EQ(info.name, board.name) << "index " << board.index;
    }
    // Checks the other side of the mask too: an index whose bit is clear must also be refused by
    // the query.
    for (uint32_t index = 0; index < 32; ++index) {
        // The shift binds tighter than the &, so this tests a single bit: with mask 0x21, index 5
        // gives 1 and is skipped, index 1 gives 0 and is queried.
        if ((c.mask >> index & 1u) == 0) {
            EXPECT_EQ(Query(index).status, VELMAR_SIM_STATUS_NO_BOARD) << "index " << index;
        }
    }
}

// The index ends at the first colon and the id starts after the last, so "3:a:b: c:1f" names its
// board "a:b: c". A bad entry is dropped without losing those after it: of six only index 7
// remains, and the id 100000000 fails because it needs 33 bits. The 300-character name is cut to
// 256 and still answers OK, so the cut is made before the caller's buffer comes into play.
INSTANTIATE_TEST_SUITE_P(
    SimulatedBoard, Discovery,
    testing::Values(
        DiscoveryCase{"Unset", std::nullopt, 0x1, {{0, "Velmar DIO-16 (simulated)", 0x1610}}},
        DiscoveryCase{"Empty", "", 0x0, {}},
        DiscoveryCase{"TwoBoards",
                      "0:Name A:1F,5:Other:12345",
                      0x21,
                      {{0, "Name A", 0x1F}, {5, "Other", 0x12345}}},
        DiscoveryCase{"TopIndex", "31:Top:FFFFFFFF", 0x80000000, {{31, "Top", 0xFFFFFFFF}}},
        DiscoveryCase{"Lowest and highest",
                      "31:High:2,0:Low:1",
                      0x80000001,
                      {{0, "Low", 1}, {31, "High", 2}}},
        DiscoveryCase{"ColonsInName", "3:a:b: c:1f", 0x8, {{3, "a:b: c", 0x1F}}},
        DiscoveryCase{"EmptyName", "2::0", 0x4, {{2, "", 0}}},
        DiscoveryCase{"LaterEntryWins", "1:First:1,1:Second:2", 0x2, {{1, "Second", 2}}},
        DiscoveryCase{"TrailingComma", "4:Four:4,", 0x10, {{4, "Four", 4}}},
        DiscoveryCase{"BadEntriesSkipped",
                      "32:Too high:1,x:Bad index:1,4:No id,6:Bad id:XYZ,8:Big id:100000000,"
                      "-1:Negative:1,7:Fine:7",
                      0x80,
                      {{7, "Fine", 7}}},
        DiscoveryCase{"LongNameCut",
                      "9:" + std::string(300, 'n') + ":9",
                      0x200,
                      {{9, std::string(256, 'n'), 9}}}),
    CaseLabel());

// QueryDeviceInfo with buffers of various sizes on the default board, whose
// name has 25 characters.
struct NameSizeCase {
    // The size the caller claims for its buffer, which really holds 300 bytes so that writing too
    // far can be seen.
    uint32_t given;
    uint32_t status;
};

class NameSize : public testing::TestWithParam<NameSizeCase> {};

// A short buffer still gets as much of the name as fits, together with the id and the full length,
// so the caller learns how much room to provide.
TEST_P(NameSize, WritesNoMoreThanTheGivenSize)
{
    const std::string name = "Velmar DIO-16 (simulated)";
    const NameSizeCase c = GetParam();
    std::array<char, 300> buffer;
    buffer.fill('#');
    uint32_t size = c.given;
    uint32_t productId = 0;
    EXPECT_EQ(QueryDeviceInfo(0, &productId, &size, buffer.data(), nullptr, nullptr), c.status);
    EXPECT_EQ(size, name.size());
    EXPECT_EQ(productId, 0x1610u);
    // For a given size of 24 this is 24, and for 256 it is 25, the whole name.
    const size_t written = std::min<size_t>(c.given, name.size());
    EXPECT_EQ(std::string(buffer.data(), written), name.substr(0, written));
    // The filler must begin right after the name even when there is room to spare, so no
    // terminator is written and the caller has to use the size.
    EXPECT_EQ(std::string(buffer.data() + written, buffer.size() - written),
              std::string(buffer.size() - written, '#'));
}

// 24, 25 and 26 lie around the name's length. Exactly 25 is enough, since no terminator needs a
// place.
INSTANTIATE_TEST_SUITE_P(SimulatedBoard, NameSize,
                         testing::Values(NameSizeCase{0, VELMAR_SIM_STATUS_NAME_TRUNCATED},
                                         NameSizeCase{1, VELMAR_SIM_STATUS_NAME_TRUNCATED},
                                         NameSizeCase{24, VELMAR_SIM_STATUS_NAME_TRUNCATED},
                                         NameSizeCase{25, VELMAR_SIM_STATUS_OK},
                                         NameSizeCase{26, VELMAR_SIM_STATUS_OK},
                                         NameSizeCase{256, VELMAR_SIM_STATUS_OK}));

// Of the pointers tried here only the size is required. A missing product id or name buffer is
// simply not filled in.
TEST(SimulatedBoardInfo, NullPointersAreSurvived)
{
    char name[256];
    uint32_t size = sizeof name;
    uint32_t productId = 0;
    EXPECT_EQ(QueryDeviceInfo(0, nullptr, &size, name, nullptr, nullptr), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(size, 25u);
    EXPECT_EQ(QueryDeviceInfo(0, &productId, nullptr, name, nullptr, nullptr),
              VELMAR_SIM_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(productId, 0u) << "nothing is written when the call is refused";
    // Too small for the name on purpose: with no buffer there is nothing to cut, so the answer is
    // OK and not the truncation status.
    size = 3;
    EXPECT_EQ(QueryDeviceInfo(0, &productId, &size, nullptr, nullptr, nullptr),
              VELMAR_SIM_STATUS_OK)
        << "without a buffer only the length is asked for";
    EXPECT_EQ(size, 25u);
    EXPECT_EQ(productId, 0x1610u);
    EXPECT_EQ(QueryDeviceInfo(0, nullptr, nullptr, nullptr, nullptr, nullptr),
              VELMAR_SIM_STATUS_BAD_ARGUMENT);
}

// Every call that names a board, with the arguments a run passes.
struct BoardCall {
    const char* name;
    // Supplies its own arguments, so a test has only the index to choose.
    std::function<uint32_t(uint32_t index)> call;
};

// Built once and shared by the tests that loop over it. The lambdas capture nothing and create
// their buffers anew on each call, so no call sees what an earlier one wrote back.
const std::vector<BoardCall>& BoardCalls()
{
    static const std::vector<BoardCall> calls{
        {"QueryDeviceInfo",
         [](uint32_t index) {
             char name[256];
             uint32_t size = sizeof name;
             uint32_t productId = 0;
             return QueryDeviceInfo(index, &productId, &size, name, nullptr, nullptr);
         }},
        {"DIO_StreamOpen", [](uint32_t index) { return DIO_StreamOpen(index, 0); }},
        {"DIO_ConfigureEx",
         [](uint32_t index) {
             uint8_t outputs = 4;
             uint32_t data = 0xFFFFFFFF;
             uint8_t tristate = 1;
             return DIO_ConfigureEx(index, &outputs, &data, &tristate);
         }},
        {"DIO_StreamSetClocks",
         [](uint32_t index) {
             double read = 1e6;
             double write = 1e6;
             return DIO_StreamSetClocks(index, &read, &write);
         }},
        {"DIO_StreamFrame",
         [](uint32_t index) {
             std::vector<uint16_t> frame(30720);
             uint32_t bytes = 0;
             return DIO_StreamFrame(index, 30720, frame.data(), &bytes);
         }},
        {"DIO_StreamClose", [](uint32_t index) { return DIO_StreamClose(index); }},
    };
    return calls;
}

class AbsentBoard : public testing::TestWithParam<uint32_t> {};

// No stream is open and nothing is configured for these indices, yet the answer is NO_BOARD
// throughout: the missing board is reported ahead of the other errors.
TEST_P(AbsentBoard, EveryCallIsRefused)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_BOARDS", "0:Zero:1,31:Top:2");
    for (const BoardCall& call : BoardCalls()) {
        EXPECT_EQ(call.call(GetParam()), VELMAR_SIM_STATUS_NO_BOARD) << call.name;
    }
}

// 1 and 30 are the neighbours of the two existing boards; 32 and 0xFFFFFFFF lie beyond what the
// device mask can express.
INSTANTIATE_TEST_SUITE_P(SimulatedBoard, AbsentBoard, testing::Values(1u, 30u, 32u, 0xFFFFFFFFu));

// Uses index 0, which does answer while the variable is unset, so the changed setting alone makes
// the calls fail.
TEST(SimulatedBoardState, VanishedBoardRefusesItsCalls)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_BOARDS", "");
    for (const BoardCall& call : BoardCalls()) {
        EXPECT_EQ(call.call(0), VELMAR_SIM_STATUS_NO_BOARD) << call.name;
    }
}

TEST(SimulatedBoardState, StreamCallsNeedAnOpenStream)
{
    uint16_t word = 0;
    // Preset so that the check for 0 proves that a refused frame still writes its byte count.
    uint32_t bytes = 99;
    EXPECT_EQ(DIO_StreamFrame(0, 1, &word, &bytes), VELMAR_SIM_STATUS_STREAM_NOT_OPEN);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(DIO_StreamClose(0), VELMAR_SIM_STATUS_STREAM_NOT_OPEN);

    EXPECT_EQ(DIO_StreamOpen(0, 0), VELMAR_SIM_STATUS_OK);
    // The second open is refused without harming the first, as the close that follows still
    // succeeds.
    EXPECT_EQ(DIO_StreamOpen(0, 0), VELMAR_SIM_STATUS_STREAM_ALREADY_OPEN);
    EXPECT_EQ(DIO_StreamClose(0), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(DIO_StreamClose(0), VELMAR_SIM_STATUS_STREAM_NOT_OPEN);
    EXPECT_EQ(DIO_StreamFrame(0, 1, &word, &bytes), VELMAR_SIM_STATUS_STREAM_NOT_OPEN);
}

TEST(SimulatedBoardState, FramesWaitForThePortsToBeConfigured)
{
    // A board of its own, so no other test has configured it yet.
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_BOARDS", "12:Unconfigured:1");
    uint16_t frame[4] = {};
    uint32_t bytes = 99;
    // The stream has to be open here, otherwise the frame would be refused for that reason and not
    // for the missing configuration.
    ASSERT_EQ(DIO_StreamOpen(12, 0), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(DIO_StreamFrame(12, 4, frame, &bytes), VELMAR_SIM_STATUS_NOT_CONFIGURED);
    EXPECT_EQ(bytes, 0u);
    uint8_t outputs = 4;
    uint32_t data = 0xFFFFFFFF;
    uint8_t tristate = 1;
    // Configuring works on a stream that is already open, and the same frame then goes through: 4
    // words, 8 bytes.
    EXPECT_EQ(DIO_ConfigureEx(12, &outputs, &data, &tristate), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(DIO_StreamFrame(12, 4, frame, &bytes), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(DIO_StreamClose(12), VELMAR_SIM_STATUS_OK);
}

TEST(SimulatedBoardState, BadArgumentsAreRefused)
{
    uint8_t byte = 0;
    uint32_t data = 0;
    EXPECT_EQ(DIO_StreamOpen(0, 1), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(DIO_ConfigureEx(0, nullptr, &data, &byte), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(DIO_ConfigureEx(0, &byte, nullptr, &byte), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(DIO_ConfigureEx(0, &byte, &data, nullptr), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    // At least one of the two clocks must be given; a missing write clock alone is accepted, as
    // ClockFollowsTheWriteClock shows.
    EXPECT_EQ(DIO_StreamSetClocks(0, nullptr, nullptr), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    // Negative, not a number and infinite. The read clock passed along is valid, so the refusal is
    // due to the write clock.
    for (double clock : {-1.0, std::nan(""), HUGE_VAL}) {
        double read = 1e6;
        EXPECT_EQ(DIO_StreamSetClocks(0, &read, &clock), VELMAR_SIM_STATUS_BAD_ARGUMENT) << clock;
        EXPECT_EQ(read, 1e6) << "a refused clock is not written back";
    }

    // Opened and configured first, so that the null pointers are the only thing left for the frame
    // calls to refuse.
    ASSERT_EQ(DIO_StreamOpen(0, 0), VELMAR_SIM_STATUS_OK);
    ASSERT_EQ(DIO_ConfigureEx(0, &byte, &data, &byte), VELMAR_SIM_STATUS_OK);
    uint16_t word = 0;
    uint32_t bytes = 0;
    EXPECT_EQ(DIO_StreamFrame(0, 1, &word, nullptr), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(DIO_StreamFrame(0, 1, nullptr, &bytes), VELMAR_SIM_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(DIO_StreamClose(0), VELMAR_SIM_STATUS_OK);
}

// When both clocks are given the write clock decides and is written back to both: 5000 and 7000
// become 7000 twice. Without a write clock the read clock of 3000 stands.
TEST(SimulatedBoardState, ClockFollowsTheWriteClock)
{
    double read = 5000;
    double write = 7000;
    EXPECT_EQ(DIO_StreamSetClocks(0, &read, &write), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(read, 7000);
    EXPECT_EQ(write, 7000);
    read = 3000;
    EXPECT_EQ(DIO_StreamSetClocks(0, &read, nullptr), VELMAR_SIM_STATUS_OK);
    EXPECT_EQ(read, 3000);
    // Ends on clock 0, as the Stream helper does when it is destroyed, so no set rate is left on
    // board 0.
    read = write = 0;
    EXPECT_EQ(DIO_StreamSetClocks(0, &read, &write), VELMAR_SIM_STATUS_OK);
}

// The test runs against the shipped library, which lacks the recording
// board's control functions: the helper must say so instead of crashing.
TEST(RecordingBoardControlHelper, FailsLoudlyWithoutTheRecordingBoard)
{
    EXPECT_THROW(RecordingBoardControl::Reset(), std::runtime_error);
    EXPECT_THROW(RecordingBoardControl::Calls(), std::runtime_error);
}

} // namespace
