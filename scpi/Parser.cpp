// SPDX-License-Identifier: MIT
#include "scpi/Parser.h"

#include "scpi/ProgramData.h"

namespace scpi {

namespace {

// Reads one program message unit at text[at] into `command`: the header,
// the "?", the parameters. On success `at` is at the ";" or the end.
std::optional<Error> ReadUnit(std::string_view text, size_t& at, Command& command, bool& absolute,
                              const std::shared_ptr<const std::string>& owner)
{
    // Only read when the caller has checked that `at` is inside `text`, as Parse's loop does.
    // `start` stays at the unit's first character so that a syntax error can show the unit up to
    // where it went wrong.
    const size_t start = at;
    absolute = false;
    if (text[at] == '*') {
        command.Common = true;
        ++at;
    } else if (text[at] == ':') {
        absolute = true;
        ++at;
    }
    for (;;) {
        const size_t mnemonicAt = at;
        // Each ":" must be followed by a letter, so "SOUR:" and "SOUR::FREQ" end here. At the end
        // of the text substr cuts the count to what is there.
        if (at >= text.size() || !IsLetter(text[at]))
            return StandardError(SyntaxError, text.substr(start, at + 1 - start));
        while (at < text.size() && IsMnemonicCharacter(text[at]))
            ++at;
        if (at - mnemonicAt > MostMnemonicCharacters)
            return StandardError(ProgramMnemonicTooLong, text.substr(mnemonicAt, at - mnemonicAt));
        command.Path.emplace_back(text.substr(mnemonicAt, at - mnemonicAt));
        // A common command has a single mnemonic: in "*IDN:X" the ":" is left standing and refused
        // below as a syntax error.
        if (command.Common || at >= text.size() || text[at] != ':')
            break;
        ++at;
    }
    if (at < text.size() && text[at] == '?') {
        command.Query = true;
        ++at;
    }
    if (at < text.size() && text[at] != ';' && !IsBlank(text[at]))
        return StandardError(SyntaxError, text.substr(start, at + 1 - start));
    SkipBlanks(text, at);
    while (at < text.size() && text[at] != ';') {
        auto read = ReadParameter(text, at, owner);
        if (auto* error = std::get_if<Error>(&read))
            return std::move(*error);
        command.Parameters.push_back(std::get<Parameter>(std::move(read)));
        SkipBlanks(text, at);
        if (at >= text.size() || text[at] == ';')
            break;
        if (text[at] != ',')
            return StandardError(InvalidSeparator, text.substr(at, 1));
        ++at;
        SkipBlanks(text, at);
        // A comma promises another parameter, so "FREQ 1," and "FREQ 1,,2" are refused here, with
        // the unit so far as the detail.
        if (at >= text.size() || text[at] == ';' || text[at] == ',')
            return StandardError(SyntaxError, text.substr(start, at - start));
    }
    return std::nullopt;
}

} // namespace

std::string Command::Header() const
{
    std::string header = Common ? "*" : "";
    for (size_t i = 0; i < Path.size(); ++i)
        header += (i > 0 ? ":" : "") + Path[i];
    return Query ? header + "?" : header;
}

namespace {

ParsedMessage Parse(std::string_view message, const std::shared_ptr<const std::string>& owner)
{
    ParsedMessage parsed;
    // The path a relative header continues: the last compound header's
    // mnemonics but its last.
    std::vector<std::string> current;
    size_t at = 0;
    SkipBlanks(message, at);
    while (at < message.size()) {
        Command command;
        bool absolute = false;
        // The command being read is dropped whole on a fault, even when its header and some
        // parameters were good.
        if (auto fault = ReadUnit(message, at, command, absolute, owner)) {
            parsed.Fault = std::move(fault);
            return parsed;
        }
        if (!command.Common) {
            // In "SOUR:FREQ 1;VOLT 2" the first unit leaves {"SOUR"} in `current`, so the second
            // unit's {"VOLT"} becomes {"SOUR","VOLT"}.
            if (!absolute)
                command.Path.insert(command.Path.begin(), current.begin(), current.end());
            // ReadUnit succeeds only with at least one mnemonic in Path, so end() - 1 exists. A
            // path of one mnemonic leaves `current` empty.
            current.assign(command.Path.begin(), command.Path.end() - 1);
        }
        parsed.Commands.push_back(std::move(command));
        // A ";" at the very end is accepted, since the loop then stops; in "A;;B" the second ";"
        // starts a unit and is a syntax error.
        if (at < message.size()) {
            ++at; // the ";"
            SkipBlanks(message, at);
        }
    }
    return parsed;
}

} // namespace

ParsedMessage ParseMessage(std::string_view message)
{
    return Parse(message, nullptr);
}

ParsedMessage ParseMessage(std::shared_ptr<const std::string> message)
{
    // A null pointer gives no commands and no fault.
    return message ? Parse(*message, message) : ParsedMessage{};
}

} // namespace scpi
