// SPDX-License-Identifier: MIT
// BOARd (the boards found, the one chosen) and [SOURce:]FREQuency (the
// output clock): the settings a run starts with, checked by the bounds
// every front end shares (runcontrol/RunSettings).
#include "runcontrol/RunSettings.h"
#include "tools/ddsscpi/CommandContext.h"

namespace {

void ListBoards(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    std::string reply;
    for (const BoardInfo& board : context.Device.DetectBoards())
        reply += (reply.empty() ? "" : ",") + scpi::QuotedString(BoardItemText(board));
    context.Response.Add(reply.empty() ? scpi::QuotedString("") : reply);
}

void SelectBoard(CommandContext& context)
{
    const SettingRange range = RangeOf(Setting::Device);
    const auto index = context.WholeParameter({range.Least, range.Most, range.Least});
    if (index && context.Idle())
        context.Device.SelectedBoard = uint32_t(index->Value);
}

// The board a run takes: the one selected, else the last found; -1 for none.
void SelectedBoard(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    const std::optional<BoardInfo> board = context.Device.CurrentBoard();
    context.Response.Add(scpi::Nr1(board ? int64_t(board->Index) : -1));
}

void SetFrequency(CommandContext& context)
{
    // 0 is the external clock, which FREQuency:SOURce chooses.
    const SettingRange range = RangeOf(Setting::ClockKhz);
    if (!context.Parameters(1, 1))
        return;
    const auto khz = context.Take(
        scpi::FrequencyKHz(context.Command.Parameters[0], {1, range.Most, DefaultClockKhz}));
    if (khz && context.Idle())
        context.Device.FrequencyKhz = uint32_t(*khz);
}

void Frequency(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr3(double(context.Device.FrequencyKhz) * 1000.0));
}

void SetClockSource(CommandContext& context)
{
    const auto source = context.ChoiceParameter({"INTernal", "EXTernal"});
    if (source && context.Idle())
        context.Device.ExternalClock = *source == 1;
}

void ClockSource(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(context.Device.ExternalClock ? "EXT" : "INT");
}

} // namespace

std::vector<CommandEntry> SourceCommands()
{
    return {
        {"BOARd:LIST?", ListBoards},
        {"BOARd[:SELect]", SelectBoard, true},
        {"BOARd[:SELect]?", SelectedBoard},
        {"[SOURce:]FREQuency:SOURce", SetClockSource, true},
        {"[SOURce:]FREQuency:SOURce?", ClockSource},
        {"[SOURce:]FREQuency", SetFrequency, true},
        {"[SOURce:]FREQuency?", Frequency},
    };
}
