// SPDX-License-Identifier: MIT
// The common commands of IEEE 488.2 (§10).
#include "tools/ddsscpi/CommandContext.h"

#include <cstdio>

#ifndef DDSSCPI_VERSION
// Answers the starred commands, with registers taken from the client's own session and the run and
// boards from the shared device. Each handler checks its parameters first and returns without
// effect when that fails. Queries add to the message's response. A command that has to wait for a
// run does not block: it sets context.After, on which the connection holds back the rest of its
// input.
#define DDSSCPI_VERSION "unknown"
#endif

namespace {

// A field of *IDN?'s reply: the separators of its fields and of replies
// made blanks (the name is already one plain line, BoardNameText).
std::string IdentityField(std::string text)
{
    // Keeps the reply at four fields: a name such as A,B;C becomes A B C.
    for (char& c : text)
        if (c == ',' || c == ';' || c == '"' || c == '\'')
            c = ' ';
    return text;
}

void Identify(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    std::string model = "no board";
    std::string serial = "0";
    if (const std::optional<BoardInfo> board = context.Device.CurrentBoard()) {
        model = IdentityField(BoardNameText(board->Name));
        char id[32];
        // Index 0 with product id 0x1A gives 0-001A; without a board the serial stays 0.
        std::snprintf(id, sizeof id, "%u-%04X", unsigned(board->Index), unsigned(board->ProductId));
        serial = id;
    }
    context.Response.Add("ddsgen," + model + "," + serial + "," DDSSCPI_VERSION);
}

void Reset(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    // Only this connection's byte order goes back; it does so even if the device's reset then
    // reports an error.
    context.Client.SwappedBytes = false;
    if (std::optional<scpi::Error> error = context.Device.Reset())
        context.Fail(std::move(*error));
}

void Clear(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Client.Clear();
}

// The range fits uint8_t, so the casts of checked values below lose no bits.
constexpr scpi::WholeRange Byte{0, 255, 0};

void SetEventEnable(CommandContext& context)
{
    if (const auto value = context.WholeParameter(Byte))
        context.Client.EventStatusEnable = uint8_t(value->Value);
}

void EventEnable(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(context.Client.EventStatusEnable));
}

void EventStatus(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    // Reading the register clears it (§11.5.1.2).
    context.Response.Add(scpi::Nr1(context.Client.EventStatus));
    context.Client.EventStatus = 0;
}

// Whether a run that ends by itself goes on: what *OPC and *WAI wait for.
bool FiniteRunGoing(const CommandContext& context)
{
    // Any state but Idle counts, so a finite run that is still stopping still counts as going.
    return context.Device.State() != RunState::Idle && context.Device.Finite();
}

void OperationComplete(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    // The bit comes once the run has ended; the connection goes on.
    if (FiniteRunGoing(context))
        context.Client.OperationCompletePending = true;
    else
        context.Client.EventStatus |= OperationCompleteBit;
}

void OperationCompleteQuery(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    // No reply is added yet: Connection::RunEnded adds the 1 to the same response, ahead of the
    // replies of later commands.
    if (FiniteRunGoing(context))
        context.After = AfterCommand::WaitThenReplyOne;
    else
        context.Response.Add("1");
}

void SetServiceEnable(CommandContext& context)
{
    // The service request bit is dropped rather than refused: *SRE 255 succeeds, and *SRE? then
    // reports the value without that bit.
    if (const auto value = context.WholeParameter(Byte))
        context.Client.ServiceRequestEnable = uint8_t(value->Value & ~ServiceRequestBit);
}

void ServiceEnable(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(context.Client.ServiceRequestEnable));
}

void StatusByte(CommandContext& context)
{
    // Replies of this very message count too: in *ESE?;*STB? the second query already sees the
    // first one's reply waiting.
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(
            context.Client.StatusByte(context.RepliesWaiting || !context.Response.Empty())));
}

// The self-test: 0 when the driver finds a board to run on.
void SelfTest(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    // During a run this keeps the list found before, so the test then answers from that list.
    context.Device.DetectBoards();
    context.Response.Add(context.Device.CurrentBoard() ? "0" : "1");
}

void Wait(CommandContext& context)
{
    if (context.Parameters(0, 0) && FiniteRunGoing(context))
        context.After = AfterCommand::WaitForRun;
}

} // namespace

std::vector<CommandEntry> CommonCommands()
{
    return {
        {"*IDN?", Identify},
        {"*RST", Reset, true},
        {"*CLS", Clear},
        {"*ESE", SetEventEnable},
        {"*ESE?", EventEnable},
        {"*ESR?", EventStatus},
        {"*OPC", OperationComplete},
        {"*OPC?", OperationCompleteQuery},
        {"*SRE", SetServiceEnable},
        {"*SRE?", ServiceEnable},
        {"*STB?", StatusByte},
        {"*TST?", SelfTest},
        {"*WAI", Wait},
    };
}
