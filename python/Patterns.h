// SPDX-License-Identifier: MIT
// ddsgen.load_pattern() and ddsgen.check_pattern(): a pattern file loaded as
// the window loads DDS.txt.
#pragma once

#include <pybind11/pybind11.h>

// Module initialisation (holding the GIL): adds _load_pattern and
// _check_pattern.
void BindPatterns(pybind11::module_& module);
