// SPDX-License-Identifier: MIT
// Fuzz target of the sound file reader (libsndfile underneath, our own
// sample handling on top). The input's first byte chooses the channel, the
// DAC's width and coding; the rest is the file, read from a memory file.
// The target aborts when the reader throws anything but a FormatError,
// leaves a table past the limit, or when a table it reads, written as a
// WAV at its rate and read back with the same options, is not the same.
#include "FuzzCheck.h"

#include "interchange/FormatError.h"
#include "interchange/SoundFile.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A memory file holding `bytes`, at its start; -1 when none can be made.
int MemoryFile(std::string_view bytes)
{
    const int fd = memfd_create("sound", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            close(fd);
            return -1;
        }
        done += size_t(written);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

struct Closed {
    explicit Closed(int fd) : Fd(fd) {}
    ~Closed()
    {
        if (Fd >= 0)
            close(Fd);
    }
    int Fd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint8_t choice = TakeByte(input);
    SoundOptions options;
    options.Channel = 1 + (choice & 1);
    options.Bits = 1 + (choice >> 1) % 16;
    options.Coding = choice & 0x80 ? DacCoding::Twos : DacCoding::Offset;
    const Closed file(MemoryFile(input));
    if (file.Fd < 0)
        return 0;
    SoundResult sound;
    try {
        sound = ReadSound(file.Fd, options);
    } catch (const FormatError&) {
        return 0;
    }
    Require(sound.Table.size() <= kMostPatternWords && !sound.Table.empty(),
            "a table past the limit");
    if (sound.SampleRate < 1 || sound.Table.size() > (1u << 20))
        return 0;
    const Closed copy(memfd_create("copy", MFD_CLOEXEC));
    try {
        WriteSound(copy.Fd, ".wav", sound.Table.Runs(), sound.SampleRate, options);
    } catch (const FormatError& error) {
        Fail("the words cannot be written as a sound", error.Message);
    }
    lseek(copy.Fd, 0, SEEK_SET);
    SoundOptions mono = options;
    mono.Channel = 1;
    try {
        const SoundResult back = ReadSound(copy.Fd, mono);
        Require(SameRuns(back.Table.Runs(), sound.Table.Runs()),
                "a written sound does not read back");
    } catch (const FormatError& error) {
        Fail("a written sound does not read back", error.Message);
    }
    return 0;
}
