// SPDX-License-Identifier: MIT
#include "tools/ddspattern/OutputFile.h"

#include "platform/DescriptorOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes and removes the temporary unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(const std::string& path) : Path(path + ".XXXXXX")
    {
        // mkstemp replaces the six X characters in place, so Path then holds the real name that is
        // later renamed or removed.
        Fd = mkstemp(Path.data());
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
        // Marks the descriptor closed even when close fails, so the destructor does not close a
        // number that may have been reused.
        const int status = Fd >= 0 ? close(Fd) : 0;
        Fd = -1;
        return status;
    }

    std::string Path;
    int Fd = -1;
    bool Kept = false;
};

} // namespace

std::string
WriteWholeFile(const std::string& path,
               const std::function<void(const std::string& temporary, std::ostream& out)>& write)
{
    Temporary temporary(path);
    if (temporary.Fd < 0)
        return std::strerror(errno);
    // mkstemp makes the file for its owner only; give it what a new file gets.
    const mode_t mask = umask(0);
    // The mask can be read just by setting it, so it is put back at once.
    umask(mask);
    // With a mask of 022 this gives 0644.
    fchmod(temporary.Fd, 0666 & ~mask);
    {
        // The inner block ends the buffer's life before the descriptor is synced and closed.
        platform::DescriptorBuffer buffer(temporary.Fd);
        std::ostream out(&buffer);
        write(temporary.Path, out);
        if (const int error = platform::FlushError(out); error != 0)
            return platform::ErrorText(error);
    }
    // Stops at the first failure, so the rename happens just after a successful sync and close.
    // The error text is made before the destructor can change errno.
    if (fsync(temporary.Fd) != 0 || temporary.Close() != 0
        || std::rename(temporary.Path.c_str(), path.c_str()) != 0)
        return std::strerror(errno);
    temporary.Kept = true;
    return {};
}
