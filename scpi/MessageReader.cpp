// SPDX-License-Identifier: MIT
#include "scpi/MessageReader.h"

#include "scpi/Error.h"

#include <algorithm>
#include <array>

namespace scpi {

namespace {

// Room kept after a block for the rest of its message ("\n", ",1;*OPC?").
constexpr size_t ReservedAfterBlock = 256;

// The bytes from the start of `bytes` that mean nothing to the framing
// outside strings and blocks: all but LF, the quotes and '#'.
size_t PlainRun(std::string_view bytes)
{
    static constexpr auto kFraming = [] {
        std::array<bool, 256> framing{};
        for (const unsigned char c : {'\n', '"', '\'', '#'})
            framing[c] = true;
        return framing;
    }();
    size_t run = 0;
    while (run < bytes.size() && !kFraming[static_cast<unsigned char>(bytes[run])])
        ++run;
    return run;
}

} // namespace

MessageReader::MessageReader(ReaderLimits limits) : limits_(limits)
{
}

void MessageReader::Reset()
{
    held_ = std::string();
    plainBytes_ = 0;
    blockBytes_ = 0;
    lastWasPlainCr_ = false;
    state_ = State::Between;
}

void MessageReader::Recycle(std::string text)
{
    if (text.capacity() > spare_.capacity()) {
        text.clear();
        spare_ = std::move(text);
    }
}

std::vector<FramedMessage> MessageReader::Feed(std::string_view bytes)
{
    std::vector<FramedMessage> framed;
    size_t at = 0;
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        // The long runs are taken whole rather than byte by byte.
        if (state_ == State::BlockBytes || state_ == State::SkipBlock) {
            const size_t run = size_t(std::min<uint64_t>(blockDue_, rest.size()));
            if (state_ == State::BlockBytes)
                held_.append(rest.substr(0, run));
            blockDue_ -= run;
            at += run;
            if (blockDue_ == 0)
                state_ = state_ == State::BlockBytes ? State::Between : State::Discard;
            lastWasPlainCr_ = false;
        } else if (state_ == State::Indefinite) {
            const size_t end = rest.find('\n');
            const size_t run = end == std::string_view::npos ? rest.size() : end;
            if (run > limits_.MostBlockBytes - blockBytes_) {
                Refuse(TooMuchData, framed);
                continue;
            }
            held_.append(rest.substr(0, run));
            blockBytes_ += run;
            if (run > 0)
                lastWasPlainCr_ = rest[run - 1] == '\r';
            at += run;
            if (end != std::string_view::npos) {
                EndMessage(framed);
                ++at;
            }
        } else if (state_ == State::Discard) {
            const size_t end = rest.find('\n');
            at += end == std::string_view::npos ? rest.size() : end + 1;
            if (end != std::string_view::npos)
                Reset();
        } else if (const size_t run = PlainBytes(rest); run > 0) {
            held_.append(rest.substr(0, run));
            plainBytes_ += run;
            lastWasPlainCr_ = state_ == State::Between && rest[run - 1] == '\r';
            at += run;
        } else {
            Take(rest.front(), framed);
            ++at;
        }
    }
    return framed;
}

size_t MessageReader::PlainBytes(std::string_view rest) const
{
    // Taken whole, as KeepPlain would take them one by one: up to the
    // bound, whose first byte past it Take refuses.
    size_t run = 0;
    if (state_ == State::Between)
        run = PlainRun(rest);
    else if (state_ == State::InString)
        run = std::min(rest.find(quote_), rest.size());
    return std::min(run,
                    limits_.MostMessageBytes - std::min(plainBytes_, limits_.MostMessageBytes));
}

void MessageReader::Take(char c, std::vector<FramedMessage>& framed)
{
    switch (state_) {
    case State::Between:
        if (c == '\n') {
            EndMessage(framed);
            return;
        }
        if (c == '"' || c == '\'') {
            quote_ = c;
            state_ = State::InString;
        } else if (c == '#') {
            state_ = State::AfterHash;
        }
        KeepPlain(c, framed);
        return;
    case State::InString:
        if (c == quote_)
            state_ = State::Between;
        KeepPlain(c, framed);
        return;
    case State::AfterHash:
        if (c == '0') {
            state_ = State::Indefinite;
        } else if (c >= '1' && c <= '9') {
            digitsDue_ = size_t(c - '0');
            blockDue_ = 0;
            state_ = State::LengthDigits;
        } else {
            // "#H1F" and the like; or a fault the parser reports.
            state_ = State::Between;
            Take(c, framed);
            return;
        }
        KeepPlain(c, framed);
        return;
    case State::LengthDigits:
        if (c < '0' || c > '9') {
            // Not a block after all: the parser refuses it.
            state_ = State::Between;
            Take(c, framed);
            return;
        }
        blockDue_ = blockDue_ * 10 + uint64_t(c - '0');
        KeepPlain(c, framed);
        if (state_ == State::LengthDigits && --digitsDue_ == 0)
            StartBlock(framed);
        return;
    case State::BlockBytes:
    case State::Indefinite:
    case State::SkipBlock:
    case State::Discard:
        return; // taken in runs by Feed
    }
}

void MessageReader::KeepPlain(char c, std::vector<FramedMessage>& framed)
{
    if (plainBytes_ >= limits_.MostMessageBytes) {
        Refuse(InputBufferOverrun, framed);
        return;
    }
    held_ += c;
    ++plainBytes_;
    lastWasPlainCr_ = c == '\r' && state_ == State::Between;
}

void MessageReader::StartBlock(std::vector<FramedMessage>& framed)
{
    if (blockDue_ > limits_.MostBlockBytes - blockBytes_) {
        const uint64_t skip = blockDue_;
        Refuse(TooMuchData, framed);
        blockDue_ = skip;
        state_ = skip > 0 ? State::SkipBlock : State::Discard;
        return;
    }
    blockBytes_ += size_t(blockDue_);
    // Room for the block at once: grown by doubling, a block of 64 MiB
    // would be copied over and over. Within the bound, as the block is.
    // The message's plain bytes after it get some room too. A spare given
    // back is taken when it fits, and dropped when not: never both held.
    const size_t room = held_.size() + size_t(blockDue_) + ReservedAfterBlock;
    if (blockDue_ > 0 && held_.capacity() < room) {
        if (spare_.capacity() >= room) {
            spare_.assign(held_);
            held_.swap(spare_);
        } else {
            held_.reserve(room);
        }
        spare_ = std::string();
    }
    state_ = blockDue_ > 0 ? State::BlockBytes : State::Between;
}

void MessageReader::EndMessage(std::vector<FramedMessage>& framed)
{
    if (lastWasPlainCr_)
        held_.pop_back();
    framed.push_back({std::move(held_), 0});
    Reset();
}

void MessageReader::Refuse(int code, std::vector<FramedMessage>& framed)
{
    framed.push_back({"", code});
    Reset();
    state_ = State::Discard;
}

} // namespace scpi
