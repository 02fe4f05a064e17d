// SPDX-License-Identifier: MIT
#include "pattern/LoadPattern.h"

#include "pattern/IntegerConversion.h"
#include "pattern/PatternError.h"
#include "pattern/ReadProgress.h"
#include "pattern/RunTable.h"
#include "pattern/ShortLineBlock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kValueFieldLength = 4;
// The fewest bytes a short line (four hex digits and a line end) takes, read
// alone or in a block.
constexpr size_t kShortLineBytes = kValueFieldLength + 1;
static_assert(kBlockLineBytes == kShortLineBytes);
constexpr int64_t kMaxTableLength = int64_t{kMostPatternWords} + 1; // exclusive
constexpr int32_t kShortRun = 8;

enum CharKind : uint8_t { kOrdinary, kSeparator, kLineEnd };

constexpr auto kCharKinds = [] {
    std::array<CharKind, 256> kinds{};
    kinds.fill(kOrdinary);
    kinds['x'] = kSeparator;
    kinds['\n'] = kLineEnd;
    kinds['\r'] = kLineEnd;
    return kinds;
}();

// Room for `length` words, doubling so that many short lines grow the table
// in amortised constant time. Only when even the exact length cannot be had
// is the table out of memory.
void Reserve(PatternTable& table, size_t length)
{
    for (const size_t words : {std::max(length, 2 * table.capacity()), length}) {
        try {
            table.reserve(words);
            return;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    throw PatternError(PatternFault::OutOfMemory, "Out of memory");
}

// The words a line adds, at the end of the table (count >= 1). Room is made
// first, so that a failed allocation leaves the table as the earlier lines
// left it.
void AddWords(PatternTable& table, uint16_t word, int32_t count)
{
    const size_t newLength = table.size() + static_cast<size_t>(count);
    if (newLength > table.capacity())
        Reserve(table, newLength);
    // Most lines add a word or a few, cheaper one by one than through a call.
    if (count <= kShortRun) {
        for (int32_t i = 0; i < count; ++i)
            table.push_back(word);
    } else {
        table.resize(newLength, word);
    }
}

// Appending fails only when a new run finds no room (the room reserved
// before the lines could not be had); LoadLines says so.
void AddWords(RunTable& table, uint16_t word, int32_t count)
{
    table.Append(word, static_cast<uint32_t>(count));
}

// Shrinking cannot fail.
void DropWords(PatternTable& table, size_t count)
{
    table.resize(table.size() - count);
}

void DropWords(RunTable& table, size_t count)
{
    table.DropLast(count);
}

// Before the lines: a table of runs makes room for one run per short line
// the text could hold (every kShortLineBytes), so that a file of such lines,
// the long files, appends without moving its runs; shorter lines grow the
// table as they come. Room is only reserved, not written, so it costs
// nothing where the lines are longer, and Finish gives most of it back.
// Reckoned from the size, not from the line ends: counting those would be a
// pass over the text as long as the loading. The words of a table written
// out are not known yet.
void Prepare(PatternTable&, std::string_view)
{
}

void Prepare(RunTable& table, std::string_view bytes)
{
    try {
        table.Reserve(bytes.size() / kShortLineBytes + 1);
    } catch (const std::bad_alloc&) {
        // Appending makes room as it goes, and says when there is none.
    } catch (const std::length_error&) {
    }
}

// After the lines, also after a failing one: room the lines left unused
// (they joined runs) goes back.
void Finish(PatternTable&)
{
}

void Finish(RunTable& table)
{
    table.ShrinkToFit();
}

// Out of line: the message is built only when a line fails.
[[noreturn]] void ThrowRangeCheck()
{
    throw PatternError(PatternFault::RangeCheck, "Range check error");
}

// The range check, then the count's words added or taken off the end.
template <typename Table>
void AddWordsChecked(Table& table, uint16_t word, int32_t count)
{
    const int64_t newLength = static_cast<int64_t>(table.size()) + count;
    if (newLength < 0 || newLength >= kMaxTableLength) [[unlikely]]
        ThrowRangeCheck();
    if (count <= 0)
        DropWords(table, static_cast<size_t>(-int64_t{count}));
    else
        AddWords(table, word, count);
}

// The word of four hex digits at p, or -1 when one of them is not one.
inline int32_t FourHexDigits(const char* p)
{
    using integer_conversion_detail::kHexDigitValues;
    const int32_t d0 = kHexDigitValues[static_cast<unsigned char>(p[0])];
    const int32_t d1 = kHexDigitValues[static_cast<unsigned char>(p[1])];
    const int32_t d2 = kHexDigitValues[static_cast<unsigned char>(p[2])];
    const int32_t d3 = kHexDigitValues[static_cast<unsigned char>(p[3])];
    if ((d0 | d1 | d2 | d3) < 0)
        return -1;
    return (d0 << 12) | (d1 << 8) | (d2 << 4) | d3;
}

// One line, without its line end; separator is the position of its first
// lower-case 'x', or npos.
template <typename Table>
void LoadLine(std::string_view line, size_t separator, Table& table)
{
    int32_t count = 1;
    if (separator != std::string_view::npos)
        count = StrToInt(line.substr(separator + 1));

    // The value field is converted as "$" followed by the field, which
    // leaves 1 to 4 hex digits as the only form that passes. Going straight
    // to the conversion's hex branch spares building that text per line.
    const std::string_view field = line.substr(0, kValueFieldLength);
    int32_t value = 0;
    if (!integer_conversion_detail::ConvertHexDigits(field.data(), field.data() + field.size(),
                                                     value))
        ThrowNotInteger("$" + std::string(field));
    const auto word = static_cast<uint16_t>(value);

    AddWordsChecked(table, word, count);
}

// A line of any form at p; returns where the next line starts, or end.
// Out of line: such lines are rare in long files, and the loop over the
// short ones stays small without them.
template <typename Table>
[[gnu::noinline]] const char* LoadAnyLine(const char* p, const char* end, Table& table)
{
    // One pass finds both the line end and the separator, with a single
    // table look-up per ordinary character.
    const char* lineEnd = p;
    const char* separator = nullptr;
    for (;;) {
        while (lineEnd != end && kCharKinds[static_cast<unsigned char>(*lineEnd)] == kOrdinary)
            ++lineEnd;
        if (lineEnd == end || kCharKinds[static_cast<unsigned char>(*lineEnd)] == kLineEnd)
            break;
        if (separator == nullptr)
            separator = lineEnd;
        ++lineEnd;
    }
    LoadLine(std::string_view(p, static_cast<size_t>(lineEnd - p)),
             separator != nullptr ? static_cast<size_t>(separator - p) : std::string_view::npos,
             table);
    if (lineEnd == end)
        return end;
    const char* next = lineEnd + 1;
    if (*lineEnd == '\r' && next != end && *next == '\n')
        ++next;
    return next;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The system's words for an errno value ("No such file or directory").
std::string SystemText(int error)
{
    return std::generic_category().message(error);
}

// What a watched read takes at a time, so that a cancel is seen between two.
constexpr size_t kWatchedReadBytes = size_t{4} << 20;

// Reads from fd until end of file into a buffer sized from the file's size;
// grows it should the file have grown since. The errno of a read that
// failed, 0 when none did. Watched by `progress`, it reads in parts and
// throws ReadCancelled at a cancel.
int ReadAll(int fd, size_t expectedSize, std::unique_ptr<char[]>& buffer, size_t& size,
            const ReadProgress* progress)
{
    size_t capacity = expectedSize + 1; // the extra byte sees end of file at once
    buffer = std::make_unique_for_overwrite<char[]>(capacity);
    size = 0;
    for (;;) {
        if (size == capacity) {
            auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity *= 2;
        }
        size_t want = capacity - size;
        if (progress != nullptr) {
            if (progress->Cancelled())
                throw ReadCancelled();
            want = std::min(want, kWatchedReadBytes);
        }
        const ssize_t got = ::read(fd, buffer.get() + size, want);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        size += static_cast<size_t>(got);
    }
}

// The word of a short line at p, four hex digits and a line end, the form
// of most lines of a long file, with `next` set to the line after it; -1
// for any other line, and for a short line that ends the text (the line end
// and the byte after it are read at once). Such a line loads with the same
// outcome as through LoadAnyLine. Inline: called once a line, and larger
// than what the compiler inlines unasked.
inline int32_t ShortLineWord(const char* p, const char* end, const char*& next)
{
    if (static_cast<size_t>(end - p) <= kValueFieldLength + 1)
        return -1;
    const char lineEnd = p[kValueFieldLength];
    if (lineEnd != '\n' && lineEnd != '\r')
        return -1;
    next = p + kValueFieldLength + 1;
    if (lineEnd == '\r' && *next == '\n')
        ++next;
    return FourHexDigits(p);
}

// Short lines are read this many at a time into a batch of runs, which the
// table then appends in one call: a run table's end, stored and reloaded
// once a line, would otherwise be the loop's slowest chain.
constexpr size_t kBatchLines = 256;
static_assert(kBatchLines % kBlockLines == 0);

using Batch = std::array<WordRun, kBatchLines>;

// Where the runs of a batch from p are written: straight into a run table's
// room when it holds them, where they stay, so that each is written once
// (the room reserved before the lines usually does); into `spare` otherwise,
// and for a table written out word by word. Every short line takes at least
// kShortLineBytes, which bounds the batch's runs.
WordRun* BatchRuns(RunTable& table, Batch& spare, const char* p, const char* end)
{
    const size_t most = std::min(kBatchLines, static_cast<size_t>(end - p) / kShortLineBytes);
    const std::span<WordRun> room = table.Room();
    return room.size() >= most ? room.data() : spare.data();
}

WordRun* BatchRuns(PatternTable&, Batch& spare, const char*, const char*)
{
    return spare.data();
}

// The batch's runs, `words` words, at the end of the table.
void AppendRuns(RunTable& table, std::span<const WordRun> runs, size_t words)
{
    if (runs.data() == table.Room().data())
        table.TakeRoom(runs.size(), words);
    else
        table.AppendRuns(runs);
}

void AppendRuns(PatternTable& table, std::span<const WordRun> runs, size_t)
{
    for (const WordRun& run : runs)
        for (uint32_t i = 0; i < run.Count; ++i)
            AddWords(table, run.Word, 1);
}

// A batch of `lines` short lines, as their runs, after `read` lines; counts
// them into `read`, up to the failing one: the first that would reach the
// limit, or whose word finds no room. The lines before it stay loaded.
template <typename Table>
void AddShortLines(Table& table, std::span<const WordRun> runs, size_t lines, size_t& read)
{
    const size_t before = table.size();
    if (before + lines >= static_cast<size_t>(kMaxTableLength)) {
        // The limit falls in this batch: line by line, to fail at its line.
        // From a copy, as the runs may lie in the room that appending fills.
        Batch copy;
        std::ranges::copy(runs, copy.begin());
        for (const WordRun& run : std::span(copy).first(runs.size()))
            for (uint32_t i = 0; i < run.Count; ++i) {
                ++read;
                AddWordsChecked(table, run.Word, 1);
            }
        return;
    }
    try {
        AppendRuns(table, runs, lines);
    } catch (...) {
        read += table.size() - before + 1;
        throw;
    }
    read += lines;
}

// The short lines from p, at most kBatchLines, as runs into `batch`:
// sixteen at a time where they form a block, one by one otherwise. Sets
// `batched` to the lines read and `runs` to the runs written; returns where
// the next line starts. Inline: the counts stay in registers.
inline const char* ReadShortLines(const char* p, const char* const end, WordRun* const batch,
                                  size_t& batched, size_t& runs)
{
    batched = 0;
    runs = 0;
    int32_t previous = -1;
    const auto add = [&](int32_t word) {
        if (word == previous) {
            ++batch[runs - 1].Count;
        } else {
            batch[runs++] = {static_cast<uint16_t>(word), 1};
            previous = word;
        }
    };
    bool shortLines = true;
    while (shortLines && batched + kBlockLines <= kBatchLines) {
        const BlockForm form = static_cast<size_t>(end - p) >= kBlockReadBytes
                                   ? ReadBlock(p, previous, batch + runs)
                                   : BlockForm::Other;
        if (form == BlockForm::Distinct) {
            runs += kBlockLines;
            previous = batch[runs - 1].Word;
        } else if (form == BlockForm::Repeats) {
            // Joined in place: a run is never written past the one read.
            const size_t first = runs;
            for (size_t i = 0; i < kBlockLines; ++i)
                add(batch[first + i].Word);
        }
        if (form != BlockForm::Other) {
            batched += kBlockLines;
            p += kBlockBytes;
            continue;
        }
        // Not a block: as many lines on their own, before the next try.
        const char* next = p;
        for (size_t i = 0; i < kBlockLines && shortLines; ++i) {
            const int32_t word = ShortLineWord(p, end, next);
            shortLines = word >= 0;
            if (shortLines) {
                add(word);
                ++batched;
                p = next;
            }
        }
    }
    return p;
}

// What LoadLines reports between its batches of lines: nothing for a load
// no one watches, so that its loop stays as it is.
struct Unwatched {
    void operator()(const char*) const {}
};

// A watched load: every kWatchedTextBytes of text, the bytes loaded so far
// reported, and a cancel seen (ReadCancelled).
class Watched {
public:
    Watched(ReadProgress& progress, const char* begin) : progress_(progress), begin_(begin) {}
    void operator()(const char* p)
    {
        const auto loaded = static_cast<size_t>(p - begin_);
        if (loaded < next_)
            return;
        if (progress_.Cancelled())
            throw ReadCancelled();
        progress_.Reached(loaded);
        next_ = loaded + kWatchedTextBytes;
    }

private:
    static constexpr size_t kWatchedTextBytes = size_t{256} << 10;
    ReadProgress& progress_;
    const char* begin_;
    size_t next_ = 0;
};

// The lines from p to end; counts them into `lines`, the failing one
// included. The count stays in a local until the end or an error: through
// the reference it would be stored once a line.
template <typename Table, typename Watch>
void LoadLines(const char* p, const char* const end, Table& table, size_t& lines, Watch& watch)
{
    size_t read = 0;
    try {
        Batch spare;
        while (p != end) {
            watch(p);
            WordRun* const batch = BatchRuns(table, spare, p, end);
            size_t batched = 0;
            size_t runs = 0;
            p = ReadShortLines(p, end, batch, batched, runs);
            if (batched > 0) {
                AddShortLines(table, std::span(batch, runs), batched, read);
                continue;
            }
            ++read;
            p = LoadAnyLine(p, end, table);
        }
    } catch (const std::bad_alloc&) {
        lines = read;
        throw PatternError(PatternFault::OutOfMemory, "Out of memory");
    } catch (const std::length_error&) {
        lines = read;
        throw PatternError(PatternFault::OutOfMemory, "Out of memory");
    } catch (...) {
        lines = read;
        throw;
    }
    lines = read;
}

// LoadPatternText, watched or not.
template <typename Table, typename Watch>
void LoadText(std::string_view bytes, Table& table, size_t& lines, Watch& watch)
{
    lines = 0;
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    Prepare(table, bytes);
    struct Finishing {
        Table& Loaded;
        ~Finishing() { Finish(Loaded); }
    } finishing{table};
    try {
        LoadLines(bytes.data(), bytes.data() + bytes.size(), table, lines, watch);
    } catch (PatternError& error) {
        error.Line = lines;
        throw;
    }
}

} // namespace

template <LoadableTable Table>
void LoadPatternText(std::string_view bytes, Table& table, size_t& lines)
{
    Unwatched unwatched;
    LoadText(bytes, table, lines, unwatched);
}

template <LoadableTable Table>
void LoadPattern(const std::string& fileName, Table& table, size_t& lines, ReadProgress* progress)
{
    lines = 0;
    const auto cannotOpen = [&](std::string reason) {
        return PatternError(PatternFault::CannotOpen, "Cannot open file " + fileName,
                            std::move(reason));
    };

    // O_NONBLOCK only so that a FIFO cannot hold the open; it is refused
    // below like every other file that is not a regular one.
    const FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw cannotOpen(SystemText(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw cannotOpen(SystemText(errno));
    if (S_ISDIR(info.st_mode))
        throw cannotOpen(SystemText(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw cannotOpen("Not a regular file");
    // Readers share the file; a writer that holds an exclusive advisory lock
    // keeps us out. Locks are advisory on Linux, so a writer that takes none
    // is not kept out.
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw cannotOpen("Locked by another program");

    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    try {
        if (progress != nullptr)
            progress->SetSize(static_cast<uint64_t>(info.st_size));
        if (const int error =
                ReadAll(fd.get(), static_cast<size_t>(info.st_size), bytes, size, progress);
            error != 0)
            throw cannotOpen(SystemText(error));
    } catch (const std::bad_alloc&) {
        throw PatternError(PatternFault::OutOfMemory, "Out of memory");
    }
    const std::string_view text(bytes.get(), size);
    if (progress == nullptr) {
        LoadPatternText(text, table, lines);
        return;
    }
    Watched watched(*progress, text.data());
    LoadText(text, table, lines, watched);
    progress->Reached(size);
}

template void LoadPatternText(std::string_view, RunTable&, size_t&);
template void LoadPatternText(std::string_view, PatternTable&, size_t&);
template void LoadPattern(const std::string&, RunTable&, size_t&, ReadProgress*);
template void LoadPattern(const std::string&, PatternTable&, size_t&, ReadProgress*);
