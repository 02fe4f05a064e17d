#include "tools/ddspattern/Arguments.h"

#include <charconv>
#include <cmath>

namespace {

const OptionSpec* Find(std::span<const OptionSpec> options, std::string_view name)
{
    for (const OptionSpec& option : options)
        if (option.Name == name || (!option.ShortName.empty() && option.ShortName == name))
            return &option;
    return nullptr;
}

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

bool ParseHex(const std::string& text, uint32_t& value)
{
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
    return error == std::errc() && stop == end;
}

} // namespace

Arguments::Arguments(std::span<const std::string> args, std::span<const OptionSpec> options)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            OperandList.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = Find(options, name);
        if (option == nullptr)
            throw UsageError("unknown option '" + name + "'");
        std::string value;
        if (equals != std::string::npos) {
            if (!option->TakesValue)
                throw UsageError("option '" + name + "' takes no value");
            value = arg.substr(equals + 1);
        } else if (option->TakesValue) {
            if (i + 1 == args.size())
                throw UsageError("option '" + name + "' needs a value");
            value = args[++i];
        }
        Given[std::string(option->Name)] = value;
    }
}

bool Arguments::Has(std::string_view name) const
{
    return Given.find(name) != Given.end();
}

const std::string* Arguments::Value(std::string_view name) const
{
    const auto found = Given.find(name);
    return found == Given.end() ? nullptr : &found->second;
}

void Arguments::ExpectOperands(std::initializer_list<std::string_view> names) const
{
    if (OperandList.size() < names.size())
        throw UsageError("missing " + std::string(names.begin()[OperandList.size()]));
    if (OperandList.size() > names.size())
        throw UsageError("unexpected operand '" + OperandList[names.size()] + "'");
}

uint32_t ParseWholeNumber(std::string_view option, const std::string& text)
{
    uint32_t value = 0;
    if (ParseHex(text, value))
        return value;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || error != std::errc() || stop != end)
        NotANumber(option, text, "a whole number");
    return value;
}

double ParseNumber(std::string_view option, const std::string& text)
{
    uint32_t whole = 0;
    if (ParseHex(text, whole))
        return whole;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        NotANumber(option, text, "a number");
    return value;
}
