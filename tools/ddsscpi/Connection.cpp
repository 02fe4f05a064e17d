// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/Connection.h"

#include <memory>
#include <utility>

// Carries a client's bytes through to replies: Received frames them into messages_, Proceed parses
// one message at a time into commands_, Execute runs each, and EndMessage moves the collected
// response to output_ for the server to send. Everything between two calls is kept in members, so
// a command that sets after_ can stop the loop mid-message and RunEnded can pick it up there.
Connection::Connection(OwnedFd socket, uint64_t id, std::string peer,
                       const ConnectionLimits& limits)
    : socket_(std::move(socket)), peer_(std::move(peer)), limits_(limits), session_(id),
      reader_(limits.Reader)
{
}

void Connection::Received(std::string_view bytes, const CommandTable& table, Instrument& device)
{
    lastInput_ = Clock::now();
    for (scpi::FramedMessage& message : reader_.Feed(bytes))
        messages_.push_back(std::move(message));
    Proceed(table, device);
}

void Connection::RunEnded(const CommandTable& table, Instrument& device)
{
    if (!Waiting())
        return;
    // Must be tested before after_ is cleared; the 1 lands in the response of the message that is
    // still open.
    if (after_ == AfterCommand::WaitThenReplyOne)
        response_.Add("1");
    after_ = AfterCommand::GoOn;
    // The time spent waiting for the run does not count as silence of the client.
    lastInput_ = Clock::now();
    Proceed(table, device);
}

void Connection::Proceed(const CommandTable& table, Instrument& device)
{
    while (!Waiting()) {
        if (!inMessage_) {
            if (messages_.empty())
                return;
            scpi::FramedMessage message = std::move(messages_.front());
            messages_.pop_front();
            // A message the reader refused only queues its error; the messages behind it still
            // run.
            if (message.Refusal != 0) {
                session_.Fail(scpi::StandardError(message.Refusal));
                continue;
            }
            // Shared, so that a block is read where the message holds it.
            message_ = std::make_shared<std::string>(std::move(message.Text));
            scpi::ParsedMessage parsed = scpi::ParseMessage(message_);
            commands_.assign(std::make_move_iterator(parsed.Commands.begin()),
                             std::make_move_iterator(parsed.Commands.end()));
            // Kept until the commands parsed before the fault have run, then queued by EndMessage.
            fault_ = std::move(parsed.Fault);
            inMessage_ = true;
        }
        if (commands_.empty()) {
            EndMessage();
            continue;
        }
        // Taken off the queue before it runs, so after a wait the loop resumes with the next
        // command.
        const scpi::Command command = std::move(commands_.front());
        commands_.pop_front();
        Execute(command, table, device);
    }
}

void Connection::Execute(const scpi::Command& command, const CommandTable& table,
                         Instrument& device)
{
    std::variant<const CommandEntry*, scpi::Error> found = table.Find(command);
    if (auto* error = std::get_if<scpi::Error>(&found))
        return session_.Fail(std::move(*error));
    const CommandEntry& entry = *std::get<const CommandEntry*>(found);
    // Without a lock owner, or when this session is the owner, protected commands run. A refusal
    // does not end the message: its next command is still tried.
    if (entry.Protected && device.LockOwner && *device.LockOwner != session_.Id())
        return session_.Fail(scpi::StandardError(
            scpi::CommandProtected, command.Header() + " while another connection holds the lock"));
    CommandContext context{command, device, session_, response_, !output_.empty()};
    entry.Run(context);
    after_ = context.After;
}

void Connection::EndMessage()
{
    inMessage_ = false;
    if (fault_)
        session_.Fail(std::move(*fault_));
    fault_.reset();
    if (!response_.Empty())
        Emit(response_.Terminated());
    response_ = scpi::ResponseMessage();
    // Its commands are gone: unless one kept a block, nothing reads it.
    if (message_.use_count() == 1)
        reader_.Recycle(std::move(*message_));
    message_.reset();
}

void Connection::Emit(const std::string& reply)
{
    // A client that never reads gets no more replies, and learns why.
    if (output_.size() + reply.size() > limits_.MostUnreadBytes) {
        // Replies are kept whole or dropped whole. With the default limit of 262144 and 262000
        // bytes unread, a reply of 144 bytes still fits and one of 145 is dropped. The dropped
        // bytes add up over the connection's life until Overrun is true.
        dropped_ += reply.size();
        session_.Fail(scpi::StandardError(scpi::QueryUnterminated,
                                          "reply dropped: the replies before it are unread"));
        return;
    }
    output_ += reply;
}
