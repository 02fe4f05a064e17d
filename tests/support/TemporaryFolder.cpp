// SPDX-License-Identifier: MIT
#include "tests/support/TemporaryFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder()
{
    std::string name = (fs::temp_directory_path() / "ddsgen_tests.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer; name is the real path
    // only after this call.
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    folder_ = name;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error code, remove_all does not throw filesystem errors, which would end the process
    // if they left a destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string TemporaryFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = Path(name);
    // The temporary stream closes at the end of this statement, before the caller gets the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TemporaryFolder::MakeDevice(const std::string& name, Device device) const
{
    const std::string path = Path(name);
    const dev_t number = device == Device::Null ? makedev(1, 3) : makedev(1, 7);
    if (mknod(path.c_str(), S_IFCHR | 0666, number) != 0)
        return "";
    // mknod can succeed where opening is refused, so a trial open decides whether the node is
    // usable.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        unlink(path.c_str());
        return "";
    }
    close(fd);
    return path;
}

std::string TemporaryFolder::Path(const std::string& name) const
{
    return (folder_ / name).string();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // With nothing to read, this only sets failbit on bytes, and str() is still empty.
    bytes << file.rdbuf();
    return bytes.str();
}
