// SPDX-License-Identifier: MIT
#include "generate/I2s.h"

#include "generate/GenerateError.h"
#include "text/Printable.h"

#include <sndfile.h>

#include <string>

namespace {

// Ticks are half SCK periods; a bit is one SCK period.
constexpr uint64_t kTicksPerBit = 2;

// The lines' bits in a segment's levels, in the option's order.
constexpr uint16_t kClockLine = 1;
constexpr uint16_t kSelectLine = 2;
constexpr uint16_t kDataLine = 4;

// A file with more samples than this could never fit a table.
constexpr sf_count_t kMostFrames = sf_count_t(1) << 26;

class I2sCursor : public SegmentCursor {
public:
    I2sCursor(int bits, const std::vector<uint32_t>& samples)
        : Bits(uint64_t(bits)), Samples(samples)
    {
    }

    // Clock k carries WS of the word it begins and, one SCK late, the
    // stream's bit k - 1: the last sample's LSB comes with WS back at left,
    // as a next frame would begin, and one more clock (its MSB 0) lets a
    // receiver store that last word.
    bool Next(Segment& segment) override
    {
        const uint64_t streamBits = Samples.size() * Bits;
        if (Clock > streamBits + 1)
            return false;
        const bool right = (Clock / Bits) % 2 != 0;
        bool data = false;
        if (Clock > 0 && Clock <= streamBits) {
            const uint64_t bit = Clock - 1;
            const uint32_t sample = Samples[bit / Bits];
            data = ((sample >> (Bits - 1 - bit % Bits)) & 1) != 0;
        }
        segment = {
            uint16_t((High ? kClockLine : 0) | (right ? kSelectLine : 0) | (data ? kDataLine : 0)),
            1};
        if (High)
            ++Clock;
        High = !High;
        return true;
    }

private:
    uint64_t Bits;
    const std::vector<uint32_t>& Samples;
    uint64_t Clock = 0;
    bool High = false;
};

class I2s : public TimedSignal {
public:
    I2s(std::string name, uint64_t sampleRate, int bits, std::vector<uint32_t> samples)
        : Name(std::move(name)), SampleRate(sampleRate), Bits(bits), Samples(std::move(samples))
    {
    }

    // Two channels of BITS bits a sample, two ticks a bit.
    uint64_t TicksPerSecond() const override
    {
        return SampleRate * 2 * uint64_t(Bits) * kTicksPerBit;
    }
    uint64_t BitTicks() const override { return kTicksPerBit; }
    uint16_t IdleLevels() const override { return 0; }
    void CheckRate(uint64_t wordsPerSecond) const override
    {
        RequireWords(Name,
                     "half a bit clock (SCK at " + std::to_string(TicksPerSecond() / kTicksPerBit)
                         + " Hz) takes a word or more",
                     1, 1, TicksPerSecond(), wordsPerSecond);
    }
    std::unique_ptr<SegmentCursor> Segments() const override
    {
        return std::make_unique<I2sCursor>(Bits, Samples);
    }

private:
    std::string Name;
    uint64_t SampleRate;
    int Bits;
    std::vector<uint32_t> Samples;
};

// hex=: BITS/4 digits a sample, left and right in turn.
std::vector<uint32_t> HexSamples(const SignalFields& fields, int bits)
{
    const size_t digits = size_t(bits) / 4;
    const std::string text = *fields.Text("hex");
    if (text.size() % digits != 0)
        fields.Fail("hex: " + std::to_string(bits) + "-bit samples take " + std::to_string(digits)
                    + " hex digits each, not " + std::to_string(text.size()) + " digits");
    const std::vector<uint8_t> bytes = *fields.HexBytes("hex");
    std::vector<uint32_t> samples;
    for (size_t i = 0; i < bytes.size(); i += digits / 2) {
        uint32_t sample = 0;
        for (size_t j = 0; j < digits / 2; ++j)
            sample = sample << 8 | bytes[i + j];
        samples.push_back(sample);
    }
    return samples;
}

// libsndfile's reason, as the other refusals word theirs: without its
// "System error : " and its full stop.
std::string SoundReason(const char* reason)
{
    std::string_view text(reason);
    constexpr std::string_view kSystem = "System error : ";
    if (text.starts_with(kSystem))
        text.remove_prefix(kSystem.size());
    if (text.ends_with('.'))
        text.remove_suffix(1);
    return std::string(text);
}

// sound=: the file's frames, mono duplicated, each sample libsndfile's
// 32-bit full scale cut to BITS.
std::vector<uint32_t> SoundSamples(const SignalFields& fields, int bits)
{
    const std::string path = *fields.Text("sound");
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        fields.Fail("sound: cannot read " + Shortened(path) + ": "
                    + SoundReason(sf_strerror(nullptr)));
    struct Closer {
        SNDFILE* File;
        ~Closer() { sf_close(File); }
    } closer{file};
    if (info.channels > 2)
        fields.Fail("sound: " + Shortened(path) + " has " + std::to_string(info.channels)
                    + " channels; I2S takes 1 or 2");
    if (info.frames > kMostFrames)
        fields.Fail("sound: " + Shortened(path) + " is longer than a table can hold");
    std::vector<int> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t read = sf_readf_int(file, frames.data(), info.frames);
    if (read != info.frames)
        fields.Fail("sound: cannot read " + Shortened(path) + ": "
                    + SoundReason(sf_strerror(file)));
    const uint32_t mask = bits == 32 ? ~uint32_t(0) : (uint32_t(1) << bits) - 1;
    std::vector<uint32_t> samples;
    samples.reserve(size_t(info.frames) * 2);
    for (sf_count_t frame = 0; frame < info.frames; ++frame)
        for (int channel = 0; channel < 2; ++channel) {
            const int sample = frames[size_t(frame) * size_t(info.channels)
                                      + size_t(info.channels == 2 ? channel : 0)];
            samples.push_back(uint32_t(sample >> (32 - bits)) & mask);
        }
    return samples;
}

} // namespace

ProtocolSignal ParseI2s(std::string_view option, std::string_view value)
{
    const SignalFields fields(option, value, {"SCK", "WS", "SD"}, 3,
                              {"rate", "bits", "lead", "hex", "sound"});
    const uint64_t sampleRate = fields.Number("rate", 1, 768'000);
    const std::string width = fields.Choice("bits", {"16", "24", "32"}, "");
    if (width.empty())
        fields.Fail("needs bits=16, 24 or 32");
    const int bits = std::stoi(width);
    if (fields.Has("hex") == fields.Has("sound"))
        fields.Fail(fields.Has("hex") ? "takes one payload: hex= or sound="
                                      : "needs its samples: hex= or sound=");
    std::vector<uint32_t> samples =
        fields.Has("hex") ? HexSamples(fields, bits) : SoundSamples(fields, bits);
    if (samples.empty())
        fields.Fail("there are no samples");
    if (samples.size() % 2 != 0)
        fields.Fail("an odd number of samples (" + std::to_string(samples.size())
                    + "): they are left and right in turn");
    return MadeFrom(fields,
                    std::make_shared<I2s>(fields.Name(), sampleRate, bits, std::move(samples)));
}
