// SPDX-License-Identifier: MIT
#include "platform/WholeFile.h"

#include "platform/DescriptorOutput.h"
#include "platform/RemovedOnSignal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes and removes the temporary unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(const std::string& target) : Path(target + ".XXXXXX")
    {
        // O_EXCL (mkostemp's own) and close on exec: a child started
        // meanwhile holds no copy of it.
        Fd = mkostemp(Path.data(), O_CLOEXEC);
        if (Fd >= 0)
            removal_.emplace(Path);
    }
    ~Temporary()
    {
        Close();
        if (removal_ && !Kept)
            std::remove(Path.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int Close()
    {
        const int status = Fd >= 0 ? close(Fd) : 0;
        Fd = -1;
        return status;
    }

    std::string Path;
    int Fd = -1;
    bool Kept = false;

private:
    std::optional<RemovedOnSignal> removal_;
};

// The mode a new file gets: umask can only be read by setting it, so it is
// read once, before any other thread could create a file meanwhile.
mode_t NewFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// The name a chain of symbolic links ends at (`path` itself when it is
// none); the name of a link's target is taken relative to the link's
// folder. Nothing on errno ELOOP (a loop, or too many links).
std::optional<std::string> LastLinkTarget(const std::string& path)
{
    std::string name = path;
    for (int links = 0;; ++links) {
        struct stat status;
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return name;
        if (links == 40) {
            errno = ELOOP;
            return std::nullopt;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(name.c_str(), target, sizeof target);
        if (length < 0 || size_t(length) == sizeof target) {
            if (length >= 0)
                errno = ENAMETOOLONG;
            return std::nullopt;
        }
        std::string next(target, size_t(length));
        if (next.front() != '/') {
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos)
                next = name.substr(0, slash + 1) + next;
        }
        name = std::move(next);
    }
}

// Fills `fd` through `write`; the error text, or empty.
std::string Fill(int fd, const std::function<void(int fd, std::ostream& out)>& write)
{
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    write(fd, out);
    if (const int error = FlushError(out); error != 0)
        return ErrorText(error);
    return {};
}

// A device, a FIFO or standard output: written as it is, where it is.
std::string WriteInPlace(int fd, bool owned,
                         const std::function<void(int fd, std::ostream& out)>& write)
{
    std::string problem;
    try {
        problem = Fill(fd, write);
    } catch (...) {
        if (owned)
            close(fd);
        throw;
    }
    if (owned && close(fd) != 0 && problem.empty())
        problem = ErrorText(errno);
    return problem;
}

} // namespace

std::string WriteWholeFile(const std::string& path,
                           const std::function<void(int fd, std::ostream& out)>& write,
                           FileSync sync)
{
    if (path == "-")
        return WriteInPlace(STDOUT_FILENO, false, write);
    const mode_t newMode = NewFileMode();
    const std::optional<std::string> target = LastLinkTarget(path);
    if (!target)
        return ErrorText(errno);
    struct stat existing;
    const bool exists = stat(target->c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return ErrorText(EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        const int fd = open(target->c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return ErrorText(errno);
        return WriteInPlace(fd, true, write);
    }

    Temporary temporary(*target);
    if (temporary.Fd < 0)
        return ErrorText(errno);
    // mkostemp makes the file for its owner only: give it the owner of the
    // file it replaces (which only root may give; anyone else owns it
    // already), then its mode, or the mode a new file gets. The owner goes
    // first, since a change of owner clears the set-user-ID bits.
    if (exists) {
        if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
            [[maybe_unused]] const int owned =
                fchown(temporary.Fd, existing.st_uid, existing.st_gid);
        }
        fchmod(temporary.Fd, existing.st_mode & 07777);
    } else {
        fchmod(temporary.Fd, newMode);
    }
    if (std::string problem = Fill(temporary.Fd, write); !problem.empty())
        return problem;
    if ((sync == FileSync::Sync && fsync(temporary.Fd) != 0) || temporary.Close() != 0
        || std::rename(temporary.Path.c_str(), target->c_str()) != 0)
        return ErrorText(errno);
    temporary.Kept = true;
    return {};
}

} // namespace platform
