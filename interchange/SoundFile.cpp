// SPDX-License-Identifier: MIT
#include "interchange/SoundFile.h"

#include "interchange/FormatError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Converts between sound files and runs of DAC codes through libsndfile. Reading decodes blocks of
// frames to doubles, picks one channel, and turns its samples into codes with Code, appended to
// the result's table. Writing goes the other way: Sample turns a run's word into a 16-bit value,
// repeated into a block that is flushed when full. Both directions open the caller's descriptor
// without taking it over, and the handle type closes libsndfile's side even when an exception
// leaves the function.
struct Closer {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundHandle = std::unique_ptr<SNDFILE, Closer>;

// Format is both container and sample encoding, as libsndfile wants it when opening for writing.
// Extension is lower case with its dot, because lookups lower the caller's text before comparing.
struct Kind {
    const char* Extension;
    int Format;
};

constexpr Kind kKinds[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},   {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {".aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    {".au", SF_FORMAT_AU | SF_FORMAT_PCM_16},
};

std::string Lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A normalised sample (-1 to 1) as a code.
uint16_t Code(double sample, const SoundOptions& options)
{
    // With 8 bits half is 128: 0.5 becomes level 64, and 1.0 would become 128, one past the top,
    // so the clamp holds it at 127. In offset coding these are codes 192 and 255.
    const double half = std::ldexp(1.0, options.Bits - 1);
    double level = std::round(sample * half);
    level = std::clamp(level, -half, half - 1);
    const int64_t value =
        int64_t(level) + (options.Coding == DacCoding::Offset ? int64_t(half) : 0);
    // The mask keeps the low Bits bits, which turns a negative two's complement level into its
    // code: -1 at 8 bits gives 255.
    return uint16_t(uint64_t(value) & ((uint64_t{1} << options.Bits) - 1));
}

// A code as the 16-bit sample that Code takes back to it.
short Sample(uint16_t word, const SoundOptions& options)
{
    // Undoes Code: 8-bit offset code 200 is level 72, scaled by 256 to 18432, which Code reads
    // back as 72 and then 200. In two's complement, codes from half up are the negative levels.
    // Multiplying keeps the sign without shifting a negative number.
    const int64_t half = int64_t{1} << (options.Bits - 1);
    int64_t value = word & ((int64_t{1} << options.Bits) - 1);
    if (options.Coding == DacCoding::Offset)
        value -= half;
    else if (value >= half)
        value -= 2 * half;
    return short(value * (int64_t{1} << (16 - options.Bits)));
}

} // namespace

bool IsSoundExtension(const std::string& extension)
{
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [&](const Kind& kind) { return Lower(extension) == kind.Extension; });
}

SoundResult ReadSound(int fd, const SoundOptions& options, ReadProgress* progress)
{
    SF_INFO info{};
    // SF_FALSE leaves the descriptor open when the handle closes, as the caller still owns it.
    const SoundHandle file(sf_open_fd(fd, SFM_READ, &info, SF_FALSE));
    if (!file)
        throw FormatError({}, std::string("not a sound file libsndfile reads: ")
                                  + sf_strerror(nullptr));
    // Checked before the loop, where the channel becomes an index into the interleaved block.
    if (options.Channel < 1 || options.Channel > info.channels)
        throw FormatError({}, "the file has " + std::to_string(info.channels) + " channel"
                                  + (info.channels == 1 ? "" : "s") + ", no channel "
                                  + std::to_string(options.Channel));
    // Integer formats then arrive scaled to -1 to 1, the range Code expects. Float files may still
    // exceed it, and Code clamps them.
    sf_command(file.get(), SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    SoundResult result;
    result.SampleRate = info.samplerate;
    result.Channels = info.channels;
    constexpr sf_count_t kFrames = 4096;
    std::vector<double> block(size_t(kFrames) * size_t(info.channels));
    uint64_t frame = 0;
    for (;;) {
        // Counts frames, not single values; the last block may be short. Both the end and an error
        // stop the loop, and sf_error tells them apart below.
        const sf_count_t read = sf_readf_double(file.get(), block.data(), kFrames);
        if (read <= 0)
            break;
        // libsndfile reads the descriptor itself: its offset is how far it got.
        if (progress != nullptr) {
            if (progress->Cancelled())
                throw ReadCancelled();
            // A descriptor that cannot seek gives -1, and then no progress is reported.
            if (const off_t offset = lseek(fd, 0, SEEK_CUR); offset > 0)
                progress->Reached(uint64_t(offset));
        }
        for (sf_count_t i = 0; i < read; ++i, ++frame) {
            const double sample =
                block[size_t(i) * size_t(info.channels) + size_t(options.Channel - 1)];
            // A float file may hold what no DAC code stands for.
            if (!std::isfinite(sample))
                throw FormatError({0, frame + 1},
                                  std::string("the sample is ")
                                      + (std::isnan(sample) ? "not a number (NaN)" : "infinite"));
            // One sample at a time; frame is still the count of samples before this one, so frame
            // + 1 names it from 1.
            if (!result.Table.TryAppend(Code(sample, options), 1))
                throw FormatError({0, frame + 1}, TooLongMessage());
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        throw FormatError({0, frame + 1},
                          std::string("cannot read the sound: ") + sf_strerror(file.get()));
    if (result.Table.empty())
        throw FormatError({}, "the file holds no samples");
    return result;
}

void WriteSound(int fd, const std::string& kindName, std::span<const WordRun> runs, int sampleRate,
                const SoundOptions& options)
{
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [&](const Kind& k) { return Lower(kindName) == k.Extension; });
    if (kind == std::end(kKinds))
        throw FormatError({}, "not a sound file kind: " + kindName);
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = kind->Format;
    const SoundHandle file(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
    if (!file)
        throw FormatError({}, std::string("cannot write the sound: ") + sf_strerror(nullptr));
    std::vector<short> block;
    const auto flush = [&] {
        // A short write counts as a failure. An empty block writes 0 frames and passes, so the
        // last flush needs no check for leftovers.
        if (sf_writef_short(file.get(), block.data(), sf_count_t(block.size()))
            != sf_count_t(block.size()))
            throw FormatError({},
                              std::string("cannot write the sound: ") + sf_strerror(file.get()));
        block.clear();
    };
    for (const WordRun& run : runs) {
        const short sample = Sample(run.Word, options);
        for (uint32_t i = 0; i < run.Count; ++i) {
            block.push_back(sample);
            if (block.size() == 4096)
                flush();
        }
    }
    flush();
}
