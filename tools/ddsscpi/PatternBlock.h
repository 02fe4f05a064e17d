// SPDX-License-Identifier: MIT
// PATTern:DATA's block: 16-bit words, most significant byte first
// (FORMat:BORDer NORMal) or least significant first (SWAPped).
#pragma once

#include "pattern/RunTable.h"
#include "scpi/Error.h"

#include <optional>
#include <string_view>
#include <variant>

// Any thread, on a table no other thread uses: `table` made the block's
// words, or left as it was and why: -161 for an odd number of bytes, -223
// for more words than a table holds, -200 when out of memory. The table's
// own storage is written over when it holds the block's runs.
std::optional<scpi::Error> StoreBlock(RunTable& table, std::string_view bytes, bool swapped);

// Any thread: the table of the block's words, or StoreBlock's refusal.
std::variant<RunTable, scpi::Error> WordsOfBlock(std::string_view bytes, bool swapped);
