// SPDX-License-Identifier: MIT
// A whole file of another tool's format read into a table, or a table
// written whole as one: what `ddspattern import` and `export` do, and what
// the window's Pattern window does the same way, with the same words.
#pragma once

#include "interchange/CsvReader.h"
#include "interchange/FormatError.h"
#include "interchange/SoundFile.h"
#include "interchange/VcdReader.h"
#include "pattern/ReadProgress.h"
#include "pattern/RunTable.h"
#include "pattern/WordRun.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Format { Vcd, Csv, Sound, Raw };
// The names --format takes, in the order of Format.
inline constexpr std::string_view kFormatNames[] = {"vcd", "csv", "wav", "raw"};

// Any thread. The format the file name's extension names (any case), none
// when it names none.
std::optional<Format> FormatOfExtension(const std::string& file);

// The clocks an import samples at and an export's time scale is set from:
// those a run plays, 1 to 40000 kHz.
inline constexpr uint64_t kLargestClockKhz = 40000;

// What a read of each format takes; only the file's own format's is read.
struct ImportOptions {
    VcdOptions Vcd;
    CsvOptions Csv;
    SoundOptions Sound;
    bool BigEndian = false; // raw words
};

struct ImportResult {
    // The words, none when the file failed.
    std::optional<RunTable> Table;
    // What the read says about the file, each "FILE: ..." (a VCD's values
    // lost between samples, a sound file's rate); empty after a failure.
    std::vector<std::string> Notes;
    // Why it failed: "FILE:LINE:COLUMN: MESSAGE", "cannot open FILE: WHY".
    std::string Failure;
    // The read stopped at its progress's Cancel: no table, no notes, no failure.
    bool Cancelled = false;
};

// Any thread. Reads the file whole as a stream. Watched by `progress` (a
// window's worker thread), it reports the file's size and the bytes read,
// and stops at a cancel within a block (64 KiB, or a sound file's 4096
// frames); unwatched, or watched to the end, the result is the same.
ImportResult ImportFile(const std::string& file, Format format, const ImportOptions& options,
                        ReadProgress* progress = nullptr);

// Any thread. "FILE:LINE:COLUMN: MESSAGE" for a fault in the file (the
// position as the error has it; `unit` names a column when the input has no
// lines: "byte", "frame"), control characters escaped.
std::string FormatErrorText(const std::string& file, const FormatError& error,
                            std::string_view unit);

struct ExportOptions {
    uint64_t ClockKhz = 1000; // a VCD's time scale, a sound file's rate / 1000
    bool Bus = false;         // a VCD's vector "port" beside the wires
    SoundOptions Sound;
    bool BigEndian = false; // raw words
};

// Any thread. Writes the runs whole into `output` (platform::WriteWholeFile:
// a file in place or not at all) in `format`, a sound file of the kind its
// extension names. Returns "" when it is in place, else why it is not;
// throws the sound writer's FormatError.
std::string ExportFile(const std::string& output, Format format, std::span<const WordRun> runs,
                       const ExportOptions& options);

// Any thread. Writes the runs whole into `output` as a pattern file
// (PatternWriter's lines); "" or why not, as ExportFile.
std::string SavePatternFile(const std::string& output, std::span<const WordRun> runs);
