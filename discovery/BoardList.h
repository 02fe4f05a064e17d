// The boards the driver library reports, and the line each gets in the
// window's device list and in `ddsstream --list`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BoardInfo {
    uint32_t Index = 0; // the driver index, 0 to 31
    uint32_t ProductId = 0;
    // The name's bytes (Latin-1) as QueryDeviceInfo wrote them: as many as
    // it reported, at most the 256 of the buffer.
    std::string Name;
};

// The thread that talks to the driver (the main thread): GetDevices, then
// QueryDeviceInfo for each board in its mask by ascending index; the last
// one is the board a run takes by default.
std::vector<BoardInfo> DetectBoards();

// Any thread: "index: name[PRODUCTID]", the id in upper-case hexadecimal of
// at least four digits; the name's bytes unchanged.
std::string BoardItemText(const BoardInfo& board);
