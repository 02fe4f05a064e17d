// SPDX-License-Identifier: MIT
// PATTern: the table a run plays, uploaded as words (DATA), as a pattern
// file's text (TEXT) or composed (COMPose). Each builds a new table aside
// and takes it only whole, but DATA, which writes over the table's own
// storage where it fits once nothing can refuse the block: a refusal
// leaves the pattern as it was.
#include "pattern/LoadForTool.h"
#include "pattern/LoadPattern.h"
#include "scpi/Parameter.h"
#include "tools/ddsscpi/CommandContext.h"
#include "tools/ddsscpi/ComposeArguments.h"
#include "tools/ddsscpi/DeviceErrors.h"
#include "tools/ddsscpi/PatternBlock.h"

#include <optional>
#include <string_view>

namespace {

// A block's or a string's bytes; nothing with -104 queued for another kind.
std::optional<std::string_view> BytesParameter(CommandContext& context, bool blockAllowed,
                                               bool stringAllowed)
{
    if (!context.Parameters(1, 1))
        return std::nullopt;
    const scpi::Parameter& parameter = context.Command.Parameters[0];
    if (const auto* block = std::get_if<scpi::BlockData>(&parameter); block && blockAllowed)
        return block->Bytes.View();
    if (const auto* text = std::get_if<scpi::StringData>(&parameter); text && stringAllowed)
        return text->Text;
    context.Fail(scpi::StandardError(scpi::DataTypeError, blockAllowed && stringAllowed
                                                              ? "a block or a string"
                                                          : blockAllowed ? "a block"
                                                                         : "a string"));
    return std::nullopt;
}

void Store(CommandContext& context, RunTable table, std::string name)
{
    if (std::optional<scpi::Error> error = context.Device.SetPattern(std::move(table), name))
        context.Fail(std::move(*error));
}

void Data(CommandContext& context)
{
    const std::optional<std::string_view> bytes = BytesParameter(context, true, false);
    if (!bytes || !context.Idle())
        return;
    const bool swapped = context.Client.SwappedBytes;
    if (std::optional<scpi::Error> error = context.Device.RewritePattern(
            [&](RunTable& table) { return StoreBlock(table, *bytes, swapped); }, "PATTern:DATA"))
        context.Fail(std::move(*error));
}

void Text(CommandContext& context)
{
    const std::optional<std::string_view> bytes = BytesParameter(context, true, true);
    if (!bytes || !context.Idle())
        return;
    RunTable table;
    try {
        LoadPatternText(*bytes, table);
    } catch (const PatternError& error) {
        return context.Fail(scpi::DeviceError(PatternNotLoadedError, LoadFailureText(error)));
    }
    Store(context, std::move(table), "PATTern:TEXT");
}

void Compose(CommandContext& context)
{
    const std::optional<std::string_view> text = BytesParameter(context, false, true);
    if (!text || !context.Idle())
        return;
    auto split = SplitArguments(*text);
    if (const auto* why = std::get_if<std::string>(&split))
        return context.Fail(scpi::DeviceError(ComposeError, *why));
    // The pattern is placed in time for the clock it will be streamed at.
    const Instrument& device = context.Device;
    const std::optional<uint64_t> rate =
        device.ExternalClock ? std::nullopt : std::optional<uint64_t>(device.FrequencyKhz);
    auto composed = ComposeTable(std::get<std::vector<std::string>>(split), rate);
    if (const auto* why = std::get_if<std::string>(&composed))
        return context.Fail(scpi::DeviceError(ComposeError, *why));
    Store(context, std::move(std::get<RunTable>(composed)), "PATTern:COMPose");
}

void Words(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(int64_t(context.Device.Pattern().size())));
}

void Runs(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(int64_t(context.Device.Pattern().Runs().size())));
}

} // namespace

std::vector<CommandEntry> PatternCommands()
{
    return {
        {"PATTern:DATA", Data, true},
        {"PATTern:TEXT", Text, true},
        {"PATTern:COMPose", Compose, true},
        {"PATTern:WORDs?", Words},
        {"PATTern:RUNS?", Runs},
    };
}
