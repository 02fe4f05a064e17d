// The stream thread: hands each filled buffer to the board, times it, passes
// it on for freeing and posts one report per frame to the main window.
#pragma once

#include "platform/MessageQueue.h"
#include "platform/Thread.h"
#include "stream/ReadThread.h"
#include "stream/WriteThread.h"

#include <cstdint>

class TStreamThread : public platform::TThread {
public:
    TStreamThread(int32_t DeviceIndex, TWriteThread& WriteThread, TReadThread& ReadThread,
                  platform::MessageQueue& MainWindow);
    // Lets the frame in progress finish, then waits for the thread.
    ~TStreamThread() override;

    // End the run by itself once more than TransferLimit words have gone out.
    bool StopAtLimit = false;

protected:
    void Execute() override;

private:
    const int32_t DeviceIndex;
    TWriteThread& WriteThread;
    TReadThread& ReadThread;
    platform::MessageQueue& MainWindow;
};
