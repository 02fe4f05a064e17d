// SPDX-License-Identifier: MIT
// Which simulated boards are present, under which driver index, name and
// product id: VELMAR_SIM_BOARDS, or one default board at index 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace simulated {

// The driver interface reports names of at most this many characters.
inline constexpr size_t MaxNameLength = 256;

struct BoardInfo {
    uint32_t productId = 0;
    std::string name;
};

struct BoardList {
    uint32_t mask = 0;                // bit n: a board with driver index n
    std::array<BoardInfo, 32> boards; // meaningful where the mask has a bit

    bool Has(uint32_t index) const { return index < 32 && (mask >> index & 1u) != 0; }
};

// Comma-separated entries "index:name:hexid". The name runs from the first
// to the last colon of the entry, so it may hold colons itself; it is cut to
// MaxNameLength. Entries that do not parse (index not decimal or above 31, id
// not hexadecimal or above 32 bits, fewer than two colons) are skipped; a later entry for the same
// index replaces an earlier one. An empty text gives no boards.
BoardList ParseBoardList(std::string_view text);

// The boards that VELMAR_SIM_BOARDS describes now, or the default board when
// the variable is unset.
BoardList CurrentBoards();

} // namespace simulated
