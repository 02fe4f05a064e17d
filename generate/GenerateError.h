// SPDX-License-Identifier: MIT
// The one error type of the generators: a waveform's parameters out of
// range, a signal that cannot be parsed, a port that cannot be composed.
// The message names what is wrong and its range.
#pragma once

#include <stdexcept>

class GenerateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
