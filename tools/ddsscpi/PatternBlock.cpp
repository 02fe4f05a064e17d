// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/PatternBlock.h"

#include "pattern/Pattern.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>

namespace {

// A word's two bytes as they came, for comparing words.
uint16_t UnitAt(const char* at)
{
    uint16_t unit;
    std::memcpy(&unit, at, sizeof unit);
    return unit;
}

// How many words from `word` on, in steps of four and fewer than `left`,
// have these bytes: a long run is passed four words at a time.
size_t RunOn(const char* word, size_t left, uint16_t unit)
{
    const uint64_t four = uint64_t{unit} * 0x0001'0001'0001'0001;
    size_t passed = 0;
    for (uint64_t next; left - passed >= 4; passed += 4) {
        std::memcpy(&next, word + 2 * passed, sizeof next);
        if (next != four)
            break;
    }
    return passed;
}

// Two words are equal exactly when their bytes are, in either order. Word
// by word there is no branch on the data, as a block of distinct words
// would mispredict at every word; only a run that goes on is passed faster.
size_t RunsOfBlock(std::string_view bytes)
{
    const size_t words = bytes.size() / 2;
    const char* const data = bytes.data();
    size_t runs = words > 0;
    for (size_t at = 1; at < words; ++at) {
        const uint16_t unit = UnitAt(data + 2 * at);
        const bool starts = unit != UnitAt(data + 2 * at - 2);
        runs += starts;
        if (!starts)
            at += RunOn(data + 2 * at + 2, words - at - 1, unit);
    }
    return runs;
}

// The block's runs written into the table's room, which holds them. Each
// word writes its run's count so far, where a new run goes or over the
// last (as RunsOfBlock, without a branch on the data).
void AppendBlock(RunTable& table, std::string_view bytes, bool swapped)
{
    const size_t words = bytes.size() / 2;
    const char* const data = bytes.data();
    WordRun* const room = table.Room().data();
    const unsigned high = swapped ? 1 : 0;
    size_t last = 0;
    uint32_t count = 0;
    uint16_t lastUnit = words > 0 ? UnitAt(data) : 0;
    for (size_t at = 0; at < words; ++at) {
        const char* const word = data + 2 * at;
        const uint16_t unit = UnitAt(word);
        const bool starts = unit != lastUnit;
        last += starts;
        count = starts ? 1 : count + 1;
        if (!starts) {
            const size_t passed = RunOn(word + 2, words - at - 1, unit);
            count += uint32_t(passed);
            at += passed;
        }
        const auto first = static_cast<unsigned char>(word[high]);
        const auto second = static_cast<unsigned char>(word[1 - high]);
        room[last] = {uint16_t(first << 8 | second), count};
        lastUnit = unit;
    }
    table.TakeRoom(words > 0 ? last + 1 : 0, words);
}

} // namespace

std::optional<scpi::Error> StoreBlock(RunTable& table, std::string_view bytes, bool swapped)
{
    if (bytes.size() % 2 != 0)
        return scpi::StandardError(scpi::InvalidBlockData,
                                   std::to_string(bytes.size()) + " bytes: not whole words");
    const size_t words = bytes.size() / 2;
    if (words > kMostPatternWords)
        return scpi::StandardError(scpi::TooMuchData, "more words than a pattern holds");
    // A block of distinct words makes a run of each word, a table four
    // times the block's size: written over, its pages are mapped already,
    // and fresh ones would cost more than the rest of the upload. The runs
    // are counted only when the words alone may not fit.
    const size_t runs = words <= table.Capacity() ? words : RunsOfBlock(bytes);
    if (runs <= table.Capacity()) {
        table.Clear();
        AppendBlock(table, bytes, swapped);
        table.ShrinkToFit();
        return std::nullopt;
    }
    try {
        // Allocated once: growing run by run would copy them again and again.
        RunTable fresh;
        fresh.Reserve(runs);
        AppendBlock(fresh, bytes, swapped);
        table = std::move(fresh);
    } catch (const std::bad_alloc&) {
        return scpi::StandardError(scpi::ExecutionError, "out of memory");
    }
    return std::nullopt;
}

std::variant<RunTable, scpi::Error> WordsOfBlock(std::string_view bytes, bool swapped)
{
    RunTable table;
    if (std::optional<scpi::Error> refusal = StoreBlock(table, bytes, swapped))
        return *refusal;
    return table;
}
