// SPDX-License-Identifier: MIT
// Scheduling priority of the process and of the thread that feeds the board.
// Both only ever raise the priority, as far as the system permits; a refusal
// leaves the priority as it was and is not reported.
#pragma once

namespace platform {

// Lowers the nice value of every thread of the process (and, through
// inheritance, of threads created later) to the lowest value in -10..-1 that
// the system accepts.
void RaiseProcessPriority();

// Lowers the calling thread's nice value by two below where it stands, or by
// one if two is refused: above its siblings, but never real-time, so a busy
// thread cannot starve the machine.
void RaiseCurrentThreadPriority();

} // namespace platform
