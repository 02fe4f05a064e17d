// SPDX-License-Identifier: MIT
// A pattern file or an import read on a worker thread of its own, so that a
// window that waits for it stays responsive over a large file: the read's
// progress, its cancel, and the outcome the same read gives on the caller's
// thread (ReadForWindow), message for message.
#pragma once

#include "interchange/InterchangeFile.h"
#include "pattern/ReadProgress.h"
#include "pattern/RunTable.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ReadRequest {
    std::string File;
    // An import of this format with `Options`; none for a pattern file.
    std::optional<Format> ImportFormat;
    ImportOptions Options;
};

struct ReadOutcome {
    // The words; none when the file failed or the read was cancelled.
    std::optional<RunTable> Table;
    // An import's notes, as ImportResult's.
    std::vector<std::string> Notes;
    // The tools' message without a program's name: the loader's
    // "FILE:LINE: MESSAGE", an import's "FILE:LINE:COLUMN: MESSAGE".
    std::string Failure;
    // Stopped at Cancel: neither a table nor a failure.
    bool Cancelled = false;
};

// Any thread. The file read as `ddspattern` reads it: LoadForTool for a
// pattern file, ImportFile for an import; watched by `progress` when given.
ReadOutcome ReadForWindow(const ReadRequest& request, ReadProgress* progress);

class BackgroundRead {
public:
    // Owner's thread: starts the read on a thread of its own. `ended` runs
    // on that thread once the outcome is ready, the thread's last act.
    BackgroundRead(ReadRequest request, std::function<void()> ended);
    // Owner's thread: cancels the read and waits for its thread.
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Any thread: asks the read to stop; it ends soon after, as cancelled
    // unless it had already ended.
    void Cancel() { progress_.Cancel(); }
    // Any thread: the bytes read and the file's size.
    const ReadProgress& Progress() const { return progress_; }
    // Any thread: whether the outcome is ready.
    bool Ended() const;
    // Owner's thread: waits at most `timeout` for the outcome; true once it is ready.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Owner's thread: waits for the read's end, then hands over its outcome (once).
    ReadOutcome TakeOutcome();

private:
    void Run();

    ReadRequest request_;
    ReadProgress progress_;
    std::function<void()> ended_;
    mutable std::mutex lock_;
    std::condition_variable endedChanged_;
    bool hasEnded_ = false;
    ReadOutcome outcome_;
    // Last: started once every member it uses is there, joined before they go.
    std::jthread worker_;
};
