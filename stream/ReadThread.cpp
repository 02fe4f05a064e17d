#include "stream/ReadThread.h"

#include "stream/FrameBuffer.h"

#include <thread>

TReadThread::TReadThread() = default;

TReadThread::~TReadThread()
{
    StopAndWait();
    FreeBuffers(unsigned(Buffers.size() - FreeSlots.Count()));
}

void TReadThread::Put(uint16_t* buffer)
{
    FreeSlots.Wait();
    PutBuffer(buffer);
    FilledSlots.Release();
}

void TReadThread::Drain()
{
    while (FilledSlots.TryWait()) {
        FilledSlots.Release();
        std::this_thread::yield();
    }
}

void TReadThread::StopAndWait()
{
    Terminate();
    FilledSlots.Release();
    WaitFor();
}

void TReadThread::Execute()
{
    do {
        FilledSlots.Wait();
        if (Terminated())
            return;
        FreeFrameBuffer(TakeBuffer());
        FreeSlots.Release();
    } while (!Terminated());
}
