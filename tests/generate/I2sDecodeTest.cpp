// SPDX-License-Identifier: MIT
// --i2s against sigrok's i2s decoder: 16, 24 and 32 bits at rates that do
// and do not divide the bit clock, from hex= and from sound files written
// here with libsndfile (stereo and mono); the placement of WS and the
// data; the refusals.
#include "tests/generate/ComposeRefusal.h"
#include "tests/generate/Decoded.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>

namespace {

// The decoder's lines for samples, left and right in turn: eight hex
// digits each, lower case.
std::vector<std::string> SampleLines(const std::vector<uint32_t>& samples)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < samples.size(); ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "%s channel: %08x", i % 2 == 0 ? "Left" : "Right",
                      unsigned(samples[i]));
        lines.emplace_back(text);
    }
    return lines;
}

std::vector<uint32_t> HexSamples(const std::string& hex, int bits)
{
    std::vector<uint32_t> samples;
    for (size_t i = 0; i < hex.size(); i += size_t(bits / 4))
        samples.push_back(uint32_t(std::stoul(hex.substr(i, size_t(bits / 4)), nullptr, 16)));
    return samples;
}

std::string Decoder()
{
    return "i2s:sck=D0:ws=D1:sd=D2";
}

const char* const kAnnotations = "i2s=left:right:warnings";

struct I2sCase {
    std::string Name;
    int Bits;
    unsigned SampleRate;
    unsigned RateKhz;
};

void PrintTo(const I2sCase& c, std::ostream* os)
{
    *os << c.Name;
}

class I2sDecodeTest : public testing::TestWithParam<I2sCase> {};

TEST_P(I2sDecodeTest, DecodesEverySampleInOrder)
{
    const I2sCase& c = GetParam();
    // Four frames: zero and full scale, the sign bit alone and the LSB
    // alone, alternating bits, and words whose ends differ.
    const std::string hex = c.Bits == 16   ? "0000FFFF80000001AAAA55551234FEDC"
                            : c.Bits == 24 ? "000000FFFFFF800000000001AAAAAA555555123456FEDCBA"
                                           : "00000000FFFFFFFF8000000000000001AAAAAAAA5555555512"
                                             "345678FEDCBA98";
    const DecodedPort port =
        Decoded({"--i2s", "0,1,2:rate=" + std::to_string(c.SampleRate)
                              + ",bits=" + std::to_string(c.Bits) + ",hex=" + hex},
                c.RateKhz, Decoder(), kAnnotations);
    EXPECT_EQ(port.Lines, SampleLines(HexSamples(hex, c.Bits))) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(
    Widths, I2sDecodeTest,
    testing::Values(
        // One word a half SCK, the fewest taken.
        I2sCase{"Bits16_Even", 16, 15625, 1000},
        // 3.54 words a half SCK.
        I2sCase{"Bits16_Uneven", 16, 44100, 10000}, I2sCase{"Bits24_Uneven", 24, 48000, 20000},
        I2sCase{"Bits24_UnderTwoWords", 24, 8000, 1000}, I2sCase{"Bits32_Even", 32, 15625, 20000},
        I2sCase{"Bits32_Uneven", 32, 48000, 40000}),
    [](const testing::TestParamInfo<I2sCase>& info) { return info.param.Name; });

// A 16-bit PCM file of `frames` (channels samples each), in the folder.
std::string WriteSound(const TemporaryFolder& folder, const std::string& name, int channels,
                       const std::vector<short>& samples)
{
    const std::string path = folder.Path(name);
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr)
        return path;
    EXPECT_EQ(sf_writef_short(file, samples.data(), sf_count_t(samples.size()) / channels),
              sf_count_t(samples.size()) / channels);
    sf_close(file);
    return path;
}

struct SoundCase {
    std::string Name;
    int Channels;
    int Bits;
};

void PrintTo(const SoundCase& c, std::ostream* os)
{
    *os << c.Name;
}

class I2sSoundTest : public testing::TestWithParam<SoundCase> {};

// The file's 16-bit samples come out at BITS as the same fraction of full
// scale: shifted up, negative ones in two's complement.
TEST_P(I2sSoundTest, SendsTheFilesSamplesScaledToTheWidth)
{
    const SoundCase& c = GetParam();
    const TemporaryFolder folder;
    const std::vector<short> file{0x1234, -2, 0x7FFF, -0x8000, 1, 0};
    const std::string path = WriteSound(folder, "sound.wav", c.Channels, file);
    std::vector<uint32_t> expected;
    for (const short sample : file)
        for (int copy = 0; copy < (c.Channels == 1 ? 2 : 1); ++copy) {
            const uint32_t scaled = uint32_t(int32_t(sample) * (int32_t(1) << (c.Bits - 16)));
            expected.push_back(c.Bits == 32 ? scaled : scaled & ((uint32_t(1) << c.Bits) - 1));
        }
    const DecodedPort port =
        Decoded({"--i2s", "0,1,2:rate=8000,bits=" + std::to_string(c.Bits) + ",sound=" + path},
                40000, Decoder(), kAnnotations);
    EXPECT_EQ(port.Lines, SampleLines(expected)) << port.SigrokOut;
}

INSTANTIATE_TEST_SUITE_P(Files, I2sSoundTest,
                         testing::Values(SoundCase{"Stereo16", 2, 16}, SoundCase{"Stereo24", 2, 24},
                                         SoundCase{"Stereo32", 2, 32}, SoundCase{"Mono16", 1, 16},
                                         SoundCase{"Mono24", 1, 24}),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             return info.param.Name;
                         });

// At one word a half SCK (SCK bit 0, WS bit 1, SD bit 2), samples 8000 and
// 0001: WS falls for the left word and rises for the right one on SCK's
// falling edges; each word's MSB follows its WS edge one SCK later, its LSB
// comes with the next edge, and one more clock ends the frames.
TEST(I2sWords, EachWordFollowsItsWsEdgeOneClockLater)
{
    TemporaryFolder folder;
    const RunResult result =
        RunTool({"compose", "--rate", "1000", "--i2s", "0,1,2:rate=15625,bits=16,hex=80000001"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    PatternTable table;
    LoadPattern(folder.Write("i2s.txt", result.Out), table);
    // A lead of one SCK, then 2 x 16 + 2 clocks.
    ASSERT_EQ(table.size(), 2u + 2 * 34);
    // The lead is two words of idle, all low; then clock k is words 2 + 2k
    // (SCK low: data and WS change) and 3 + 2k (SCK high: sampled).
    std::string ws;
    std::string sd;
    for (size_t word = 0; word < table.size(); ++word) {
        EXPECT_EQ(table[word] & 1, word < 2 ? 0u : word % 2) << word;
        if (word >= 2 && word % 2 == 0) {
            EXPECT_EQ(table[word], table[word + 1] & ~1u) << word;
        }
        if (word % 2 == 1 && word >= 2) {
            ws += (table[word] & 2) != 0 ? '1' : '0';
            sd += (table[word] & 4) != 0 ? '1' : '0';
        }
    }
    EXPECT_EQ(table[0] | table[1], 0u);
    EXPECT_EQ(ws, std::string(16, '0') + std::string(16, '1') + "00");
    // Clock 0 has no bit yet; 8000's MSB on clock 1, 0001's LSB on clock
    // 32 with WS low again; clock 33 lets the last word be stored.
    EXPECT_EQ(sd, "01" + std::string(15, '0') + std::string(15, '0') + "10");
    EXPECT_EQ(result.Err, "ddspattern: --i2s 0,1,2:rate=15625,bits=16,hex=80000001: 2.000 words "
                          "per bit, timing error at most 0.00 % of a bit\n");
}

INSTANTIATE_TEST_SUITE_P(
    I2s, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"RateTooLow",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=32,hex=0000000000000000"},
                    "--i2s 0,1,2:rate=8000,bits=32,hex=0000000000000000: half a bit clock (SCK at "
                    "512000 Hz) takes a word or more, so --rate must be 1024 or more, not 1000"},
        RefusalCase{"TwoLines",
                    {"--rate", "1000", "--i2s", "0,1:rate=8000,bits=16,hex=00000000"},
                    "--i2s 0,1:rate=8000,bits=16,hex=00000000: expected SCK,WS,SD:KEY=VALUE,... "
                    "(SCK, WS, SD: one bit each)"},
        RefusalCase{"NoRate",
                    {"--rate", "1000", "--i2s", "0,1,2:bits=16,hex=00000000"},
                    "--i2s 0,1,2:bits=16,hex=00000000: needs rate="},
        RefusalCase{"NoBits",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,hex=00000000"},
                    "--i2s 0,1,2:rate=8000,hex=00000000: needs bits=16, 24 or 32"},
        RefusalCase{"Bits",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=20,hex=00000000"},
                    "--i2s 0,1,2:rate=8000,bits=20,hex=00000000: bits: '20' is not 16, 24, 32"},
        RefusalCase{"NoSamples",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16"},
                    "--i2s 0,1,2:rate=8000,bits=16: needs its samples: hex= or sound="},
        RefusalCase{
            "TwoPayloads",
            {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16,hex=00000000,sound=a.wav"},
            "--i2s 0,1,2:rate=8000,bits=16,hex=00000000,sound=a.wav: takes one payload: hex= "
            "or sound="},
        RefusalCase{"DigitCount",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=24,hex=0000000000"},
                    "--i2s 0,1,2:rate=8000,bits=24,hex=0000000000: hex: 24-bit samples take 6 hex "
                    "digits each, not 10 digits"},
        RefusalCase{"OddSamples",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16,hex=000011112222"},
                    "--i2s 0,1,2:rate=8000,bits=16,hex=000011112222: an odd number of samples (3): "
                    "they are left and right in turn"},
        RefusalCase{"Empty",
                    {"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16,hex="},
                    "--i2s 0,1,2:rate=8000,bits=16,hex=: there are no samples"}),
    RefusalName);

// The file refusals name a path in the test's own folder.
TEST(I2sSoundRefusals, SayWhyTheFileCannotBeSent)
{
    const TemporaryFolder folder;
    const std::string prefix = "ddspattern: --i2s 0,1,2:rate=8000,bits=16,sound=";
    const std::string missing = folder.Path("missing.wav");
    EXPECT_EQ(
        ComposeRefusal({"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16,sound=" + missing}),
        prefix + missing + ": sound: cannot read " + missing + ": No such file or directory");
    const std::string text = folder.Write("text.wav", "not a sound");
    EXPECT_EQ(ComposeRefusal({"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16,sound=" + text}),
              prefix + text + ": sound: cannot read " + text + ": Format not recognised");
    const std::string three = WriteSound(folder, "three.wav", 3, {1, 2, 3});
    EXPECT_EQ(ComposeRefusal({"--rate", "1000", "--i2s", "0,1,2:rate=8000,bits=16,sound=" + three}),
              prefix + three + ": sound: " + three + " has 3 channels; I2S takes 1 or 2");
}

} // namespace
