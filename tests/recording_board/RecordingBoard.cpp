// SPDX-License-Identifier: MIT
// The recording test board: answers the driver calls from a table the test
// sets and keeps a log of them. Frames arrive on a worker thread while the
// test's thread reads the log, so everything sits under one lock; the frame
// hook runs outside it because it may block.
#include "tests/recording_board/RecordingBoard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/Velmar.h"

namespace {

// Both halves of the library, the RecordingBoard_ controls and the driver calls, meet in the
// single State object Board. A driver call is logged first and then looks up its answer, taking
// Lock separately for each step, so a control call from another thread can fall in between. Record
// and CallResult take Lock themselves, whereas RecordFrame and AppendToLogFile expect the caller
// to hold it. A frame passes through four steps: it is numbered, logged, shown to the hook and
// then answered.
struct DeviceInfo {
    uint32_t productId = 0;
    std::string name;
    // Handed back through NameSize whatever the length of name; the default 15 is the length of
    // "Recording board".
    uint32_t reportedSize = 0;
};

struct FrameAnswer {
    uint32_t result = 0;
    bool allBytes = true; // report the frame's full byte count
    // Used only when allBytes is false.
    uint32_t bytes = 0;
};

// Consecutive frames with the same arguments share one log entry.
struct Entry {
    std::string text;
    // Marks a run of frames; the three fields below mean something only when this is true.
    bool frames = false;
    uint32_t frameIndex = 0;
    uint32_t frameWords = 0;
    uint32_t frameCount = 0;
};

// The initialisers are the default answers, because Reset assigns a fresh State; a new field needs
// its default here.
struct State {
    // Never empty, and nextMask stays below its size: GetDevices indexes it unchecked and divides
    // by its size.
    std::vector<uint32_t> deviceMasks{1};
    size_t nextMask = 0;
    uint32_t callResult = 0;
    std::map<uint32_t, DeviceInfo> infos{{0, DeviceInfo{0x1234, "Recording board", 15}}};
    FrameAnswer everyFrame;
    std::map<uint32_t, FrameAnswer> frameAnswers;
    RecordingBoard_FrameHook hook = nullptr;
    void* hookContext = nullptr;
    uint32_t frames = 0;
    std::vector<Entry> log;
};

// Not recursive, so a function that takes it must not be called while it is held.
std::mutex Lock;
State Board;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer text is cut to 255 characters, still terminated.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// Appends one line to the file named by RECORDING_BOARD_LOG, if set, with a
// plain write: the line is in the file before the call returns, so a test can
// read the calls of a program that ended abruptly. Called under Lock.
void AppendToLogFile(const std::string& text)
{
    // Opened once, at the first recorded call: changing the variable later has no effect, and
    // Reset leaves the file open. An unset or empty path, or a failed open, gives -1 and turns
    // file logging off for the process. O_CLOEXEC keeps the descriptor out of programs started
    // with exec, which open the file themselves through the inherited variable.
    static const int file = [] {
        const char* path = std::getenv("RECORDING_BOARD_LOG");
        return path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (file < 0) {
        return;
    }
    const std::string line = text + '\n';
    if (write(file, line.data(), line.size()) != ssize_t(line.size())) {
        std::perror("RECORDING_BOARD_LOG");
    }
}

// Appends a frame's words, as they are in memory, to the file named by
// RECORDING_BOARD_FRAMES, if set: a test compares what a program of its own
// streamed with what it uploaded. Called on the stream thread, outside Lock.
void AppendFrameToFile(const uint16_t* words, uint32_t count)
{
    static const int file = [] {
        const char* path = std::getenv("RECORDING_BOARD_FRAMES");
        return path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (file < 0 || words == nullptr) {
        return;
    }
    const size_t bytes = size_t(count) * sizeof *words;
    if (write(file, words, bytes) != ssize_t(bytes)) {
        std::perror("RECORDING_BOARD_FRAMES");
    }
}

// Holds the frame named by RECORDING_BOARD_HOLD_FRAME ("N:MS": frame N, from
// 1, for MS milliseconds) in the board before it is answered, as a board
// whose clock stalls: a test sees how a program of its own waits for it.
// Called on the stream thread, outside Lock.
void HoldFrameAsAsked(uint32_t number)
{
    static const std::pair<uint32_t, uint32_t> hold = [] {
        const char* text = std::getenv("RECORDING_BOARD_HOLD_FRAME");
        unsigned frame = 0;
        unsigned milliseconds = 0;
        if (text == nullptr || std::sscanf(text, "%u:%u", &frame, &milliseconds) != 2) {
            return std::pair<uint32_t, uint32_t>(0, 0);
        }
        return std::pair<uint32_t, uint32_t>(frame, milliseconds);
    }();
    if (hold.first != 0 && hold.first == number) {
        std::this_thread::sleep_for(std::chrono::milliseconds(hold.second));
    }
}

// Takes Lock, so callers must not hold it. The file line is written before the text is moved into
// the log, as the move gives its contents away.
void Record(std::string text)
{
    std::lock_guard guard(Lock);
    AppendToLogFile(text);
    Board.log.push_back(Entry{std::move(text)});
}

// What a call other than GetDevices and DIO_StreamFrame returns.
uint32_t CallResult()
{
    std::lock_guard guard(Lock);
    return Board.callResult;
}

// The bytes behind a pointer as upper-case hex, in memory order; "null" for none.
std::string HexBytes(const void* bytes, size_t count)
{
    if (bytes == nullptr) {
        return "null";
    }
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Going through unsigned char keeps a byte such as FF from being sign-extended and printed
        // as FFFFFFFF.
        text += Format("%02X", static_cast<const unsigned char*>(bytes)[i]);
    }
    return text;
}

// Whole numbers of hertz as plain digits, anything else with full precision.
std::string ClockText(const double* clock)
{
    if (clock == nullptr) {
        return "null";
    }
    // 40000000.0 becomes "40000000" and 0.5 stays "0.5". Infinity fails the size check and NaN the
    // equality, so both take the %.17g path.
    if (std::trunc(*clock) == *clock && std::fabs(*clock) < 1e15) {
        return Format("%.0f", *clock);
    }
    return Format("%.17g", *clock);
}

// Called under Lock. The file gets a line per frame while the log merges them: three equal frames
// give three lines but one entry ending in "x3".
void RecordFrame(uint32_t index, uint32_t words)
{
    AppendToLogFile(Format("DIO_StreamFrame(%" PRIu32 ", %" PRIu32 ")", index, words));
    Entry* last = Board.log.empty() ? nullptr : &Board.log.back();
    if (last == nullptr || !last->frames || last->frameIndex != index
        || last->frameWords != words) {
        Board.log.push_back(Entry{"", true, index, words, 0});
        // Fetched again because push_back may have moved the entries. The new entry's count starts
        // at 0, so the increment below makes it x1.
        last = &Board.log.back();
    }
    ++last->frameCount;
    last->text = Format("DIO_StreamFrame(%" PRIu32 ", %" PRIu32 ") x%" PRIu32, index, words,
                        last->frameCount);
}

} // namespace

extern "C" {

void RecordingBoard_Reset(void)
{
    std::lock_guard guard(Lock);
    // Also sets the frame counter back, so the next frame is number 1 again.
    Board = State();
}

void RecordingBoard_SetDevices(uint32_t mask)
{
    RecordingBoard_SetDeviceMasks(&mask, 1);
}

void RecordingBoard_SetDeviceMasks(const uint32_t* masks, size_t count)
{
    std::lock_guard guard(Lock);
    Board.deviceMasks.assign(masks, masks + count);
    // An empty list would make GetDevices divide by zero.
    if (Board.deviceMasks.empty()) {
        Board.deviceMasks.push_back(0);
    }
    // The old position may lie beyond the end of a shorter new list.
    Board.nextMask = 0;
}

void RecordingBoard_SetCallResult(uint32_t result)
{
    std::lock_guard guard(Lock);
    Board.callResult = result;
}

void RecordingBoard_SetDeviceInfo(uint32_t index, uint32_t productId, const char* name,
                                  uint32_t nameBytes, uint32_t reportedSize)
{
    std::lock_guard guard(Lock);
    // Built from an explicit length, so zero bytes are kept and name needs no terminator.
    Board.infos[index] = DeviceInfo{productId, std::string(name, nameBytes), reportedSize};
}

void RecordingBoard_SetFrameAnswer(uint32_t frame, uint32_t result, uint32_t bytes)
{
    std::lock_guard guard(Lock);
    // With allBytes false the frame reports exactly the given count, even 0.
    const FrameAnswer answer{result, false, bytes};
    // Frame numbers start at 1, which leaves 0 free to mean every frame. Order matters: an answer
    // for frame 3 is lost if the general one is set after it, but holds if set afterwards.
    if (frame == 0) {
        Board.everyFrame = answer;
        Board.frameAnswers.clear();
    } else {
        Board.frameAnswers[frame] = answer;
    }
}

void RecordingBoard_SetFrameHook(RecordingBoard_FrameHook hook, void* context)
{
    std::lock_guard guard(Lock);
    // Hook and context change together under Lock, so a frame never pairs one with the other's
    // predecessor. A frame already under way may still use the old pair, so its context must
    // outlive that transfer.
    Board.hook = hook;
    Board.hookContext = context;
}

size_t RecordingBoard_CallCount(void)
{
    std::lock_guard guard(Lock);
    return Board.log.size();
}

// Returns the full length even when the copy is cut: "GetDevices()" with size 8 leaves "GetDevi"
// and returns 12. A null buffer or size 0 just asks for the length; an index past the end returns
// 0.
size_t RecordingBoard_CallText(size_t i, char* buffer, size_t size)
{
    std::lock_guard guard(Lock);
    if (i >= Board.log.size()) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::string& text = Board.log[i].text;
    if (buffer != nullptr && size > 0) {
        const size_t copied = std::min(text.size(), size - 1);
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return text.size();
}

uint32_t RecordingBoard_FrameCount(void)
{
    std::lock_guard guard(Lock);
    return Board.frames;
}

uint32_t GetDevices(void)
{
    // Has to precede the guard, since Record locks the same mutex.
    Record("GetDevices()");
    std::lock_guard guard(Lock);
    const uint32_t mask = Board.deviceMasks[Board.nextMask];
    Board.nextMask = (Board.nextMask + 1) % Board.deviceMasks.size();
    return mask;
}

uint32_t QueryDeviceInfo(uint32_t DeviceIndex, uint32_t* ProductId, uint32_t* NameSize, char* Name,
                         void* /*Reserved1*/, void* /*Reserved2*/)
{
    // Logs the size as passed in, before it is overwritten below.
    Record(NameSize == nullptr
               ? Format("QueryDeviceInfo(%" PRIu32 ", null)", DeviceIndex)
               : Format("QueryDeviceInfo(%" PRIu32 ", %" PRIu32 ")", DeviceIndex, *NameSize));
    std::lock_guard guard(Lock);
    if (Board.callResult != 0) {
        return Board.callResult;
    }
    const auto found = Board.infos.find(DeviceIndex);
    const DeviceInfo info = found == Board.infos.end() ? DeviceInfo() : found->second;
    if (ProductId != nullptr) {
        *ProductId = info.productId;
    }
    if (NameSize != nullptr) {
        if (Name != nullptr) {
            // Uses the caller's size, so it must run before that is replaced. With the default
            // name and a size of 10, ten bytes are copied without a terminator and 15 is reported.
            std::memcpy(Name, info.name.data(), std::min<size_t>(info.name.size(), *NameSize));
        }
        *NameSize = info.reportedSize;
    }
    return 0;
}

uint32_t DIO_StreamOpen(uint32_t DeviceIndex, uint32_t Mode)
{
    Record(Format("DIO_StreamOpen(%" PRIu32 ", %" PRIu32 ")", DeviceIndex, Mode));
    return CallResult();
}

uint32_t DIO_ConfigureEx(uint32_t DeviceIndex, void* Outputs, void* Data, void* TristateMask)
{
    // The pointers, unless null, must cover 1, 4 and 1 readable bytes.
    Record(Format("DIO_ConfigureEx(%" PRIu32 ", %s, %s, %s)", DeviceIndex,
                  HexBytes(Outputs, 1).c_str(), HexBytes(Data, 4).c_str(),
                  HexBytes(TristateMask, 1).c_str()));
    return CallResult();
}

uint32_t DIO_StreamSetClocks(uint32_t DeviceIndex, double* ReadClockHz, double* WriteClockHz)
{
    Record(Format("DIO_StreamSetClocks(%" PRIu32 ", %s, %s)", DeviceIndex,
                  ClockText(ReadClockHz).c_str(), ClockText(WriteClockHz).c_str()));
    return CallResult();
}

uint32_t DIO_StreamFrame(uint32_t DeviceIndex, uint32_t FrameWords, uint16_t* Frame,
                         uint32_t* BytesTransferred)
{
    uint32_t number = 0;
    RecordingBoard_FrameHook hook = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(Lock);
        number = ++Board.frames;
        RecordFrame(DeviceIndex, FrameWords);
        hook = Board.hook;
        context = Board.hookContext;
    }
    AppendFrameToFile(Frame, FrameWords);
    HoldFrameAsAsked(number);
    if (hook != nullptr) {
        hook(context, number, Frame, FrameWords);
    }
    // Looked up after the hook, so a hook may still decide this frame's answer.
    std::lock_guard guard(Lock);
    const auto found = Board.frameAnswers.find(number);
    const FrameAnswer answer = found == Board.frameAnswers.end() ? Board.everyFrame : found->second;
    if (BytesTransferred != nullptr) {
        *BytesTransferred = answer.allBytes ? FrameWords * 2 : answer.bytes;
    }
    return answer.result;
}

uint32_t DIO_StreamClose(uint32_t DeviceIndex)
{
    // This entry also ends a run of frames; a frame after it starts again at x1.
    Record(Format("DIO_StreamClose(%" PRIu32 ")", DeviceIndex));
    return CallResult();
}

} // extern "C"
