// Process-wide state of the program. Each value is written either before the
// worker threads exist or only on the main thread while the controls that
// could change it are disabled, so none needs a lock.
#pragma once

#include <cstdint>
#include <memory>

#include "pattern/Pattern.h"

class TMainForm;
class TWriteThread;
class TReadThread;
class TStreamThread;

extern int32_t DeviceIndex;    // selected board's driver index, -1 for none
extern PatternTable Pattern;   // words every run sends, cyclically
extern int64_t TimerFrequency; // counter ticks per second, 0 until start-up read it
extern float RateScale;        // FrameWords * TimerFrequency, rounded once to single
extern bool FirstReport;       // the next report with an interval seeds the smoothing
extern float SmoothedInterval; // smoothed frame interval in ticks

// The current run's workers; empty while idle.
extern std::unique_ptr<TWriteThread> WriteThread;
extern std::unique_ptr<TReadThread> ReadThread;
extern std::unique_ptr<TStreamThread> StreamThread;

extern TMainForm* MainForm;

// Puts every value back to what a fresh process starts with. The program
// never needs it; tests that create several windows in one process do.
void ResetMainUnit();
