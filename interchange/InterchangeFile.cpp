// SPDX-License-Identifier: MIT
#include "interchange/InterchangeFile.h"

#include "interchange/CsvWriter.h"
#include "interchange/RawWords.h"
#include "interchange/VcdWriter.h"
#include "pattern/PatternWriter.h"
#include "platform/DescriptorInput.h"
#include "platform/DescriptorOutput.h"
#include "platform/WholeFile.h"
#include "text/Printable.h"

#include <cctype>
#include <filesystem>
#include <istream>
#include <sstream>
#include <variant>

#include <sys/stat.h>

namespace {

// Joins files on disk to the reader and writer of each format. ImportFile opens the file, puts a
// WatchedInput between the descriptor and the reader, and folds what happens into one
// ImportResult: a table with notes, a failure text or a cancel. ExportFile and SavePatternFile go
// the other way, giving platform::WriteWholeFile a callback that writes the runs. The helpers word
// the notes and errors, with the file's name passed through Printable.
std::string Lowered(std::string text)
{
    // tolower is undefined for a negative value other than EOF, which a plain char above 127 can
    // be, hence the cast to unsigned char first.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string MissedValuesNote(const std::string& file, const VcdResult& result)
{
    std::ostringstream note;
    note << Printable(file) << ": warning: " << result.MissedValues
         << (result.MissedValues == 1 ? " value" : " values")
         << " fell between two samples and did not make it into the table (pulses "
            "shorter than the clock's period; the first at #"
         << result.FirstMissedAt << ", time unit " << TimeUnitText(result.Unit) << ")";
    return note.str();
}

// The clock is set in whole kHz from 1 to 40000; only one that can be set is named.
std::string RateNote(const std::string& file, int rate)
{
    std::ostringstream note;
    note << Printable(file) << ": made for " << rate << " Hz; ";
    // The lower bound is tested first, so the cast does not see a negative rate.
    if (rate < 1000 || uint64_t(rate) > kLargestClockKhz * 1000) {
        note << "no clock plays it at that rate (the clock is 1 to " << kLargestClockKhz << " kHz)";
        return note.str();
    }
    note << "a clock of " << rate / 1000;
    if (rate % 1000 != 0) {
        // Adding 1000 keeps the leading zeros of the remainder: 22050 leaves 50, "1050" becomes
        // "050", and without its last zero the note says 22.05 kHz. The remainder is not 0, so the
        // loop below stops at a digit.
        std::string fraction = std::to_string(1000 + rate % 1000).substr(1);
        while (fraction.back() == '0')
            fraction.pop_back();
        note << '.' << fraction << " kHz plays it at that rate (the clock is set in whole kHz)";
    } else {
        note << " kHz plays it at that rate";
    }
    return note.str();
}

// The file's input as the readers take it, each block it reads reported to
// `progress` (none: the input as it is). After a cancel the input ends,
// and ImportFile sees why.
class WatchedInput : public platform::DescriptorInput {
public:
    WatchedInput(int fd, ReadProgress* progress) : DescriptorInput(fd), progress_(progress) {}

protected:
    int_type underflow() override
    {
        if (progress_ == nullptr)
            return DescriptorInput::underflow();
        // Asked before the read, so a cancel takes effect at the next refill. To the reader it
        // looks like the ordinary end of the file.
        if (progress_->Cancelled())
            return traits_type::eof();
        const int_type next = DescriptorInput::underflow();
        if (!traits_type::eq_int_type(next, traits_type::eof())) {
            // A running total: the get area's size after the refill is added, and Reached is told
            // the sum, not the block.
            read_ += uint64_t(egptr() - eback());
            progress_->Reached(read_);
        }
        return next;
    }

private:
    ReadProgress* progress_;
    uint64_t read_ = 0;
};

} // namespace

std::optional<Format> FormatOfExtension(const std::string& file)
{
    // The extension comes with its dot and is the last one alone: "a.b.CSV" gives ".csv".
    const std::string extension = Lowered(std::filesystem::path(file).extension().string());
    if (extension == ".vcd")
        return Format::Vcd;
    if (extension == ".csv")
        return Format::Csv;
    if (extension == ".raw" || extension == ".bin")
        return Format::Raw;
    if (IsSoundExtension(extension) || extension == ".ogg" || extension == ".w64"
        || extension == ".caf")
        return Format::Sound;
    return std::nullopt;
}

ImportResult ImportFile(const std::string& file, Format format, const ImportOptions& options,
                        ReadProgress* progress)
{
    ImportResult result;
    const std::variant<int, std::string> opened = platform::OpenInput(file);
    if (const std::string* problem = std::get_if<std::string>(&opened)) {
        result.Failure = "cannot open " + Printable(file) + ": " + *problem;
        return result;
    }
    WatchedInput input(std::get<int>(opened), progress);
    std::istream in(&input);
    // The size serves the progress report alone; when fstat fails the read goes on without it.
    if (struct stat status{}; progress != nullptr && fstat(input.Fd(), &status) == 0)
        progress->SetSize(uint64_t(status.st_size));
    // Notes and Table are filled in only after a reader has returned, so one that throws leaves
    // both empty. Exceptions other than the two caught below pass on to the caller.
    try {
        switch (format) {
        case Format::Vcd: {
            VcdResult vcd = ReadVcd(in, options.Vcd);
            if (vcd.MissedValues > 0)
                result.Notes.push_back(MissedValuesNote(file, vcd));
            result.Table = std::move(vcd.Table);
            break;
        }
        case Format::Csv:
            result.Table = ReadCsv(in, options.Csv);
            break;
        case Format::Sound: {
            // Reads from the descriptor and not from `in`, so WatchedInput sees none of it and
            // `progress` has to be passed along. Nothing has been taken through the stream yet, so
            // no bytes are missing from the descriptor.
            SoundResult sound = ReadSound(input.Fd(), options.Sound, progress);
            result.Notes.push_back(RateNote(file, sound.SampleRate));
            result.Table = std::move(sound.Table);
            break;
        }
        case Format::Raw:
            result.Table = ReadRawWords(in, options.BigEndian);
            break;
        }
    } catch (const ReadCancelled&) {
        // Seen below, as a stream's reader sees only that its input ended.
    } catch (const FormatError& error) {
        // A read the system refused says why, wherever the reader was.
        if (input.Error() != 0)
            result.Failure =
                "cannot read " + Printable(file) + ": " + platform::ErrorText(input.Error());
        else
            result.Failure =
                FormatErrorText(file, error, format == Format::Sound ? "frame" : "byte");
    }
    if (progress != nullptr) {
        // Asked after the read however it ended: a cancelled stream just looks short, so the
        // reader may have returned a table of the part it saw or thrown a FormatError about it.
        // Both are thrown away here.
        if (progress->Cancelled()) {
            result = {};
            result.Cancelled = true;
        } else if (result.Table) {
            // Brings the report up to the full size, whatever the reader itself had reported.
            progress->Reached(progress->Size());
        }
    }
    return result;
}

std::string FormatErrorText(const std::string& file, const FormatError& error,
                            std::string_view unit)
{
    std::string text = Printable(file) + ':';
    if (error.Where.Line > 0) {
        text += std::to_string(error.Where.Line) + ':';
        if (error.Where.Column > 0)
            text += std::to_string(error.Where.Column) + ':';
    } else if (error.Where.Column > 0) {
        text += ' ' + std::string(unit) + ' ' + std::to_string(error.Where.Column) + ':';
    }
    return text + ' ' + Printable(error.Message);
}

std::string ExportFile(const std::string& output, Format format, std::span<const WordRun> runs,
                       const ExportOptions& options)
{
    return platform::WriteWholeFile(output, [&](int fd, std::ostream& out) {
        switch (format) {
        case Format::Vcd:
            WriteVcd(runs, {options.ClockKhz, options.Bus}, out);
            break;
        case Format::Csv:
            WriteCsv(runs, out);
            break;
        case Format::Sound:
            // WriteSound is handed the descriptor itself, so the stream has to be emptied first,
            // or bytes it held could land after the sound's.
            out.flush();
            // The rate is the clock in Hz: 1000 kHz gives 1000000. At kLargestClockKhz it is
            // 40000000, well within an int.
            WriteSound(fd, std::filesystem::path(output).extension().string(), runs,
                       int(options.ClockKhz * 1000), options.Sound);
            break;
        case Format::Raw:
            WriteRawWords(runs, options.BigEndian, out);
            break;
        }
    });
}

std::string SavePatternFile(const std::string& output, std::span<const WordRun> runs)
{
    return platform::WriteWholeFile(output,
                                    [&](int, std::ostream& out) { WritePattern(runs, out); });
}
