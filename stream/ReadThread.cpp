// SPDX-License-Identifier: MIT
#include "stream/ReadThread.h"

TReadThread::TReadThread()
{
    releaseQueue_.SetConsumerBatch(FreeBatch);
}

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
    NameCurrentThread("ddsgen-read");
    do {
        releaseQueue_.WaitForFrame();
        if (Terminated())
            return;
        // The handle going out of scope frees the sent buffer.
        releaseQueue_.TakeClaimed();
    } while (!Terminated());
}
