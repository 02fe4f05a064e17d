// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Arguments.h"

#include "text/WholeNumber.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

namespace {

// Turns the words typed after a subcommand into lookups by long option name. The Arguments
// constructor feeds the command's option table to CLI11, parses once and copies the outcome into
// Given, Repeated and OperandList, which the const accessors then only read. ValueProblem rescans
// the raw words when CLI11 reports a mismatch, so that the message can name the option as typed.
// Values stay text until a command passes them to ParseWholeNumber or ParseNumber, and refusals
// found here are thrown as UsageError.
const OptionSpec* Find(std::span<const OptionSpec> options, std::string_view name)
{
    for (const OptionSpec& option : options)
        if (option.Name == name || (!option.ShortName.empty() && option.ShortName == name))
            return &option;
    return nullptr;
}

// A lone "-" is an ordinary word, while "-5" and "--" both count as options here, which is why
// callers test for "--" themselves.
bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

[[noreturn]] void NotANumber(std::string_view option, const std::string& text,
                             std::string_view what)
{
    throw UsageError("'" + text + "' is not " + std::string(what) + " (" + std::string(option)
                     + ")");
}

// Which option, as it was typed, lacks its value or has one it does not take.
std::string ValueProblem(std::span<const std::string> args, std::span<const OptionSpec> options,
                         const std::string& otherwise)
{
    // Words after "--" are operands, so the scan ends there even if they look like options.
    for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const std::string& arg = args[i];
        if (!IsOption(arg))
            continue;
        // Only a long option can carry "=VALUE". Without an equals sign the position is npos, and
        // substr then keeps the whole word as the name.
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = Find(options, name);
        if (option == nullptr)
            continue;
        if (!option->TakesValue && equals != std::string::npos)
            return "option '" + name + "' takes no value";
        if (option->TakesValue && equals == std::string::npos) {
            // A following word counts as a missing value only if it is itself a known option: in
            // "--words --clock 0", --words lacks its value, but in "--words -5" the "-5" is taken
            // as the value and judged later.
            if (i + 1 == args.size() || (IsOption(args[i + 1]) && Find(options, args[i + 1])))
                return "option '" + name + "' needs a value";
            // Steps over the value, so that it is not examined as an option in the next round.
            ++i;
        }
    }
    return otherwise;
}

// Looser than WholeNumber's own test: a bare "0x" passes here, goes to ParseWholeNumber and is
// refused there, because it is then read as decimal and stops at the "x".
bool IsHex(const std::string& text)
{
    return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

} // namespace

Arguments::Arguments(std::span<const std::string> args, std::span<const OptionSpec> options)
{
    CLI::App app;
    // Help is one of the command's options; unknown options and misplaced
    // values are reported below, in the words ddspattern has always used.
    app.set_help_flag();
    app.allow_extras();
    app.positionals_at_end(false);
    // Both vectors get their full size before any option is added: CLI11 keeps references to the
    // elements and fills them during parse, so growing a vector later would leave those references
    // dangling.
    std::vector<std::string> values(options.size());
    std::vector<std::vector<std::string>> lists(options.size());
    std::vector<CLI::Option*> added;
    for (size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& known = options[i];
        std::string names(known.Name);
        if (!known.ShortName.empty())
            names = std::string(known.ShortName) + "," + names;
        if (known.TakesValue && known.Repeats) {
            // One value per occurrence: without allow_extra_args(false) a vector option would also
            // swallow the operands that follow it.
            added.push_back(app.add_option(names, lists[i])->allow_extra_args(false)->take_all());
            continue;
        }
        CLI::Option* option = known.TakesValue ? app.add_option(names, values[i])
                                               : app.add_flag(names)->disable_flag_override();
        added.push_back(option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast));
    }
    app.add_option("operands", OperandList);

    // CLI11's parse for a vector takes words from the back, so it needs them last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& error) {
        throw UsageError(ValueProblem(args, options, error.what()));
    }
    // Because extras are allowed, an unknown option does not make parse fail but turns up here.
    // The value is cut off for the message: "--foo=3" is reported as "--foo".
    for (const std::string& extra : app.remaining())
        if (extra != "--" && IsOption(extra))
            throw UsageError("unknown option '" + extra.substr(0, extra.find('=')) + "'");
    for (size_t i = 0; i < options.size(); ++i) {
        // An option that was not typed gets no entry, which is how Has and Value tell it from one
        // that was.
        if (added[i]->count() == 0)
            continue;
        const std::string name(options[i].Name);
        // CLI11 filled only the list of a repeating option, so its last value is copied over to
        // let Value work for it as well.
        if (!lists[i].empty()) {
            values[i] = lists[i].back();
            Repeated[name] = lists[i];
        }
        Given[name] = values[i];
    }
}

bool Arguments::Has(std::string_view name) const
{
    return Given.find(name) != Given.end();
}

// Null when the option was not given. The pointer leads into Given and is valid only as long as
// this object.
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

// The first name without an operand is the one reported missing, and the first surplus operand the
// one reported unexpected. After a normal return, indexes below names.size() are valid in
// Operands().
void Arguments::ExpectOperands(std::initializer_list<std::string_view> names) const
{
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
    // The range check against Most makes this narrowing lossless.
    return uint32_t(*value);
}

double ParseNumber(std::string_view option, const std::string& text)
{
    // Hexadecimal goes to the whole-number reader because from_chars for doubles does not accept
    // the "0x" prefix.
    if (IsHex(text))
        return ParseWholeNumber(option, text);
    double value = 0;
    const char* end = text.data() + text.size();
    // The fixed format leaves an exponent unread: "1e3" stops at the "e", so stop differs from end
    // and the text is refused. "inf" and "nan" do parse, hence the isfinite test.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        NotANumber(option, text, "a number");
    return value;
}
