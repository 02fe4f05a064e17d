// SPDX-License-Identifier: MIT
// PATTern:DATA's block: 16-bit words, most significant byte first
// (FORMat:BORDer NORMal) or least significant first (SWAPped).
#pragma once

#include "pattern/RunTable.h"
#include "scpi/Error.h"

#include <string_view>
#include <variant>

// Any thread: the table of the block's words; -161 for an odd number of
// bytes, -223 for more words than a table holds.
std::variant<RunTable, scpi::Error> WordsOfBlock(std::string_view bytes, bool swapped);
