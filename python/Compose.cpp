// SPDX-License-Identifier: MIT
#include "python/Compose.h"

#include "generate/ComposedPort.h"
#include "runcontrol/RunSettings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

// "--uart 0:baud=9600,hex=41" (or "--uart=0:..."): the option and its value.
PortSignal SignalOf(const std::string& text)
{
    // Cutting at the first separator leaves later equals signs in the value: "--uart 0:baud=9600"
    // gives "--uart" and "0:baud=9600".
    const size_t cut = text.find_first_of(" =");
    if (cut == std::string::npos || !text.starts_with("--"))
        throw GenerateError("'" + text
                            + "' is not a signal: give it as compose takes it, "
                              "for example \"--clock 0:4\" or \"--uart 0:baud=9600,hex=41\"");
    return ParseSignal(text.substr(0, cut), text.substr(cut + 1));
}

// The words, composed without the GIL into a new array of the port's
// length; a port that cannot be composed raises ValueError with compose's
// message.
py::array_t<uint16_t> Compose(const std::vector<std::string>& texts,
                              std::optional<uint64_t> rateKhz, std::optional<uint64_t> words)
{
    std::vector<PortSignal> port;
    uint32_t length = 0;
    std::string failure;
    {
        // The arguments are C++ copies by now, so nothing in this block touches a Python object.
        py::gil_scoped_release release;
        try {
            if (rateKhz && !(*rateKhz >= 1 && *rateKhz <= RangeOf(Setting::ClockKhz).Most))
                throw GenerateError("rate_khz: 1 to "
                                    + std::to_string(RangeOf(Setting::ClockKhz).Most) + " kHz");
            for (const std::string& text : texts)
                port.push_back(SignalOf(text));
            CheckSignals(port);
            PlaceInTime(port, rateKhz);
            length = ComposedLength(port, words);
        } catch (const GenerateError& error) {
            // The message leaves the block as text, and the Python error is raised once the GIL is
            // held again. An empty text means success.
            failure = error.what();
        }
    }
    if (!failure.empty())
        throw py::value_error(failure);
    // Allocating the array and taking its data pointer need the GIL, so both happen between the
    // two released blocks.
    py::array_t<uint16_t> array(py::ssize_t{length});
    uint16_t* out = array.mutable_data();
    {
        py::gil_scoped_release release;
        // Captured by reference, out moves on across calls: runs of 3 and 2 words fill elements 0
        // to 2, then 3 and 4. There is no bounds check here; the fill relies on the counts adding
        // up to length.
        ComposeRuns(port, length, [&](std::span<const WordRun> runs) {
            for (const WordRun& run : runs)
                out = std::fill_n(out, run.Count, run.Word);
        });
    }
    return array;
}

} // namespace

void BindCompose(py::module_& module)
{
    // No argument has a default, so the Python caller passes all three; None becomes an empty
    // optional through pybind11/stl.h.
    module.def("_compose", &Compose, py::arg("signals"), py::arg("rate_khz"), py::arg("words"),
               "Any thread: the composed port's words as a new uint16 array; raises ValueError.");
}
