// The write thread and the fill queue it feeds: frame buffers cut cyclically
// from the pattern table, handed to the stream thread oldest first.
#pragma once

#include "platform/Semaphore.h"
#include "platform/Thread.h"
#include "stream/FrameRing.h"

#include <atomic>
#include <cstdint>
#include <vector>

class TWriteThread : public platform::TThread, public FrameRing {
public:
    // Keeps a reference: the pattern must outlive the thread.
    explicit TWriteThread(const std::vector<uint16_t>& Pattern);
    // Stops the thread if it still runs, then frees every buffer that is
    // still queued (those frames are never sent).
    ~TWriteThread() override;

    // Slots the write thread may still fill; 30 keeps the ring from lapping.
    platform::Semaphore FreeSlots{30, 32};
    platform::Semaphore FilledSlots{0, 32};

    // Stream thread only: waits for the oldest filled buffer, takes it and
    // gives its slot back.
    uint16_t* Take();
    // How often Take found no filled buffer and had to wait for one. Once
    // the fill queue is primed this stays 0 while the write thread keeps up.
    uint64_t EmptyTakes() const { return emptyTakes_.load(std::memory_order_relaxed); }
    // Main thread: asks the thread to stop, wakes it if it waits for a slot,
    // and waits until it has ended.
    void StopAndWait();

protected:
    void Execute() override;

private:
    const std::vector<uint16_t>& Pattern;
    std::atomic<uint64_t> emptyTakes_{0};
};
