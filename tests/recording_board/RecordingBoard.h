// SPDX-License-Identifier: MIT
// Control interface of the recording test board, a libVelmar.so built for the
// tests. It answers the seven driver calls from a table the test sets and
// records every call. Tests are linked against the shipped board library and
// run with LD_LIBRARY_PATH pointing at the recording one, so they reach these
// functions through RecordingBoardControl (dlsym), never by linking.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Forgets every recorded call and restores the default answers:
// one board at index 0, product id 0x1234, name "Recording board",
// every frame answered 0 with all its bytes, no frame hook.
void RecordingBoard_Reset(void);

// The mask that GetDevices returns.
void RecordingBoard_SetDevices(uint32_t mask);

// Masks that GetDevices returns in turn, one per call, the first again after
// the last: a library whose boards come and go. No masks count as the single
// mask 0; SetDevices goes back to a single mask.
void RecordingBoard_SetDeviceMasks(const uint32_t* masks, size_t count);

// The result of every driver call other than GetDevices and DIO_StreamFrame
// (0 until set). With a result other than 0 QueryDeviceInfo fails as a broken
// library may: it writes nothing, neither the id nor the name nor the size.
void RecordingBoard_SetCallResult(uint32_t result);

// What QueryDeviceInfo writes for a board: the product id, the name bytes
// (nameBytes of them; may hold ':' or be empty) and the size it reports back,
// which may differ from nameBytes (a size above the caller's buffer is
// reported as given, but at most the caller's size is written). A board
// without one answers product id 0, no name bytes and size 0. The driver
// calls other than GetDevices and DIO_StreamFrame return 0 unless
// SetCallResult says otherwise.
void RecordingBoard_SetDeviceInfo(uint32_t index, uint32_t productId, const char* name,
                                  uint32_t nameBytes, uint32_t reportedSize);

// The answer to frame number `frame` (1-based, counted since the last
// Reset), or to every frame from then on when `frame` is 0: its result and
// the byte count it reports. Setting the answer for every frame drops the
// answers set before for single frames; one set later overrides it for its
// frame.
void RecordingBoard_SetFrameAnswer(uint32_t frame, uint32_t result, uint32_t bytes);

// Called inside DIO_StreamFrame on the caller's thread, before it answers,
// with the frame's number (1-based) and its words. May block, which holds the
// caller in the transfer. The frame is already counted and logged when the
// hook runs, and its answer is looked up after the hook returns, so a hook
// may still set it. The hook runs outside the library's lock and may call
// any RecordingBoard_ function.
typedef void (*RecordingBoard_FrameHook)(void* context, uint32_t frame, const uint16_t* words,
                                         uint32_t wordCount);
void RecordingBoard_SetFrameHook(RecordingBoard_FrameHook hook, void* context);

// Recorded calls other than DIO_StreamFrame, in order, one text each, e.g.
//   "GetDevices()"
//   "QueryDeviceInfo(5, 256)"            (index, size passed in)
//   "DIO_StreamOpen(0, 0)"
//   "DIO_ConfigureEx(0, 04, FFFFFFFF, 01)" (the bytes behind the pointers)
//   "DIO_StreamSetClocks(0, 40000000, 40000000)"
//   "DIO_StreamClose(0)"
// A null pointer shows as "null"; a clock that is a whole number shows as
// plain digits, any other with 17 significant digits ("%.17g").
// A run of consecutive frames is recorded as one entry
//   "DIO_StreamFrame(0, 30720) x35"
// whose count grows while frames keep coming with the same index and word
// count; any other call, or a frame with other arguments, starts a new entry.
// With RECORDING_BOARD_LOG naming a file, every call is also appended to it
// as one line the moment it is made, a frame as "DIO_StreamFrame(0, 30720)",
// so that a test can read the calls of another process, even one that ended
// abruptly.
size_t RecordingBoard_CallCount(void);
// Copies entry i (terminated, cut to size) and returns its full length.
size_t RecordingBoard_CallText(size_t i, char* buffer, size_t size);

// Frames received since the last Reset.
uint32_t RecordingBoard_FrameCount(void);

#ifdef __cplusplus
}
#endif
