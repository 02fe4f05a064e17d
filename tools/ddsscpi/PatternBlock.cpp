// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/PatternBlock.h"

#include "pattern/Pattern.h"

#include <new>
#include <string>

std::variant<RunTable, scpi::Error> WordsOfBlock(std::string_view bytes, bool swapped)
{
    if (bytes.size() % 2 != 0)
        return scpi::StandardError(scpi::InvalidBlockData,
                                   std::to_string(bytes.size()) + " bytes: not whole words");
    if (bytes.size() / 2 > kMostPatternWords)
        return scpi::StandardError(scpi::TooMuchData, "more words than a pattern holds");
    const unsigned high = swapped ? 1 : 0;
    RunTable table;
    try {
        for (size_t at = 0; at < bytes.size(); at += 2) {
            const auto first = static_cast<unsigned char>(bytes[at + high]);
            const auto second = static_cast<unsigned char>(bytes[at + 1 - high]);
            table.Append(uint16_t(first << 8 | second), 1);
        }
        table.ShrinkToFit();
    } catch (const std::bad_alloc&) {
        return scpi::StandardError(scpi::ExecutionError, "out of memory");
    }
    return table;
}
