// SPDX-License-Identifier: MIT
#include "bench/ChildProgram.h"
#include "bench/Figures.h"

#include <string>
#include <vector>

namespace bench {

namespace {

// The options of a run after its source; quiet unless the intervals are
// wanted.
std::vector<std::string> RunOptions(uint32_t clockKhz, double seconds, bool intervals = false)
{
    std::vector<std::string> options{"--clock", std::to_string(clockKhz), "--seconds",
                                     std::to_string(seconds), "--json"};
    if (!intervals)
        options.push_back("--quiet");
    return options;
}

} // namespace

StreamProgramFigures RunStreamProgram(const std::string& patternFile, uint32_t clockKhz,
                                      double seconds, bool intervals, bool runThreads)
{
    std::vector<std::string> args{ProgramBesideThisOne("ddsstream"), "--pattern", patternFile};
    for (std::string& option : RunOptions(clockKhz, seconds, intervals))
        args.push_back(std::move(option));
    return RunChildProgram(std::move(args), runThreads);
}

StreamProgramFigures PlayStreamProgram(const std::string& rawFile, bool fromPipe, uint32_t clockKhz,
                                       double seconds)
{
    std::string options;
    for (const std::string& option : RunOptions(clockKhz, seconds))
        options += " " + option;
    if (!fromPipe) {
        std::vector<std::string> args{ProgramBesideThisOne("ddsstream"), "--play", rawFile,
                                      "--loop", "1000000000"};
        for (std::string& option : RunOptions(clockKhz, seconds))
            args.push_back(std::move(option));
        return RunChildProgram(std::move(args));
    }
    // The shell becomes ddsstream (exec), so its figures are ddsstream's;
    // cat ends on the closed pipe once the run is over. One cat for the
    // whole run: the words are zeros, which cost the feeder least.
    const std::string command =
        "cat /dev/zero | exec '" + ProgramBesideThisOne("ddsstream") + "' --play -" + options;
    return RunChildProgram({"/bin/sh", "-c", command});
}

} // namespace bench
