// SPDX-License-Identifier: MIT
#pragma once

#include "stream/FrameConstants.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Smoothing state of the rate read-outs. Start sets FirstReport; the next
// report that carries an interval seeds SmoothedInterval (in ticks) and
// clears it.
struct ReadoutSmoothing {
    bool FirstReport = false;
    float SmoothedInterval = 0.0f;
};

// What one report changes; nullopt leaves that text as it is.
struct ReportTexts {
    std::optional<std::string> Title;              // the frame status, when not 0
    std::string Throughput;                        // throughput of this frame
    std::string Interval;                          // interval of this frame
    std::optional<std::string> SmoothedThroughput; // smoothed throughput
    std::optional<std::string> SmoothedInterval;   // smoothed interval
};

// The steps of one report, for a caller that advances the smoothing for
// every report but makes the texts only of the last one it shows. Any thread.
//
// The ticks a report's Interval counts as: 0 counts as one tick, so that no
// rate divides by zero.
uint32_t ReadoutTicks(uint32_t Interval);
// Advances the smoothing by an interval of Ticks (from ReadoutTicks). False,
// and the state unchanged, for IntervalTooLong.
bool AdvanceSmoothing(uint32_t Ticks, ReadoutSmoothing& state);
// Throughput: the throughput of a frame of Ticks.
std::string ThroughputText(float RateScale, uint32_t Ticks);
// Interval: the interval of a frame of Ticks, or that it was too long.
std::string IntervalText(uint32_t Ticks, int64_t TimerFrequency, std::string_view DecimalSeparator);
// SmoothedThroughput and SmoothedInterval: the same two of the smoothed interval.
std::string SmoothedThroughputText(float RateScale, float SmoothedInterval);
std::string SmoothedIntervalText(float SmoothedInterval, int64_t TimerFrequency,
                                 std::string_view DecimalSeparator);

// Turns one frame report into the read-out texts and advances the smoothing.
// Interval is the frame interval in ticks (IntervalTooLong when it
// overflowed), Status the frame status. RateScale comes from ComputeRateScale, and
// DecimalSeparator (UTF-8) from DecimalSymbol. An Interval of 0 counts as one
// tick and a TimerFrequency below 1 as 1, so that neither divides by zero.
// Any thread may call it; each thread keeps the texts it made for reuse.
ReportTexts MakeReadoutTexts(uint32_t Interval, uint32_t Status, int64_t TimerFrequency,
                             float RateScale, std::string_view DecimalSeparator,
                             ReadoutSmoothing& state);
