// SPDX-License-Identifier: MIT
#include "runcontrol/RunSetup.h"

#include "report/runreport/BoardHeader.h"

#include <algorithm>

// Builds a run's header from its setup and picks the board for that setup; neither function
// touches a board or keeps state.
RunHeader RunHeaderOf(const RunSetup& setup)
{
    RunHeader header = setup.Board ? BoardHeader(*setup.Board) : RunHeader();
    header.ClockKhz = setup.ClockKhz;
    header.PatternFile = setup.PatternFile;
    if (setup.Input) {
        const std::optional<uint64_t> words = setup.Input->PatternWords();
        // An input without pattern words is one played once; its header then carries 0 words.
        header.Play = !words;
        header.PatternWords = words.value_or(0);
        header.InputBytes = setup.Input->InputBytes();
    }
    header.PeriodTicks = setup.PeriodTicks;
    return header;
}

void ChooseBoard(RunSetup& setup, const std::vector<BoardInfo>& boards,
                 std::optional<uint32_t> device)
{
    // Clears an earlier choice, so that a failed search cannot leave the old board in place.
    setup.Board.reset();
    // With no boards at all the index is dropped, and CheckBoard then says that no board was found
    // instead of naming the index.
    setup.RequestedDevice = boards.empty() ? std::nullopt : device;
    if (!device) {
        if (!boards.empty())
            setup.Board = boards.back();
        return;
    }
    const auto found = std::find_if(boards.begin(), boards.end(),
                                    [&](const BoardInfo& board) { return board.Index == *device; });
    if (found != boards.end())
        setup.Board = *found;
}
