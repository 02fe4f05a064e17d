// SPDX-License-Identifier: MIT
// A file written whole or not at all: into a temporary in the same folder,
// renamed over the name only when every byte reached it, removed otherwise.
// A reader of the name sees the old file or the new one, never a part.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace platform {

// Whether the temporary reaches the disk before the rename. Syncing makes
// the new file survive a crash of the machine; a file rewritten every
// second for readers on the same machine does without it.
enum class FileSync { Sync, NoSync };

// Any thread (the process's umask is read once, at the first call: make
// that on the main thread before workers start). `write` fills the
// temporary, through `out` or, for a library that opens files itself, by
// its path; what it throws leaves no file behind and goes on to the caller.
// Returns the empty string when the file is in place, else why it is not
// ("No space left on device").
std::string
WriteWholeFile(const std::string& path,
               const std::function<void(const std::string& temporary, std::ostream& out)>& write,
               FileSync sync = FileSync::Sync);

} // namespace platform
