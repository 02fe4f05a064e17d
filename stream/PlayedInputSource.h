// SPDX-License-Identifier: MIT
// The frames of a byte stream played once: 16-bit little-endian words read
// with read(2) straight into each frame buffer, from a file (played one or
// more times) or a pipe. The end of the input, or a read that fails, makes
// the last frame, which carries what is left. A pass that gives no word
// (an empty file, or one cut to nothing while it is played) ends the loop.
#pragma once

#include "stream/FrameSource.h"

#include <atomic>
#include <cstdint>

class PlayedInputSource final : public FrameSource {
public:
    // Owner's thread. Takes `fd` over (closed with the source) unless it is
    // standard input. `passes` above 1 rewinds the input at its end that
    // many times over: only for a file that can seek.
    PlayedInputSource(int fd, uint64_t passes = 1);
    ~PlayedInputSource() override;
    PlayedInputSource(const PlayedInputSource&) = delete;
    PlayedInputSource& operator=(const PlayedInputSource&) = delete;

    // Write thread: reads until the frame is full, the input ends or a read
    // fails; a pipe is waited for with poll, so that WakeForStop ends the
    // wait. A pass of odd length leaves its last byte out.
    FrameFill Fill(uint16_t* frame) override;
    // Write thread: as Fill, frame after frame; a file is read into all of
    // them with one readv(2) (the input's words go straight into the
    // frames), which costs this machine about half as much per frame as a
    // read per frame.
    size_t FillFrames(std::span<uint16_t* const> frames, std::span<FrameFill> fills) override;
    // Any thread: a batch for a file; one frame at a time from a pipe, so
    // that each goes out as soon as the writer has filled it.
    size_t BatchFrames() const override { return regular_ ? FileBatchFrames : 1; }
    static constexpr size_t FileBatchFrames = 8;
    // Any thread: ends a Fill that waits for input or reads pass after pass;
    // the frame it was filling is then its last (and is not sent).
    void WakeForStop() override;
    // Any thread: a pipe may wait for its writer without end.
    bool MayFallSilent() const override { return true; }

    // Owner's thread, once the write thread has ended: the errno of the read
    // (or rewind) that failed, 0 if none did.
    int Error() const { return error_; }
    // Owner's thread, likewise: true when a pass ended in an odd byte.
    bool OddByte() const { return oddByte_; }
    // Owner's thread, likewise: true when the input came to its end (its
    // last pass), not to a stop or a failed read.
    bool ReachedEnd() const { return reachedEnd_; }

private:
    // False when woken for the stop before the input had anything.
    bool WaitForInput();
    // The end of a pass: true when another follows (rewound).
    bool NextPass();

    const int fd_;
    const bool regular_;
    uint64_t passesLeft_;
    // Wakes a Fill waiting for input (an eventfd).
    const int wake_;
    uint64_t passBytes_ = 0;
    std::atomic<bool> stopAsked_ = false;
    int error_ = 0;
    bool oddByte_ = false;
    bool reachedEnd_ = false;
};
