// SPDX-License-Identifier: MIT
// A worker asked to stop while it sleeps on its queue wakes for the request
// alone: the write thread waiting for a free slot, the read thread waiting
// for a sent frame.
#include "PipelineDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct SleeperCase {
    std::string name;
    platform::TThread* (*worker)(const PipelineDriver&);
    // Puts the worker to sleep on its queue; false if it did not get there.
    bool (*putToSleep)(PipelineDriver&);
    // Wakes the worker by hand after a failed check, so the test still ends.
    void (*wakeByHand)(PipelineDriver&);
};

class WorkerStopWakeUp : public OnRecordingBoard<testing::TestWithParam<SleeperCase>> {};

TEST_P(WorkerStopWakeUp, TerminateAloneEndsAWorkerAsleepOnItsQueue)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.Create(false);
    ASSERT_TRUE(GetParam().putToSleep(driver));
    platform::TThread* worker = GetParam().worker(driver);
    std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(worker->Finished());
    worker->Terminate();
    const bool ended = worker->WaitFor(5s);
    EXPECT_TRUE(ended);
    if (!ended)
        GetParam().wakeByHand(driver);
}

INSTANTIATE_TEST_SUITE_P(
    Workers, WorkerStopWakeUp,
    testing::Values(
        SleeperCase{"WriteThreadWaitingForASlot",
                    [](const PipelineDriver& d) -> platform::TThread* { return d.Write(); },
                    [](PipelineDriver& d) {
                        d.Write()->Resume();
                        return d.WaitForFullFillQueue();
                    },
                    [](PipelineDriver& d) { d.Write()->Queue().WakeProducer(); }},
        SleeperCase{"ReadThreadWaitingForAFrame",
                    [](const PipelineDriver& d) -> platform::TThread* { return d.Read(); },
                    [](PipelineDriver& d) {
                        d.Read()->Resume();
                        return true;
                    },
                    [](PipelineDriver& d) { d.Read()->Queue().WakeConsumer(); }}),
    [](const testing::TestParamInfo<SleeperCase>& info) { return info.param.name; });

} // namespace
