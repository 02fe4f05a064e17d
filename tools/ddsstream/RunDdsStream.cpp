// SPDX-License-Identifier: MIT
#include "tools/ddsstream/RunDdsStream.h"

#include "discovery/BoardList.h"
#include "tools/ddsstream/ExitStatus.h"
#include "tools/ddsstream/RunAndReport.h"
#include "tools/ddsstream/StreamOptions.h"
#include "tools/patternfile/ToolLoad.h"
#include "tools/printable/Printable.h"

#include <algorithm>
#include <fstream>
#include <ostream>

namespace {

constexpr const char* NoBoard = "ddsstream: No board found.\n";

} // namespace

int ListBoards(std::ostream& out, std::ostream& err)
{
    const std::vector<BoardInfo> boards = DetectBoards();
    if (boards.empty()) {
        err << NoBoard;
        return ExitBoard;
    }
    for (const BoardInfo& board : boards)
        out << BoardItemText(board) << '\n';
    return ExitWhole;
}

int RunDdsStream(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                 std::string_view decimalSeparator)
{
    std::variant<StreamOptions, int> parsed = ParseStreamOptions(args, out, err);
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    RunRequest request;
    request.Options = std::move(std::get<StreamOptions>(parsed));
    request.DecimalSeparator = std::string(decimalSeparator);
    const StreamOptions& options = request.Options;
    if (options.List)
        return ListBoards(out, err);

    // The pattern before the boards, in the order the window takes them.
    const std::optional<LoadedPattern> loaded = LoadForTool(options.Pattern, "ddsstream", err);
    if (!loaded)
        return ExitPattern;
    if (loaded->Words.empty()) {
        err << "ddsstream: " << Printable(options.Pattern)
            << ": the pattern table is empty, so no run can start.\n";
        return ExitPattern;
    }
    request.Pattern = &loaded->Words;

    const std::vector<BoardInfo> boards = DetectBoards();
    if (boards.empty()) {
        err << NoBoard;
        return ExitBoard;
    }
    if (!options.Device) {
        request.Board = boards.back();
    } else {
        const auto found = std::find_if(boards.begin(), boards.end(), [&](const BoardInfo& b) {
            return b.Index == *options.Device;
        });
        if (found == boards.end()) {
            err << "ddsstream: no board at index " << *options.Device << ".\n";
            return ExitBoard;
        }
        request.Board = *found;
    }

    std::ofstream csv;
    if (options.CsvFile) {
        csv.open(*options.CsvFile, std::ios::binary | std::ios::trunc);
        if (!csv) {
            err << "ddsstream: cannot write " << Printable(*options.CsvFile) << ".\n";
            return ExitUsage;
        }
        request.Csv = &csv;
    }
    return RunAndReport(request, out, err);
}
