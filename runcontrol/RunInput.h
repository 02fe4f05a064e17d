// SPDX-License-Identifier: MIT
// What a run plays, as a front end hands it to the run controller: it makes
// the run's frames (a FrameSource) and tells the run's header and checks
// what they need of it. A new kind of input is one more class here.
#pragma once

#include "pattern/RunTable.h"
#include "stream/FrameSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class RunInput {
public:
    virtual ~RunInput() = default;

    // Owner's thread, at each Start: the source of the run's frames, from
    // its beginning; the controller holds it while the run lasts.
    virtual std::shared_ptr<FrameSource> Frames() const = 0;
    // Any thread: the words of one period of a pattern, which a run cuts in
    // a circle; nothing for an input played once (whose end ends the run).
    virtual std::optional<uint64_t> PatternWords() const = 0;
    // Any thread: an input played once, its length in bytes when known.
    virtual std::optional<uint64_t> InputBytes() const { return std::nullopt; }
};

// A pattern table cut in a circle; the table must outlive every run of it.
class TableInput final : public RunInput {
public:
    explicit TableInput(const RunTable& table) : table_(table) {}
    std::shared_ptr<FrameSource> Frames() const override;
    std::optional<uint64_t> PatternWords() const override { return table_.size(); }

private:
    const RunTable& table_;
};

// The caller's own words (a script's array) cut in a circle straight out of
// their memory, which must stay alive and unchanged while a run lasts.
class WordsInput final : public RunInput {
public:
    explicit WordsInput(std::span<const uint16_t> words) : words_(words) {}
    std::shared_ptr<FrameSource> Frames() const override;
    std::optional<uint64_t> PatternWords() const override { return words_.size(); }

private:
    std::span<const uint16_t> words_;
};

// A source played once (a file, a pipe: PlayedInputSource), whose end ends
// the run; the front end keeps it too, to read after the run how its input
// ended. `bytes`: the input's length, when it is known.
class PlayedInput final : public RunInput {
public:
    PlayedInput(std::shared_ptr<FrameSource> source, std::optional<uint64_t> bytes)
        : source_(std::move(source)), bytes_(bytes)
    {
    }
    std::shared_ptr<FrameSource> Frames() const override;
    std::optional<uint64_t> PatternWords() const override { return std::nullopt; }
    std::optional<uint64_t> InputBytes() const override { return bytes_; }

private:
    std::shared_ptr<FrameSource> source_;
    std::optional<uint64_t> bytes_;
};
