// SPDX-License-Identifier: MIT
// 3 and 4. The program's own pipeline, run by a run session, with a consumer
// thread in place of the window.
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "bench/ReportConsumer.h"
#include "run/RunSession.h"
#include "stream/PatternSource.h"

#include <optional>
#include <thread>

namespace bench {

namespace {

class RealPipeline : public PipelineUnderTest {
public:
    explicit RealPipeline(const PatternTable& pattern) : pattern_(pattern) {}

    void Start(ReportQueue& reports, double clockHz) override
    {
        SessionSettings settings;
        settings.ClockHz = clockHz;
        source_.emplace(pattern_);
        session_ = std::make_unique<RunSession>(*source_, settings, reports);
        session_->Start();
    }

    void Stop() override
    {
        // The count is copied out during Stop because reset destroys the session, while
        // RunWithConsumer asks for EmptyTakes afterwards.
        session_->Stop([this](StopStep step) {
            // The stream thread has ended: its count is final.
            if (step == StopStep::WriteThread)
                emptyTakes_ = session_->EmptyTakes();
        });
        session_.reset();
    }

    uint64_t EmptyTakes() const override { return emptyTakes_; }

private:
    const RunTable pattern_;
    std::optional<PatternSource> source_;
    std::unique_ptr<RunSession> session_;
    uint64_t emptyTakes_ = 0;
};

} // namespace

std::unique_ptr<PipelineUnderTest> MakeRealPipeline(const PatternTable& pattern)
{
    return std::make_unique<RealPipeline>(pattern);
}

RunFigures RunWithConsumer(PipelineUnderTest& pipeline, double clockHz, double seconds,
                           uint32_t status)
{
    RunFigures figures;
    ReportQueue reports(ConsumerWake);
    // Takes from `reports` on its own thread, so it is declared after the queue: it is then
    // destroyed, and its thread joined, first.
    ReportConsumer consumer(reports);
    // Set before Start, so that the first reports are already compared with it.
    consumer.CountStatus(status);
    pipeline.Start(reports, clockHz);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Taken before Stop, so the time spent stopping does not lower the rate; figures.Frames, read
    // after Finish, can be higher than this count.
    figures.FramesPerSecond = double(consumer.Frames()) / SecondsSince(start);
    pipeline.Stop();
    // Takes the reports of the last frames too, so the counts cover the run.
    consumer.Finish();
    figures.Frames = consumer.Frames();
    figures.FramesWithStatus = consumer.FramesWithStatus();
    figures.EmptyTakes = pipeline.EmptyTakes();
    return figures;
}

PacedCost PacedCostWithConsumer(const PatternTable& pattern, double clockHz, double seconds)
{
    ReportQueue reports(ConsumerWake);
    ReportConsumer consumer(reports);
    RealPipeline pipeline(pattern);
    pipeline.Start(reports, clockHz);
    // Lets the run settle for a second, so that starting up stays out of the cost.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    PacedCost cost;
    const CpuUse before = SampleCpuUse();
    const uint64_t firstFrames = consumer.Frames();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    cost.Used = CpuUsedBetween(before, SampleCpuUse());
    cost.Seconds = SecondsSince(start);
    // firstFrames was read right after the first CPU sample, so frames and CPU time cover about
    // the same stretch.
    cost.Frames = consumer.Frames() - firstFrames;
    pipeline.Stop();
    consumer.Finish();
    return cost;
}

} // namespace bench
