// SPDX-License-Identifier: MIT
// Fuzz target for the pattern file's line handling and integer conversion.
//
// Every input is used twice: whole, as the text of one integer field, and as
// the bytes of a pattern file. Besides the sanitizers' own findings, the
// target aborts when
// - ConvertInteger and StrToInt disagree, a converted value does not come
//   back from its decimal and hexadecimal renderings, or StrToInt's message
//   does not quote the text exactly (its first 256 characters and "..." when
//   it is longer);
// - the loader raises anything but a PatternError, a message other than the
//   four it may raise, or the "not a valid integer value" message with
//   anything but the field of the failing line that does not convert (the
//   count field first, then "$" and the value field);
// - the loader reads a different number of lines than the file holds, or
//   leaves a table of 2^30 words or more;
// - a file that loads leaves other words than its lines call for, worked
//   out line by line from the conversions alone;
// - the vector reader of sixteen short lines and the plain one disagree on
//   the input's first bytes.
#include "pattern/IntegerConversion.h"
#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"
#include "pattern/ShortLineBlock.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxTableLength = size_t{1} << 30;
constexpr int32_t kMaxFuzzedCount = 4096;
constexpr std::string_view kNotInteger = "' is not a valid integer value";
constexpr size_t kMaxQuotedLength = 256; // longer texts are quoted cut, with "..."

[[noreturn]] void Fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "%s: [%.*s]\n", what, int(detail.size()), detail.data());
    std::abort();
}

void Require(bool condition, const char* what, std::string_view detail)
{
    if (!condition)
        Fail(what, detail);
}

std::string NotIntegerMessage(std::string_view text)
{
    if (text.size() > kMaxQuotedLength)
        return "'" + std::string(text.substr(0, kMaxQuotedLength)) + "..."
               + std::string(kNotInteger);
    return "'" + std::string(text) + std::string(kNotInteger);
}

void CheckConversion(std::string_view text)
{
    const std::optional<int32_t> value = ConvertInteger(text);
    try {
        const int32_t converted = StrToInt(text);
        Require(value && *value == converted, "StrToInt accepted what ConvertInteger refused",
                text);
    } catch (const PatternError& error) {
        Require(!value, "StrToInt refused what ConvertInteger accepted", text);
        // what() ends at a NUL the text may hold; so does the expectation.
        Require(std::strcmp(error.what(), NotIntegerMessage(text).c_str()) == 0,
                "StrToInt's message", error.what());
    }
    if (!value)
        return;
    char rendering[16];
    std::snprintf(rendering, sizeof rendering, "%" PRId32, *value);
    Require(ConvertInteger(rendering) == value, "decimal round trip", text);
    std::snprintf(rendering, sizeof rendering, "$%" PRIX32, uint32_t(*value));
    Require(ConvertInteger(rendering) == value, "hexadecimal round trip", text);
}

// The file's lines as the pattern file defines them, written for this check
// alone: the text ends at the first NUL; lines end at CR LF, LF or CR; a line
// end at the very end opens no further line.
std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::optional<std::string_view> CountField(std::string_view line)
{
    const size_t separator = line.find('x');
    if (separator == std::string_view::npos)
        return std::nullopt;
    return line.substr(separator + 1);
}

// A count up to 2^30 - 1 is legal and makes the loader allocate up to 2 GiB,
// which would only measure the allocator. Inputs with a count between
// kMaxFuzzedCount and 2^30 are therefore left out, decided from the counts'
// own conversion, not from a copy of the loader: smaller counts keep every
// table within a few megabytes, and larger ones still reach the range check,
// which refuses them before allocating.
bool NeedsHugeTable(const std::vector<std::string_view>& lines)
{
    for (const std::string_view line : lines) {
        const std::optional<std::string_view> field = CountField(line);
        const std::optional<int32_t> count = field ? ConvertInteger(*field) : std::nullopt;
        if (count && *count > kMaxFuzzedCount && size_t(*count) < kMaxTableLength)
            return true;
    }
    return false;
}

// The error the failing line must have raised, given which of its fields
// convert; the range check and the allocation come after both conversions.
void CheckError(std::string_view line, const std::string& message)
{
    const std::optional<std::string_view> count = CountField(line);
    if (count && !ConvertInteger(*count)) {
        Require(message == NotIntegerMessage(*count), "count field's message", message);
        return;
    }
    const std::string value = "$" + std::string(line.substr(0, 4));
    if (!ConvertInteger(value)) {
        Require(message == NotIntegerMessage(value), "value field's message", message);
        return;
    }
    Require(message == "Range check error" || message == "Out of memory",
            "message of a line whose fields convert", message);
}

// The same text loaded as runs: the same outcome, line count and words.
void CheckRunsMatchWords(std::string_view bytes, const PatternTable& words, size_t wordLines)
{
    RunTable runs;
    size_t runLines = 0;
    try {
        LoadPatternText(bytes, runs, runLines);
    } catch (const PatternError&) {
    }
    Require(runLines == wordLines, "lines read as runs", bytes);
    Require(runs.size() == words.size() && runs.Expand() == words, "words of the runs", bytes);
    Require(runs == RunTable(words), "runs of the words", bytes);
}

// The words of lines that all load: each line's value field, added `count`
// times, or as many words taken off when the count is not positive.
PatternTable ExpectedWords(const std::vector<std::string_view>& lines)
{
    PatternTable words;
    for (const std::string_view line : lines) {
        const std::optional<std::string_view> field = CountField(line);
        const int32_t count = field ? *ConvertInteger(*field) : 1;
        const auto word =
            static_cast<uint16_t>(*ConvertInteger("$" + std::string(line.substr(0, 4))));
        if (count > 0)
            words.insert(words.end(), size_t(count), word);
        else
            words.resize(words.size() - size_t(-int64_t{count}));
    }
    return words;
}

void CheckBlockReaders(std::string_view bytes)
{
    if (bytes.size() < kBlockReadBytes)
        return;
    const int32_t previous = bytes[0] == 'p' ? 0x1234 : -1;
    std::array<WordRun, kBlockLines> vector{};
    std::array<WordRun, kBlockLines> plain{};
    const BlockForm vectorForm = ReadBlock(bytes.data(), previous, vector.data());
    const BlockForm plainForm = ReadBlockPlain(bytes.data(), previous, plain.data());
    Require(vectorForm == plainForm, "forms of the block readers", bytes);
    Require(vectorForm == BlockForm::Other || vector == plain, "runs of the block readers", bytes);
}

void CheckLoad(std::string_view bytes)
{
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (NeedsHugeTable(lines))
        return;
    PatternTable table;
    size_t linesRead = 0;
    try {
        LoadPatternText(bytes, table, linesRead);
        Require(linesRead == lines.size(), "lines read", bytes);
        Require(table == ExpectedWords(lines), "words of the lines", bytes);
    } catch (const PatternError& error) {
        Require(linesRead >= 1 && linesRead <= lines.size(), "failing line's number", bytes);
        CheckError(lines[linesRead - 1], error.what());
    } catch (...) {
        Fail("the loader raised something other than a PatternError", bytes);
    }
    Require(table.size() < kMaxTableLength, "table length", bytes);
    CheckRunsMatchWords(bytes, table, linesRead);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckConversion(bytes);
    CheckLoad(bytes);
    CheckBlockReaders(bytes);
    return 0;
}
