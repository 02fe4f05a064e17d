// SPDX-License-Identifier: MIT
// Text the tools write to a terminal or a log, taken from places the user
// does not control character by character (a pattern file's line, a file
// name): shown so that it cannot move the cursor, clear the screen or set
// the terminal's title.
#pragma once

#include <string>
#include <string_view>

// Any thread. `text` as UTF-8 with every control character escaped:
// the C0 controls and DEL as "\xHH" (ESC is "\x1b", a tab "\x09"), the C1
// controls U+0080 to U+009F as "\u0080" to "\u009f", and each byte that is
// not part of valid UTF-8 as "\xHH". Every other character stays as it is.
// A backslash is written twice only where the next characters would
// otherwise read as an escape (before "x", "u", another backslash or an
// escaped character), so a path such as "C:\data\DDS.txt" stays readable
// and every output reads back to exactly one text.
std::string Printable(std::string_view text);

// Any thread. `text` cut to its first `most` bytes, followed by "...", when
// it is longer: a field or an argument of megabytes still makes a message
// that fits a line. Shorter text is as it is.
std::string Shortened(std::string_view text, size_t most = 256);
