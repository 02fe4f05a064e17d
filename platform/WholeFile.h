// SPDX-License-Identifier: MIT
// A file written whole or not at all: into a temporary in the same folder,
// renamed over the name only when every byte reached it, removed otherwise.
// A reader of the name sees the old file or the new one, never a part.
//
// What the name is decides how it is written:
// - "-" is standard output, written in place;
// - a symbolic link is followed (to its last target), never replaced;
// - a target that exists and is no regular file (a device such as
//   /dev/null, a FIFO, a terminal) is written in place, as a shell's
//   redirection would, since renaming over it would replace the device;
// - a folder is refused ("Is a directory");
// - a regular file, or a name not there yet, is written through the
//   temporary, which is made with O_EXCL and the target's mode (a new file's
//   mode otherwise) and its owner where the process may give it. A file with
//   other hard links gets the new file under this name only; those names keep
//   the old one, as after any save that renames.
// The temporary is removed on every failure, and also when SIGINT, SIGTERM,
// SIGHUP or SIGPIPE ends the process meanwhile (while they have their
// default action; a program that handles them itself finishes the write).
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
// that on the main thread before workers start). `write` fills the target,
// through `out` or, for a library that writes on its own, through the
// descriptor `fd` (open for writing, at its start; it stays open). What it
// throws leaves no temporary behind and goes on to the caller. Returns the
// empty string when the file is in place, else why it is not ("No space
// left on device").
std::string WriteWholeFile(const std::string& path,
                           const std::function<void(int fd, std::ostream& out)>& write,
                           FileSync sync = FileSync::Sync);

} // namespace platform
