// SPDX-License-Identifier: MIT
#include "board/simulated/FaultPlan.h"

#include "board/simulated/Environment.h"
#include "board/simulated/VelmarSimulation.h"

namespace simulated {
namespace {

// Reads the fault settings once into a FaultPlan, which then works out each frame's faults from
// its number and length alone. For changes nothing in the plan, so the caller has to do the
// counting of frames.
constexpr uint32_t DefaultStallMs = 1000;

FrameChoice ReadChoice(const char* frameVariable, const char* everyVariable)
{
    // Unset and invalid variables both become 0, which picks no frame because numbering starts at
    // 1.
    return FrameChoice{ReadUnsigned(frameVariable).value_or(0),
                       ReadUnsigned(everyVariable).value_or(0)};
}

} // namespace

FaultPlan FaultPlan::FromEnvironment()
{
    FaultPlan plan;
    plan.fail_ = ReadChoice("VELMAR_SIM_FAIL_FRAME", "VELMAR_SIM_FAIL_EVERY");
    plan.failStatus_ =
        ReadUnsigned("VELMAR_SIM_FAIL_STATUS").value_or(VELMAR_SIM_STATUS_INJECTED_FAILURE);
    plan.short_ = ReadChoice("VELMAR_SIM_SHORT_FRAME", "VELMAR_SIM_SHORT_EVERY");
    plan.shortBytes_ = ReadUnsigned("VELMAR_SIM_SHORT_BYTES");
    plan.stall_ = ReadChoice("VELMAR_SIM_STALL_FRAME", "VELMAR_SIM_STALL_EVERY");
    plan.stallMs_ = ReadUnsigned("VELMAR_SIM_STALL_MS").value_or(DefaultStallMs);
    return plan;
}

FrameFault FaultPlan::For(uint32_t number, uint32_t frameWords) const
{
    FrameFault fault;
    // A failure wins over a short count, but a stall is chosen separately and can join either:
    // with fail every 2 and stall every 3, frame 6 fails and stalls.
    if (fail_.Picks(number)) {
        fault.failStatus = failStatus_;
    } else if (short_.Picks(number)) {
        // Half a frame in bytes is as many bytes as the frame has words.
        fault.shortBytes = shortBytes_.value_or(frameWords);
    }
    if (stall_.Picks(number)) {
        fault.stallMs = stallMs_;
    }
    return fault;
}

} // namespace simulated
