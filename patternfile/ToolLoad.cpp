// SPDX-License-Identifier: MIT
#include "patternfile/ToolLoad.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"
#include "text/Printable.h"

#include <cerrno>
#include <ostream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loads a pattern file for a command-line tool and turns a failure into one line of text on the
// given stream. LoadForTool catches the loader's PatternError, and the line count it left behind
// decides the form: nonzero means a particular line failed, zero means the file as a whole. In the
// second case CannotOpenReason examines the file again to find a cause.
std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

} // namespace

std::string WindowText(const std::string& message)
{
    // An empty message has no last character to look at and stays empty. One ending in ')' also
    // stays as it is, because ')' sorts before '.'.
    if (!message.empty() && message.back() > '.')
        return message + ".";
    return message;
}

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Two bytes suffice for 0x80 to 0xFF: 0xE9 becomes 0xC3 (top two bits) and 0xA9 (low
            // six bits).
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string LoadFailureText(const std::string& message, size_t lines)
{
    if (lines != 0)
        return Latin1ToUtf8(WindowText(message));
    return WindowText(message);
}

std::string CannotOpenReason(const std::string& fileName)
{
    // The loader's own steps again, each asking what went wrong: it keeps
    // only the window's words.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return ErrnoText(errno);
    if (S_ISDIR(info.st_mode))
        return ErrnoText(EISDIR);
    if (!S_ISREG(info.st_mode))
        return "Not a regular file";
    // O_NONBLOCK keeps the open from waiting should the path have become a FIFO since the stat.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ErrnoText(errno);
    // Only EWOULDBLOCK means that someone else holds a conflicting lock; other flock failures end
    // in the general answer. Closing the descriptor releases a lock obtained here.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (locked)
        return "Locked by another program";
    return "Cannot be read";
}

std::optional<LoadedPattern> LoadForTool(const std::string& fileName, std::string_view program,
                                         std::ostream& err)
{
    LoadedPattern loaded;
    try {
        LoadPattern(fileName, loaded.Words, loaded.Lines);
    } catch (const PatternError& error) {
        err << program << ": ";
        // A failing line's message quotes the file's bytes; without a line
        // it names the file as given, and a file that cannot be opened says
        // why after the window's words.
        const std::string message = error.what();
        // Lines was set through the reference before the throw, so it is still readable here.
        if (loaded.Lines != 0)
            err << Printable(fileName) << ':' << loaded.Lines << ": ";
        err << Printable(LoadFailureText(message, loaded.Lines));
        if (loaded.Lines == 0 && message.starts_with("Cannot open file "))
            err << " (" << CannotOpenReason(fileName) << ')';
        err << '\n';
        return std::nullopt;
    }
    return loaded;
}
