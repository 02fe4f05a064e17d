// SPDX-License-Identifier: MIT
#include "python/RunArguments.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"
#include "patternfile/ToolLoad.h"
#include "platform/Ticks.h"
#include "python/Errors.h"
#include "runcontrol/StartChecks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// The name a run of the caller's array gives its pattern.
constexpr const char* ArrayName = "<array>";

// Bounds ddsstream holds its options to.
constexpr int64_t MostClockKhz = 40000;
constexpr double MostSeconds = 1e9;
constexpr double LeastInterval = 0.001;
constexpr double MostInterval = 86400;

// A bytes object counts as a path here, although it also offers a buffer and could otherwise be
// read as words. os.PathLike accepts any class with __fspath__, so pathlib objects need no case of
// their own.
bool IsPath(const py::handle& pattern)
{
    const py::object pathLike = py::module_::import("os").attr("PathLike");
    return py::isinstance<py::str>(pattern) || py::isinstance<py::bytes>(pattern)
           || py::isinstance(pattern, pathLike);
}

// The buffer of a contiguous one-dimensional array of native uint16, or
// none (the error cleared) for anything else.
std::unique_ptr<py::buffer_info> WordBuffer(const py::handle& array)
{
    if (!PyObject_CheckBuffer(array.ptr()))
        return nullptr;
    auto view = std::make_unique<Py_buffer>();
    // Writable access is not requested, so a read-only array can still be used in place. A strided
    // view such as a[::2] fails the contiguity request and ends up in WordCopy instead.
    if (PyObject_GetBuffer(array.ptr(), view.get(), PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) != 0) {
        PyErr_Clear();
        return nullptr;
    }
    // The buffer_info takes over the Py_buffer and releases it when destroyed, which needs the
    // GIL. Until then the exporter keeps the memory in place.
    auto buffer = std::make_unique<py::buffer_info>(view.release());
    const std::string_view format = buffer->format;
    // The item size alone would let int16 through, and its negative values would be sent as large
    // words. Big-endian ">H" on a little-endian machine also fails here, so WordCopy converts its
    // byte order.
    const bool words = buffer->itemsize == 2 && buffer->ndim == 1
                       && (format == "H" || format == "=H" || format == "@H"
                           || (format == "<H" && std::endian::native == std::endian::little));
    return words ? std::move(buffer) : nullptr;
}

// A uint16 copy of any other array-like of whole numbers from 0 to 65535.
py::object WordCopy(const py::handle& pattern)
{
    // Imported only on this route: a pattern file or a directly usable buffer needs no numpy.
    const py::module_ numpy = py::module_::import("numpy");
    py::object array = numpy.attr("asarray")(pattern);
    if (array.attr("ndim").cast<int>() != 1)
        throw py::value_error("pattern: an array of words has one dimension");
    // An empty array is refused as an empty pattern, whatever its type.
    if (array.attr("size").cast<size_t>() > 0) {
        // Booleans and floats are refused even when their values are whole, and so are integers
        // too large for numpy's own types, which arrive with the object kind.
        const std::string kind = array.attr("dtype").attr("kind").cast<std::string>();
        if (kind != "u" && kind != "i")
            throw py::type_error("pattern: the words must be whole numbers, not "
                                 + py::str(array.attr("dtype")).cast<std::string>());
        // The range is checked before the conversion below, which would wrap silently: 65536 would
        // become 0 and -1 would become 65535. Comparing as Python integers keeps large uint64
        // values exact.
        if (array.attr("min")().cast<py::int_>() < py::int_(0)
            || array.attr("max")().cast<py::int_>() > py::int_(0xFFFF))
            throw py::value_error("pattern: a word is a whole number from 0 to 65535");
    }
    // The result has the layout WordBuffer accepts, so the second attempt in TakePattern succeeds.
    // An empty list, which numpy makes a float array, becomes an empty uint16 array here.
    return numpy.attr("ascontiguousarray")(array, "dtype"_a = numpy.attr("uint16"));
}

[[noreturn]] void RaisePatternRefusal(const StartRefusal& refusal, const py::handle& path)
{
    RaisePatternError(refusal.Message, 0, path);
}

} // namespace

// The setup receives only pointers into this object, so the RunPattern must outlive every use of
// the setup and must not be moved. Buffer->size counts words, not bytes.
void RunPattern::Into(RunSetup& setup) const
{
    if (Buffer) {
        setup.Pattern = nullptr;
        setup.Words = std::span<const uint16_t>(static_cast<const uint16_t*>(Buffer->ptr),
                                                size_t(Buffer->size));
    } else {
        setup.Pattern = &Table;
    }
}

std::unique_ptr<RunPattern> TakePattern(const py::object& pattern, RunSetup& setup)
{
    // Allocated on the heap before anything points at it, so the address of Table stored by Into
    // stays valid when the unique_ptr is handed to the caller.
    auto taken = std::make_unique<RunPattern>();
    if (IsPath(pattern)) {
        const std::string fileName =
            py::module_::import("os").attr("fsencode")(pattern).cast<std::string>();
        size_t lines = 0;
        std::string failure;
        {
            // Loading touches no Python object, so other Python threads may run meanwhile. The
            // failure leaves this block as text because raising a Python exception needs the GIL
            // back.
            py::gil_scoped_release release;
            try {
                LoadPattern(fileName, taken->Table, lines);
            } catch (const PatternError& error) {
                failure = LoadFailureText(error.what(), lines);
            }
        }
        if (!failure.empty())
            RaisePatternError(failure, lines, pattern);
        setup.PatternFile = fileName;
    } else {
        taken->Buffer = WordBuffer(pattern);
        taken->Array = pattern;
        if (!taken->Buffer) {
            // The copy replaces the caller's object in Array, so later changes to a list, for
            // instance, do not reach the run.
            taken->Array = WordCopy(pattern);
            taken->Buffer = WordBuffer(taken->Array);
        }
        setup.PatternFile = ArrayName;
    }
    // Into comes before CheckPattern, which judges the words through the setup. If the check
    // raises, `taken` is destroyed while the setup still points into it, so the caller must drop
    // that setup too.
    taken->Into(setup);
    if (const auto refusal = CheckPattern(setup, Wording::Command))
        RaisePatternRefusal(*refusal, IsPath(pattern) ? pattern : py::none());
    return taken;
}

std::optional<uint32_t> TakeSettings(const py::object& device, int64_t clockKhz,
                                     const py::object& frames, const py::object& words,
                                     const py::object& seconds, double interval, RunSetup& setup)
{
    std::optional<uint32_t> index;
    if (!device.is_none()) {
        const int64_t asked = device.cast<int64_t>();
        // Checked at 64 bits before narrowing; otherwise -1 would turn into index 4294967295.
        if (asked < 0 || asked > 31)
            throw py::value_error("device: a board index from 0 to 31");
        index = uint32_t(asked);
    }
    if (clockKhz < 0 || clockKhz > MostClockKhz)
        throw py::value_error("clock_khz: 1 to 40000 kHz, or 0 for the board's external clock");
    setup.ClockKhz = uint32_t(clockKhz);

    // Counts the arguments given, not their values: frames=0 together with words=5 is refused
    // here, and frames=0 alone by its own check below.
    if (int(!frames.is_none()) + int(!words.is_none()) + int(!seconds.is_none()) > 1)
        throw py::value_error("frames, words and seconds exclude each other");
    if (!frames.is_none()) {
        const int64_t count = frames.cast<int64_t>();
        if (count < 1)
            throw py::value_error("frames: at least 1");
        setup.Limit.Frames = uint64_t(count);
    }
    if (!words.is_none()) {
        const int64_t count = words.cast<int64_t>();
        if (count < 1)
            throw py::value_error("words: at least 1");
        setup.Limit.Words = uint64_t(count);
    }
    if (!seconds.is_none()) {
        const double time = seconds.cast<double>();
        // Written as a negated acceptance so that NaN, for which every comparison is false, is
        // refused as well.
        if (!(time > 0 && time <= MostSeconds))
            throw py::value_error("seconds: more than 0, at most 10^9");
        // A positive time shorter than half a tick rounds to 0; the lower bound makes it one tick.
        setup.Limit.MaxTicks = std::max<int64_t>(1, std::llround(time * platform::TicksPerSecond));
    }
    if (!(interval >= LeastInterval && interval <= MostInterval))
        throw py::value_error("interval: 0.001 to 86400 seconds");
    setup.PeriodTicks = std::llround(interval * platform::TicksPerSecond);
    return index;
}
