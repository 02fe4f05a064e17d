// SPDX-License-Identifier: MIT
// One client's connection: its bytes framed into messages (bounded by the
// reader's limits), each message's commands run in order against the
// shared instrument, and the replies kept for the socket in a bounded
// buffer. After *WAI or *OPC? during a finite run the rest of its input
// waits until the run has ended; the socket is then not read, so the
// client's own sends are held back by TCP.
#pragma once

#include "scpi/MessageReader.h"
#include "scpi/Parser.h"
#include "scpi/Reply.h"
#include "tools/ddsscpi/CommandTable.h"
#include "tools/ddsscpi/Session.h"
#include "tools/ddsscpi/Sockets.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

// The bounds of one connection.
struct ConnectionLimits {
    scpi::ReaderLimits Reader{64 * 1024, 64 * 1024 * 1024};
    // Replies unread beyond this are dropped, each with -420 queued.
    size_t MostUnreadBytes = 256 * 1024;
    // So many bytes of replies dropped and the connection is closed.
    size_t MostDroppedBytes = 4 * 1024 * 1024;
};

class Connection {
public:
    using Clock = std::chrono::steady_clock;

    // Main thread (the server's loop), as every method.
    Connection(OwnedFd socket, uint64_t id, std::string peer, const ConnectionLimits& limits);

    int Fd() const { return socket_.Get(); }
    const std::string& Peer() const { return peer_; }
    Session& Client() { return session_; }

    // Takes bytes the socket gave and runs the messages they end.
    void Received(std::string_view bytes, const CommandTable& table, Instrument& device);
    // After the run has ended: the input held since *WAI or *OPC? runs on.
    void RunEnded(const CommandTable& table, Instrument& device);
    // Whether input waits for the run's end (the socket is not read).
    bool Waiting() const { return after_ != AfterCommand::GoOn; }
    // The client closed its side: nothing more is read.
    void EndInput() { inputEnded_ = true; }
    // Whether the socket is read now.
    bool Reading() const { return !Waiting() && !inputEnded_; }
    // Whether the next input is a block's data, which costs little to take.
    bool InBlockData() const { return reader_.InBlockData(); }
    // Input ended and every reply sent: the connection may go.
    bool Finished() const { return inputEnded_ && !Waiting() && output_.empty(); }

    // Replies to send, and how many bytes of them went out.
    const std::string& Output() const { return output_; }
    void Sent(size_t bytes) { output_.erase(0, bytes); }
    // True once so many replies were dropped that the connection must go.
    bool Overrun() const { return dropped_ >= limits_.MostDroppedBytes; }

    Clock::time_point LastInput() const { return lastInput_; }

private:
    // Runs what waits, message after message, until a wait or the end.
    void Proceed(const CommandTable& table, Instrument& device);
    void Execute(const scpi::Command& command, const CommandTable& table, Instrument& device);
    void EndMessage();
    void Emit(const std::string& reply);

    OwnedFd socket_;
    std::string peer_;
    ConnectionLimits limits_;
    Session session_;
    scpi::MessageReader reader_;
    std::deque<scpi::FramedMessage> messages_;
    // The message being run; its storage goes back to the reader after it.
    std::shared_ptr<std::string> message_;
    // The rest of the message being run, and the fault that ends it.
    std::deque<scpi::Command> commands_;
    std::optional<scpi::Error> fault_;
    bool inMessage_ = false;
    scpi::ResponseMessage response_;
    AfterCommand after_ = AfterCommand::GoOn;
    bool inputEnded_ = false;
    std::string output_;
    size_t dropped_ = 0; // bytes of replies
    Clock::time_point lastInput_ = Clock::now();
};
