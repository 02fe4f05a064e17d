#include "discovery/BoardList.h"

#include "board/Velmar.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr uint32_t NameBufferSize = 256;

} // namespace

std::vector<BoardInfo> DetectBoards()
{
    std::vector<BoardInfo> boards;
    uint32_t mask = GetDevices();
    for (uint32_t index = 0; mask != 0; mask >>= 1, ++index) {
        if ((mask & 1u) == 0)
            continue;
        std::array<char, NameBufferSize> name{};
        uint32_t nameSize = NameBufferSize;
        uint32_t productId = 0;
        QueryDeviceInfo(index, &productId, &nameSize, name.data(), nullptr, nullptr);
        // A library that reports more than it was given still only filled the buffer.
        nameSize = std::min(nameSize, NameBufferSize);
        boards.push_back({index, productId, std::string(name.data(), nameSize)});
    }
    return boards;
}

std::string BoardItemText(const BoardInfo& board)
{
    char productId[16];
    std::snprintf(productId, sizeof productId, "%04X", unsigned{board.ProductId});
    return std::to_string(board.Index) + ": " + board.Name + "[" + productId + "]";
}
