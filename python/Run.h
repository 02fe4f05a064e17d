// SPDX-License-Identifier: MIT
// ddsgen.Run: one run driven from Python through the run object
// (runcontrol/RunController), with ddsstream's wake policy and words.
#pragma once

#include <pybind11/pybind11.h>

// Module initialisation (holding the GIL): adds the class Run.
void BindRun(pybind11::module_& module);
