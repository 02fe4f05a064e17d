// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/PatternBlock.h"

#include "pattern/Pattern.h"

#include <new>
#include <span>
#include <string>

std::variant<RunTable, scpi::Error> WordsOfBlock(std::string_view bytes, bool swapped)
{
    if (bytes.size() % 2 != 0)
        return scpi::StandardError(scpi::InvalidBlockData,
                                   std::to_string(bytes.size()) + " bytes: not whole words");
    if (bytes.size() / 2 > kMostPatternWords)
        return scpi::StandardError(scpi::TooMuchData, "more words than a pattern holds");
    const unsigned high = swapped ? 1 : 0;
    const auto wordAt = [&](size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at + high]);
        const auto second = static_cast<unsigned char>(bytes[at + 1 - high]);
        return uint16_t(first << 8 | second);
    };
    RunTable table;
    try {
        // The runs counted first, so that the table is allocated once, and
        // then written where they stay: a block of distinct words makes as
        // many runs as words, and growing to them step by step would copy
        // them again and again.
        size_t runs = 0;
        for (size_t at = 0; at < bytes.size(); at += 2)
            runs += at == 0 || wordAt(at) != wordAt(at - 2);
        table.Reserve(runs);
        const std::span<WordRun> room = table.Room();
        size_t written = 0;
        for (size_t at = 0; at < bytes.size(); at += 2) {
            const uint16_t word = wordAt(at);
            if (written > 0 && room[written - 1].Word == word)
                ++room[written - 1].Count;
            else
                room[written++] = {word, 1};
        }
        table.TakeRoom(written, bytes.size() / 2);
    } catch (const std::bad_alloc&) {
        return scpi::StandardError(scpi::ExecutionError, "out of memory");
    }
    return table;
}
