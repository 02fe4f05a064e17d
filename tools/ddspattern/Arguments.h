// SPDX-License-Identifier: MIT
// The command line of one subcommand: options, their values and the operands.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One option: its long name ("--words"), an optional short one ("-o") and
// whether it takes a value.
struct OptionSpec {
    std::string_view Name;
    bool TakesValue = false;
    std::string_view ShortName = {};
    // Each of its values is kept, in order (Values), not only the last.
    bool Repeats = false;
};

// The command line as the tools' one grammar reads it (text/CommandLine.h):
// "--name VALUE", "--name=VALUE", "-o VALUE" and flags in any order with the
// operands, which are taken as they are; "--" ends the options. The last of
// repeated options counts, unless the option repeats (OptionSpec::Repeats).
// Throws UsageError for an unknown option, a missing value or a flag given
// one. Any thread, one object per command line.
class Arguments {
public:
    Arguments(std::span<const std::string> args, std::span<const OptionSpec> options);

    // By long name.
    bool Has(std::string_view name) const;
    const std::string* Value(std::string_view name) const;
    // Every value of a repeating option, in the order given.
    std::vector<std::string> Values(std::string_view name) const;
    const std::vector<std::string>& Operands() const { return OperandList; }
    // The operands, of which there must be exactly `names.size()`, named in
    // the message otherwise ("FILE").
    void ExpectOperands(std::initializer_list<std::string_view> names) const;

private:
    std::map<std::string, std::string, std::less<>> Given;
    std::map<std::string, std::vector<std::string>, std::less<>> Repeated;
    std::vector<std::string> OperandList;
};

// Any thread. Numbers of options: a whole number as WholeNumber reads it
// (decimal, leading zeros too, or hexadecimal after "0x"; no blank, no
// sign), up to 4294967295; or (ParseNumber) a decimal fraction too, with an
// optional minus. Throws UsageError naming the option.
uint32_t ParseWholeNumber(std::string_view option, const std::string& text);
double ParseNumber(std::string_view option, const std::string& text);
