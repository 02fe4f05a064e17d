#include "stream/StreamThread.h"

#include "board/Velmar.h"
#include "platform/PerformanceCounter.h"
#include "platform/Priority.h"
#include "stream/FrameConstants.h"

TStreamThread::TStreamThread(int32_t DeviceIndex, TWriteThread& WriteThread,
                             TReadThread& ReadThread, platform::MessageQueue& MainWindow)
    : DeviceIndex(DeviceIndex), WriteThread(WriteThread), ReadThread(ReadThread),
      MainWindow(MainWindow)
{
}

TStreamThread::~TStreamThread()
{
    TerminateAndWait();
}

void TStreamThread::Execute()
{
    platform::RaiseCurrentThreadPriority();
    // Kept unsigned so the sum wraps like a 32-bit register; compared signed.
    uint32_t total = 0;
    int64_t LastCount = platform::QueryPerformanceCounter();
    do {
        // Each interval starts where the previous one ended, so the wait for
        // a filled buffer and the bookkeeping count towards the frame.
        const int64_t StartCount = LastCount;
        uint16_t* buffer = WriteThread.Take();
        uint32_t bytes = 0;
        const uint32_t result = DIO_StreamFrame(uint32_t(DeviceIndex), FrameWords, buffer, &bytes);
        LastCount = platform::QueryPerformanceCounter();
        const uint32_t interval = FrameInterval(LastCount - StartCount);
        ReadThread.Put(buffer);
        const uint32_t words = bytes >> 1;
        MainWindow.Post(WM_FRAMEDONE, interval, FrameStatus(result, bytes));
        if (StopAtLimit) {
            total += words;
            if (int32_t(total) > TransferLimit) {
                Terminate();
                MainWindow.Post(WM_STREAMDONE, 0, 0);
            }
        }
    } while (!Terminated());
}
