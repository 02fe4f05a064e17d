// SPDX-License-Identifier: MIT
// The window's read-outs without the window: the smoothing state, and the
// texts of the title and the four read-out labels that the frame reports
// make, collected until the window shows them. Plain C++; the window's
// thread owns it.
#pragma once

#include "run/ReportQueue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Texts taken from reports but not yet shown; an empty one leaves its
// label (or the title) as it is.
struct PendingReadouts {
    std::optional<std::string> Title, Throughput, SmoothedThroughput, Interval, SmoothedInterval;
};

// Turns frame reports into the smoothed read-out texts the window shows next.
class ReadoutModel {
public:
    // Owner's thread (all below). Start-up: the counter's ticks per second,
    // and the rate scale made from it once.
    void SetTimerFrequency(int64_t ticksPerSecond);
    // A run starts: the next report with an interval seeds the smoothing.
    void Restart() { FirstReport = true; }
    // One frame report: advances the smoothing and keeps what the texts are
    // made of. A later report replaces what an earlier one left for the same
    // text; one without it leaves it.
    void AddReport(const FrameReport& report);
    // The texts of the reports added since the last call, which are then
    // forgotten. Only the texts that are shown are made, once per batch
    // rather than once per report. decimalSeparator is the user's, in UTF-8.
    PendingReadouts TakeTexts(std::string_view decimalSeparator);

    int64_t TimerFrequency = 0;    // counter ticks per second, 0 until start-up set it
    float RateScale = 0.0f;        // FrameWords * TimerFrequency, rounded once to single
    bool FirstReport = false;      // the next report with an interval seeds the smoothing
    float SmoothedInterval = 0.0f; // smoothed frame interval in ticks

private:
    // What the pending texts are made of; absent: that text is not pending.
    std::optional<uint32_t> status_;        // the title (last status not 0)
    std::optional<uint32_t> ticks_;         // Throughput and Interval
    std::optional<float> smoothedInterval_; // SmoothedThroughput and SmoothedInterval
};
