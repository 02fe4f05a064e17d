// SPDX-License-Identifier: MIT
#include "pattern/LoadPattern.h"

#include "pattern/IntegerConversion.h"
#include "pattern/PatternError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kValueFieldLength = 4;
constexpr int64_t kMaxTableLength = int64_t{1} << 30; // exclusive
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
    throw PatternError("Out of memory");
}

// One line, without its line end; separator is the position of its first
// lower-case 'x', or npos.
void LoadLine(std::string_view line, size_t separator, PatternTable& table)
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

    const int64_t newLength = static_cast<int64_t>(table.size()) + count;
    if (newLength < 0 || newLength >= kMaxTableLength)
        throw PatternError("Range check error");
    if (count <= 0) {
        table.resize(static_cast<size_t>(newLength)); // shrinking cannot fail
        return;
    }
    // Make room first, so that a failed allocation leaves the table as the
    // earlier lines left it; appending then cannot fail.
    if (static_cast<size_t>(newLength) > table.capacity())
        Reserve(table, static_cast<size_t>(newLength));
    // Most lines add a word or a few, cheaper one by one than through a call.
    if (count <= kShortRun) {
        for (int32_t i = 0; i < count; ++i)
            table.push_back(word);
    } else {
        table.resize(static_cast<size_t>(newLength), word);
    }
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

// Reads from fd until end of file into a buffer sized from the file's size;
// grows it should the file have grown since. False on a read error.
bool ReadAll(int fd, size_t expectedSize, std::unique_ptr<char[]>& buffer, size_t& size)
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
        const ssize_t got = ::read(fd, buffer.get() + size, capacity - size);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        size += static_cast<size_t>(got);
    }
}

} // namespace

void LoadPatternText(std::string_view bytes, PatternTable& table)
{
    size_t lines = 0;
    LoadPatternText(bytes, table, lines);
}

void LoadPatternText(std::string_view bytes, PatternTable& table, size_t& lines)
{
    lines = 0;
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        // One pass finds both the line end and the separator, with a
        // single table look-up per ordinary character.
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
        ++lines;
        LoadLine(std::string_view(p, static_cast<size_t>(lineEnd - p)),
                 separator != nullptr ? static_cast<size_t>(separator - p) : std::string_view::npos,
                 table);
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
        if (*lineEnd == '\r' && p != end && *p == '\n')
            ++p;
    }
}

void LoadPattern(const std::string& fileName, PatternTable& table)
{
    size_t lines = 0;
    LoadPattern(fileName, table, lines);
}

void LoadPattern(const std::string& fileName, PatternTable& table, size_t& lines)
{
    lines = 0;
    const PatternError cannotOpen("Cannot open file " + fileName);

    // O_NONBLOCK only so that a FIFO cannot hold the open; it is refused
    // below like every other file that is not a regular one.
    const FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw cannotOpen;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw cannotOpen;
    // Readers share the file; a writer that holds an exclusive advisory lock
    // keeps us out. Locks are advisory on Linux, so a writer that takes none
    // is not kept out.
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw cannotOpen;

    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    try {
        if (!ReadAll(fd.get(), static_cast<size_t>(info.st_size), bytes, size))
            throw cannotOpen;
    } catch (const std::bad_alloc&) {
        throw PatternError("Out of memory");
    }
    LoadPatternText(std::string_view(bytes.get(), size), table, lines);
}
