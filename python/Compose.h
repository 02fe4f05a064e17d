// SPDX-License-Identifier: MIT
// ddsgen.compose(): a port composed of signals, as ddspattern compose
// composes it, straight into a numpy array.
#pragma once

#include <pybind11/pybind11.h>

// Module initialisation (holding the GIL): adds _compose.
void BindCompose(pybind11::module_& module);
