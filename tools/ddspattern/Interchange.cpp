// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Interchange.h"

#include "platform/SameFile.h"
#include "text/WholeNumber.h"
#include "text/Printable.h"

#include <ostream>

// Turns the parsed command line into typed values and reports faults in two ways: a bad option
// throws UsageError, while a fault in a file goes to the stream passed in. An option is looked up
// through a pointer that is null when it was not given, and the extension, default or initial
// value applies in that case alone; a bad value is refused, not replaced. SoundOptionsOf builds on
// WholeOption. CheckOptionsFit needs the chosen format, so FormatOf has to run before it.
Format FormatOf(const Arguments& arguments, const std::string& file)
{
    if (const std::string* name = arguments.Value("--format")) {
        // The index becomes the Format, and CheckOptionsFit indexes the same array by Format, so
        // the names must stay in the order of the enumerators.
        for (size_t i = 0; i < std::size(kFormatNames); ++i)
            if (*name == kFormatNames[i])
                return Format(i);
        throw UsageError("unknown format '" + *name + "' (formats: vcd, csv, wav, raw)");
    }
    if (const std::optional<Format> format = FormatOfExtension(file))
        return *format;
    throw UsageError("which format is '" + file + "'? Give --format vcd, csv, wav or raw");
}

uint64_t WholeOption(const Arguments& arguments, std::string_view name, uint64_t least,
                     uint64_t most, uint64_t otherwise)
{
    const std::string* text = arguments.Value(name);
    if (text == nullptr)
        return otherwise;
    const std::optional<uint64_t> value = WholeNumber(*text, least, most);
    if (!value)
        throw UsageError(std::string(name) + ": " + WholeNumberComplaint(*text, least, most));
    return *value;
}

SoundOptions SoundOptionsOf(const Arguments& arguments)
{
    SoundOptions options;
    options.Bits = int(WholeOption(arguments, "--bits", 1, 16, 16));
    options.Channel = int(WholeOption(arguments, "--channel", 1, 1024, 1));
    // "offset" passes the test and leaves Coding as SoundOptions initialises it.
    if (const std::string* coding = arguments.Value("--coding")) {
        if (*coding == "twos")
            options.Coding = DacCoding::Twos;
        else if (*coding != "offset")
            throw UsageError("--coding is offset or twos, not '" + *coding + "'");
    }
    return options;
}

void CheckOptionsFit(const Arguments& arguments, std::span<const FormatOption> options,
                     Format format)
{
    // An option whose Formats is kCsv | kRaw is refused for Format::Vcd, as the two masks share no
    // bit. The first misfit in the order of `options` is the one named.
    for (const FormatOption& option : options)
        if (arguments.Has(option.Name) && (option.Formats & (1u << unsigned(format))) == 0)
            throw UsageError(std::string(option.Name) + " does not apply to "
                             + std::string(kFormatNames[size_t(format)]));
}

void ReportFormatError(std::ostream& err, const std::string& file, const FormatError& error,
                       std::string_view unit)
{
    err << "ddspattern: " << FormatErrorText(file, error, unit) << '\n';
}

bool RefuseOutputThatIsInput(const std::string& input, const std::string& output, std::ostream& err)
{
    if (!platform::SameFile(input, output))
        return false;
    err << "ddspattern: -o " << Printable(output) << " is the input " << Printable(input)
        << "; it is not overwritten.\n";
    return true;
}
