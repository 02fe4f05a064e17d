// SPDX-License-Identifier: MIT
#include "text/CommandLine.h"

namespace {

const OptionName* Find(std::span<const OptionName> names, std::string_view typed)
{
    for (const OptionName& name : names)
        if (name.Name == typed || (!name.ShortName.empty() && name.ShortName == typed))
            return &name;
    return nullptr;
}

bool LooksLikeAnOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> args, std::span<const OptionName> names)
{
    CommandLine line;
    // The value of an option at args[i], from the next argument unless that
    // is an option of the tool's.
    const auto nextValue = [&](size_t& i) -> std::optional<std::string> {
        if (i + 1 == args.size() || args[i + 1] == "--")
            return std::nullopt;
        const std::string& next = args[i + 1];
        if (LooksLikeAnOption(next) && Find(names, next.substr(0, next.find('='))) != nullptr)
            return std::nullopt;
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            line.Operands.insert(line.Operands.end(), args.begin() + std::ptrdiff_t(i) + 1,
                                 args.end());
            break;
        }
        if (!LooksLikeAnOption(arg)) {
            line.Operands.push_back(arg);
            continue;
        }
        if (arg.starts_with("--")) {
            const size_t equals = arg.find('=');
            const std::string typed = arg.substr(0, equals);
            const OptionName* name = Find(names, typed);
            if (name == nullptr || !name->Name.starts_with("--")) {
                line.Unknown.push_back(typed);
                continue;
            }
            if (!name->TakesValue && equals != std::string::npos)
                throw CommandLineError("option '" + typed + "' takes no value");
            std::optional<std::string> value;
            if (name->TakesValue)
                value = equals != std::string::npos ? std::optional(arg.substr(equals + 1))
                                                    : nextValue(i);
            line.Options.push_back({std::string(name->Name), std::move(value), typed});
            continue;
        }
        // Short names, one letter each, flags grouped.
        for (size_t at = 1; at < arg.size(); ++at) {
            const std::string typed = std::string("-") + arg[at];
            const OptionName* name = Find(names, typed);
            if (name == nullptr) {
                // The whole argument is what the user typed wrong ("-5").
                line.Unknown.push_back(at == 1 ? arg : typed);
                break;
            }
            if (!name->TakesValue) {
                line.Options.push_back({std::string(name->Name), std::nullopt, typed});
                continue;
            }
            std::optional<std::string> value =
                at + 1 < arg.size() ? std::optional(arg.substr(at + 1)) : nextValue(i);
            line.Options.push_back({std::string(name->Name), value, typed});
            break;
        }
    }
    return line;
}
