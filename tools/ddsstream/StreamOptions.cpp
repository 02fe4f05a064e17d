// SPDX-License-Identifier: MIT
#include "tools/ddsstream/StreamOptions.h"

#include "runcontrol/RunSettings.h"
#include "tools/ddsstream/ExitStatus.h"
#include "text/CommandLine.h"
#include "text/WholeNumber.h"
#include "text/Printable.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <limits>
#include <ostream>

#ifndef DDSSTREAM_VERSION
// Turns ddsstream's command line into a StreamOptions value, or into an exit status when help, the
// version or a usage error has ended the matter. ParseStreamOptions first registers the options
// with CLI11, then InCanonicalForm reads the arguments by the tools' shared grammar, using that
// registration as its table, and CLI11 parses the rewritten list. Numbers stay text during the
// parse: the validators judge them there, and they are converted into the result after it has
// succeeded. The order therefore matters: register, rewrite, parse, convert.
#define DDSSTREAM_VERSION "unknown"
#endif

namespace {

// Printed at the top of the help and again after each usage complaint, so it has to stay short and
// end in a line feed.
constexpr const char* Synopsis =
    "Usage: ddsstream [--device N] [--clock KHZ] [--pattern FILE]\n"
    "                 [-t S | --frames N | --words N | --1mt]\n"
    "                 [-i S] [-J] [--csv FILE] [--metrics FILE] [-q]\n"
    "       ddsstream --list\n"
    "       ddsstream --play FILE [--loop N] [the options above but --pattern]\n";

constexpr const char* Description =
    "Streams a pattern file to a board through the three-thread pipeline of\n"
    "ddsgen, without a window, and reports how fast the host fed it.\n";

// The limits quoted here are fixed text, while the checks take theirs from RunSettings, so a bound
// changed there has to be changed here by hand. As an example of the framing described, a played
// input of 40000 words goes out as one frame of 30720 and a last one of 9280.
constexpr const char* Footer =
    "S is a decimal number of seconds, counted to 0.1 microsecond: --seconds up\n"
    "to 10^9, --interval from 0.001 to 86400. N, KHZ and --device are whole\n"
    "numbers: decimal digits (a leading zero is still decimal: 0100 is 100) or\n"
    "hexadecimal after 0x; no blank, no sign. N is 1 to 9223372036854775807.\n"
    "Options take their value as --name VALUE or --name=VALUE (after '=' whatever\n"
    "follows, the empty text too), -i S or -iS; flags take none (-q -J or -qJ).\n"
    "\n"
    "--play sends the 16-bit little-endian words of FILE ('-': standard input, a\n"
    "pipe) once, in frames of 30720 words, the last one with what is left; the\n"
    "end of the input ends the run. An odd last byte is not sent and is an error\n"
    "(status 3) after the run, as is a read that fails or an input without a\n"
    "word. --loop N plays a file (not a pipe) N times; a pass without a word ends\n"
    "the loop. The summary counts the frames the stream found not yet read (fill\n"
    "queue empty).\n"
    "\n"
    "The run ends by itself with --seconds, --frames, --words or --1mt, otherwise\n"
    "on Ctrl+C (SIGINT), SIGTERM or SIGHUP; either way the board is stopped in\n"
    "full (clocks to 0, stream closed) before the summary is written. Output that\n"
    "cannot be written ends the run the same way. A frame in transfer that has not\n"
    "come back 2 s into the stop is said on stderr; a signal then ends the program\n"
    "without the rest of the stop sequence (status 6). A run holds its board's lock\n"
    "(/run/lock/ddsgen-board-N.lock): a board in use by another program is\n"
    "refused (status 4).\n"
    "\n"
    "--metrics FILE is rewritten whole (a temporary in its folder renamed over it)\n"
    "at every interval (-i, 1 s by default, also with -q) and at the end, in the\n"
    "Prometheus text format for node_exporter's textfile collector (name it\n"
    "*.prom), also while the board gives no frame back (words per second 0). A\n"
    "rewrite that fails is said once on stderr; the run goes on, tries again at\n"
    "the next interval and ends with status 5.\n"
    "\n"
    "Exit status: 0 every frame went out whole, 1 a frame failed or went out\n"
    "short, 2 a command line that cannot be run, 3 the pattern file did not load\n"
    "or holds no word, or the played input could not be opened or read or ended\n"
    "in an odd byte, 4 no board (or none at the index given, or it is in use),\n"
    "5 output lost (standard output or error closed, a write that failed, or a\n"
    "metrics rewrite that failed),\n"
    "6 the stop's wait for the frame in transfer given up by a signal.\n";

// A CLI11 check of a time setting (runcontrol/RunSettings.h).
CLI::Validator SecondsOf(Setting setting)
{
    // CLI11 takes an empty string from a validator as acceptance and any other text as the
    // complaint to report. The setting is captured by value because the option keeps the validator
    // long after this function has returned.
    return CLI::Validator(
        [setting](std::string& text) -> std::string {
            if (!TimeSetting(setting, text))
                return SettingComplaint(setting, Wording::Command, text);
            return {};
        },
        "");
}

// A CLI11 check of a whole-number setting, read by WholeNumber.
CLI::Validator WholeOf(Setting setting)
{
    return CLI::Validator(
        [setting](std::string& text) -> std::string {
            const SettingRange range = RangeOf(setting);
            // Tests whether a number was read, not whether it is nonzero, so "0" passes wherever
            // the range includes it. The text itself is left as typed and is read a second time by
            // WholeValue.
            if (!WholeNumber(text, range.Least, range.Most))
                return SettingComplaint(setting, Wording::Command, text);
            return {};
        },
        "");
}

// A whole-number setting the checks above let through.
uint64_t WholeValue(Setting setting, const std::string& text)
{
    const SettingRange range = RangeOf(setting);
    // Dereferences the result untested: call it only with text known to be a whole number inside
    // this setting's range.
    return *WholeNumber(text, range.Least, range.Most);
}

// The command line read by the tools' one grammar (text/CommandLine.h),
// then written out in the one form CLI11 reads only one way: each value
// after "=" (or, when empty, as an argument of its own), an option whose
// value is missing last, then what is no option of ddsstream's, which CLI11
// says it did not expect. Throws CommandLineError for a flag given a value.
std::vector<std::string> InCanonicalForm(const CLI::App& app, std::span<const std::string> args)
{
    // Two entries for each option, the main name at 2 * i and the short one at 2 * i + 1: --help
    // comes first, so entries 0 and 1 are "--help" and "-h".
    std::vector<std::string> spelled; // the names' storage
    std::vector<OptionName> names;
    // Help and version are in this list too, since CLI11 keeps them as ordinary options. An option
    // registered after this call would be unknown to the grammar.
    for (const CLI::Option* option : app.get_options()) {
        // A flag expects at least 0 values and a valued option at least 1, which is how the two
        // are told apart here.
        const bool takesValue = option->get_expected_min() > 0;
        // CLI11 stores names without their dashes, so they are put back. With several long names,
        // the first alone would be known to the grammar.
        const std::string longName =
            option->get_lnames().empty() ? "" : "--" + option->get_lnames().front();
        const std::string shortName =
            option->get_snames().empty() ? "" : "-" + option->get_snames().front();
        spelled.push_back(longName.empty() ? shortName : longName);
        spelled.push_back(shortName);
        names.push_back({{}, {}, takesValue});
    }
    // The names are pointed at their storage in a second pass, once `spelled` has stopped growing:
    // a push_back may move the strings, and a short string's characters move with it. For the same
    // reason nothing may be added to `spelled` from here on.
    for (size_t i = 0; i < names.size(); ++i) {
        names[i].Name = spelled[2 * i];
        names[i].ShortName = spelled[2 * i + 1];
    }
    const CommandLine line = ParseCommandLine(args, names);
    std::vector<std::string> canonical;
    std::vector<std::string> missing;
    for (const CommandLine::Given& given : line.Options) {
        // Matched on the main name alone, so -i has to come back from ParseCommandLine as
        // --interval.
        const auto name = std::find_if(names.begin(), names.end(),
                                       [&](const OptionName& n) { return n.Name == given.Name; });
        if (!name->TakesValue)
            canonical.push_back(given.Name);
        else if (!given.Value)
            missing.push_back(given.Name);
        else if (given.Value->empty())
            canonical.insert(canonical.end(), {given.Name, ""});
        else
            canonical.push_back(given.Name + "=" + *given.Value);
    }
    canonical.insert(canonical.end(), missing.begin(), missing.end());
    canonical.insert(canonical.end(), line.Unknown.begin(), line.Unknown.end());
    canonical.insert(canonical.end(), line.Operands.begin(), line.Operands.end());
    return canonical;
}

// The synopsis first, then what the program does, then CLI11's list of
// the options.
class HelpFormatter : public CLI::Formatter {
public:
    // CLI11 prints the description ahead of the usage. It is left empty because make_usage already
    // places it after the synopsis.
    std::string make_description(const CLI::App*) const override { return {}; }
    std::string make_usage(const CLI::App*, std::string) const override
    {
        return std::string(Synopsis) + "\n" + Description;
    }
};

} // namespace

// File names are taken as typed and nothing is opened here, so a missing file is not a usage
// error.
std::variant<StreamOptions, int> ParseStreamOptions(std::span<const std::string> args,
                                                    std::ostream& out, std::ostream& err)
{
    StreamOptions options;
    CLI::App app(Description, "ddsstream");
    // Has to come before the column width is set below: the width is stored in the formatter
    // object, and replacing that object later would lose it.
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(Footer);
    app.set_help_flag("-h,--help", "Show this help and exit.");
    // The literals are joined at compile time, so a DDSSTREAM_VERSION given by the build must be a
    // quoted string.
    app.set_version_flag("--version", "ddsstream " DDSSTREAM_VERSION, "Show the version and exit.");

    // Short texts: the formatter does not wrap them.
    app.get_formatter()->column_width(20);
    // Excludes nothing, so it is accepted beside the options of a run.
    app.add_flag("--list", options.List, "List the boards, one a line, and exit");
    // Whole numbers are taken as text and read by WholeNumber, as
    // ddspattern reads them: CLI11 alone would read "0100" as octal and
    // wrap or clamp what does not fit.
    std::string device;
    CLI::Option* deviceOption =
        app.add_option("--device", device, "The board's driver index (default: the last found)")
            ->check(WholeOf(Setting::Device))
            ->type_name("N")
            ->option_text("N");
    std::string clock;
    CLI::Option* clockOption =
        app.add_option("--clock", clock, "Output clock in kHz, 1 to 40000; 0: external (default)")
            ->check(WholeOf(Setting::ClockKhz))
            ->type_name("KHZ")
            ->option_text("KHZ");
    // Bound straight to the member, so "DDS.txt" stays in place when the option is absent.
    CLI::Option* patternOption =
        app.add_option("--pattern", options.Pattern, "The pattern file (default: DDS.txt)")
            ->type_name("FILE")
            ->option_text("FILE");
    std::string play;
    CLI::Option* playOption =
        app.add_option("--play", play, "Send the words of FILE once ('-': stdin)")
            ->type_name("FILE")
            ->option_text("FILE");
    // A count of passes, bounded as a count of frames is.
    std::string loop;
    CLI::Option* loopOption = app.add_option("--loop", loop, "Play the file N times")
                                  ->check(WholeOf(Setting::Frames))
                                  ->type_name("N")
                                  ->option_text("N");
    // CLI11 applies an exclusion in both directions, so one declaration covers either order on the
    // command line.
    playOption->excludes(patternOption);
    // One-way: --loop without --play is refused, while --play alone keeps the single pass.
    loopOption->needs(playOption);

    std::string seconds;
    std::string frames;
    std::string words;
    CLI::Option* secondsOption =
        app.add_option("-t,--seconds", seconds, "End with the first frame that ends past S s")
            ->check(SecondsOf(Setting::Seconds))
            ->type_name("S")
            ->option_text("S");
    CLI::Option* framesOption = app.add_option("--frames", frames, "End after exactly N frames")
                                    ->check(WholeOf(Setting::Frames))
                                    ->type_name("N")
                                    ->option_text("N");
    CLI::Option* wordsOption =
        app.add_option("--words", words, "End with the frame that makes N words or more")
            ->check(WholeOf(Setting::Frames))
            ->type_name("N")
            ->option_text("N");
    // 34 frames of 30720 words make 1044480, which is 4096 short of 1048576, so the 35th ends the
    // run. The blank option text is deliberate: with an empty one CLI11 would list the excluded
    // options in the help.
    CLI::Option* oneMtOption = app.add_flag("--1mt", options.Limit.StopAtLimit,
                                            "End as Send 1MT does: --words 1048576 (35 frames)")
                                   ->option_text(" ");
    // Four ways to end a run make six pairs, and each is declared once: three here, two for
    // --frames, one for --words.
    secondsOption->excludes(framesOption, wordsOption, oneMtOption);
    framesOption->excludes(wordsOption, oneMtOption);
    wordsOption->excludes(oneMtOption);

    std::string interval;
    app.add_option("-i,--interval", interval, "Seconds between report lines (default 1)")
        ->check(SecondsOf(Setting::Interval))
        ->type_name("S")
        ->option_text("S");
    app.add_flag("-J,--json", options.Json, "JSON lines instead of text");
    std::string csvFile;
    CLI::Option* csvOption =
        app.add_option("--csv", csvFile, "Also write every frame to FILE as CSV")
            ->type_name("FILE")
            ->option_text("FILE");
    std::string metricsFile;
    CLI::Option* metricsOption =
        app.add_option("--metrics", metricsFile, "Keep the run's metrics in FILE for Prometheus")
            ->type_name("FILE")
            ->option_text("FILE");
    app.add_flag("-q,--quiet", options.Quiet, "No interval lines: the summary only");

    try {
        // Inside the try because a flag given a value, such as --quiet=1, throws from here, before
        // CLI11 has seen anything.
        const std::vector<std::string> canonical = InCanonicalForm(app, args);
        // CLI11's vector overload consumes arguments from the back and expects the first one last.
        // It also changes the vector, hence a copy that is not const.
        std::vector<std::string> reversed(canonical.rbegin(), canonical.rend());
        app.parse(reversed);
    } catch (const CLI::Success& success) {
        // --help or --version.
        if (success.get_name() == "CallForVersion")
            out << success.what() << '\n';
        else
            out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        // The message may quote an argument exactly as typed, so it goes through Printable before
        // it is written.
        err << "ddsstream: " << Printable(error.what()) << '\n'
            << Synopsis << "Try 'ddsstream --help' for more information.\n";
        return ExitUsage;
    } catch (const CommandLineError& error) {
        err << "ddsstream: " << Printable(error.what()) << '\n'
            << Synopsis << "Try 'ddsstream --help' for more information.\n";
        return ExitUsage;
    }
    // An option converts to true when it was given. Left out, Device stays empty, which is
    // distinct from an explicit index 0. The cast relies on the setting's upper bound fitting 32
    // bits.
    if (*deviceOption)
        options.Device = uint32_t(WholeValue(Setting::Device, device));
    if (*clockOption)
        options.ClockKhz = uint32_t(WholeValue(Setting::ClockKhz, clock));
    if (*framesOption)
        options.Limit.Frames = WholeValue(Setting::Frames, frames);
    if (*wordsOption)
        options.Limit.Words = WholeValue(Setting::Words, words);
    // Ticks are 100 ns, so -t 2.5 stands for 25000000 of them.
    if (*secondsOption)
        options.Limit.MaxTicks = *TimeSetting(Setting::Seconds, seconds);
    // Decided by the option's presence, not by the text, so an empty name that was given still
    // counts as given.
    if (*csvOption)
        options.CsvFile = csvFile;
    if (*metricsOption)
        options.Metrics = metricsFile;
    // Pattern keeps its default name even when Play is set, so a reader of the options has to look
    // at Play first.
    if (*playOption)
        options.Play = play;
    if (*loopOption)
        options.Loop = WholeValue(Setting::Frames, loop);
    // No option pointer is kept for this one: text left empty means it was not given, and the
    // period stays at one second.
    if (!interval.empty())
        options.PeriodTicks = *TimeSetting(Setting::Interval, interval);
    return options;
}
