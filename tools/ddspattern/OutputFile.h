// SPDX-License-Identifier: MIT
// A file written whole or not at all: into a temporary in the same folder,
// renamed over the name only when every byte reached it, removed otherwise.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

// Main thread (it reads the process's umask). `write` fills the temporary,
// through `out` or, for a library that opens files itself, by its path;
// what it throws leaves no file behind and goes on to the caller. Returns
// the empty string when the file is in place, else why it is not
// ("No space left on device").
std::string
WriteWholeFile(const std::string& path,
               const std::function<void(const std::string& temporary, std::ostream& out)>& write);
