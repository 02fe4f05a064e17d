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
TimeUnit WholePeriodUnit(uint64_t clockKhz)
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

unsigned __int128 PowerOfTen(int exponent)
{
    unsigned __int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The time of word `words` in `unit`, exactly: words * 10^-Exponent /
// (clock * 1000 * Factor), rounded down.
unsigned __int128 TimeIn(TimeUnit unit, uint64_t clockKhz, uint64_t words)
{
    return (unsigned __int128){words} * PowerOfTen(-unit.Exponent)
           / ((unsigned __int128){clockKhz} * 1000 * unsigned(unit.Factor));
}

// The next coarser unit: 1, 10, 100 of each power of a thousand.
TimeUnit Coarser(TimeUnit unit)
{
    return unit.Factor == 100 ? TimeUnit{1, unit.Exponent + 3}
                              : TimeUnit{unit.Factor * 10, unit.Exponent};
}

// The unit of the file: the coarsest that holds the period whole (or fs),
// unless the last word's time would then pass what a file's times hold
// (a 63-bit number); then the finest coarser unit in which it fits. A unit
// no longer than the period gives every word a time of its own, which the
// import at the same clock samples once.
TimeUnit UnitFor(uint64_t clockKhz, uint64_t words)
{
    TimeUnit unit = WholePeriodUnit(clockKhz);
    while (TimeIn(unit, clockKhz, words) > uint64_t(INT64_MAX) && unit.Exponent < 0
           && TimeIn(Coarser(unit), clockKhz, 1) >= 1)
        unit = Coarser(unit);
    return unit;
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
    uint64_t total = 0;
    for (const WordRun& run : runs)
        total += run.Count;
    const TimeUnit unit = UnitFor(options.ClockKhz, total);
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
        if (run.Count == 0)
            continue;
        const uint64_t time = grid.TimeOf(words);
        if (words == 0)
            out << "#0\n$dumpvars\n";
        else if (run.Word != last)
            out << '#' << time << '\n';
        if (words == 0 || run.Word != last) {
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
