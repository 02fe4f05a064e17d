// SPDX-License-Identifier: MIT
// SYSTem (the error queue, the version, the lock), STATus:OPERation and
// FORMat: what each connection has of its own, and the lock it may take.
#include "tools/ddsscpi/CommandContext.h"

namespace {

// Handlers for the commands that read and set a connection's own state, plus the lock.
// SystemCommands maps each command header to its handler; a handler checks its parameters first
// and does nothing more when they are refused. Most work on context.Client, the connection's
// Session, while the lock's owner and the operation condition come from context.Device, which
// every connection shares.
void NextError(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(context.Client.Errors().PopReply());
}

void ErrorCount(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(int64_t(context.Client.Errors().Count())));
}

void Version(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add("1999.0");
}

// 1 when this connection holds the lock now (it was free, or its own).
void RequestLock(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    std::optional<uint64_t>& owner = context.Device.LockOwner;
    // A free lock is taken by the asking connection. Asking again while holding it answers 1 and
    // changes nothing; another's lock stays as it is and gives 0.
    if (!owner)
        owner = context.Client.Id();
    context.Response.Add(*owner == context.Client.Id() ? "1" : "0");
}

void ReleaseLock(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    std::optional<uint64_t>& owner = context.Device.LockOwner;
    // An empty owner equals no id, so releasing a free lock fails just as releasing another
    // connection's does.
    if (owner == context.Client.Id())
        owner.reset();
    else
        context.Fail(scpi::StandardError(scpi::ExecutionError, "this connection holds no lock"));
}

void OperationEvent(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    context.Response.Add(scpi::Nr1(context.Client.OperationEvent));
    // Reading empties the register, so a second query gives 0 until another bit comes on. A query
    // refused for its parameters leaves the latched bits alone.
    context.Client.OperationEvent = 0;
}

void OperationCondition(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(context.Device.OperationCondition()));
}

void SetOperationEnable(CommandContext& context)
{
    // Bit 15 is dropped, so 65535 is stored, and read back, as 32767.
    if (const auto value = context.WholeParameter({0, 65535, 0}))
        context.Client.OperationEnable = uint16_t(value->Value & 0x7FFF);
}

void OperationEnable(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(scpi::Nr1(context.Client.OperationEnable));
}

// Resets the enable mask alone; the latched events and the error queue stay.
void StatusPreset(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Client.OperationEnable = 0;
}

void SetByteOrder(CommandContext& context)
{
    if (const std::optional<size_t> order = context.ChoiceParameter({"NORMal", "SWAPped"}))
        context.Client.SwappedBytes = *order == 1;
}

void ByteOrder(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(context.Client.SwappedBytes ? "SWAP" : "NORM");
}

} // namespace

std::vector<CommandEntry> SystemCommands()
{
    // Brackets mark a keyword that may be left out, and a query has its own entry, apart from the
    // command that sets the same value.
    return {
        {"SYSTem:ERRor[:NEXT]?", NextError},
        {"SYSTem:ERRor:COUNt?", ErrorCount},
        {"SYSTem:VERSion?", Version},
        {"SYSTem:LOCK:REQuest?", RequestLock},
        {"SYSTem:LOCK:RELease", ReleaseLock},
        {"STATus:OPERation[:EVENt]?", OperationEvent},
        {"STATus:OPERation:CONDition?", OperationCondition},
        {"STATus:OPERation:ENABle", SetOperationEnable},
        {"STATus:OPERation:ENABle?", OperationEnable},
        {"STATus:PRESet", StatusPreset},
        {"FORMat:BORDer", SetByteOrder},
        {"FORMat:BORDer?", ByteOrder},
    };
}
