// SPDX-License-Identifier: MIT
#include "python/RunArguments.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"
#include "pattern/LoadForTool.h"
#include "platform/Ticks.h"
#include "python/Errors.h"
#include "runcontrol/RunSettings.h"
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

[[noreturn]] void RaisePatternRefusal(const StartRefusal& refusal, const py::handle& path)
{
    RaisePatternError(refusal.Message, 0, path);
}

std::string TypeName(const py::handle& value)
{
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

// A whole-number setting (an int, or what stands for one: numpy's
// integers; not a bool) within its range; TypeError or ValueError naming
// the argument.
uint64_t Whole(const py::object& value, const char* name, Setting setting)
{
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + ": a whole number, not " + TypeName(value));
    const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    const SettingRange range = RangeOf(setting);
    if (number < py::int_(range.Least) || number > py::int_(range.Most))
        throw py::value_error(
            SettingComplaint(setting, Wording::Script, {}, number > py::int_(range.Most)));
    return number.cast<uint64_t>();
}

// A time setting from a number of seconds (an int or a float, not a bool),
// read as ddsstream reads its options: from the number's decimal digits
// (Python's shortest repr of a float), exact to 100 ns and cut towards
// zero, so that interval=0.00100009 is ddsstream's -i 0.00100009.
int64_t Seconds(const py::object& value, const char* name, Setting setting)
{
    if (py::isinstance<py::bool_>(value)
        || !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)
             || PyIndex_Check(value.ptr())))
        throw py::type_error(std::string(name) + ": a number of seconds, not " + TypeName(value));
    const py::object number = py::isinstance<py::float_>(value) ? value : py::int_(value);
    const std::string text =
        py::str(py::module_::import("builtins")
                    .attr("format")(
                        py::module_::import("decimal").attr("Decimal")(py::repr(number)), "f"))
            .cast<std::string>();
    const std::optional<int64_t> ticks = TimeSetting(setting, text);
    if (!ticks)
        throw py::value_error(SettingComplaint(setting, Wording::Script, text));
    return *ticks;
}

// An array of more words than a table holds is refused before it is
// converted (each word may take 8 bytes until it is); the caller's own
// uint16 array is played where it lies.
void CheckLength(size_t words)
{
    if (words > kMostPatternWords)
        throw py::value_error("pattern: at most " + std::to_string(kMostPatternWords)
                              + " words, not " + std::to_string(words));
}

// A uint16 copy of any other array-like of whole numbers from 0 to 65535:
// an array (a buffer) is checked as it is and converted once; a sequence
// (a list, a range) is checked for its length first and then converted a
// block at a time, so that memory follows the words, not Python's ints.
py::object WordCopy(const py::object& pattern)
{
    const py::module_ numpy = py::module_::import("numpy");
    if (pattern.is_none() || py::isinstance<py::str>(pattern) || py::isinstance<py::dict>(pattern)
        || (!PyObject_CheckBuffer(pattern.ptr()) && !PySequence_Check(pattern.ptr())))
        throw py::type_error("pattern: a pattern file's name or an array of words, not "
                             + TypeName(pattern));
    const auto checked = [&](const py::object& array) {
        if (array.attr("ndim").cast<int>() != 1)
            throw py::value_error("pattern: an array of words has one dimension");
        CheckLength(array.attr("size").cast<size_t>());
        // An empty array is refused as an empty pattern, whatever its type.
        if (array.attr("size").cast<size_t>() == 0)
            return;
        const std::string kind = array.attr("dtype").attr("kind").cast<std::string>();
        if (kind != "u" && kind != "i")
            throw py::type_error("pattern: the words must be whole numbers, not "
                                 + py::str(array.attr("dtype")).cast<std::string>());
        if (array.attr("min")().cast<py::int_>() < py::int_(0)
            || array.attr("max")().cast<py::int_>() > py::int_(0xFFFF))
            throw py::value_error("pattern: a word is a whole number from 0 to 65535");
    };
    if (PyObject_CheckBuffer(pattern.ptr())) {
        // A view, not a copy.
        const py::object array = numpy.attr("asarray")(pattern);
        checked(array);
        return numpy.attr("ascontiguousarray")(array, "dtype"_a = numpy.attr("uint16"));
    }
    const Py_ssize_t length = PySequence_Size(pattern.ptr());
    if (length < 0)
        throw py::error_already_set();
    CheckLength(size_t(length));
    constexpr Py_ssize_t Block = 1 << 20;
    py::object words = numpy.attr("empty")(length, "dtype"_a = numpy.attr("uint16"));
    if (length == 0)
        checked(numpy.attr("asarray")(pattern));
    for (Py_ssize_t at = 0; at < length; at += Block) {
        const Py_ssize_t end = std::min(length, at + Block);
        const py::object part =
            numpy.attr("asarray")(pattern[py::slice(py::int_(at), py::int_(end), py::none())]);
        checked(part);
        words[py::slice(py::int_(at), py::int_(end), py::none())] = part;
    }
    return words;
}

} // namespace

void RunPattern::Into(RunSetup& setup) const
{
    if (Buffer)
        setup.Input = std::make_shared<WordsInput>(std::span<const uint16_t>(
            static_cast<const uint16_t*>(Buffer->ptr), size_t(Buffer->size)));
    else
        setup.Input = std::make_shared<TableInput>(Table);
}

std::unique_ptr<RunPattern> TakePattern(const py::object& pattern, RunSetup& setup)
{
    auto taken = std::make_unique<RunPattern>();
    if (IsPath(pattern)) {
        const std::string fileName = SystemPath(pattern, "pattern");
        size_t lines = 0;
        std::string failure;
        {
            py::gil_scoped_release release;
            try {
                LoadPattern(fileName, taken->Table, lines);
            } catch (const PatternError& error) {
                failure = LoadFailureText(error);
            }
        }
        if (!failure.empty())
            RaisePatternError(failure, lines, pattern);
        setup.PatternFile = fileName;
    } else {
        taken->Buffer = WordBuffer(pattern);
        taken->Array = pattern;
        if (!taken->Buffer) {
            taken->Array = WordCopy(pattern);
            taken->Buffer = WordBuffer(taken->Array);
        }
        setup.PatternFile = ArrayName;
    }
    taken->Into(setup);
    if (const auto refusal = CheckPattern(setup, Wording::Command))
        RaisePatternRefusal(*refusal, IsPath(pattern) ? pattern : py::none());
    return taken;
}

std::optional<uint32_t> TakeSettings(const py::object& device, const py::object& clockKhz,
                                     const py::object& frames, const py::object& words,
                                     const py::object& seconds, const py::object& interval,
                                     RunSetup& setup)
{
    std::optional<uint32_t> index;
    if (!device.is_none())
        index = uint32_t(Whole(device, "device", Setting::Device));
    setup.ClockKhz = uint32_t(Whole(clockKhz, "clock_khz", Setting::ClockKhz));

    if (int(!frames.is_none()) + int(!words.is_none()) + int(!seconds.is_none()) > 1)
        throw py::value_error("frames, words and seconds exclude each other");
    if (!frames.is_none())
        setup.Limit.Frames = Whole(frames, "frames", Setting::Frames);
    if (!words.is_none())
        setup.Limit.Words = Whole(words, "words", Setting::Words);
    if (!seconds.is_none())
        setup.Limit.MaxTicks = Seconds(seconds, "seconds", Setting::Seconds);
    setup.PeriodTicks = Seconds(interval, "interval", Setting::Interval);
    return index;
}

std::string SystemPath(const py::handle& path, const char* argument)
{
    const std::string name = py::module_::import("os").attr("fsencode")(path).cast<std::string>();
    if (name.find('\0') != std::string::npos)
        throw py::value_error(std::string(argument) + ": embedded null byte");
    return name;
}
