// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "text/Printable.h"

#include "platform/DescriptorOutput.h"

#include <array>
#include <functional>
#include <ostream>

#ifndef DDSPATTERN_VERSION
// Must be a string literal: --version joins it to its neighbours at compile time.
#define DDSPATTERN_VERSION "unknown"
#endif

namespace {

// A build without Qt's Gui has no preview, which draws with it.
#ifdef DDSPATTERN_PREVIEW
constexpr size_t kCommands = 7;
#else
// Must equal the number of entries in AllCommands, as must the 7 above. A wrong count does not
// compile: too many entries overflow the array, and a missing one has no default, since a
// reference_wrapper cannot be empty.
constexpr size_t kCommands = 6;
#endif

// Holds references because the commands are statics inside their own functions. The order here is
// the order in which the overview lists them.
const std::array<std::reference_wrapper<const Command>, kCommands>& AllCommands()
{
    static const std::array<std::reference_wrapper<const Command>, kCommands> commands{
        CheckCommand(),   MakeCommand(),   ExpandCommand(),
#ifdef DDSPATTERN_PREVIEW
        PreviewCommand(),
#endif
        ComposeCommand(), ImportCommand(), ExportCommand()};
    return commands;
}

const Command* CommandNamed(std::string_view name)
{
    // The loop variable binds to the command itself through the wrapper's conversion, not to a
    // copy, so the address returned stays valid after the loop.
    for (const Command& command : AllCommands())
        if (command.Name == name)
            return &command;
    return nullptr;
}

void WriteOverview(std::ostream& out)
{
    out << "Usage: ddspattern COMMAND [ARGUMENT]...\n"
#ifdef DDSPATTERN_PREVIEW
           "Makes, checks, expands, previews, composes, imports and exports pattern files\n"
#else
           "Makes, checks, expands, composes, imports and exports pattern files\n"
#endif
           "(DDS.txt) for ddsgen.\n"
           "\n"
           "Commands:\n";
    for (const Command& command : AllCommands())
        out << "  " << command.Synopsis << "\n      " << command.Summary << '\n';
    out << "\n"
           "Options: --name VALUE or --name=VALUE (after '=' the value is whatever\n"
           "follows, the empty text too), -o VALUE or -oVALUE, flags without a value\n"
           "(-q -J or -qJ); '--' ends the options and '-' is an operand. Operands\n"
           "are taken as they are, in any order with the options.\n"
           "\n"
           "'ddspattern COMMAND --help' describes a command.\n"
           "Exit status: 0 done, 1 the file did not load or the output could not be\n"
           "written, 2 a command line that cannot be run.\n";
}

int Usage(std::ostream& err, const std::string& message, std::string_view command)
{
    // With an empty command the hint reads 'ddspattern --help', with "make" it reads 'ddspattern
    // make --help'. The message may quote what the user typed, so it goes through Printable.
    err << "ddspattern: " << Printable(message) << "\nTry 'ddspattern " << command
        << (command.empty() ? "" : " ") << "--help' for more information.\n";
    return kExitUsage;
}

int RunCommand(const Command& command, std::span<const std::string> args, std::ostream& out,
               std::ostream& err)
{
    // Parsing and running share one try, so a UsageError from either ends in the same message and
    // status. Other exceptions pass on to the caller.
    try {
        // Works on a copy, because the command is shared and const; this is how --help and -h
        // reach each command without being in its own list.
        std::vector<OptionSpec> options = command.Options;
        options.push_back({"--help", false, "-h"});
        const Arguments arguments(args, options);
        // Answered before Run, where the operands are checked, so 'make --help' works without a
        // KIND.
        if (arguments.Has("--help")) {
            out << "Usage: ddspattern " << command.Synopsis << '\n'
                << command.Summary << "\n\n"
                << command.Details;
            return kExitDone;
        }
        return command.Run(arguments, out, err);
    } catch (const UsageError& error) {
        return Usage(err, error.what(), command.Name);
    }
}

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    // The arguments come without the program's name, so a bare call gives an empty span, on which
    // front() would be undefined.
    if (args.empty())
        return Usage(err, "missing command", "");
    const std::string& first = args.front();
    // Recognised here in first place only; after a command's name, --help belongs to that command.
    if (first == "--help" || first == "-h") {
        WriteOverview(out);
        return kExitDone;
    }
    if (first == "--version") {
        out << "ddspattern " DDSPATTERN_VERSION "\n";
        return kExitDone;
    }
    const Command* command = CommandNamed(first);
    if (command == nullptr)
        return Usage(err, "unknown command '" + first + "'", "");
    return RunCommand(*command, args.subspan(1), out, err);
}

} // namespace

int RunDdsPattern(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    // Help and version text return through here as well, so their output is checked too. A failed
    // flush replaces the status, even that of a usage error.
    const int status = RunCommandLine(args, out, err);
    // Output that did not reach its file is a failure, whatever the command.
    if (const int error = platform::FlushError(out); error != 0) {
        err << "ddspattern: cannot write the output: " << platform::ErrorText(error) << '\n';
        return kExitFailed;
    }
    return status;
}
