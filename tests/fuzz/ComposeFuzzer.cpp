// SPDX-License-Identifier: MIT
// Fuzz target of the composed port's arguments: the input is a list of
// options and values cut at NUL bytes ("--seq", "0:0110", "--rate", "1000",
// ...); a payload file= is not read (the fuzzer reads no path). The target
// aborts when parsing throws anything but a GenerateError, when the port's
// length passes the limit, or when a port of a length worth building
// leaves its runs out of step with that length, joins equal neighbours
// wrongly, or drives a bit no signal asked for.
#include "FuzzCheck.h"

#include "generate/ComposedPort.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> fields = Fields(input);
    std::vector<PortSignal> port;
    std::optional<uint64_t> words;
    std::optional<uint64_t> rateKhz;
    uint32_t length = 0;
    try {
        for (size_t i = 0; i + 1 < fields.size(); i += 2) {
            if (fields[i] == "--words")
                words = fields[i + 1].size() % 7 + 1;
            else if (fields[i] == "--rate")
                rateKhz = std::stoull("0" + fields[i + 1].substr(0, 5)) % 40000 + 1;
            else if (fields[i + 1].find("file=") == std::string::npos)
                port.push_back(ParseSignal(fields[i], fields[i + 1]));
        }
        CheckSignals(port);
        PlaceInTime(port, rateKhz);
        length = ComposedLength(port, words);
    } catch (const GenerateError&) {
        return 0;
    }
    Require(length >= 1 && length <= kMostPatternWords, "a length past the limit");
    if (length > (1u << 16))
        return 0;
    uint16_t driven = 0;
    for (const PortSignal& signal : port)
        driven |= signal.Mask();
    uint64_t total = 0;
    std::optional<uint16_t> last;
    ComposeRuns(port, length, [&](std::span<const WordRun> runs) {
        for (const WordRun& run : runs) {
            Require(run.Count > 0, "a run of no word");
            Require(!last || *last != run.Word, "equal neighbours not joined");
            Require((run.Word & ~driven) == 0, "a bit no signal drives");
            last = run.Word;
            total += run.Count;
        }
    });
    Require(total == length, "runs out of step with the length");
    return 0;
}
