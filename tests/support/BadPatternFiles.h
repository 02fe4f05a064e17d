// SPDX-License-Identifier: MIT
// Pattern files the window refuses, with the line that fails and the text of
// the window's error box. Shared by the check tests and by the test that
// holds check's messages against the window's own.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

struct BadPatternFile {
    std::string Name;
    std::string Bytes; // the file's content
    size_t Line;       // the failing line, 0 when no line was read
    std::string Text;  // as the window's box shows it, in UTF-8
};

// A test's parameter, by its name.
inline void PrintTo(const BadPatternFile* file, std::ostream* os)
{
    *os << file->Name;
}

inline const std::vector<BadPatternFile>& BadPatternFiles()
{
    using namespace std::string_literals; // NUL bytes inside the texts
    static const std::vector<BadPatternFile> files{
        {"TrailingBlankAfterCount", "1234\nFFFFx3 \n5678\n", 2,
         "'3 ' is not a valid integer value."},
        {"EmptyLine", "1234\r\n\r\nABCD\r\n", 2, "'$' is not a valid integer value."},
        {"OnlyCrLf", "\r\n", 1, "'$' is not a valid integer value."},
        {"ShortValueWithCount", "FFx3", 1, "'$FFx3' is not a valid integer value."},
        {"EmptyCount", "0000\n0001\nFFFFx", 3, "'' is not a valid integer value."},
        {"RemarkWithX", "1234 max\n", 1, "'' is not a valid integer value."},
        {"LeadingBlank", "0001\n 123\n", 2, "'$ 123' is not a valid integer value."},
        {"HexPrefixInValue", "0x12\n", 1, "'$0x12' is not a valid integer value."},
        {"NegativeCountFirst", "0000x-2\n", 1, "Range check error."},
        {"TooManyWords", "0000x$40000000\n", 1, "Range check error."},
        {"CrLineEnds", "1234\r5678\rZZ\r", 3, "'$ZZ' is not a valid integer value."},
        {"LfThenCr", "1234\n\r5678\n", 2, "'$' is not a valid integer value."},
        // One byte is one character: check writes them in UTF-8.
        {"ByteOrderMark",
         "\xEF\xBB\xBF"
         "1234\n",
         1,
         "'$\u00EF\u00BB\u00BF"
         "1' is not a valid integer value."},
        {"NulEndsTheText", "12\nZ\0ZZ\n"s, 2, "'$Z' is not a valid integer value."},
        // A field of megabytes is quoted as its first 256 characters and "...".
        {"HugeCountField", "0001\nFFFFx" + std::string(1 << 20, '7') + "\n", 2,
         "'" + std::string(256, '7') + "...' is not a valid integer value."},
    };
    return files;
}
