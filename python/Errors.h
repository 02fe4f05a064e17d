// SPDX-License-Identifier: MIT
// The module's typed exceptions, raised from C++: the classes live in
// ddsgen._errors, so that Python code can name, subclass and catch them.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

// Thread holding the GIL: raises ddsgen.PatternError with the window's text
// (UTF-8; bytes that are not, a file name's, kept as surrogates the way
// Python decodes file names), the failing line (None for 0: no line read)
// and the file's path as the caller gave it.
[[noreturn]] void RaisePatternError(const std::string& text, size_t line, pybind11::handle path);

// Thread holding the GIL: raises ddsgen.BoardError with the text.
[[noreturn]] void RaiseBoardError(const std::string& text);

// Thread holding the GIL: UTF-8 text as a str, undecodable bytes kept as
// surrogates (surrogateescape).
pybind11::str TextToPython(const std::string& text);

// Thread holding the GIL: raises ddsgen.StopTimeout with the text.
[[noreturn]] void RaiseStopTimeout(const std::string& text);
