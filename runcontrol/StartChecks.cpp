// SPDX-License-Identifier: MIT
#include "runcontrol/StartChecks.h"

#include "text/Printable.h"

#include <cctype>

namespace {

// Decides whether a run may start and words each refusal for the front end. Every check returns
// nothing when it passes and a StartRefusal otherwise. CheckBoard and CheckPattern only read the
// setup, while TakeBoardLock also acquires the lock and uses the board without testing for it, so
// CheckBoard must have passed first.
const char* const CannotStart = "Cannot Start";

StartRefusal Refusal(StartCheck check, Wording wording, std::string message)
{
    return {check, wording == Wording::Window ? CannotStart : "", std::move(message)};
}

} // namespace

std::optional<StartRefusal> CheckBoard(const RunSetup& setup, Wording wording)
{
    if (setup.Board)
        return std::nullopt;
    if (wording == Wording::Window)
        return StartRefusal{StartCheck::NoBoard, "No Selection",
                            "Please select a board(on the left) first."};
    // ChooseBoard keeps the index only when other boards were found, so this text means that one
    // index is missing.
    if (setup.RequestedDevice)
        return Refusal(StartCheck::NoBoard, wording,
                       "no board at index " + std::to_string(*setup.RequestedDevice) + ".");
    return Refusal(StartCheck::NoBoard, wording, "No board found.");
}

std::optional<StartRefusal> CheckPattern(const RunSetup& setup, Wording wording)
{
    // A missing input counts as 0 words, so that an empty value can only mean an input played
    // once.
    const std::optional<uint64_t> words =
        setup.Input ? setup.Input->PatternWords() : std::optional<uint64_t>(0);
    // An input played once always can.
    if (setup.Input && !words)
        return std::nullopt;
    const std::string file = Printable(setup.PatternFile);
    // Comes before the count: a missing input also has 0 words and would otherwise be reported as
    // an empty table.
    if (!setup.PatternLoaded || !setup.Input)
        return Refusal(
            StartCheck::PatternNotLoaded, wording,
            wording == Wording::Window
                ? "Start-up did not complete: the pattern file DDS.txt could not be loaded. "
                  "Correct DDS.txt in the working folder and start the program again."
                : file + ": the pattern file could not be loaded, so no run can start.");
    if (*words == 0)
        return Refusal(StartCheck::PatternEmpty, wording,
                       wording == Wording::Window
                           ? "The pattern table is empty: DDS.txt holds no words. "
                             "Put at least one word into DDS.txt and start the program again."
                           : file + ": the pattern table is empty, so no run can start.");
    return std::nullopt;
}

std::optional<StartRefusal> TakeBoardLock(const RunSetup& setup, Wording wording,
                                          std::optional<BoardLock>& lock)
{
    try {
        // Take runs before emplace replaces anything, so when it throws, `lock` still holds what
        // it held. Only BoardInUse becomes a refusal; other exceptions reach the caller.
        lock.emplace(BoardLock::Take(int32_t(setup.Board->Index)));
    } catch (const BoardInUse& inUse) {
        std::string message = inUse.what();
        // The window starts a box's sentence with a capital.
        if (wording == Wording::Window && !message.empty())
            message[0] = char(std::toupper(static_cast<unsigned char>(message[0])));
        return Refusal(StartCheck::BoardInUse, wording, message + ".");
    }
    return std::nullopt;
}
