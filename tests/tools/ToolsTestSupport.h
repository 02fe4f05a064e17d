// SPDX-License-Identifier: MIT
// What the ddspattern tests share: a temporary folder for files, and a run
// of the program's command line in-process.
#pragma once

#include "pattern/Pattern.h"

#include <filesystem>
#include <string>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Writes the bytes to a file in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Path(const std::string& name) const;

private:
    std::filesystem::path Folder;
};

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// ddspattern with these arguments (after the program's name).
RunResult RunTool(const std::vector<std::string>& args);

// A file's bytes, or the empty string when it cannot be read.
std::string ReadFile(const std::string& path);

// How many runs of equal words the table holds.
size_t CountRuns(const PatternTable& words);
