// SPDX-License-Identifier: MIT
// Sound files (WAV and the other formats libsndfile reads) as codes of a
// DAC on the low bits of the port: one channel, each sample rounded to the
// nearest code, halves away from zero, and held within the code range.
#pragma once

#include "interchange/TableLimit.h"
#include "pattern/ReadProgress.h"
#include "pattern/RunTable.h"

#include <cstdint>
#include <span>
#include <string>

enum class DacCoding {
    Offset, // code 0 is the most negative sample, 2^(bits-1) silence
    Twos,   // two's complement: 0 is silence
};

struct SoundOptions {
    int Channel = 1; // from 1
    int Bits = 16;   // 1 to 16
    DacCoding Coding = DacCoding::Offset;
};

struct SoundResult {
    RunTable Table;
    int SampleRate = 0; // in Hz, the rate the file was made for
    int Channels = 0;
};

// Any thread. Reads the sound file open at `fd` (it stays open) in blocks.
// Throws FormatError (the frame as the column, from 1; line 0) when it
// cannot be read as sound, the channel is not there, or a sample is not a
// number (NaN) or infinite. Watched by `progress`, it reports the file's
// offset after each block and throws ReadCancelled at a cancel.
SoundResult ReadSound(int fd, const SoundOptions& options, ReadProgress* progress = nullptr);

// Any thread. Writes a mono file of 16-bit samples at `sampleRate` to `fd`
// (open for writing, at its start; it stays open), of the kind the name's
// extension says (.wav, .flac, .aiff, .au), each code made back into the
// sample ReadSound takes to it. Throws FormatError.
void WriteSound(int fd, const std::string& kindName, std::span<const WordRun> runs, int sampleRate,
                const SoundOptions& options);

// Whether WriteSound knows the extension (".wav"). Any thread.
bool IsSoundExtension(const std::string& extension);

// The fastest clock, in kHz, whose rate (KHZ x 1000 Hz) a FLAC file holds:
// FLAC takes sample rates up to 655350 Hz.
inline constexpr uint64_t kMostFlacClockKhz = 655;
