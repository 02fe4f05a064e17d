// SPDX-License-Identifier: MIT
#include "ToolsTestSupport.h"

#include "tools/ddspattern/Commands.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

// Gives each test files of its own on disk and runs the command line in-process with both output
// streams caught as strings. Paths from a TemporaryFolder are good only while it lives, as its
// destructor removes everything inside.
TemporaryFolder::TemporaryFolder()
{
    std::string name = (fs::temp_directory_path() / "ddspattern_tests.XXXXXX").string();
    // mkdtemp overwrites the X's in the buffer, so Folder is set from name after the call.
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    Folder = name;
}

TemporaryFolder::~TemporaryFolder()
{
    // Makes remove_all report a failure here instead of throwing from a destructor.
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TemporaryFolder::Path(const std::string& name) const
{
    return (Folder / name).string();
}

RunResult RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.Status = RunDdsPattern(args, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

size_t CountRuns(const PatternTable& words)
{
    size_t runs = 0;
    // The first word opens a run: 5 5 7 5 gives 3, and an empty table 0.
    for (size_t i = 0; i < words.size(); ++i)
        if (i == 0 || words[i] != words[i - 1])
            ++runs;
    return runs;
}
