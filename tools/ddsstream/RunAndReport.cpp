#include "tools/ddsstream/RunAndReport.h"

#include "tools/ddsstream/ExitStatus.h"
#include "tools/patternfile/ToolLoad.h"

#include <ostream>

RunHeader HeaderOf(const RunRequest& request)
{
    RunHeader header;
    header.Device = request.Board.Index;
    header.BoardText = Latin1ToUtf8(BoardItemText(request.Board));
    header.Name = Latin1ToUtf8(request.Board.Name);
    header.ProductId = request.Board.ProductId;
    header.ClockKhz = request.Options.ClockKhz;
    header.PatternFile = request.Options.Pattern;
    header.PatternWords = request.Pattern->size();
    header.PeriodTicks = request.Options.PeriodTicks;
    return header;
}

int RunAndReport(const RunRequest&, std::ostream&, std::ostream& err)
{
    // The run engine that drives the board without the window is not part
    // of this build yet.
    err << "ddsstream: running a board is not available in this build yet.\n";
    return ExitFrames;
}
