// SPDX-License-Identifier: MIT
// The boards the driver library reports, and the one line each gets: in
// the window's device list and in `ddsstream --list` alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BoardInfo {
    uint32_t Index = 0; // the driver index, 0 to 31
    uint32_t ProductId = 0;
    // The name's bytes as QueryDeviceInfo wrote them: as many as it
    // reported, at most the 256 of the buffer.
    std::string Name;
};

// The thread that talks to the driver (the main thread): GetDevices, then
// QueryDeviceInfo for each board in its mask by ascending index; the last
// one is the board a run takes by default.
std::vector<BoardInfo> DetectBoards();

// Any thread: a board's name as the device list shows it, in valid UTF-8:
// it ends at its first NUL byte; bytes that do not decode as UTF-8 (each
// one), control characters, line and paragraph separators and the
// bidirectional embeddings, overrides and isolates show as U+FFFD, so the
// name stays one plain line that cannot reorder it.
std::string BoardNameText(const std::string& name);

// Any thread: "index: name[PRODUCTID]" in UTF-8, the name as BoardNameText
// shows it, the id in upper-case hexadecimal of at least four digits.
std::string BoardItemText(const BoardInfo& board);
