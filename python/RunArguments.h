// SPDX-License-Identifier: MIT
// The arguments of ddsgen.Run checked as ddsstream checks its options, and
// the pattern they name: a file loaded as the window loads it, or the
// caller's array of words.
#pragma once

#include "pattern/RunTable.h"
#include "runcontrol/RunSetup.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>

// The words a run sends, and what keeps them alive: the table of a file, or
// the caller's array (its buffer held, no copy, when it is a contiguous
// one-dimensional uint16 array; otherwise a uint16 copy of it).
struct RunPattern {
    RunTable Table;
    pybind11::object Array;
    std::unique_ptr<pybind11::buffer_info> Buffer;

    // Thread holding the GIL: points the setup at these words.
    void Into(RunSetup& setup) const;
};

// Thread holding the GIL: loads or takes the pattern; raises PatternError
// when a file does not load or the words are none, TypeError or ValueError
// for what cannot be words (checked, length and kind, before anything is
// converted: a conversion takes memory by the words).
std::unique_ptr<RunPattern> TakePattern(const pybind11::object& pattern, RunSetup& setup);

// Thread holding the GIL: the clock, the limit (frames, words, seconds: at
// most one) and the reporting interval into the setup, and the device asked
// for; TypeError for what is not a number of the kind asked for, ValueError
// for what ddsstream refuses, each naming the argument.
std::optional<uint32_t> TakeSettings(const pybind11::object& device,
                                     const pybind11::object& clockKhz,
                                     const pybind11::object& frames, const pybind11::object& words,
                                     const pybind11::object& seconds,
                                     const pybind11::object& interval, RunSetup& setup);

// Thread holding the GIL: a file name (str, bytes or os.PathLike) as the
// system takes it; ValueError naming `argument` for one with a NUL byte,
// which would name another file.
std::string SystemPath(const pybind11::handle& path, const char* argument);
