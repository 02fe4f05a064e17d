// SPDX-License-Identifier: MIT
// What import and export share: the formats by name and by extension, the
// number options, and how an input's fault is reported.
#pragma once

#include "tools/ddspattern/Arguments.h"

#include "interchange/FormatError.h"
#include "interchange/InterchangeFile.h"
#include "interchange/SoundFile.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

// Any thread. --format when given, else the file name's extension. Throws
// UsageError when neither says.
Format FormatOf(const Arguments& arguments, const std::string& file);

// Any thread. The option's whole number within least..most, `otherwise`
// when it is not given; throws UsageError naming it.
uint64_t WholeOption(const Arguments& arguments, std::string_view name, uint64_t least,
                     uint64_t most, uint64_t otherwise);

// Any thread. --bits, --coding and --channel.
SoundOptions SoundOptionsOf(const Arguments& arguments);

// Any thread. Throws UsageError when an option given applies to none of
// `formats` other than `format`: each option with the formats it fits.
struct FormatOption {
    std::string_view Name;
    unsigned Formats; // bits: 1 << Format
};
inline constexpr unsigned kVcd = 1u << unsigned(Format::Vcd);
inline constexpr unsigned kCsv = 1u << unsigned(Format::Csv);
inline constexpr unsigned kSound = 1u << unsigned(Format::Sound);
inline constexpr unsigned kRaw = 1u << unsigned(Format::Raw);
void CheckOptionsFit(const Arguments& arguments, std::span<const FormatOption> options,
                     Format format);

// Any thread. "ddspattern: FILE:LINE:COLUMN: MESSAGE" for a fault in the
// input (the position as the error has it; `unit` names a column when the
// input has no lines: "byte", "frame").
void ReportFormatError(std::ostream& err, const std::string& file, const FormatError& error,
                       std::string_view unit);

// Any thread. True, having said so on `err`, when `output` is the file
// `input` names (under any name), which is never written over.
bool RefuseOutputThatIsInput(const std::string& input, const std::string& output,
                             std::ostream& err);
