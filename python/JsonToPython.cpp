// SPDX-License-Identifier: MIT
#include "python/JsonToPython.h"

namespace py = pybind11;

namespace {

// The string as ddsstream --json writes it: what is not UTF-8 replaced by
// nlohmann-json's own rule, so that text and dict never differ.
py::str Text(const std::string& text)
{
    const nlohmann::ordered_json alone(text);
    // The default error handler would throw on invalid UTF-8. Indent -1 writes one line, and false
    // leaves non-ASCII characters unescaped.
    const std::string written =
        alone.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Parsing takes the quotes and escapes off again, so a quote or a newline in the text comes
    // back unchanged.
    return py::str(nlohmann::ordered_json::parse(written).get<std::string>());
}

} // namespace

py::object ToPython(const nlohmann::ordered_json& value)
{
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        return py::none();
    case nlohmann::ordered_json::value_t::boolean:
        return py::bool_(value.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
        return py::int_(value.get<int64_t>());
    // Kept apart from the signed case so that values above the int64_t maximum keep their value.
    case nlohmann::ordered_json::value_t::number_unsigned:
        return py::int_(value.get<uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
        return py::float_(value.get<double>());
    case nlohmann::ordered_json::value_t::string:
        return Text(value.get<std::string>());
    case nlohmann::ordered_json::value_t::array: {
        py::list list;
        for (const auto& element : value)
            list.append(ToPython(element));
        return list;
    }
    case nlohmann::ordered_json::value_t::object: {
        py::dict dict;
        // An ordered_json iterates in insertion order and a Python dict keeps it. Keys go through
        // Text too, since they may hold invalid UTF-8 as well.
        for (const auto& [key, element] : value.items())
            dict[Text(key)] = ToPython(element);
        return dict;
    }
    // Binary and discarded values have no counterpart here and become None.
    default:
        break;
    }
    return py::none();
}
