// SPDX-License-Identifier: MIT
#include "tools/patternfile/ToolLoad.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternError.h"

#include <ostream>

// Loads a pattern file for a command-line tool and turns a loader exception into one line of text
// on the error stream. LoadForTool punctuates the message with WindowText and, if a line number is
// known, converts it with Latin1ToUtf8.
std::string WindowText(const std::string& message)
{
    if (!message.empty() && message.back() > '.')
        return message + ".";
    return message;
}

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Two bytes carry the upper two and lower six bits: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::optional<LoadedPattern> LoadForTool(const std::string& fileName, std::ostream& err)
{
    // Declared outside the try block so that the handler can read the line count reached before
    // the failure.
    LoadedPattern loaded;
    try {
        LoadPattern(fileName, loaded.Words, loaded.Lines);
    } catch (const PatternError& error) {
        // A failing line's message quotes the file's bytes; without a line
        // it names the file as given.
        if (loaded.Lines != 0)
            err << fileName << ':' << loaded.Lines << ": "
                << Latin1ToUtf8(WindowText(error.what()));
        else
            err << WindowText(error.what());
        err << '\n';
        return std::nullopt;
    }
    return loaded;
}
