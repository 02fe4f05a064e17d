// SPDX-License-Identifier: MIT
// PATTern:COMPose's string, read as the arguments of `ddspattern compose`:
// split into words without a shell (blanks separate; '...' keeps its bytes
// as they are, "..." too but for \" and \\), then composed into a table by
// the generators ddspattern uses (generate/ComposedPort). A payload read
// from a file (file=, sound=) is refused: a client names no file of the
// server's.
#pragma once

#include "pattern/RunTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Any thread: the words, or why the text cannot be split (a quote left open).
std::variant<std::vector<std::string>, std::string> SplitArguments(std::string_view text);

// Any thread: the table that `ddspattern compose ARGUMENTS` writes, with
// `defaultRateKhz` for --rate when the arguments give none; or the message
// ddspattern would give, in plain words.
std::variant<RunTable, std::string> ComposeTable(const std::vector<std::string>& arguments,
                                                 std::optional<uint64_t> defaultRateKhz);
