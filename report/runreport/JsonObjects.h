// SPDX-License-Identifier: MIT
// The objects of `ddsstream --json` as values, for a writer of the text
// (JsonStart, JsonPeriod, JsonSummary dump them) and for a binding that
// hands them on as its own objects (the Python module's dicts). Fields
// and their order as RunReport.h describes them; strings as the run was
// given them (the text replaces what is not UTF-8).
#pragma once

#include "report/runreport/RunReport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// Any thread.
nlohmann::ordered_json JsonStartObject(const RunHeader& header);
nlohmann::ordered_json JsonPeriodObject(const PeriodFigures& period);
nlohmann::ordered_json JsonSummaryObject(const RunStatistics& statistics,
                                         std::optional<uint64_t> emptyTakes = std::nullopt,
                                         uint32_t clockKhz = 0);
