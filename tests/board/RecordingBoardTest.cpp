// SPDX-License-Identifier: MIT
// The recording test board, run in place of the shipped library: it must log
// exactly what it is called with and answer as its control interface says,
// since the pipeline and run-control tests rely on both.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "board/Velmar.h"
#include "tests/board/CaseLabel.h"
#include "tests/recording_board/RecordingBoardControl.h"

namespace {

namespace control = RecordingBoardControl;
using Calls = std::vector<std::string>;

// Programs answers through the control functions, makes driver calls and compares the results, the
// text log from Calls() and the frame total with written-out expectations. The board's state
// carries over from call to call, so the fixture resets it before each test and settings must be
// made before the calls they affect. Frames go through SendFrame, which folds result and byte
// count into one comparable value. The last tests add a frame hook and a second thread, to fix
// when a frame is logged, when its answer is chosen and what stays usable while a sender is held.
struct Answer {
    uint32_t result;
    uint32_t bytes;

    bool operator==(const Answer&) const = default;
};

// Found by argument-dependent lookup when a comparison fails; without it GoogleTest would print
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    return out << "{result " << a.result << ", bytes " << a.bytes << "}";
}

// The call takes its size in words but answers in bytes, so a full frame of 30720 words comes back
// as 61440.
Answer SendFrame(uint32_t index, std::vector<uint16_t>& frame)
{
    // Preset to an unlikely count, so a call that leaves it unwritten shows up as 57005 instead of
    // passing for a real answer.
    uint32_t bytes = 0xDEAD;
    const uint32_t result =
        DIO_StreamFrame(index, static_cast<uint32_t>(frame.size()), frame.data(), &bytes);
    return Answer{result, bytes};
}

class RecordingBoard : public testing::Test {
protected:
    // Resetting before the test rather than after it means that a test left early by an ASSERT
    // cannot hand its settings to the next one.
    void SetUp() override { control::Reset(); }
};

// One whole run in the order open, configure, clock, frames, clock 0, close. The 35 equal frames
// must fold into a single log entry with a count.
TEST_F(RecordingBoard, RecordsARunAsThePipelineMakesIt)
{
    char name[256];
    uint32_t size = sizeof name;
    uint32_t productId = 0;
    EXPECT_EQ(GetDevices(), 1u);
    QueryDeviceInfo(0, &productId, &size, name, nullptr, nullptr);
    EXPECT_EQ(productId, 0x1234u);
    // The string is cut by the reported size, because the buffer starts uninitialised and no
    // terminator is promised.
    EXPECT_EQ(std::string(name, size), "Recording board");

    DIO_StreamOpen(0, 0);
    uint8_t outputs = 4;
    uint32_t data = 0xFFFFFFFF;
    uint8_t tristate = 1;
    DIO_ConfigureEx(0, &outputs, &data, &tristate);
    double read = 40000000;
    double write = 40000000;
    DIO_StreamSetClocks(0, &read, &write);
    std::vector<uint16_t> frame(30720);
    for (int i = 0; i < 35; ++i) {
        // ASSERT ends the test at the first wrong frame instead of reporting the same mistake up
        // to 35 times.
        ASSERT_EQ(SendFrame(0, frame), (Answer{0, 61440})) << "frame " << i + 1;
    }
    read = write = 0;
    DIO_StreamSetClocks(0, &read, &write);
    DIO_StreamClose(0);

    // Pins the log's number formats: port bytes as two hex digits (4 becomes 04), the data word as
    // eight, clocks in decimal. The 256 is the size the caller passed in, not the 15 it got back.
    EXPECT_EQ(control::Calls(),
              (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)", "DIO_StreamOpen(0, 0)",
                     "DIO_ConfigureEx(0, 04, FFFFFFFF, 01)",
                     "DIO_StreamSetClocks(0, 40000000, 40000000)", "DIO_StreamFrame(0, 30720) x35",
                     "DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"}));
    EXPECT_EQ(control::FrameCount(), 35u);
}

// Frames share an entry only while board index and word count stay the same and no other call
// comes between them. The two frames to board 7 are equal, yet GetDevices() splits them into two
// entries of x1.
TEST_F(RecordingBoard, OtherArgumentsAndOtherCallsSplitFrameEntries)
{
    std::vector<uint16_t> full(30720);
    std::vector<uint16_t> small(100);
    SendFrame(0, full);
    SendFrame(0, full);
    SendFrame(0, small);
    SendFrame(7, small);
    GetDevices();
    SendFrame(7, small);
    uint8_t byte = 0xA5;
    DIO_ConfigureEx(3, &byte, nullptr, &byte);
    // A fractional rate checks that the log keeps the part after the decimal point.
    double odd = 1234.5;
    DIO_StreamSetClocks(3, nullptr, &odd);
    QueryDeviceInfo(3, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(control::Calls(),
              (Calls{"DIO_StreamFrame(0, 30720) x2", "DIO_StreamFrame(0, 100) x1",
                     "DIO_StreamFrame(7, 100) x1", "GetDevices()", "DIO_StreamFrame(7, 100) x1",
                     "DIO_ConfigureEx(3, A5, null, A5)", "DIO_StreamSetClocks(3, null, 1234.5)",
                     "QueryDeviceInfo(3, null)"}));
    // The total runs across boards, sizes and log entries: 2 + 1 + 1 + 1.
    EXPECT_EQ(control::FrameCount(), 5u);
}

// QueryDeviceInfo writes at most the caller's size, reports the size it was
// told to, and knows only the boards it was given.
struct InfoCase {
    // Becomes the test name through CaseLabel, so labels must still differ once everything but
    // letters and digits is dropped.
    const char* label;
    uint32_t callerSize;
    // What the board writes back as the size, set independently of the name's real length.
    uint32_t reportedSize;
    // The part of the name expected in the buffer; each byte after it must stay untouched.
    std::string written;
};

std::ostream& operator<<(std::ostream& out, const InfoCase& c)
{
    return out << c.label;
}

class RecordingBoardInfo : public RecordingBoard, public testing::WithParamInterface<InfoCase> {};

TEST_P(RecordingBoardInfo, WritesNoMoreThanTheCallerAllows)
{
    const InfoCase& c = GetParam();
    // Sets bits 0, 5 and 31, so the board queried below sits at the highest index a 32-bit mask
    // can hold.
    control::SetDevices(0x80000021);
    control::SetDeviceInfo(31, 0xABCDE, "Board: one", c.reportedSize);
    std::array<char, 64> buffer;
    // The filler makes each written byte visible, including a terminator that nobody asked for.
    buffer.fill('#');
    uint32_t size = c.callerSize;
    uint32_t productId = 0;
    EXPECT_EQ(GetDevices(), 0x80000021u);
    EXPECT_EQ(QueryDeviceInfo(31, &productId, &size, buffer.data(), nullptr, nullptr), 0u);
    EXPECT_EQ(productId, 0xABCDEu);
    EXPECT_EQ(size, c.reportedSize);
    // With a caller size of 4 this expects "Boar" followed by 60 filler characters.
    EXPECT_EQ(std::string(buffer.data(), buffer.size()),
              c.written + std::string(buffer.size() - c.written.size(), '#'));
    // Only the two driver calls appear: the control functions leave no trace in the log.
    EXPECT_EQ(control::Calls(),
              (Calls{"GetDevices()", "QueryDeviceInfo(31, " + std::to_string(c.callerSize) + ")"}));
}

// The caller's size alone limits the writing. A reported size of 5 still leaves all 10 characters
// in the buffer, and a reported 300 comes with just 4 of them.
INSTANTIATE_TEST_SUITE_P(RecordingBoard, RecordingBoardInfo,
                         testing::Values(InfoCase{"AsGiven", 256, 10, "Board: one"},
                                         InfoCase{"ReportedBelowName", 256, 5, "Board: one"},
                                         InfoCase{"ReportedAboveBuffer", 4, 300, "Boar"},
                                         InfoCase{"NoRoom", 0, 10, ""}),
                         CaseLabel());

// After the reset only board 0 exists. For index 5 the product id and size are set to zero, while
// the name buffer keeps its content.
TEST_F(RecordingBoard, UnknownBoardAnswersEmpty)
{
    char name[8] = "#######";
    uint32_t size = sizeof name;
    uint32_t productId = 99;
    QueryDeviceInfo(5, &productId, &size, name, nullptr, nullptr);
    EXPECT_EQ(productId, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(std::string(name), "#######");
}

TEST_F(RecordingBoard, DeviceMasksComeInTurn)
{
    // The list is used cyclically, so the fourth call gets 0x1 again. SetDevices then replaces the
    // list with one lasting value, and an empty list answers 0.
    control::SetDeviceMasks({0x1, 0x80000000, 0});
    std::vector<uint32_t> masks;
    for (int i = 0; i < 4; ++i) {
        masks.push_back(GetDevices());
    }
    control::SetDevices(0x21);
    masks.push_back(GetDevices());
    masks.push_back(GetDevices());
    control::SetDeviceMasks({});
    masks.push_back(GetDevices());
    EXPECT_EQ(masks, (std::vector<uint32_t>{0x1, 0x80000000, 0, 0x1, 0x21, 0x21, 0}));
}

// A nonzero call result comes back from the five calls it covers, and the
// failing QueryDeviceInfo leaves everything the caller passed as it was;
// GetDevices and the frames keep their own answers.
TEST_F(RecordingBoard, CallResultFailsTheOtherCalls)
{
    control::SetCallResult(0xFFFFFFFF);
    std::array<char, 8> name;
    name.fill('#');
    uint32_t size = 256;
    uint32_t productId = 99;
    // GetDevices returns a mask, not a status, so the failure value must not replace it.
    EXPECT_EQ(GetDevices(), 1u);
    EXPECT_EQ(QueryDeviceInfo(0, &productId, &size, name.data(), nullptr, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(productId, 99u);
    EXPECT_EQ(std::string(name.data(), name.size()), "########");
    uint8_t outputs = 4;
    uint32_t data = 0xFFFFFFFF;
    uint8_t tristate = 1;
    double clock = 0;
    // A braced list is evaluated from left to right, so the four calls are made in the order
    // written.
    const std::vector<uint32_t> results{DIO_StreamOpen(0, 0),
                                        DIO_ConfigureEx(0, &outputs, &data, &tristate),
                                        DIO_StreamSetClocks(0, &clock, &clock), DIO_StreamClose(0)};
    EXPECT_EQ(results, std::vector<uint32_t>(4, 0xFFFFFFFF));
    std::vector<uint16_t> frame(30720);
    EXPECT_EQ(SendFrame(0, frame), (Answer{0, 61440}));

    // The call result is part of what Reset clears, which the successful close shows.
    control::Reset();
    EXPECT_EQ(DIO_StreamClose(0), 0u);
}

TEST_F(RecordingBoard, FrameAnswersFollowTheTable)
{
    // Frame numbers start at 1, so this is the second frame. Frames without an entry get result 0
    // and their full byte count.
    control::SetFrameAnswer(2, 5, 100);
    control::SetFrameAnswer(4, 0, 40000);
    std::vector<uint16_t> frame(30720);
    std::vector<Answer> answers;
    for (int i = 0; i < 5; ++i) {
        answers.push_back(SendFrame(0, frame));
    }
    EXPECT_EQ(answers,
              (std::vector<Answer>{{0, 61440}, {5, 100}, {0, 61440}, {0, 40000}, {0, 61440}}));

    // Number 0 sets the answer for frames without an entry of their own. Counting goes on from the
    // five frames already sent, so the next are 6, 7 and 8 and only the middle one takes the entry
    // for 7.
    control::SetFrameAnswer(0, 9, 12);
    control::SetFrameAnswer(7, 1, 2);
    answers.clear();
    for (int i = 0; i < 3; ++i) {
        answers.push_back(SendFrame(0, frame));
    }
    EXPECT_EQ(answers, (std::vector<Answer>{{9, 12}, {1, 2}, {9, 12}}));
}

TEST_F(RecordingBoard, ResetRestoresTheDefaults)
{
    int hookCalls = 0;
    control::SetDevices(0);
    control::SetDeviceInfo(0, 7, "Other");
    control::SetFrameAnswer(0, 3, 4);
    control::ScopedFrameHook hook([&](uint32_t, const uint16_t*, uint32_t) { ++hookCalls; });
    std::vector<uint16_t> frame(10);
    SendFrame(0, frame);
    // Proves that the hook was in place, otherwise the unchanged count after Reset would say
    // nothing.
    ASSERT_EQ(hookCalls, 1);

    control::Reset();
    EXPECT_EQ(control::Calls(), Calls{});
    EXPECT_EQ(control::FrameCount(), 0u);
    EXPECT_EQ(GetDevices(), 1u);
    char name[256];
    uint32_t size = sizeof name;
    uint32_t productId = 0;
    QueryDeviceInfo(0, &productId, &size, name, nullptr, nullptr);
    EXPECT_EQ(productId, 0x1234u);
    EXPECT_EQ(std::string(name, size), "Recording board");
    // The default answer is back: result 0 and two bytes for each of the 10 words, not the {3, 4}
    // set above.
    EXPECT_EQ(SendFrame(0, frame), (Answer{0, 20}));
    EXPECT_EQ(hookCalls, 1) << "Reset removes the hook";
    EXPECT_EQ(control::FrameCount(), 1u);
}

TEST_F(RecordingBoard, HookSeesTheFrameBeforeTheAnswer)
{
    std::vector<uint16_t> frame{1, 2, 0xFFFF};
    std::vector<std::string> seen;
    control::ScopedFrameHook hook([&](uint32_t number, const uint16_t* words, uint32_t count) {
        seen.push_back(std::to_string(number) + ":" + std::to_string(count) + ":"
                       + std::to_string(words[0]) + "," + std::to_string(words[2]));
        EXPECT_EQ(words, frame.data()) << "the frame itself, not a copy";
        // The hook runs outside the library's lock and may still set the
        // answer of its own frame.
        EXPECT_EQ(control::FrameCount(), number);
        // Set while frame 2 is already under way and still used for it, so the answer is looked up
        // after the hook returns.
        if (number == 2) {
            control::SetFrameAnswer(2, 17, 3);
        }
    });
    EXPECT_EQ(SendFrame(4, frame), (Answer{0, 6}));
    EXPECT_EQ(SendFrame(4, frame), (Answer{17, 3}));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:3:1,65535", "2:3:1,65535"}));
}

TEST_F(RecordingBoard, BlockingHookHoldsOnlyTheCaller)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    std::thread::id hookThread;
    control::ScopedFrameHook hook([&](uint32_t, const uint16_t*, uint32_t) {
        // Written on the sender's thread and read only after answer.get(), which orders the two
        // accesses.
        hookThread = std::this_thread::get_id();
        entered.set_value();
        released.wait();
    });
    std::vector<uint16_t> frame(16);
    std::thread::id senderThread;
    std::future<Answer> answer = std::async(std::launch::async, [&] {
        senderThread = std::this_thread::get_id();
        return SendFrame(2, frame);
    });
    // From here on the sender is known to be inside the hook, so the log and count below are read
    // while the frame is still unanswered.
    entered.get_future().wait();
    EXPECT_EQ(control::Calls(), Calls{"DIO_StreamFrame(2, 16) x1"});
    EXPECT_EQ(control::FrameCount(), 1u);
    // The checks up to the release are EXPECTs for a reason: leaving early would destroy the
    // future from std::async, whose destructor waits for a sender that nobody releases.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(answer.get(), (Answer{0, 32}));
    // The hook runs on the thread that sends the frame, so blocking it blocks exactly that caller.
    EXPECT_EQ(hookThread, senderThread);
}

TEST_F(RecordingBoard, LogIsReadWhileFramesArrive)
{
    constexpr uint32_t Frames = 2000;
    std::vector<uint16_t> frame(16);
    std::thread sender([&] {
        for (uint32_t i = 0; i < Frames; ++i) {
            SendFrame(1, frame);
        }
    });
    // Polls count and log while the other thread is adding to them, so the reads really overlap
    // with the writes.
    while (control::FrameCount() < Frames) {
        // Equal frames share one entry, so the log is either still empty or holds a single line.
        EXPECT_LE(control::Calls().size(), 1u);
    }
    sender.join();
    EXPECT_EQ(control::Calls(), Calls{"DIO_StreamFrame(1, 16) x2000"});
}

} // namespace
