// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Arguments.h"

#include "text/CommandLine.h"
#include "text/WholeNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Turns a subcommand's arguments into options keyed by long name plus a list of operands, and
// reads numbers out of option text. The constructor does the parsing and checks the result against
// the option list; the lookups afterwards are const. The parser's own CommandLineError is
// translated to UsageError, so a caller has one type to catch for a bad command line. ParseNumber
// hands hexadecimal text to ParseWholeNumber and reads the rest as a plain decimal.
[[noreturn]] void NotANumber(std::string_view option, const std::string& text,
                             std::string_view what)
{
    throw UsageError("'" + text + "' is not " + std::string(what) + " (" + std::string(option)
                     + ")");
}

bool IsHex(const std::string& text)
{
    return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

} // namespace

Arguments::Arguments(std::span<const std::string> args, std::span<const OptionSpec> options)
{
    std::vector<OptionName> names;
    for (const OptionSpec& option : options)
        names.push_back({option.Name, option.ShortName, option.TakesValue});
    CommandLine line;
    try {
        line = ParseCommandLine(args, names);
    } catch (const CommandLineError& error) {
        throw UsageError(error.what());
    }
    if (!line.Unknown.empty())
        throw UsageError("unknown option '" + line.Unknown.front() + "'");
    for (CommandLine::Given& given : line.Options) {
        const OptionSpec& option =
            *std::find_if(options.begin(), options.end(),
                          [&](const OptionSpec& o) { return o.Name == given.Name; });
        if (option.TakesValue && !given.Value)
            throw UsageError("option '" + given.Typed + "' needs a value");
        // An option that repeats must also take a value, because the check above guarantees one
        // only when TakesValue is set.
        if (option.Repeats)
            Repeated[given.Name].push_back(*given.Value);
        // A later value overwrites an earlier one, so --words 10 --words 20 leaves 20. A flag is
        // stored as an empty string, which is enough for Has.
        Given[given.Name] = given.Value.value_or("");
    }
    OperandList = std::move(line.Operands);
}

bool Arguments::Has(std::string_view name) const
{
    return Given.find(name) != Given.end();
}

// Null means the option was not given. The pointer leads into the map, so it must not outlive this
// object.
const std::string* Arguments::Value(std::string_view name) const
{
    const auto found = Given.find(name);
    return found == Given.end() ? nullptr : &found->second;
}

std::vector<std::string> Arguments::Values(std::string_view name) const
{
    const auto found = Repeated.find(name);
    return found == Repeated.end() ? std::vector<std::string>{} : found->second;
}

void Arguments::ExpectOperands(std::initializer_list<std::string_view> names) const
{
    // The operand count is also the index of the first missing name: no operands against {"FILE"}
    // picks names[0] and gives 'missing FILE'.
    if (OperandList.size() < names.size())
        throw UsageError("missing " + std::string(names.begin()[OperandList.size()]));
    if (OperandList.size() > names.size())
        throw UsageError("unexpected operand '" + OperandList[names.size()] + "'");
}

uint32_t ParseWholeNumber(std::string_view option, const std::string& text)
{
    constexpr uint32_t Most = UINT32_MAX;
    const std::optional<uint64_t> value = WholeNumber(text, 0, Most);
    if (!value)
        throw UsageError(WholeNumberComplaint(text, 0, Most) + " (" + std::string(option) + ")");
    return uint32_t(*value);
}

double ParseNumber(std::string_view option, const std::string& text)
{
    // Decided first because from_chars would read the 0 of "0x10", stop at the x and have the text
    // refused.
    if (IsHex(text))
        return ParseWholeNumber(option, text);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // stop != end refuses trailing text such as "12abc", and "1e3" too, since the fixed format
    // takes no exponent. from_chars accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        NotANumber(option, text, "a number");
    return value;
}
