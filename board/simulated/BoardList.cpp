// SPDX-License-Identifier: MIT
#include "board/simulated/BoardList.h"

#include <cstdlib>

#include "board/simulated/Environment.h"

namespace simulated {
namespace {

// Builds the list of simulated boards from comma-separated index:name:id entries in an environment
// variable, or supplies one default board at index 0 when the variable is unset.
constexpr const char* BoardsVariable = "VELMAR_SIM_BOARDS";
constexpr uint32_t DefaultProductId = 0x1610;
constexpr const char* DefaultName = "Velmar DIO-16 (simulated)";

void AddEntry(std::string_view entry, BoardList& list)
{
    // Splitting at the outermost colons lets a name contain colons: "3:A:B:1610" gives index 3,
    // name "A:B" and id text "1610".
    const size_t first = entry.find(':');
    const size_t last = entry.rfind(':');
    if (first == std::string_view::npos || first == last) {
        return;
    }
    const auto index = ParseDigits(entry.substr(0, first), 10);
    const auto id = ParseDigits(entry.substr(last + 1), 16);
    // The mask has 32 bits, so an index above 31 would make the shift below undefined. A rejected
    // entry is dropped without affecting the others.
    if (!index || *index > 31 || !id) {
        return;
    }
    const std::string_view name = entry.substr(first + 1, last - first - 1);
    list.mask |= 1u << *index;
    // A repeated index overwrites the earlier board.
    list.boards[*index] = BoardInfo{*id, std::string(name.substr(0, MaxNameLength))};
}

} // namespace

BoardList ParseBoardList(std::string_view text)
{
    BoardList list;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        AddEntry(text.substr(0, comma), list);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return list;
}

BoardList CurrentBoards()
{
    // A variable that is set but empty adds no boards; only an unset one selects the default.
    if (const char* text = std::getenv(BoardsVariable)) {
        return ParseBoardList(text);
    }
    BoardList list;
    list.mask = 1;
    list.boards[0] = BoardInfo{DefaultProductId, DefaultName};
    return list;
}

} // namespace simulated
