// SPDX-License-Identifier: MIT
// The metrics file as the tests read it: its samples by series, whether it
// is whole, and Prometheus's own check of it.
#pragma once

#include "tests/support/ChildProcess.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

// The labels every series of a run on the recording board carries.
inline const std::string RecordingLabels =
    "board=\"Recording board\",board_index=\"0\",clock_khz=\"0\"";

// Each sample's value by its series ("name{labels}"); comments left out.
inline std::map<std::string, std::string> MetricsSamples(const std::string& text)
{
    std::map<std::string, std::string> samples;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        const size_t blank = line.rfind(' ');
        samples[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return samples;
}

// True when the text holds every family, in full: nine TYPE lines, and
// the last line the summary's count, ended by a line feed.
inline bool WholeMetrics(const std::string& text)
{
    size_t types = 0;
    for (size_t at = 0; (at = text.find("\n# TYPE ", at)) != std::string::npos; ++at)
        ++types;
    if (text.starts_with("# TYPE "))
        ++types;
    const size_t lastLine = text.rfind('\n', text.size() < 2 ? 0 : text.size() - 2);
    return types == 9 && text.ends_with("\n") && lastLine != std::string::npos
           && text.compare(lastLine + 1, 36, "ddsgen_frame_interval_seconds_count{") == 0;
}

// The exit status of `promtool check metrics` on the file: 0 when
// Prometheus's parser and linter take it.
inline int PromtoolCheck(const std::string& path)
{
    const RunResult check =
        RunProgram("/bin/sh", {"-c", "exec promtool check metrics < \"$0\"", path});
    if (check.Status != 0)
        std::fprintf(stderr, "%s%s", check.Out.c_str(), check.Err.c_str());
    return check.Status;
}
