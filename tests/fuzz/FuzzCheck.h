// SPDX-License-Identifier: MIT
// What the fuzz targets share: a property that fails aborts with what broke
// it (libFuzzer keeps the input), and the input cut into fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

[[noreturn]] inline void Fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "%s: [%.*s]\n", what, int(std::min<size_t>(detail.size(), 2000)),
                 detail.data());
    std::abort();
}

inline void Require(bool condition, const char* what, std::string_view detail = {})
{
    if (!condition)
        Fail(what, detail);
}

// The input's first byte (0 when empty), taken off it: a choice among the
// options a target tries.
inline uint8_t TakeByte(std::string_view& input)
{
    if (input.empty())
        return 0;
    const auto byte = static_cast<uint8_t>(input.front());
    input.remove_prefix(1);
    return byte;
}

// The input cut at each NUL byte: the arguments of a command line.
inline std::vector<std::string> Fields(std::string_view input)
{
    std::vector<std::string> fields;
    for (;;) {
        const size_t end = input.find('\0');
        fields.emplace_back(input.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        input.remove_prefix(end + 1);
    }
}

// Whether two lists of runs are the same.
template <typename Run>
bool SameRuns(std::span<const Run> a, std::span<const Run> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
