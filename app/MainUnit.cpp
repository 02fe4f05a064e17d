/*
 * Defines run state shared by the whole program and returns it to its starting values in one call.
 * That call destroys the stream worker first, then the write and read workers, before clearing the
 * pattern.
 */
#include "app/MainUnit.h"

#include "stream/ReadThread.h"
#include "stream/StreamThread.h"
#include "stream/WriteThread.h"

int32_t DeviceIndex = 0;
PatternTable Pattern;
int64_t TimerFrequency = 0;
float RateScale = 0.0f;
bool FirstReport = false;
float SmoothedInterval = 0.0f;
std::unique_ptr<TWriteThread> WriteThread;
std::unique_ptr<TReadThread> ReadThread;
std::unique_ptr<TStreamThread> StreamThread;
TMainForm* MainForm = nullptr;

void ResetMainUnit()
{
    StreamThread.reset();
    WriteThread.reset();
    ReadThread.reset();
    DeviceIndex = 0;
    Pattern = PatternTable();
    TimerFrequency = 0;
    RateScale = 0.0f;
    FirstReport = false;
    SmoothedInterval = 0.0f;
    MainForm = nullptr;
}
