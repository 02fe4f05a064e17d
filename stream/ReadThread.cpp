// SPDX-License-Identifier: MIT
#include "stream/ReadThread.h"

TReadThread::TReadThread()
{
    releaseQueue_.SetConsumerBatch(FreeBatch);
}

TReadThread::~TReadThread()
{
    // Has to happen in this destructor: afterwards releaseQueue_ is gone and a virtual call from
    // the base no longer reaches this class's WakeForStop.
    StopAndWait();
}

void TReadThread::Drain()
{
    releaseQueue_.WaitUntilDrained();
}

void TReadThread::StopAndWait()
{
    TerminateAndWait();
}

void TReadThread::WakeForStop()
{
    releaseQueue_.WakeConsumer();
}

void TReadThread::Execute(std::stop_token stop)
{
    NameCurrentThread("ddsgen-read");
    do {
        releaseQueue_.WaitForFrame();
        // The claim may be the stop's wake-up with no frame behind it.
        if (stop.stop_requested())
            return;
        // The handle going out of scope frees the sent buffer.
        releaseQueue_.TakeClaimed();
    } while (!stop.stop_requested());
}
