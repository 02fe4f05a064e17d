// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "pattern/LoadForTool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>

namespace {

// Every word of every run, as `Width` bytes a word, written a block of
// words at a time so that a long run costs no memory in proportion to it.
template <size_t Width>
void WriteRuns(const RunTable& table, std::ostream& out, void (*encode)(uint16_t word, char* bytes))
{
    constexpr size_t BlockWords = 4096;
    std::array<char, BlockWords * Width> block;
    for (const WordRun& run : table.Runs()) {
        // A run is one word repeated, so it is encoded once and the bytes are copied from then on.
        std::array<char, Width> one;
        encode(run.Word, one.data());
        // A run of 10000 words goes out as blocks of 4096, 4096 and 1808. A count of 0 writes
        // nothing.
        for (uint32_t left = run.Count; left > 0;) {
            const size_t words = std::min<size_t>(left, BlockWords);
            for (size_t i = 0; i < words; ++i)
                std::memcpy(block.data() + i * Width, one.data(), Width);
            out.write(block.data(), static_cast<std::streamsize>(words * Width));
            left -= static_cast<uint32_t>(words);
        }
    }
}

void WriteHex(const RunTable& table, std::ostream& out)
{
    // Five bytes a word: four digits and the newline. The lambda must capture nothing, since
    // WriteRuns takes a plain function pointer.
    WriteRuns<5>(table, out, [](uint16_t word, char* bytes) {
        static const char Hex[] = "0123456789ABCDEF";
        // The shift runs 12, 8, 4, 0, so the highest digit comes first and leading zeros stay:
        // 0x0A2B gives "0A2B".
        for (int digit = 0; digit < 4; ++digit)
            bytes[digit] = Hex[(word >> (12 - 4 * digit)) & 0xF];
        bytes[4] = '\n';
    });
}

void WriteRaw(const RunTable& table, std::ostream& out)
{
    WriteRuns<2>(table, out, [](uint16_t word, char* bytes) {
        // The bytes are split by arithmetic rather than copied from memory, so 0x1234 is written
        // as 34 12 whatever the byte order of the machine.
        bytes[0] = static_cast<char>(word & 0xFF);
        bytes[1] = static_cast<char>(word >> 8);
    });
}

int RunExpand(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    const auto loaded = LoadForTool(arguments.Operands()[0], "ddspattern", err);
    if (!loaded)
        return kExitFailed;
    if (arguments.Has("--raw"))
        WriteRaw(loaded->Words, out);
    else
        WriteHex(loaded->Words, out);
    // Flushed before the test so that a write failing late, in the stream's buffer, still gives
    // the failure status.
    out.flush();
    return out ? kExitDone : kExitFailed;
}

} // namespace

const Command& ExpandCommand()
{
    static const Command command{
        "expand",
        "expand [--raw] FILE",
        "Writes the words FILE loads into, in table order, to standard output.",
        "Options:\n"
        "  --raw   the words as 16-bit little-endian binary, two bytes a word,\n"
        "          instead of one upper-case hexadecimal word a line\n"
        "\n"
        "A file that does not load is reported as 'ddspattern check' reports it.\n",
        {{"--raw"}},
        RunExpand,
    };
    return command;
}
