// SPDX-License-Identifier: MIT
// The framing of a byte stream into program messages: bytes arrive in any
// chunks, and each LF (CR LF as well) ends a message, but for an LF inside a
// quoted string or a block ("#NLLL<bytes>", or "#0" to the next LF), which
// is data.
//
// Bounded: a message's bytes outside blocks may reach MostMessageBytes; one
// more and the reader refuses the message with -363 "Input buffer overrun",
// once, and then drops every byte up to the next LF, whatever it looks like
// (a stray quote cannot hold the connection). The blocks of a message may
// add up to MostBlockBytes: a block whose stated length would pass it is
// refused with -223 "Too much data" as soon as its header has arrived, and
// its bytes and the rest of the message are dropped without being stored.
// So the reader holds at most MostMessageBytes + MostBlockBytes at a time,
// besides the storage of one message given back for the next block
// (Recycle), which a block takes or drops as it begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scpi {

struct ReaderLimits {
    size_t MostMessageBytes = 64 * 1024;
    size_t MostBlockBytes = 64 * 1024 * 1024;
};

// One message, or the refusal of one.
struct FramedMessage {
    // The message without its LF (nor a CR before the LF); empty when refused.
    std::string Text;
    // 0, or the error that refused the message (-363 or -223).
    int Refusal = 0;
    bool operator==(const FramedMessage&) const = default;
};

// One thread at a time (the connection's), for every method.
class MessageReader {
public:
    explicit MessageReader(ReaderLimits limits = {});

    // Takes the next bytes of the stream; returns the messages they ended,
    // and the refusals they caused, in order.
    std::vector<FramedMessage> Feed(std::string_view bytes);

    // Whether a message has begun and not ended: at the end of the stream,
    // it is dropped whole (a block cut short is never handed on).
    bool InMessage() const { return state_ != State::Between || !held_.empty(); }

    // Whether the next bytes are a block's data of a stated length: taken
    // as they are, unlike a message's other bytes, which are read one by one.
    bool InBlockData() const { return state_ == State::BlockBytes || state_ == State::SkipBlock; }

    // The bytes of the unfinished message held now.
    size_t HeldBytes() const { return held_.size(); }

    // Drops the unfinished message, as a device clear does.
    void Reset();

    // Takes back a message's text once nothing reads it: its storage holds
    // the next block that fits, in pages mapped already (fresh ones cost a
    // block of 64 MiB more than its receiving). One is kept, the largest.
    void Recycle(std::string text);

private:
    enum class State {
        Between,      // outside strings and blocks
        InString,     // after quote_, until the same quote
        AfterHash,    // a "#" outside a string: a block or a non-decimal number
        LengthDigits, // a block's length, digitsDue_ more digits
        BlockBytes,   // a block's bytes, blockDue_ more
        Indefinite,   // "#0": everything to the LF is the block's
        SkipBlock,    // a refused block's bytes, blockDue_ more, not stored
        Discard,      // a refused message, to its LF
    };

    // How many of the bytes at the start of `rest` are plain bytes that
    // change no state, within the message's bound: taken at once.
    size_t PlainBytes(std::string_view rest) const;
    void Take(char c, std::vector<FramedMessage>& framed);
    void EndMessage(std::vector<FramedMessage>& framed);
    void Refuse(int code, std::vector<FramedMessage>& framed);
    void KeepPlain(char c, std::vector<FramedMessage>& framed);
    void StartBlock(std::vector<FramedMessage>& framed);

    ReaderLimits limits_;
    State state_ = State::Between;
    std::string held_;
    std::string spare_;     // a message's storage given back, empty
    size_t plainBytes_ = 0; // held bytes outside blocks
    size_t blockBytes_ = 0; // held bytes of blocks, and of the block being read
    bool lastWasPlainCr_ = false;
    char quote_ = 0;
    size_t digitsDue_ = 0;
    uint64_t blockDue_ = 0;
};

} // namespace scpi
