// SPDX-License-Identifier: MIT
#include "python/Run.h"

#include "discovery/BoardList.h"
#include "python/Errors.h"
#include "python/JsonToPython.h"
#include "python/RunArguments.h"
#include "python/ScriptStop.h"
#include "report/runreport/JsonObjects.h"
#include "report/runreport/RunReport.h"
#include "runcontrol/StopPolicy.h"
#include "runcontrol/RunController.h"

#include <pybind11/stl.h>

#include <chrono>
#include <deque>
#include <optional>
#include <thread>

namespace py = pybind11;
using namespace std::chrono_literals;

namespace {

// How long a wait goes without looking for a signal (Ctrl+C).
constexpr std::chrono::milliseconds SignalSlice = ScriptSignalTurn;

std::optional<std::chrono::milliseconds> Milliseconds(std::optional<double> seconds)
{
    if (!seconds)
        return std::nullopt;
    return std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::duration<double>(std::max(0.0, *seconds)));
}

class PythonRun {
public:
    // Thread holding the GIL: checks the arguments and takes the pattern;
    // nothing reaches the board yet.
    PythonRun(const py::object& device, const py::object& clockKhz, const py::object& pattern,
              const py::object& frames, const py::object& words, const py::object& seconds,
              const py::object& interval)
        : controller_(std::make_unique<RunController>(HighWaterOrPeriod))
    {
        device_ = TakeSettings(device, clockKhz, frames, words, seconds, interval, setup_);
        pattern_ = TakePattern(pattern, setup_);
        RunCallbacks callbacks;
        callbacks.PeriodEnded = [this](const PeriodFigures& period) { periods_.push_back(period); };
        callbacks.WaitingForFrame = SayWaitingForFrame;
        controller_->SetCallbacks(std::move(callbacks));
    }

    // Thread holding the GIL: a run still going gets the whole stop sequence
    // (a signal during its wait for the frame in transfer gives it up, as
    // stop() does, reported as unraisable). A run left stuck in the board
    // keeps its session, its pattern and the array it holds for the rest of
    // the process: the stream thread inside the board's call still uses them.
    ~PythonRun()
    {
        if (Going()) {
            StopGivenUp given;
            {
                py::gil_scoped_release release;
                End(ScriptStopPolicy(given, std::nullopt, 0ms));
            }
            if (given.Error)
                given.Error->discard_as_unraisable("ddsgen.Run: the stop of a run let go");
        }
        if (stuck_) {
            static_cast<void>(controller_.release());
            static_cast<void>(pattern_.release());
        }
    }

    // The thread that drives the run (holding the GIL), once: detects the
    // boards, takes the chosen one's lock and starts the run.
    void Start()
    {
        if (started_)
            throw std::runtime_error("this run was started already; a new Run makes another");
        owner_ = std::this_thread::get_id();
        std::optional<StartRefusal> refusal;
        {
            py::gil_scoped_release release;
            ChooseBoard(setup_, DetectBoards(), device_);
            refusal = controller_->Prepare(setup_, Wording::Command);
            if (!refusal)
                controller_->Start();
        }
        if (refusal) {
            if (refusal->Check == StartCheck::NoBoard || refusal->Check == StartCheck::BoardInUse)
                RaiseBoardError(refusal->Message);
            RaisePatternError(refusal->Message, 0, py::none());
        }
        started_ = true;
    }

    // The driving thread: the whole stop sequence (the frame in transfer
    // finishes, clocks to 0, stream closed, workers ended); nothing when
    // the run has ended or never started. A signal's exception during the
    // wait for the frame in transfer, or `timeout` seconds of it, gives the
    // wait up: the exception propagates, or StopTimeout is raised, and a
    // frame still held leaves the run stuck (nothing more reaches the board).
    void Stop(std::optional<double> timeout)
    {
        if (!Going())
            return;
        CheckOwner();
        StopGivenUp given;
        {
            py::gil_scoped_release release;
            End(ScriptStopPolicy(given, Milliseconds(timeout), 0ms));
        }
        if (given.Error)
            throw std::move(*given.Error);
        if (given.TimedOut && stuck_)
            RaiseStopTimeout(StuckText());
    }

    // The driving thread: waits, without the GIL, until the run has ended
    // or `timeout` seconds have passed; true once it has ended.
    bool Wait(std::optional<double> timeout)
    {
        CheckStarted();
        const auto until = timeout ? std::chrono::steady_clock::now()
                                         + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::duration<double>(std::max(0.0, *timeout)))
                                   : std::chrono::steady_clock::time_point::max();
        while (Going()) {
            const auto left = until - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return false;
            Pump(std::min<std::chrono::steady_clock::duration>(SignalSlice, left));
            StopOnSignal();
        }
        return true;
    }

    // The driving thread: true from start() until the run has ended (a
    // limit reached, or stop()); a run that reached its limit gets its stop
    // sequence here.
    bool Running()
    {
        if (Going())
            Pump(0ms);
        return Going();
    }

    // The driving thread: the next period as ddsstream --json writes it, as a
    // dict, waiting for it without the GIL; none once the run has ended and
    // every period was given.
    std::optional<py::object> NextPeriod()
    {
        CheckStarted();
        while (periods_.empty() && Going()) {
            Pump(SignalSlice);
            StopOnSignal();
        }
        if (periods_.empty())
            return std::nullopt;
        const py::object period = ToPython(JsonPeriodObject(periods_.front()));
        periods_.pop_front();
        return period;
    }

    // The driving thread: the run's summary so far (the whole run's once it
    // has ended), as ddsstream --json ends a run.
    py::object Summary()
    {
        CheckStarted();
        if (Going())
            Pump(0ms);
        return ToPython(JsonSummaryObject(controller_->Statistics(),
                                          controller_->SummaryEmptyTakes(),
                                          controller_->Header().ClockKhz));
    }

    // The driving thread, after start(): the start object of ddsstream --json.
    py::object Header()
    {
        CheckStarted();
        return ToPython(JsonStartObject(controller_->Header()));
    }

private:
    bool Going() const { return started_ && !ended_; }

    void CheckStarted()
    {
        if (!started_)
            throw std::runtime_error(
                "the run has not been started: call start() or use it in a with block");
        CheckOwner();
    }

    void CheckOwner()
    {
        if (std::this_thread::get_id() != owner_)
            throw std::runtime_error("a run is driven from the thread that started it");
    }

    // Waits up to `slice` for reports without the GIL and records them; the
    // end of a limited run brings its stop sequence, which a signal's
    // exception gives up as in stop().
    void Pump(std::chrono::steady_clock::duration slice)
    {
        StopGivenUp given;
        {
            py::gil_scoped_release release;
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(slice);
            const RunState state =
                controller_->Serve(int(ms.count()), ScriptStopPolicy(given, std::nullopt, 0ms));
            if (state == RunState::Stuck) {
                stuck_ = true;
                SayOnStderr(StuckText());
                controller_->Finish();
            }
            ended_ = state != RunState::Running;
        }
        if (given.Error)
            throw std::move(*given.Error);
    }

    // Without the GIL: the stop sequence by `policy` and the last reports;
    // stuck when its wait was given up with the frame still in the board.
    void End(const StopPolicy& policy)
    {
        stuck_ = !controller_->Stop(policy);
        if (stuck_)
            SayOnStderr(StuckText());
        controller_->Finish();
        ended_ = true;
    }

    // A signal's exception (KeyboardInterrupt) propagates once the run has
    // been stopped, or its stop given up by a further one.
    void StopOnSignal()
    {
        if (PyErr_CheckSignals() == 0)
            return;
        py::error_already_set error;
        if (Going()) {
            StopGivenUp given;
            {
                py::gil_scoped_release release;
                End(ScriptStopPolicy(given, std::nullopt, SameSignalWindow));
            }
        }
        throw error;
    }

    static std::string StuckText()
    {
        return "the board did not finish the frame in transfer; the run is left without the "
               "rest of the stop sequence.";
    }

    RunSetup setup_;
    std::optional<uint32_t> device_;
    // Outlives the controller: its words are the run's.
    std::unique_ptr<RunPattern> pattern_;
    // Let go of, not destroyed, once stuck.
    std::unique_ptr<RunController> controller_;
    std::deque<PeriodFigures> periods_;
    std::thread::id owner_;
    bool started_ = false;
    bool ended_ = false;
    bool stuck_ = false;
};

// The iterator of intervals(): holds its run.
struct Intervals {
    py::object Run;
};

} // namespace

void BindRun(py::module_& module)
{
    py::class_<Intervals>(module, "_Intervals")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", [](Intervals& self) {
            std::optional<py::object> period = self.Run.cast<PythonRun&>().NextPeriod();
            if (!period)
                throw py::stop_iteration();
            return *period;
        });

    py::class_<PythonRun> run(module, "Run",
                              R"(One run of a pattern on a board, as ddsstream runs it.

Run(device=None, clock_khz=0, pattern="DDS.txt", frames=None, words=None,
    seconds=None, interval=1.0)

The run streams frames of 30720 words, cut in a circle from the pattern, to
the board at the clock, until it is stopped or reaches its limit. The
pattern is a file's path (str, bytes or a path object), loaded at once as
the window loads DDS.txt, or an array of 16-bit words: a contiguous
one-dimensional uint16 array (numpy's, or anything with the buffer
protocol) is streamed from its own memory without a copy and kept alive by
the run (change it during a run and the frames change too); any other
sequence of whole numbers from 0 to 65535 is copied. A pattern that does not
load, or holds no word, raises PatternError here.

device: the board's index (0 to 31); None takes the last board found.
clock_khz: 1 to 40000 kHz; 0 is the board's external clock.
frames, words, seconds: at most one; the run ends by itself after that many
    frames, with the frame that makes that many words, or with the first
    frame that ends that many seconds after the first began.
interval: the reporting period of intervals(), in seconds (0.001 to 86400).

Use it in a with block, which starts the run and stops it on the way out,
whatever happens inside:

    with ddsgen.Run(clock_khz=40000, pattern="DDS.txt", seconds=10) as run:
        for period in run.intervals():
            print(period["words_per_second"])
    print(run.summary()["interval_seconds"]["p99"])

start() raises BoardError when there is no board (or none at `device`) or
another program streams to it, and nothing is left running. wait() and
intervals() wait without holding the GIL; Ctrl+C (KeyboardInterrupt) in them
runs the whole stop sequence before it propagates; a frame the board never
gives back is waited for until a further Ctrl+C (see stop()). A run is
driven from the thread that started it.)");
    run.def(py::init<const py::object&, const py::object&, const py::object&, const py::object&,
                     const py::object&, const py::object&, const py::object&>(),
            py::arg("device") = py::none(), py::arg("clock_khz") = 0,
            py::arg("pattern") = "DDS.txt", py::arg("frames") = py::none(),
            py::arg("words") = py::none(), py::arg("seconds") = py::none(),
            py::arg("interval") = 1.0)
        .def("start", &PythonRun::Start,
             "Starts the run: detects the boards, takes the chosen board's lock,\n"
             "configures it, sets the clock and starts streaming. Once per Run.\n"
             "Raises BoardError (no board, none at the index, in use) or PatternError.")
        .def("stop", &PythonRun::Stop, py::arg("timeout") = py::none(),
             "Stops the run with the whole stop sequence: the frame in transfer\n"
             "finishes, both clocks go to 0, the stream is closed and the board's lock\n"
             "released. Nothing happens for a run that has ended already.\n"
             "\n"
             "A frame the board does not give back (a missing clock, a hung board) is\n"
             "waited for without the GIL, with the line \"ddsgen: Waiting for the board\n"
             "to finish the frame in transfer...\" on sys.stderr after 2 s. Ctrl+C (any\n"
             "exception a signal handler raises) gives the wait up, as a second Ctrl+C\n"
             "does for ddsstream, and propagates; so does `timeout` seconds of waiting,\n"
             "with StopTimeout. The frame then still gets 0.3 s; if it has not come\n"
             "back, the run is left stuck: nothing more reaches the board, whose clocks\n"
             "and stream stay as they are and whose lock stays held, and the run's\n"
             "memory (and pattern array) is kept until the process ends, which it\n"
             "should do soon. summary() still gives the frames that came back.")
        .def("wait", &PythonRun::Wait, py::arg("timeout") = py::none(),
             "Waits until the run has ended (its limit reached, with the stop sequence\n"
             "run) or `timeout` seconds have passed; True once it has ended. Without a\n"
             "timeout and without a limit, waits until Ctrl+C, which stops the run\n"
             "before KeyboardInterrupt propagates.")
        .def_property_readonly("running", &PythonRun::Running,
                               "True from start() until the run has ended.")
        .def(
            "intervals", [](py::object self) { return Intervals{self}; },
            "An iterator of the run's reporting periods, as dicts with the fields of\n"
            "ddsstream --json's interval objects (start, end, frames, words,\n"
            "words_per_second, failed, short, interval_seconds), each given once\n"
            "its period has ended; it ends with the run. Waits without the GIL and is\n"
            "woken at most every 50 ms, not once a frame. Periods not taken are\n"
            "kept until they are.")
        .def("summary", &PythonRun::Summary,
             "The run's summary as a dict, the object ddsstream --json ends a run with\n"
             "(frames, words, seconds, words_per_second, failed, short, statuses,\n"
             "interval_seconds with min, p50, p90, p99, p99_9, max and mean,\n"
             "longest_frame, intervals_too_long): of the whole run once it has ended,\n"
             "of the frames so far before.")
        .def("header", &PythonRun::Header,
             "After start(): the run's start object as ddsstream --json writes it\n"
             "(device, name, product_id, clock_hz, pattern, pattern_words,\n"
             "report_interval).")
        .def(
            "__enter__",
            [](py::object self) {
                PythonRun& run = self.cast<PythonRun&>();
                run.Start();
                return self;
            },
            "Starts the run.")
        .def(
            "__exit__",
            [](PythonRun& run, const py::args&) {
                run.Stop(std::nullopt);
                return false;
            },
            "Stops the run with the whole stop sequence, as stop() does.");
    run.attr("__module__") = "ddsgen";
}
