// SPDX-License-Identifier: MIT
// The objects of `ddsstream --json` (report/runreport/JsonObjects.h) as
// Python's own: dicts in their fields' order, ints, floats, None, lists,
// built directly rather than written as text and parsed back.
#pragma once

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

// Thread holding the GIL. A string that is not UTF-8 has its bytes
// replaced as ddsstream --json replaces them (U+FFFD).
pybind11::object ToPython(const nlohmann::ordered_json& value);
