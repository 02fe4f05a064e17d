// SPDX-License-Identifier: MIT
#include "python/Boards.h"

#include "discovery/BoardList.h"
#include "python/Errors.h"

namespace py = pybind11;

namespace {

// The boards as (index, name, product id, list line) tuples, the name and
// the line as the window's device list shows them; the Python part makes
// them Board objects.
py::list DetectBoardTuples()
{
    std::vector<BoardInfo> found;
    {
        py::gil_scoped_release release;
        found = DetectBoards();
    }
    py::list boards;
    for (const BoardInfo& board : found)
        boards.append(py::make_tuple(board.Index, TextToPython(BoardNameText(board.Name)),
                                     board.ProductId, TextToPython(BoardItemText(board))));
    return boards;
}

} // namespace

void BindBoards(py::module_& module)
{
    module.def("_detect_boards", &DetectBoardTuples,
               "The thread that drives the boards: the boards the driver library reports,\n"
               "as (index, name, product_id, line) tuples by ascending index.");
}
