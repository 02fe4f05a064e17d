// SPDX-License-Identifier: MIT
#include "interchange/ImportedRuns.h"

// Collects words into runs and plays them back. Append grows the pending run while the word stays
// the same, and otherwise has Flush encode it into Cells; ForEachRun decodes the cells and then
// visits the pending run, so reading needs no final flush.
std::string TooLongMessage()
{
    return "the table would exceed the loader's limit of " + std::to_string(kMostWords) + " words";
}

bool ImportedRuns::Append(uint16_t word, uint64_t count)
{
    if (count == 0)
        return true;
    // Total never exceeds kMostWords, so the subtraction cannot wrap, whereas Total + count could.
    if (count > kMostWords - Total)
        return false;
    Total += count;
    if (HasPending && Pending.Word == word) {
        Pending.Count += uint32_t(count);
        return true;
    }
    Flush();
    Pending = {word, uint32_t(count)};
    HasPending = true;
    return true;
}

void ImportedRuns::Flush()
{
    if (!HasPending)
        return;
    Cells.push_back(Pending.Word);
    if (Pending.Count > 1) {
        Cells.push_back(Pending.Word);
        Cells.push_back(uint16_t(Pending.Count & 0xFFFF));
        Cells.push_back(uint16_t(Pending.Count >> 16));
    }
    HasPending = false;
}

void ImportedRuns::ForEachRun(const std::function<void(const WordRun&)>& visit) const
{
    for (size_t i = 0; i < Cells.size();) {
        const uint16_t word = Cells[i];
        // Word 5 held 65537 times is stored as 5, 5, 1, 1: low half of the count, then high.
        if (i + 1 < Cells.size() && Cells[i + 1] == word) {
            visit({word, uint32_t(Cells[i + 2]) | uint32_t(Cells[i + 3]) << 16});
            i += 4;
        } else {
            visit({word, 1});
            i += 1;
        }
    }
    if (HasPending)
        visit(Pending);
}

std::vector<WordRun> ImportedRuns::Runs() const
{
    std::vector<WordRun> runs;
    ForEachRun([&](const WordRun& run) { runs.push_back(run); });
    return runs;
}
