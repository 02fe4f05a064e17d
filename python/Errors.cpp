// SPDX-License-Identifier: MIT
#include "python/Errors.h"

namespace py = pybind11;

namespace {

// Turns text from C++ into Python exceptions of the classes in ddsgen._errors. The instance is
// built first; Raise then sets it as the pending Python error and throws, so that pybind11 hands
// it to the interpreter. All of it touches Python objects, so the GIL must be held throughout.
[[noreturn]] void Raise(const char* type, const py::object& error)
{
    const py::object errorType = py::module_::import("ddsgen._errors").attr(type);
    PyErr_SetObject(errorType.ptr(), error.ptr());
    throw py::error_already_set();
}

// A module error whose only argument is its text.
[[noreturn]] void RaiseWithText(const char* type, const std::string& text)
{
    const py::object errorType = py::module_::import("ddsgen._errors").attr(type);
    Raise(type, errorType(TextToPython(text)));
}

} // namespace

py::str TextToPython(const std::string& text)
{
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), py::ssize_t(text.size()), "surrogateescape");
    if (decoded == nullptr)
        throw py::error_already_set();
    // The decoder returns a new reference; steal takes it over, where borrow would leak it.
    return py::reinterpret_steal<py::str>(decoded);
}

void RaisePatternError(const std::string& text, size_t line, py::handle path)
{
    const py::object type = py::module_::import("ddsgen._errors").attr("PatternError");
    // Both arms are made py::object, as the conditional needs one type.
    const py::object lineObject = line == 0 ? py::object(py::none()) : py::object(py::int_(line));
    Raise("PatternError", type(TextToPython(text), lineObject, path));
}

void RaiseBoardError(const std::string& text)
{
    RaiseWithText("BoardError", text);
}

void RaiseStopTimeout(const std::string& text)
{
    RaiseWithText("StopTimeout", text);
}
