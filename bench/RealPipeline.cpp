// 3 and 4. The program's own pipeline, started and stopped as run control
// does, with a consumer thread in place of the window.
#include "bench/BoardSession.h"
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "bench/ReportConsumer.h"
#include "stream/ReadThread.h"
#include "stream/StreamThread.h"
#include "stream/WriteThread.h"

#include <thread>

namespace bench {

namespace {

class RealPipeline : public PipelineUnderTest {
public:
    explicit RealPipeline(const PatternTable& pattern) : pattern_(pattern) {}

    void Start(platform::MessageQueue& reports) override
    {
        write_ = std::make_unique<TWriteThread>(pattern_);
        write_->Resume();
        read_ = std::make_unique<TReadThread>();
        read_->Resume();
        stream_ = std::make_unique<TStreamThread>(0, *write_, *read_, reports);
        while (write_->FreeSlots.TryWait()) {
            write_->FreeSlots.Release();
            std::this_thread::yield();
        }
        stream_->Resume();
    }

    void Stop() override
    {
        stream_.reset();
        write_->StopAndWait();
        emptyTakes_ = write_->EmptyTakes();
        write_.reset();
        read_->Drain();
        read_->StopAndWait();
        read_.reset();
    }

    uint64_t EmptyTakes() const override { return emptyTakes_; }

private:
    const PatternTable& pattern_;
    std::unique_ptr<TWriteThread> write_;
    std::unique_ptr<TReadThread> read_;
    std::unique_ptr<TStreamThread> stream_;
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
    platform::MessageQueue reports;
    BoardSession board(0, clockHz);
    ReportConsumer consumer(reports);
    consumer.CountStatus(status);
    pipeline.Start(reports);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    figures.FramesPerSecond = double(consumer.Frames()) / SecondsSince(start);
    pipeline.Stop();
    // Takes the reports of the last frames too, so the counts cover the run.
    consumer.Finish();
    figures.Frames = consumer.Frames();
    figures.FramesWithStatus = consumer.FramesWithStatus();
    figures.EmptyTakes = pipeline.EmptyTakes();
    return figures;
}

} // namespace bench
