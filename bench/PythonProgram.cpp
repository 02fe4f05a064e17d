// SPDX-License-Identifier: MIT
#include "bench/ChildProgram.h"
#include "bench/Figures.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

namespace {

// A script's run as docs/python.md shows one: every period taken from
// intervals(), the summary printed as ddsstream --json ends a run.
constexpr const char* RunScript = R"(import json, sys
import ddsgen
with ddsgen.Run(clock_khz=int(sys.argv[2]), pattern=sys.argv[1], seconds=float(sys.argv[3])) as run:
    for period in run.intervals():
        pass
print(json.dumps(run.summary()))
)";

// Debian's interpreter, which the module is built for.
constexpr const char* Python = "/usr/bin/python3";

} // namespace

void FindPythonModule()
{
    // The build tree's module: build/python beside build/bin.
    const std::filesystem::path folder =
        std::filesystem::path(ProgramBesideThisOne("ddsstream")).parent_path().parent_path()
        / "python";
    std::string path = folder.string();
    if (const char* before = std::getenv("PYTHONPATH"); before != nullptr && *before != '\0')
        path += ":" + std::string(before);
    setenv("PYTHONPATH", path.c_str(), 1);
}

StreamProgramFigures RunPythonProgram(const std::string& patternFile, uint32_t clockKhz,
                                      double seconds)
{
    return RunChildProgram(
        {Python, "-c", RunScript, patternFile, std::to_string(clockKhz), std::to_string(seconds)});
}

StreamProgramFigures PythonStartUp()
{
    return RunChildProgram({Python, "-c", "import ddsgen"});
}

StreamProgramFigures StreamProgramStartUp()
{
    return RunChildProgram({ProgramBesideThisOne("ddsstream"), "--list"});
}

} // namespace bench
