// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "pattern/PatternWriter.h"
#include "generate/Waveforms.h"

#include <ostream>

namespace {

using namespace waveforms;

// One row ties an option's name to the bit tested against ParametersOf(kind) and to the function
// that stores its value. MakeOptions declares the rows to the parser and RunMake applies them, so
// a new row is accepted and used without further code; the help text in MakeCommand is separate
// and has to be extended by hand.
struct ParameterOption {
    std::string_view Name;
    Parameter Bit;
    void (*Set)(Parameters& parameters, std::string_view name, const std::string& text);
};

// Parses the option's value into one field of the parameters.
template <auto Field, auto Parse>
void SetField(Parameters& parameters, std::string_view name, const std::string& text)
{
    // Field and Parse are template arguments, so each instantiation is a plain function without
    // state and fits the Set pointer.
    parameters.*Field = Parse(name, text);
}

const ParameterOption kParameterOptions[] = {
    {"--words", kWords, SetField<&Parameters::Words, ParseWholeNumber>},
    {"--bits", kBits, SetField<&Parameters::Bits, ParseWholeNumber>},
    {"--offset", kOffset, SetField<&Parameters::Offset, ParseNumber>},
    {"--amplitude", kAmplitude, SetField<&Parameters::Amplitude, ParseNumber>},
    {"--duty", kDuty, SetField<&Parameters::Duty, ParseNumber>},
};

std::string KindList()
{
    std::string list;
    for (const Kind kind : kWaveformKinds)
        list += (list.empty() ? "" : ", ") + std::string(NameOf(kind));
    return list;
}

int RunMake(const Arguments& arguments, std::ostream& out, std::ostream&)
{
    // Operands()[0] below relies on this check having passed.
    arguments.ExpectOperands({"KIND"});
    const std::string& name = arguments.Operands()[0];
    const std::optional<Kind> kind = WaveformNamed(name);
    if (!kind)
        throw UsageError("unknown kind '" + name + "' (kinds: " + KindList() + ")");

    Parameters parameters;
    // Goes in table order, not in the order typed, so with two unsuitable options the earlier row
    // is reported. An option not given leaves the field as Parameters initialises it.
    for (const ParameterOption& option : kParameterOptions) {
        const std::string* value = arguments.Value(option.Name);
        if (value == nullptr)
            continue;
        // Tested before the value is parsed: an option that does not fit the kind is reported as
        // such even when its text is no number.
        if ((ParametersOf(*kind) & option.Bit) == 0)
            throw UsageError(std::string(option.Name) + " does not apply to " + name);
        option.Set(parameters, option.Name, *value);
    }
    // The whole table is made before anything is written, so a refused parameter leaves standard
    // output empty.
    PatternTable table;
    try {
        table = MakeWaveform(*kind, parameters);
    } catch (const GenerateError& error) {
        // RunCommand catches UsageError alone; translated here, the message gets the hint about
        // --help and the usage exit status.
        throw UsageError(error.what());
    }
    WritePattern(table, out);
    // Bytes still in the buffer cannot have failed yet, so the stream's state tells something
    // about them only after the flush.
    out.flush();
    return out ? kExitDone : kExitFailed;
}

std::vector<OptionSpec> MakeOptions()
{
    std::vector<OptionSpec> options;
    // Each of these options takes a value, hence the true.
    for (const ParameterOption& option : kParameterOptions)
        options.push_back({option.Name, true});
    return options;
}

} // namespace

const Command& MakeCommand()
{
    // Built on the first call and kept until the program ends, so AllCommands can hold a reference
    // to it.
    static const Command command{
        "make",
        "make KIND [OPTION]...",
        "Writes a pattern file for a common waveform to standard output.",
        "Kinds:\n"
        "  sine       one period of a sine\n"
        "  triangle   one period of a triangle, from the bottom up to the top and back\n"
        "  sawtooth   a ramp from the bottom at the first word to the top at the last\n"
        "  square     high for the duty cycle, then low\n"
        "  constant   every word at the offset\n"
        "  counter    a binary counter over BITS bits\n"
        "  gray       a Gray-code counter over BITS bits: one bit changes per word\n"
        "  walking    a walking one: bit 0, bit 1, ... up to bit BITS-1\n"
        "\n"
        "Options (each where the kind takes it):\n"
        "  --words N       how many words (default 1024; counter and gray 2^BITS,\n"
        "                  walking BITS), at most 16777216\n"
        "  --bits B        bit width, 8 to 16 (default 16): the DAC's resolution, the\n"
        "                  words using the low B bits of the port; the counters' width\n"
        "  --offset O      the middle of the wave, or the constant's level (default\n"
        "                  the middle of the code range, (2^BITS - 1) / 2)\n"
        "  --amplitude A   the peak distance from the offset (default as large as the\n"
        "                  code range allows about the offset)\n"
        "  --duty D        square: percent of the words that are high (default 50)\n"
        "\n"
        "Whole numbers are decimal (a leading zero too: 010 is ten) or hexadecimal\n"
        "after 0x, with no blank or sign; O, A and D may have decimals.\n"
        "Each word is OFFSET + AMPLITUDE * f, rounded to the nearest code, halves up.\n"
        "Runs of equal words are written as one line with a repeat count.\n"
        "\n"
        "Example: ddspattern make sine --words 2048 --amplitude 16000 > DDS.txt\n",
        MakeOptions(),
        RunMake,
    };
    return command;
}
