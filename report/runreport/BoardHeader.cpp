// SPDX-License-Identifier: MIT
#include "report/runreport/BoardHeader.h"

// Fills a default-constructed RunHeader from a detected board, with BoardItemText and
// BoardNameText making its two texts.
RunHeader BoardHeader(const BoardInfo& board)
{
    RunHeader header;
    header.Device = board.Index;
    header.BoardText = BoardItemText(board);
    header.Name = BoardNameText(board.Name);
    header.ProductId = board.ProductId;
    return header;
}
