// SPDX-License-Identifier: MIT
// The tests' one scratch folder: made fresh under the system's temporary
// folder, removed with everything in it when the object goes. A test puts
// its files, links, FIFOs and device nodes here, never elsewhere.
#pragma once

#include <filesystem>
#include <string>

class TemporaryFolder {
public:
    // Throws std::runtime_error when no folder can be made.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The kernel's devices that a test writes to, made here as nodes of its
    // own instead of the machine's /dev/null and /dev/full.
    enum class Device { Null, Full };
    // Makes the device node `name` in the folder; its path, or "" when this
    // process cannot (mknod needs root, and a folder on a file system
    // mounted nodev opens no device): the test then skips.
    std::string MakeDevice(const std::string& name, Device device) const;

    // Writes the bytes to a file in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // The path of `name` in the folder (the folder itself, with a slash at
    // its end, for "").
    std::string Path(const std::string& name) const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// A file's bytes, or the empty string when it cannot be read.
std::string ReadFile(const std::string& path);
