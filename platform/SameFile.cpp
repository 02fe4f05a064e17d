// SPDX-License-Identifier: MIT
#include "platform/SameFile.h"

#include <filesystem>

#include <sys/stat.h>

namespace platform {

// Compares device and inode, as stat finds them through symbolic links, and falls back to
// comparing name and folder when either file cannot be examined.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == "-" || b == "-")
        return false;
    struct stat first;
    struct stat second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const std::filesystem::path pathA(a);
    const std::filesystem::path pathB(b);
    if (pathA.filename() != pathB.filename())
        return false;
    // With neither there yet, "out.txt" and "./out.txt" match: the first has no parent path, so
    // both folders come out as ".".
    const auto folder = [](const std::filesystem::path& path) {
        return path.has_parent_path() ? path.parent_path().string() : std::string(".");
    };
    return stat(folder(pathA).c_str(), &first) == 0 && stat(folder(pathB).c_str(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace platform
