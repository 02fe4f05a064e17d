#include "stream/ReadThread.h"

TReadThread::TReadThread() = default;

TReadThread::~TReadThread()
{
    StopAndWait();
}

void TReadThread::Drain()
{
    releaseQueue_.WaitUntilDrained();
}

void TReadThread::StopAndWait()
{
    Terminate();
    releaseQueue_.WakeConsumer();
    WaitFor();
}

void TReadThread::Execute()
{
    do {
        releaseQueue_.WaitForFrame();
        if (Terminated())
            return;
        // The handle going out of scope frees the sent buffer.
        releaseQueue_.TakeClaimed();
    } while (!Terminated());
}
