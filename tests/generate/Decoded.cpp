// SPDX-License-Identifier: MIT
#include "tests/generate/Decoded.h"

#include "tests/support/ChildProcess.h"
#include "tests/tools/ddspattern/RunTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

DecodedPort Decoded(const std::vector<std::string>& signals, unsigned rateKhz,
                    const std::string& decoders, const std::string& annotations)
{
    DecodedPort port;
    TemporaryFolder folder;
    std::vector<std::string> compose{"compose", "--rate", std::to_string(rateKhz)};
    compose.insert(compose.end(), signals.begin(), signals.end());
    const RunResult composed = RunTool(compose);
    port.ComposeErr = composed.Err;
    if (composed.Status != 0) {
        ADD_FAILURE() << "compose failed: " << composed.Err;
        return port;
    }
    const std::string pattern = folder.Write("port.txt", composed.Out);
    const RunResult exported = RunTool(
        {"export", pattern, "-o", folder.Path("port.vcd"), "--clock", std::to_string(rateKhz)});
    if (exported.Status != 0) {
        ADD_FAILURE() << "export failed: " << exported.Err;
        return port;
    }
    // The Debian build's decoders may abort at exit after a correct output:
    // the lines are what counts, not the status.
    const RunResult sigrok =
        RunShell(folder.Path(""), "sigrok-cli -I vcd -i port.vcd -P '" + decoders + "' -A '"
                                      + annotations + "' 2>&1");
    port.SigrokOut = sigrok.Out;
    std::istringstream lines(sigrok.Out);
    std::string line;
    while (std::getline(lines, line)) {
        // "uart-1: 48": the decoder's instance, then the annotation.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.find(' ') < colon)
            continue;
        port.Lines.push_back(line.substr(colon + 2));
    }
    return port;
}

std::vector<std::string> HexLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (const unsigned char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        lines.emplace_back(hex);
    }
    return lines;
}
