// SPDX-License-Identifier: MIT
#include "interchange/BitMap.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {

// Turns the text of a port map into entries, one comma-separated item at a time. An item is cut at
// its last '=': ParseName reads the left side and ParseBits the right, both through Number, which
// takes a whole decimal that is not negative. ParseBitMap then checks what neither half can see
// alone: that a selection is as wide as its port bits, and that no port bit is taken twice across
// the items. The first fault sets `problem` and drops the entries gathered so far.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "7x" shows only in `end`; "-1"
    // parses in full and is caught by the sign test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// "NAME" or "NAME[H:L]" or "NAME[I]".
bool ParseName(std::string_view text, BitMapEntry& entry)
{
    const size_t open = text.find('[');
    entry.Name = std::string(text.substr(0, open));
    if (entry.Name.empty())
        return false;
    if (open == std::string_view::npos)
        return true;
    if (text.back() != ']')
        return false;
    // The length cannot wrap: the last character is ']' and so lies after `open`. "a[]" gives an
    // empty text, which Number refuses.
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    const size_t colon = inside.find(':');
    entry.High = Number(inside.substr(0, colon));
    entry.Low = colon == std::string_view::npos ? entry.High : Number(inside.substr(colon + 1));
    return entry.High && entry.Low;
}

// "8" or "8-15" (or "15-8", the selection's low bit to 15).
bool ParseBits(std::string_view text, std::vector<int>& bits)
{
    const size_t dash = text.find('-');
    const std::optional<int> first = Number(text.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : Number(text.substr(dash + 1));
    if (!first || !last || *first > 15 || *last > 15)
        return false;
    const int step = *last >= *first ? 1 : -1;
    // The end test sits inside the loop so that `last` is included in either direction: "15-8"
    // gives 15, 14, ..., 8.
    for (int bit = *first;; bit += step) {
        bits.push_back(bit);
        if (bit == *last)
            break;
    }
    return true;
}

} // namespace

std::optional<std::vector<BitMapEntry>> ParseBitMap(std::string_view text, std::string& problem)
{
    std::vector<BitMapEntry> entries;
    bool used[16] = {};
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // The last '=' is the separator, so a name may itself hold one: "a=b=3" maps "a=b" to bit
        // 3.
        const size_t equals = item.rfind('=');
        BitMapEntry entry;
        if (equals == std::string_view::npos || !ParseName(item.substr(0, equals), entry)
            || !ParseBits(item.substr(equals + 1), entry.PortBits)) {
            problem = "'" + std::string(item)
                      + "' is not NAME=BIT, NAME=FIRST-LAST or "
                        "NAME[HIGH:LOW]=FIRST-LAST with bits from 0 to 15";
            return std::nullopt;
        }
        // In 64 bits: a selection may span every index of 32 bits.
        const int64_t selected =
            entry.High ? std::abs(int64_t{*entry.High} - int64_t{*entry.Low}) + 1 : 0;
        // "[7:0]=8-15" selects 7 - 0 + 1 = 8 for 8 port bits. Without a selection the signal's
        // width is unknown here, so a range of any length passes.
        if (entry.High && uint64_t(selected) != entry.PortBits.size()) {
            problem = "'" + std::string(item) + "' selects " + std::to_string(selected)
                      + " bits for " + std::to_string(entry.PortBits.size()) + " port bits";
            return std::nullopt;
        }
        for (const int bit : entry.PortBits) {
            if (used[bit]) {
                problem = "port bit " + std::to_string(bit) + " is mapped twice";
                return std::nullopt;
            }
            used[bit] = true;
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        problem = "the map is empty";
        return std::nullopt;
    }
    return entries;
}
