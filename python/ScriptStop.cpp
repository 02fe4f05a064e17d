// SPDX-License-Identifier: MIT
#include "python/ScriptStop.h"

#include "runcontrol/StopPolicy.h"

namespace py = pybind11;

StopPolicy ScriptStopPolicy(StopGivenUp& given, std::optional<std::chrono::milliseconds> timeout,
                            std::chrono::milliseconds ignoreWithin)
{
    StopPolicy policy;
    policy.QuietWait = ScriptSignalTurn;
    policy.Turn = ScriptSignalTurn;
    policy.GiveUp = [&given, timeout, ignoreWithin](std::chrono::milliseconds waited) {
        if (timeout && waited >= *timeout) {
            given.TimedOut = true;
            return true;
        }
        py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() == 0)
            return false;
        py::error_already_set error;
        if (waited < ignoreWithin)
            return false;
        given.Error = std::move(error);
        return true;
    };
    policy.Grace = FrameInTransferGrace;
    return policy;
}

void SayWaitingForFrame()
{
    SayOnStderr(WaitingLine);
}

void SayOnStderr(const std::string& line)
{
    py::gil_scoped_acquire acquire;
    try {
        const py::object err = py::module_::import("sys").attr("stderr");
        err.attr("write")("ddsgen: " + line + "\n");
        err.attr("flush")();
    } catch (py::error_already_set& error) {
        // A closed or missing sys.stderr does not stop the wait.
        error.discard_as_unraisable("ddsgen: a line on sys.stderr");
    }
}
