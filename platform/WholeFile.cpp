// SPDX-License-Identifier: MIT
#include "platform/WholeFile.h"

#include "platform/DescriptorOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes and removes the temporary unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(const std::string& path) : Path(path + ".XXXXXX")
    {
        // Close on exec: a child started meanwhile holds no copy of it.
        Fd = mkostemp(Path.data(), O_CLOEXEC);
    }
    ~Temporary()
    {
        Close();
        if (!Kept)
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

} // namespace

std::string
WriteWholeFile(const std::string& path,
               const std::function<void(const std::string& temporary, std::ostream& out)>& write,
               FileSync sync)
{
    const mode_t mode = NewFileMode();
    Temporary temporary(path);
    if (temporary.Fd < 0)
        return std::strerror(errno);
    // mkostemp makes the file for its owner only; give it what a new file gets.
    fchmod(temporary.Fd, mode);
    {
        DescriptorBuffer buffer(temporary.Fd);
        std::ostream out(&buffer);
        write(temporary.Path, out);
        if (const int error = FlushError(out); error != 0)
            return ErrorText(error);
    }
    if ((sync == FileSync::Sync && fsync(temporary.Fd) != 0) || temporary.Close() != 0
        || std::rename(temporary.Path.c_str(), path.c_str()) != 0)
        return std::strerror(errno);
    temporary.Kept = true;
    return {};
}

} // namespace platform
