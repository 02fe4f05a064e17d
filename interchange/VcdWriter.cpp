// SPDX-License-Identifier: MIT
#include "interchange/VcdWriter.h"

#include "interchange/SampleGrid.h"

#include <ostream>
#include <string>

namespace {

// Turns runs of words into dump text: a header first, then one pass over the runs that prints only
// what changed. A running count of words gives each change its time through the sample grid, which
// must share the unit named in the header. Empty input yields the header alone.
char CodeOf(int bit)
{
    return char('!' + bit);
}
// The 16 wires take '!' to '0', so the bus gets the next character, '1'.
constexpr char kBusCode = '!' + 16;

// The coarsest unit holding the period whole, or fs.
TimeUnit UnitFor(uint64_t clockKhz)
{
    // Period = 10^(-3 - Exponent) / (clock * Factor) units.
    for (int exponent = 0; exponent >= -15; exponent -= 3)
        for (const int factor : {100, 10, 1}) {
            if (-3 - exponent < 0)
                continue;
            unsigned __int128 numerator = 1;
            for (int i = 0; i < -3 - exponent; ++i)
                numerator *= 10;
            if (numerator % (unsigned __int128){clockKhz * uint64_t(factor)} == 0)
                return {factor, exponent};
        }
    return {1, -15};
}

std::string Bits(uint16_t word)
{
    // Highest bit first, as the vector is declared [15:0]: 0x8001 gives 1000000000000001.
    std::string bits(16, '0');
    for (int bit = 0; bit < 16; ++bit)
        if (word & (1u << bit))
            bits[size_t(15 - bit)] = '1';
    return bits;
}

} // namespace

void WriteVcd(std::span<const WordRun> runs, const VcdWriteOptions& options, std::ostream& out)
{
    const TimeUnit unit = UnitFor(options.ClockKhz);
    const SampleGrid grid(options.ClockKhz, unit, 0);
    out << "$version ddspattern export $end\n"
           "$comment one word every cycle of a "
        << options.ClockKhz
        << " kHz clock $end\n"
           "$timescale "
        << TimeUnitText(unit)
        << " $end\n"
           "$scope module ddsgen $end\n";
    for (int bit = 0; bit < 16; ++bit)
        out << "$var wire 1 " << CodeOf(bit) << " D" << bit << " $end\n";
    if (options.Bus)
        out << "$var wire 16 " << kBusCode << " port [15:0] $end\n";
    out << "$upscope $end\n$enddefinitions $end\n";

    uint64_t words = 0;
    uint16_t last = 0;
    for (const WordRun& run : runs) {
        // Skipped before the words == 0 tests, so an empty run cannot open the dump or become the
        // word compared against.
        if (run.Count == 0)
            continue;
        const uint64_t time = grid.TimeOf(words);
        if (words == 0)
            out << "#0\n$dumpvars\n";
        else if (run.Word != last)
            out << '#' << time << '\n';
        // The first run prints all 16 bits as initial values. Later, a run repeating the last word
        // prints nothing but still advances the time.
        if (words == 0 || run.Word != last) {
            // XOR picks the changed bits: from 0x0003 to 0x0001 only D1 is printed.
            for (int bit = 0; bit < 16; ++bit)
                if (words == 0 || ((run.Word ^ last) >> bit & 1))
                    out << ((run.Word >> bit) & 1) << CodeOf(bit) << '\n';
            if (options.Bus)
                out << 'b' << Bits(run.Word) << ' ' << kBusCode << '\n';
            if (words == 0)
                out << "$end\n";
        }
        last = run.Word;
        words += run.Count;
    }
    if (words > 0)
        out << '#' << grid.TimeOf(words) << '\n';
}
