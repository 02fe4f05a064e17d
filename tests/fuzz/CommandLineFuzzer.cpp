// SPDX-License-Identifier: MIT
// Fuzz target of the command lines' grammar: the input is the arguments,
// cut at NUL bytes, read against a set of options of both kinds. The target
// aborts when the parser throws anything but a CommandLineError, or when
// the parse written out again in its plainest form ("--name=VALUE", flags
// alone, then "--" and the operands) does not read back the same.
#include "FuzzCheck.h"

#include "text/CommandLine.h"

namespace {

const OptionName kNames[] = {
    {"--output", "-o", true}, {"--clock", "", true},   {"--bus", "", false},
    {"--quiet", "-q", false}, {"--json", "-J", false}, {"--interval", "-i", true},
};

bool Same(const CommandLine& a, const CommandLine& b)
{
    if (a.Options.size() != b.Options.size() || a.Operands != b.Operands)
        return false;
    for (size_t i = 0; i < a.Options.size(); ++i)
        if (a.Options[i].Name != b.Options[i].Name || a.Options[i].Value != b.Options[i].Value)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = Fields(input);
    CommandLine line;
    try {
        line = ParseCommandLine(args, kNames);
    } catch (const CommandLineError&) {
        return 0;
    }
    if (!line.Unknown.empty())
        return 0;
    std::vector<std::string> plain;
    for (const CommandLine::Given& given : line.Options) {
        if (!given.Value && given.Name != "--bus" && given.Name != "--quiet"
            && given.Name != "--json")
            return 0; // a value missing: nothing to write out
        plain.push_back(given.Value ? given.Name + "=" + *given.Value : given.Name);
    }
    plain.emplace_back("--");
    plain.insert(plain.end(), line.Operands.begin(), line.Operands.end());
    try {
        Require(Same(ParseCommandLine(plain, kNames), line), "the plain form reads otherwise");
    } catch (const CommandLineError& error) {
        Fail("the plain form is refused", error.what());
    }
    return 0;
}
