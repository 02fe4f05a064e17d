// SPDX-License-Identifier: MIT
#include "pattern/LoadForTool.h"

#include "pattern/LoadPattern.h"
#include "text/FullStop.h"
#include "text/Printable.h"

#include <ostream>

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string LoadFailureText(const PatternError& error)
{
    const std::string text = WithFullStop(error.what());
    return error.Line != 0 ? Latin1ToUtf8(text) : text;
}

std::optional<LoadedPattern> LoadForTool(const std::string& fileName, std::string_view program,
                                         std::ostream& err, ReadProgress* progress)
{
    LoadedPattern loaded;
    try {
        LoadPattern(fileName, loaded.Words, loaded.Lines, progress);
    } catch (const PatternError& error) {
        err << program << ": ";
        // A failing line's message quotes the file's bytes; without a line
        // it names the file as given, and a file that cannot be opened says
        // why after the window's words.
        if (error.Line != 0)
            err << Printable(fileName) << ':' << error.Line << ": ";
        err << Printable(LoadFailureText(error));
        if (error.Fault == PatternFault::CannotOpen)
            err << " (" << error.Reason << ')';
        err << '\n';
        return std::nullopt;
    }
    return loaded;
}
