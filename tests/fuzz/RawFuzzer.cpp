// SPDX-License-Identifier: MIT
// Fuzz target of the raw words reader: the input's first byte chooses the
// byte order, the rest is the file. The target aborts when the reader
// throws anything but a FormatError, when it reads a number of words other
// than half the bytes, or when the words written back are not the bytes.
#include "FuzzCheck.h"

#include "interchange/FormatError.h"
#include "interchange/RawWords.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool bigEndian = TakeByte(input) & 1;
    std::istringstream in{std::string(input)};
    try {
        const RunTable table = ReadRawWords(in, bigEndian);
        Require(input.size() % 2 == 0 && table.size() == input.size() / 2,
                "words other than half the bytes");
        std::ostringstream written;
        WriteRawWords(table.Runs(), bigEndian, written);
        Require(written.str() == input, "words written back are not the bytes");
    } catch (const FormatError&) {
        Require(input.size() % 2 == 1 || input.empty(), "a whole file of words refused");
    }
    return 0;
}
