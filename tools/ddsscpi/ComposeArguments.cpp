// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/ComposeArguments.h"

#include "generate/ComposedPort.h"
#include "generate/GenerateError.h"
#include "generate/Kinds.h"
#include "runcontrol/RunSettings.h"
#include "text/CommandLine.h"
#include "text/Printable.h"
#include "text/WholeNumber.h"

namespace {

// Turns the text of a compose command into a pattern table in two steps: SplitArguments cuts it
// into words by its own quoting rules, and ComposeTable reads those as options and feeds the
// signals to the generators. Both return either their result or a message for the user, and
// ComposeTable turns the exceptions of the parser and generators into such messages. No state is
// kept between calls.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether a signal's value takes its payload from a file: a key that
// comes before text=, which takes the rest of the value as it is.
bool ReadsFile(std::string_view value)
{
    // Fields start after the first colon, or at the beginning if there is none. In
    // a:b=1,text=x,file=y the scan reads b=1, then stops at text=, so the file= behind it is
    // payload and the answer is false.
    size_t at = value.find(':');
    at = at == std::string_view::npos ? 0 : at + 1;
    while (at < value.size()) {
        // Without a further comma the length is cut to what is left, and the step below then moves
        // past the end and ends the loop.
        const std::string_view field = value.substr(at, value.find(',', at) - at);
        if (field.starts_with("text="))
            return false;
        if (field.starts_with("file=") || field.starts_with("sound="))
            return true;
        at += field.size() + 1;
    }
    return false;
}

std::vector<OptionName> ComposeNames()
{
    std::vector<OptionName> names{{"--rate", {}, true}, {"--words", {}, true}};
    for (const Kind kind : kSignalKinds)
        names.push_back({OptionOf(kind), {}, true});
    return names;
}

} // namespace

std::variant<std::vector<std::string>, std::string> SplitArguments(std::string_view text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at == text.size())
            return words;
        // Quotes do not end a word: a'b c'd is the one word ab cd, and '' alone gives an empty
        // word.
        std::string word;
        while (at < text.size() && !IsBlank(text[at])) {
            const char c = text[at++];
            if (c != '\'' && c != '"') {
                word += c;
                continue;
            }
            const char quote = c;
            while (at < text.size() && text[at] != quote) {
                // Skips the backslash only before a quote or another backslash; before other
                // characters it stays in the word. The length test keeps the look ahead inside the
                // text.
                if (quote == '"' && text[at] == '\\' && at + 1 < text.size()
                    && (text[at + 1] == '"' || text[at + 1] == '\\'))
                    ++at;
                word += text[at++];
            }
            if (at == text.size())
                return std::string("a quote (") + quote + ") is not closed";
            ++at;
        }
        words.push_back(std::move(word));
    }
}

std::variant<RunTable, std::string> ComposeTable(const std::vector<std::string>& arguments,
                                                 std::optional<uint64_t> defaultRateKhz)
{
    const std::vector<OptionName> names = ComposeNames();
    try {
        const CommandLine line = ParseCommandLine(arguments, names);
        if (!line.Unknown.empty())
            return "unknown option '" + Printable(line.Unknown.front()) + "'";
        if (!line.Operands.empty())
            return "unexpected argument '" + Printable(line.Operands.front()) + "'";
        std::optional<uint64_t> words;
        // An option given twice takes its last value, since each one overwrites the number before
        // it.
        std::optional<uint64_t> rateKhz = defaultRateKhz;
        std::vector<PortSignal> signals;
        for (const CommandLine::Given& given : line.Options) {
            if (!given.Value)
                return given.Typed + " needs a value";
            const std::string& value = *given.Value;
            if (given.Name == "--rate" || given.Name == "--words") {
                const uint64_t most =
                    given.Name == "--rate" ? RangeOf(Setting::ClockKhz).Most : kMostPatternWords;
                const std::optional<uint64_t> number = WholeNumber(value, 1, most);
                if (!number)
                    return given.Name + ": " + WholeNumberComplaint(value, 1, most);
                (given.Name == "--rate" ? rateKhz : words) = number;
            } else if (ReadsFile(value)) {
                // Refused before ParseSignal sees the value.
                return given.Name
                       + ": a payload from a file (file=, sound=) is not taken "
                         "over the network; give hex= or text=";
            } else {
                signals.push_back(ParseSignal(given.Name, value));
            }
        }
        // Runs after all options are read, so --rate counts for the signals wherever it stands
        // among them.
        CheckSignals(signals);
        PlaceInTime(signals, rateKhz);
        const uint32_t length = ComposedLength(signals, words);
        RunTable table;
        ComposeRuns(signals, length,
                    [&](std::span<const WordRun> runs) { table.AppendRuns(runs); });
        return table;
    } catch (const CommandLineError& error) {
        return error.what();
    } catch (const GenerateError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        // A table too large for memory becomes a reply like other failures; the half-built table
        // is already released with the try block.
        return "Out of memory";
    }
}
