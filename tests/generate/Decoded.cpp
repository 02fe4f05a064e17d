// SPDX-License-Identifier: MIT
#include "tests/generate/Decoded.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/tools/ddspattern/RunTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

// sigrok-cli run on `vcd` in `folder` with one decoder: its annotations.
DecodedPort DecodedVcd(const TemporaryFolder& folder, const std::string& vcd,
                       const DecoderSpec& decoder)
{
    DecodedPort port;
    // The Debian build's decoders may abort at exit after a correct output:
    // the lines are what counts, not the status.
    const RunResult sigrok =
        RunShell(folder.Path(""), "sigrok-cli -I vcd -i " + vcd + " -P '" + decoder.Decoders
                                      + "' -A '" + decoder.Annotations + "' 2>&1");
    // Standard error is merged into this text by the 2>&1, so messages from sigrok-cli stand among
    // the annotations and the loop below has to sort them out.
    port.SigrokOut = sigrok.Out;
    std::istringstream lines(sigrok.Out);
    std::string line;
    while (std::getline(lines, line)) {
        // "uart-1: 48": the decoder's instance, then the annotation.
        const size_t colon = line.find(": ");
        // An instance name holds no space, so a line with a space before its first ": " is a
        // message and is dropped, as is a line with no ": ".
        if (colon == std::string::npos || line.find(' ') < colon)
            continue;
        // The cut is at the first ": " only: "i2c-1: Address write: 50" becomes "Address write:
        // 50".
        port.Lines.push_back(line.substr(colon + 2));
    }
    return port;
}

} // namespace

std::vector<DecodedPort> DecodedEach(const std::vector<std::string>& signals, unsigned rateKhz,
                                     const std::vector<DecoderSpec>& decoders)
{
    // Sized before any step can fail, so the early returns still give one entry a decoder;
    // Decoded's front() relies on that.
    std::vector<DecodedPort> ports(decoders.size());
    TemporaryFolder folder;
    std::vector<std::string> compose{"compose", "--rate", std::to_string(rateKhz)};
    compose.insert(compose.end(), signals.begin(), signals.end());
    const RunResult composed = RunTool(compose);
    // Filled in before the status check, so a failed compose still hands its message to the
    // caller.
    for (DecodedPort& port : ports) {
        port.ComposeErr = composed.Err;
        port.Pattern = composed.Out;
    }
    if (composed.Status != 0) {
        ADD_FAILURE() << "compose failed: " << composed.Err;
        return ports;
    }
    const std::string pattern = folder.Write("port.txt", composed.Out);
    // The clock must equal the compose rate, or the VCD's bit times would not match the baud rates
    // given to the decoders.
    const RunResult exported = RunTool(
        {"export", pattern, "-o", folder.Path("port.vcd"), "--clock", std::to_string(rateKhz)});
    if (exported.Status != 0) {
        ADD_FAILURE() << "export failed: " << exported.Err;
        return ports;
    }
    for (size_t i = 0; i < decoders.size(); ++i) {
        DecodedPort decoded = DecodedVcd(folder, "port.vcd", decoders[i]);
        // Moved field by field: assigning the whole of decoded would wipe ComposeErr and Pattern,
        // which DecodedVcd leaves empty.
        ports[i].Lines = std::move(decoded.Lines);
        ports[i].SigrokOut = std::move(decoded.SigrokOut);
    }
    return ports;
}

DecodedPort Decoded(const std::vector<std::string>& signals, unsigned rateKhz,
                    const std::string& decoders, const std::string& annotations)
{
    return DecodedEach(signals, rateKhz, {{decoders, annotations}}).front();
}

std::vector<std::string> HexLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    // Unsigned, since a negative char would be sign-extended: 80 would print as FFFFFF80 and be
    // cut to "FF".
    for (const unsigned char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        lines.emplace_back(hex);
    }
    return lines;
}

std::vector<std::string> DmxDataLines(const std::vector<uint8_t>& slots)
{
    std::vector<std::string> lines;
    for (const uint8_t slot : slots) {
        // The longest text, "255 / 0xff", takes 10 characters and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%u / 0x%x", unsigned(slot), unsigned(slot));
        lines.emplace_back(text);
    }
    return lines;
}
