// SPDX-License-Identifier: MIT
#include "interchange/RawWords.h"

#include "interchange/FormatError.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Converts between a byte stream of 16-bit words and a table of runs. Reading goes block by block
// through AppendWord, which joins two bytes in the asked order and appends the word once; a byte
// left over at the end of a block waits in `carried` for the first byte of the next. Writing
// expands each run into its words and sends them out in blocks.
void AppendWord(RunTable& table, unsigned first, unsigned second, bool bigEndian, uint64_t offset)
{
    const uint16_t word = uint16_t(bigEndian ? first << 8 | second : second << 8 | first);
    if (!table.TryAppend(word, 1))
        throw FormatError({0, offset + 1}, TooLongMessage());
}

} // namespace

RunTable ReadRawWords(std::istream& in, bool bigEndian)
{
    RunTable table;
    std::vector<unsigned char> block(1 << 16);
    uint64_t offset = 0;
    std::optional<unsigned> carried; // the first byte of a word split between blocks
    for (;;) {
        in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
        const size_t length = size_t(in.gcount());
        if (length == 0)
            break;
        size_t i = 0;
        // The split word began one byte before this block, hence offset - 1; pairing then goes on
        // from byte 1.
        if (carried) {
            AppendWord(table, *carried, block[0], bigEndian, offset - 1);
            carried.reset();
            i = 1;
        }
        for (; i + 1 < length; i += 2)
            AppendWord(table, block[i], block[i + 1], bigEndian, offset + i);
        if (i < length)
            carried = block[i];
        // Added after the block's words, so inside the loop `offset` is the position of block[0]
        // in the whole input.
        offset += length;
    }
    // Asked before the tests for an odd or empty input, so a failed read is not reported as one of
    // those.
    if (in.bad())
        throw FormatError({0, offset + 1}, "cannot read the file");
    if (carried)
        throw FormatError({0, offset}, "the file ends in half a word: " + std::to_string(offset)
                                           + " bytes is an odd number");
    if (table.empty())
        throw FormatError({0, 0}, "the file is empty");
    return table;
}

void WriteRawWords(std::span<const WordRun> runs, bool bigEndian, std::ostream& out)
{
    std::vector<char> block;
    for (const WordRun& run : runs) {
        const char low = static_cast<char>(run.Word & 0xFF);
        const char high = static_cast<char>(run.Word >> 8);
        for (uint32_t i = 0; i < run.Count; ++i) {
            block.push_back(bigEndian ? high : low);
            block.push_back(bigEndian ? low : high);
            if (block.size() >= (1 << 16)) {
                out.write(block.data(), std::streamsize(block.size()));
                block.clear();
            }
        }
    }
    out.write(block.data(), std::streamsize(block.size()));
}
