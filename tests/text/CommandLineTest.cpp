// SPDX-License-Identifier: MIT
// The tools' one command-line grammar: what each argument becomes, the
// faults it refuses, and the same reading in ddspattern and ddsstream.
#include "tests/tools/ddspattern/RunTool.h"
#include "text/CommandLine.h"
#include "tools/ddsstream/StreamOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const OptionName Names[] = {
    {"--output", "-o", true}, {"--clock", "", true},   {"--bus", "", false},
    {"--quiet", "-q", false}, {"--json", "-J", false}, {"--interval", "-i", true},
};

// The parse as one line of text: options as NAME or NAME=VALUE (NAME? for
// a value that is missing), then "|" and the operands, then "|" and the
// unknown ones; or the error's message.
std::string Parsed(const std::vector<std::string>& args)
{
    try {
        const CommandLine line = ParseCommandLine(args, Names);
        std::string text;
        for (const CommandLine::Given& given : line.Options)
            text += given.Name + (given.Value ? "=" + *given.Value : "") + " ";
        text += "|";
        for (const std::string& operand : line.Operands)
            text += " " + operand;
        text += " |";
        for (const std::string& unknown : line.Unknown)
            text += " " + unknown;
        return text;
    } catch (const CommandLineError& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(CommandLineTest, ReadsEachArgumentByTheOneGrammar)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"a.txt", "--output", "b", "--bus"}, "--output=b --bus | a.txt |"},
        {{"--output=b", "-o", "c", "-od"}, "--output=b --output=c --output=d | |"},
        // After "=" the value is whatever follows, the empty text too.
        {{"--output=", "x"}, "--output= | x |"},
        {{"--clock=-5", "--output=--bus"}, "--clock=-5 --output=--bus | |"},
        // The next argument is the value unless it is an option of the tool.
        {{"--clock", "-5"}, "--clock=-5 | |"},
        {{"--clock", "--bus"}, "--clock --bus | |"},
        {{"--clock"}, "--clock | |"},
        {{"--clock", "--"}, "--clock | |"},
        // Operands as they are.
        {{"[small.txt]", "a,b", "{x}"}, "| [small.txt] a,b {x} |"},
        {{"-"}, "| - |"},
        {{"--", "--bus", "-o", "[x]"}, "| --bus -o [x] |"},
        // Short flags together; a short option with a value ends the group.
        {{"-qJ"}, "--quiet --json | |"},
        {{"-qi0.5", "-Ji", "2"}, "--quiet --interval=0.5 --json --interval=2 | |"},
        // What starts with "-" and is no option of the tool's.
        {{"---clock", "-5", "--bogus=1", "-qZ"}, "--quiet | | ---clock -5 --bogus -Z"},
        // A flag takes no value, however it is spelled.
        {{"--bus=true"}, "error: option '--bus' takes no value"},
        {{"--bus=1"}, "error: option '--bus' takes no value"},
        {{"--bus="}, "error: option '--bus' takes no value"},
    };
    for (const auto& [args, expected] : cases) {
        std::string shown;
        for (const std::string& arg : args)
            shown += "'" + arg + "' ";
        EXPECT_EQ(Parsed(args), expected) << shown;
    }
}

// ddspattern follows the grammar: operands as they are, "=" with nothing
// after it, flags without values, and what is no option refused.
TEST(CommandLineTest, DdspatternFollowsIt)
{
    TemporaryFolder folder;
    const std::string bracketed = folder.Write("[take2]", "0001\n");
    const RunResult check = RunTool({"check", bracketed});
    EXPECT_EQ(check.Status, 0) << check.Err;
    EXPECT_EQ(check.Out, bracketed + ": 1 line, 1 word\n");
    const RunResult missing = RunTool({"check", "[" + folder.Path("x") + "]"});
    EXPECT_EQ(missing.Err, "ddspattern: Cannot open file [" + folder.Path("x")
                               + "]. (No such file or directory)\n");
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"make", "sine", "--words=", "--bits", "8"},
              "'' is not a whole number from 0 to 4294967295 (--words)"},
             {{"export", bracketed, "-o", "x.vcd", "--bus=true"}, "option '--bus' takes no value"},
             {{"export", bracketed, "-o", "x.vcd", "--bus=1"}, "option '--bus' takes no value"},
             {{"export", bracketed, "-o", "x.vcd", "---clock", "5"}, "unknown option '---clock'"},
             {{"check", "-5"}, "unknown option '-5'"}}) {
        const RunResult result = RunTool(args);
        EXPECT_EQ(result.Status, 2) << message;
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "ddspattern: " + message);
    }
}

// ddsstream reads the same grammar.
TEST(CommandLineTest, DdsstreamFollowsIt)
{
    const auto parse = [](const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        auto parsed = ParseStreamOptions(args, out, err);
        return std::pair(std::move(parsed), err.str());
    };
    const auto [grouped, groupedErr] = parse({"-qJi0.5", "--csv=", "--clock=-0"});
    EXPECT_EQ(groupedErr.substr(0, groupedErr.find('\n')),
              "ddsstream: --clock: '-0' is not a whole number from 0 to 40000");
    const auto [fine, fineErr] = parse({"-qJi0.5", "--pattern=[a].txt"});
    ASSERT_TRUE(std::holds_alternative<StreamOptions>(fine)) << fineErr;
    const StreamOptions& options = std::get<StreamOptions>(fine);
    EXPECT_TRUE(options.Quiet);
    EXPECT_TRUE(options.Json);
    EXPECT_EQ(options.PeriodTicks, 5000000);
    EXPECT_EQ(options.Pattern, "[a].txt");
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--json=true"}, "option '--json' takes no value"},
             {{"--json=false"}, "option '--json' takes no value"},
             {{"-q", "--1mt=1"}, "option '--1mt' takes no value"},
             {{"--clock="}, "--clock: '' is not a whole number from 0 to 40000"}}) {
        const auto [parsed, err] = parse(args);
        EXPECT_TRUE(std::holds_alternative<int>(parsed)) << message;
        EXPECT_EQ(err.substr(0, err.find('\n')), "ddsstream: " + message);
    }
}

} // namespace
