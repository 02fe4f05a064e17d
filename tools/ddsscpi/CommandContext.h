// SPDX-License-Identifier: MIT
// What a command's handler works on: the command as parsed, the shared
// instrument, the connection's session and the reply being built; and the
// table entry that names a handler.
#pragma once

#include "scpi/Conversion.h"
#include "scpi/Parser.h"
#include "scpi/Reply.h"
#include "tools/ddsscpi/Instrument.h"
#include "tools/ddsscpi/Session.h"

#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// What a connection does after its command: go on, or hold the rest of
// its input until the run has ended (*WAI), then reply 1 (*OPC?).
enum class AfterCommand { GoOn, WaitForRun, WaitThenReplyOne };

struct CommandContext {
    const scpi::Command& Command;
    Instrument& Device;
    Session& Client;
    scpi::ResponseMessage& Response;
    // Replies wait in the connection's output (MAV).
    bool RepliesWaiting = false;
    AfterCommand After = AfterCommand::GoOn;

    // Main thread, as all below: queues the error on the session.
    void Fail(scpi::Error error) { Client.Fail(std::move(error)); }
    // Whether the command has `least` to `most` parameters; queues -109 or
    // -108 otherwise.
    bool Parameters(size_t least, size_t most);
    // A conversion's value, or nothing with its error queued.
    template <typename Value>
    std::optional<Value> Take(std::variant<Value, scpi::Error> converted)
    {
        if (scpi::Error* error = std::get_if<scpi::Error>(&converted)) {
            Fail(std::move(*error));
            return std::nullopt;
        }
        return std::get<Value>(std::move(converted));
    }
    // The command's only parameter as a whole number of `range`, or as
    // INFinite when `infiniteAllowed`; nothing with the error queued.
    std::optional<scpi::Count> WholeParameter(const scpi::WholeRange& range,
                                              bool infiniteAllowed = false);
    // The command's only parameter as one of `mnemonics`, in SCPI's
    // notation ("NORMal": NORM or NORMAL in any case): its index, or
    // nothing with the error queued.
    std::optional<size_t> ChoiceParameter(std::initializer_list<const char*> mnemonics);
    // False, with -221 queued, while a run goes: settings that it reads.
    bool Idle();
};

using CommandHandler = void (*)(CommandContext&);

struct CommandEntry {
    const char* Pattern; // in CommandTree's notation
    CommandHandler Run;
    // A setting of the shared instrument: refused with -203 while another
    // connection holds the lock.
    bool Protected = false;
};

// Each group's table, in its own file.
std::vector<CommandEntry> CommonCommands();
std::vector<CommandEntry> SystemCommands();
std::vector<CommandEntry> SourceCommands();
std::vector<CommandEntry> PatternCommands();
std::vector<CommandEntry> RunCommands();
std::vector<CommandEntry> MeasureCommands();
