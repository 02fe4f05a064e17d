// SPDX-License-Identifier: MIT
#include "generate/ComposedPort.h"
#include "tools/ddspattern/Commands.h"
#include "pattern/PatternWriter.h"
#include "text/Printable.h"
#include "tools/ddspattern/Interchange.h"

#include <ostream>

namespace {

// Builds a pattern from signals described on the command line and writes it to `out`. RunCompose
// gathers the options into a list of signals, checks them, places them in time, settles the
// table's length and only then generates runs of words, which go straight to the pattern writer.
// Notes on timing go to `err`, apart from the pattern. ComposeOptions makes the option list from
// the same kSignalKinds that RunCompose walks, so the signals accepted and the signals read stay
// in step.
int RunCompose(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    // The signals are all options, so a stray operand is refused by name instead of being ignored.
    arguments.ExpectOperands({});
    // Left unset when --words is absent, so that ComposedLength can tell "no length asked for"
    // from a number. ParseWholeNumber by itself lets through 0 to 4294967295.
    std::optional<uint64_t> words;
    if (const std::string* value = arguments.Value("--words"))
        words = ParseWholeNumber("--words", *value);
    std::optional<uint64_t> rateKhz;
    // Has guards the call, so the fallback of 0 is never used: without --rate the optional stays
    // empty, and PlaceInTime sees that no rate was given.
    if (arguments.Has("--rate"))
        rateKhz = WholeOption(arguments, "--rate", 1, kLargestClockKhz, 0);
    std::vector<PortSignal> signals;
    uint32_t length = 0;
    // Declared outside the try block because the lines are printed after it, once nothing can be
    // refused any more.
    std::vector<std::string> timing;
    try {
        // Signals are ordered by kind, and within a kind as they were typed, because Arguments
        // keeps each option's values in a list of its own. How different options were interleaved
        // on the command line is lost here.
        for (const Kind kind : kSignalKinds)
            for (const std::string& value : arguments.Values(OptionOf(kind)))
                signals.push_back(ParseSignal(OptionOf(kind), value));
        // Needs the complete list, since a clash of two signals on one bit cannot be seen while
        // they are parsed one at a time.
        CheckSignals(signals);
        timing = PlaceInTime(signals, rateKhz);
        // By the rule in the help text, --clock 0 has a period of 2 words, --counter 1-4:2 one of
        // 2^4 x 2 = 32 and --prbs 5:7 one of 2^7 - 1 = 127; their least common multiple, 32 x 127
        // = 4064 words, is the table when --words is absent.
        length = ComposedLength(signals, words);
    } catch (const GenerateError& error) {
        // What the generator refuses is a fault of the command line, so it leaves as a UsageError,
        // as the Run contract asks. No output has been written by this point.
        throw UsageError(error.what());
    }
    // Printed to `err` because `out` carries the pattern and may be redirected into a file, where
    // these lines would become part of it.
    for (const std::string& line : timing)
        err << "ddspattern: " << Printable(line) << "\n";
    // The runs are written as they are handed over, so this function never holds the table itself.
    ComposeRuns(signals, length, [&](std::span<const WordRun> runs) { WritePattern(runs, out); });
    // The stream may still hold buffered text, and a full disk may show only when it is flushed.
    // The state tested on the next line would miss that without this call.
    out.flush();
    return out ? kExitDone : kExitFailed;
}

// Lists the two plain options, then one per signal kind. The plain ones do not repeat, so the last
// --words or --rate counts.
std::vector<OptionSpec> ComposeOptions()
{
    std::vector<OptionSpec> options{{"--words", true}, {"--rate", true}};
    for (const Kind kind : kSignalKinds)
        options.push_back({OptionOf(kind), true, {}, true});
    return options;
}

} // namespace

const Command& ComposeCommand()
{
    // Initialised on the first call, which is also the one time ComposeOptions runs; later calls
    // return the same object.
    static const Command command{
        "compose",
        "compose SIGNAL... [--rate KHZ] [--words N]",
        "Writes a pattern file of a port built bit by bit to standard output.",
        "Signals (each may repeat, on other bits):\n"
        "  --clock BIT[:DIV]       a square wave: DIV words low, then DIV words high\n"
        "                          (period 2*DIV words; DIV defaults to 1)\n"
        "  --counter BITS[:DIV]    a binary counter from 0, one step every DIV words\n"
        "                          (period 2^width*DIV words)\n"
        "  --gray BITS[:DIV]       a Gray-code counter from 0: one bit changes per step\n"
        "                          (period 2^width*DIV words)\n"
        "  --prbs BIT:N[:SEED]     the pseudo-random sequence PRBS-N, one bit a word\n"
        "                          (period 2^N-1 words); N is 7, 9, 11, 15, 20, 23 or 31\n"
        "  --seq BIT:BITS          the bit sequence BITS, e.g. 0110, one bit a word, from\n"
        "                          the left (period: its length)\n"
        "  --const BITS:VALUE      VALUE on the bits, its lowest bit on the lowest one\n"
        "\n"
        "Signals in time (need --rate; see 'Protocol signals' below):\n"
        "  --uart TX:baud=B[,bits=5..9][,parity=none|even|odd|mark|space][,stop=1|1.5|2]\n"
        "         [,order=lsb|msb][,gap=BITS][,invert=0|1],PAYLOAD\n"
        "                          asynchronous serial frames, idle high\n"
        "  --spi SCLK,MOSI[,CS]:hz=F[,mode=0..3][,order=msb|lsb][,bits=4..32]\n"
        "        [,cs=low|high][,gap=CLOCKS][,cs-per-word=0|1],PAYLOAD\n"
        "                          a controller's SPI transfer, words of bits/8 bytes\n"
        "                          (rounded up, high byte first), CS around it\n"
        "  --i2c SCL,SDA:hz=F,addr=A[,addr10=1][,write=HEX][,read=HEX]\n"
        "                          one I2C transaction, ACKs included: START, address+W,\n"
        "                          written bytes, repeated START, address+R, the bytes\n"
        "                          read (the last NACKed), STOP\n"
        "  --can TX:bitrate=B,id=ID[,ext=1][,rtr=1][,ack=1|0],PAYLOAD\n"
        "                          a CAN 2.0A/B frame of 0 to 8 bytes (ext=1: a 29-bit ID;\n"
        "                          rtr=1: a remote frame, the payload's length its DLC),\n"
        "                          stuffed, with its CRC; idle recessive (high)\n"
        "  --i2s SCK,WS,SD:rate=FS,bits=16|24|32,hex=HEX|sound=PATH\n"
        "                          stereo samples in I2S (Philips) frames, SCK at\n"
        "                          2 x bits x FS: hex= has bits/4 digits a sample, left\n"
        "                          and right in turn; sound= a sound file (mono doubled)\n"
        "  --ws2812 DIN:grb=HEX|rgb=HEX\n"
        "                          WS2812 LED colours, three bytes an LED (rgb= reordered to\n"
        "                          the strip's G, R, B), then the reset; idle low\n"
        "  --onewire DQ:[presence=1|0,]PAYLOAD\n"
        "                          1-Wire at standard speed: reset, presence, the bytes\n"
        "                          LSB first in time slots\n"
        "  --dmx DATA:[start=00,][gap=BITS,]PAYLOAD\n"
        "                          a DMX512 packet: break, mark after break, start code\n"
        "                          and 1 to 512 channel slots at 250 kbaud 8N2 (gap=:\n"
        "                          bits of mark between slots, default 0)\n"
        "  --pwm BIT:hz=F,duty=P%  a pulse train, high P % of each period\n"
        "\n"
        "BIT is 0 to 15; BITS is one bit N or a group N-M from the low bit N to the\n"
        "high bit M (4-7), which holds the value's lowest bit at N. Bits that no\n"
        "signal drives are 0; two signals on one bit are refused.\n"
        "\n"
        "The sequences use ITU-T O.150's polynomials: PRBS9 x^9+x^5+1, PRBS11\n"
        "x^11+x^9+1, PRBS15 x^15+x^14+1, PRBS20 x^20+x^3+1, PRBS23 x^23+x^18+1,\n"
        "PRBS31 x^31+x^28+1, and PRBS7 x^7+x^6+1: a(t) = a(t-N) xor a(t-K) for\n"
        "x^N+x^K+1. The first N bits are SEED's, from its highest bit (SEED 1 to\n"
        "2^N-1, default all ones). As O.150 has them, PRBS15, PRBS23 and PRBS31 are\n"
        "written inverted, the others as they are.\n"
        "\n"
        "Options:\n"
        "  --rate KHZ  the clock the pattern will be streamed at, 1 to 40000: what\n"
        "              places a signal in time on the words\n"
        "  --words N   write N words (1 to 1073741823) instead of one period of the\n"
        "              port; longer than the period, the signals run on\n"
        "\n"
        "Protocol signals: LINES:KEY=VALUE,... with one bit a line. PAYLOAD is\n"
        "hex=HEX (two digits a byte), text=TEXT (the rest of the value, commas\n"
        "included, so it comes last) or file=PATH (its bytes). A payload is one\n"
        "transaction, after lead=TIME of idle (20us, 1.5ms; one bit when not\n"
        "given), and the line idles after it. Bit k of a signal begins at word\n"
        "round(k x R / f) for the word rate R and the signal's bit rate f, so the\n"
        "error never adds up; for each such signal the words per bit and the\n"
        "largest timing error are written to standard error.\n"
        "\n"
        "The table is one period of the port: the least common multiple of the\n"
        "signals' periods, repeated whole until it holds the longest transaction.\n"
        "One longer than 1073741823 words (what the window loads) is refused\n"
        "unless --words cuts it (never shorter than a transaction). Runs of equal words are "
        "written as one\n"
        "line with a repeat count, as they are generated.\n"
        "\n"
        "Example: ddspattern compose --clock 0 --counter 1-4:2 --prbs 5:7 > DDS.txt\n",
        ComposeOptions(),
        RunCompose,
    };
    return command;
}
