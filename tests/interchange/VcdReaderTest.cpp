// SPDX-License-Identifier: MIT
// Value change dumps sampled into words: scopes and hierarchical names,
// buses, x and z, time units, $dumpvars, lost values, start and end.
#include "interchange/FormatError.h"
#include "interchange/VcdReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

// Two one-bit wires in two scopes with one name, and an 8-bit bus; 1 us units.
const std::string kHeader = "$date today $end\n"
                            "$timescale 1 us $end\n"
                            "$scope module top $end\n"
                            "$scope module a $end\n"
                            "$var wire 1 ! sig $end\n"
                            "$upscope $end\n"
                            "$scope module b $end\n"
                            "$var wire 1 \" sig $end\n"
                            "$var reg 8 # data [7:0] $end\n"
                            "$upscope $end\n"
                            "$upscope $end\n"
                            "$enddefinitions $end\n";

// Feeds dump text from memory to ReadVcd and compares the sampled words, or the error it throws.
// Each VcdCase carries the text with the options in the form a user types them, and the test
// parses these before the read. A case with an Error expects a FormatError, and its Words and
// Missed are then not looked at. The fields are filled by position, so a case that sets a late one
// has to spell out the nullptr and {} before it.
struct VcdCase {
    const char* Name;
    std::string Text;
    std::string Map; // as --map gives it; empty: the default
    // The default of 1000 kHz takes one sample per microsecond, which is one time unit of kHeader,
    // so in those cases the number after # is also the sample's index.
    uint64_t ClockKhz = 1000;
    // Null leaves the option as VcdOptions sets it.
    const char* Start = nullptr;
    const char* End = nullptr;
    // Three states: empty makes a sampled x or z an error, true reads it as 1 and false as 0.
    std::optional<bool> XzAs{};
    std::vector<uint16_t> Words{};
    // Values that came and went between two samples, so that no word shows them.
    uint64_t Missed = 0;
    std::string Error{}; // what the message says, "LINE: text"; empty when it reads
};

// Shows a failing case by its name instead of its raw bytes; GoogleTest finds it through the
// namespace of VcdCase.
void PrintTo(const VcdCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Turns the table into one word per sample, so a case lists its samples and does not depend on how
// they were grouped into runs.
std::vector<uint16_t> Expand(const RunTable& table)
{
    return table.Expand();
}

class VcdCases : public testing::TestWithParam<VcdCase> {};

// Builds the options, then takes one of two paths: a case with an Error must throw and ends there,
// any other must read and match both its words and its count of missed values.
TEST_P(VcdCases, SampleIntoWordsOrSayWhatIsWrong)
{
    const VcdCase& c = GetParam();
    VcdOptions options;
    options.ClockKhz = c.ClockKhz;
    // With no map given, the reader picks the bits itself: DefaultMap expects the one-bit wires in
    // declaration order from bit 0, with the 8-bit bus left out.
    if (!c.Map.empty()) {
        std::string problem;
        // A range pairs the last index of the signal with the first port bit: data[7:0]=8-15 puts
        // data[0] on bit 8. So data[3:0]=3-0 puts data[0] on bit 3 and turns the low nibble 0101
        // of A5 into 1010, which gives the A in 800A.
        const auto map = ParseBitMap(c.Map, problem);
        ASSERT_TRUE(map) << problem;
        options.Map = *map;
    }
    // A time is parsed before the file's unit is known. A bare number such as 1000 counts units of
    // the $timescale, while 500ns has a unit of its own to be converted.
    if (c.Start)
        options.Start = ParseGivenTime(c.Start);
    if (c.End)
        options.End = ParseGivenTime(c.End);
    options.XzAs = c.XzAs;
    std::istringstream in(c.Text);
    // The options are parsed outside the try block, so only an error from reading the dump itself
    // can satisfy the case.
    if (!c.Error.empty()) {
        try {
            ReadVcd(in, options);
            // Reached only if ReadVcd returns. ADD_FAILURE records the failure without throwing,
            // so the handler below cannot mistake it for the expected error.
            ADD_FAILURE() << "read without an error";
        } catch (const FormatError& error) {
            EXPECT_EQ(std::to_string(error.Where.Line) + ": " + error.what(), c.Error);
        }
        return;
    }
    const VcdResult result = ReadVcd(in, options);
    EXPECT_EQ(Expand(result.Table), c.Words);
    // In LostPulses samples fall at 0, 1000 and 2000 us, so the pulses at 100 to 105 and at 1500
    // to 1501 are both missed. The words are all 0, and only this count shows that something was
    // lost.
    EXPECT_EQ(result.MissedValues, c.Missed);
}

// Four samples at 1000 kHz. At #0 and #1 the wire ! is 0 and \" is 1, which gives 2 with the
// default map; from #2 they swap and give 1. The bus stays at A5 throughout. #4 carries no change
// and only marks the end, so no sample is taken there.
const std::string kChanges = "#0\n$dumpvars\n0!\n1\"\nb10100101 #\n$end\n"
                             "#2\n1!\n0\"\n"
                             "#4\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, VcdCases,
    testing::Values(
        // The one-bit wires in declaration order; the bare last time ends it.
        VcdCase{"DefaultMap", kHeader + kChanges, "", 1000, nullptr, nullptr, {}, {2, 2, 1, 1}},
        VcdCase{"HierarchicalNames",
                kHeader + kChanges,
                "top.a.sig=1,b.sig=0",
                1000,
                nullptr,
                nullptr,
                {},
                {1, 1, 2, 2}},
        VcdCase{"AmbiguousName",
                kHeader + kChanges,
                "sig=0",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "12: 'sig' could be top.a.sig or top.b.sig: give more of its path"},
        VcdCase{"UnknownName",
                kHeader + kChanges,
                "nothing=0",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "12: the file declares no signal 'nothing'"},
        VcdCase{"Bus",
                kHeader + kChanges,
                "data[7:0]=8-15",
                1000,
                nullptr,
                nullptr,
                {},
                {0xA500, 0xA500, 0xA500, 0xA500}},
        VcdCase{"BusPartReversed",
                kHeader + kChanges,
                "data[3:0]=3-0,data[7]=15",
                1000,
                nullptr,
                nullptr,
                {},
                {0x800A, 0x800A, 0x800A, 0x800A}},
        VcdCase{"WholeBusByName",
                kHeader + kChanges + "b1 #\n#6\n",
                "top.b.data=0-7",
                1000,
                nullptr,
                nullptr,
                {},
                {0xA5, 0xA5, 0xA5, 0xA5, 0x01, 0x01}},
        // x at the first sample: the signal, the time and the line that set it.
        VcdCase{"XIsAnError",
                kHeader + "#0\nx!\n0\"\n#1\n1!\n#2\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "14: top.a.sig is x at #0 (time unit 1 us); --xz 0 or --xz 1 reads x "
                "and z as a level"},
        VcdCase{"ZIsAnErrorInABus",
                kHeader + "#0\nbz1 #\n#1\n",
                "data[7:0]=0-7",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "14: top.b.data[1] is z at #0 (time unit 1 us); --xz 0 or "
                "--xz 1 reads x and z as a level"},
        VcdCase{"XzAsOne",
                kHeader + "#0\nx!\nZ\"\n#1\n1!\n0\"\n#2\n",
                "",
                1000,
                nullptr,
                nullptr,
                true,
                {3, 1}},
        VcdCase{"XzAsZero",
                kHeader + "#0\nx!\nz\"\n#1\n1!\n0\"\n#2\n",
                "",
                1000,
                nullptr,
                nullptr,
                false,
                {0, 1}},
        // Unmapped signals may stay x.
        VcdCase{"UnmappedXIsFine",
                kHeader + "#0\n0!\n#1\n1!\n#2\n",
                "a.sig=4",
                1000,
                nullptr,
                nullptr,
                {},
                {0, 0x10}},
        // 10 ns units at 10 MHz: a sample every 10 units; "1ns" written without a blank.
        VcdCase{"TimescaleUnits",
                "$timescale\n\t10ns\n$end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                "#0\n1!\n#10\n0!\n#30\n1!\n#40\n",
                "",
                10000,
                nullptr,
                nullptr,
                {},
                {1, 0, 0, 1}},
        // Comments and $dumpvars anywhere; a file ending in a change: that value once more.
        VcdCase{"DumpvarsAndLastChange",
                "$comment a $var inside a comment $end\n$timescale 1ms $end\n"
                "$var wire 1 ! a $end\n$enddefinitions $end\n$dumpvars 1! $end\n"
                "#3\n0!\n",
                "",
                1,
                nullptr,
                nullptr,
                {},
                {1, 1, 1, 0}},
        // 1 kHz on 1 us units: a pulse of 5 us falls between samples and is counted.
        VcdCase{"LostPulses",
                "$timescale 1us $end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                "#0\n0!\n#100\n1!\n#105\n0!\n#1500\n1!\n#1501\n0!\n#3000\n",
                "",
                1,
                nullptr,
                nullptr,
                {},
                {0, 0, 0},
                2},
        // Start at 500 ns and end before 3.5 us, on 1 ns units: samples at 0.5, 1.5, 2.5 us.
        VcdCase{"StartAndEndWithUnits",
                "$timescale 1ns $end\n$var wire 4 ! n [3:0] $end\n$enddefinitions $end\n"
                "#0\nb0 !\n#1000\nb1 !\n#2000\nb10 !\n#3000\nb11 !\n#4000\nb100 !\n#5000\n",
                "n=0-3",
                1000,
                "500ns",
                "3500ns",
                {},
                {0, 1, 2}},
        VcdCase{"StartInFileUnits",
                "$timescale 1ns $end\n$var wire 4 ! n [3:0] $end\n$enddefinitions $end\n"
                "#0\nb0 !\n#1000\nb1 !\n#2000\nb10 !\n#3000\n",
                "n=0-3",
                1000,
                "1000",
                nullptr,
                {},
                {1, 2}},
        VcdCase{"TimeGoesBack",
                kHeader + "#5\n0!\n#4\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "15: time #4 goes back from #5"},
        VcdCase{"NotAValueChange",
                kHeader + "#0\n0!\nhello\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "15: 'hello' is not a value change"},
        VcdCase{"NoTimescale",
                "$var wire 1 ! a $end\n$enddefinitions $end\n#0\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "2: the file has no $timescale"},
        // Header commands are for the header: past it they would change the
        // unit the messages name but not the one sampled, or drop the
        // segment in progress.
        VcdCase{"SecondEndDefinitions",
                "$timescale 1 us $end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                "#0 1! #5 0! #10 $enddefinitions $end #20\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "4: $enddefinitions after $enddefinitions"},
        VcdCase{"TimescaleAfterDefinitions",
                kHeader + "#0\n0!\n$timescale 1 ns $end\n#5\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "15: $timescale after $enddefinitions"},
        VcdCase{"VarAfterDefinitions",
                kHeader + "#0\n$var wire 1 $ late $end\n#5\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "14: $var after $enddefinitions"},
        VcdCase{"ScopeAfterDefinitions",
                kHeader + "#0\n$scope module late $end\n#5\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "14: $scope after $enddefinitions"},
        // A change of a code nothing was declared with.
        VcdCase{"UndeclaredCode",
                kHeader + "#0\n0!\n1\"\n1?\n#2\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "16: '?' is the code of no declared variable"},
        VcdCase{"UndeclaredCodeOfAVector",
                kHeader + "#0\n0!\n1\"\nb101 %\n#2\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "16: '%' is the code of no declared variable"},
        // Declared indices at the ends of 32 bits: read without overflow,
        // and a range that does not hold the width is an error.
        VcdCase{"IndexAtTheTopOf32Bits",
                "$timescale 1 us $end\n$var wire 1 ! a [2147483647] $end\n"
                "$var wire 2 \" b [2147483647:2147483646] $end\n$enddefinitions $end\n"
                "#0\n1!\nb10 \"\n#2\n",
                "a[2147483647]=0,b[2147483646]=1,b[2147483647]=2",
                1000,
                nullptr,
                nullptr,
                {},
                {5, 5}},
        VcdCase{"RangeOfTheWholeInt",
                "$timescale 1 us $end\n$var wire 8 ! a [0:-2147483648] $end\n"
                "$enddefinitions $end\n#0\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "2: 'a[0:-2147483648]' is declared 8 bits wide; its range does not hold 8 "
                "indices"},
        VcdCase{"WidthPastTheBound",
                "$timescale 1 us $end\n$var wire 2147483647 ! a $end\n$enddefinitions $end\n",
                "",
                1000,
                nullptr,
                nullptr,
                {},
                {},
                0,
                "2: '2147483647' is not a width (1 to 1048576 bits)"},
        // A start too large for any file's times is said as such.
        VcdCase{"StartPastTheLastTime",
                kHeader + kChanges,
                "",
                1000,
                "9223372036854775s",
                nullptr,
                {},
                {},
                0,
                "0: --start is past the last time a file can hold, 9223372036854775807 times "
                "1 us"}),
    [](const auto& info) { return std::string(info.param.Name); });

// What a file may hold is bounded: a word, a hierarchical name, the
// declarations. Each is refused with its position, before it costs more.
TEST(VcdBounds, AreRefusedWithTheirPosition)
{
    const std::string header = "$timescale 1 us $end\n";
    std::string deep = header;
    for (int i = 0; i < 40000; ++i)
        deep += "$scope module s" + std::to_string(i) + " $end\n";
    struct Case {
        const char* Name;
        std::string Text;
        std::string Error;
    };
    for (const Case& c : std::vector<Case>{
             {"Word", header + "$comment " + std::string((1 << 20) + 1, '\0') + " $end\n",
              "2:10: a word of more than 1048576 bytes (no value change dump holds one)"},
             {"NameInScopes", deep, "10951:15: a name of more than 65536 bytes with its scopes"},
             {"VariableName", header + "$var wire 1 ! " + std::string(65537, 'n') + " $end\n",
              "2:15: a name of more than 65536 bytes with its scopes"},
         }) {
        SCOPED_TRACE(c.Name);
        std::istringstream in(c.Text);
        try {
            ReadVcd(in, VcdOptions{});
            ADD_FAILURE() << "read without an error";
        } catch (const FormatError& error) {
            EXPECT_EQ(std::to_string(error.Where.Line) + ":" + std::to_string(error.Where.Column)
                          + ": " + error.what(),
                      c.Error);
        }
    }
}

// A deep hierarchy with many signals costs its length, not its depth times
// its signals: 2,000 nested scopes holding 50,000 variables (2 MB) read in
// well under a second (minutes, and gigabytes, when each signal kept its
// whole name).
TEST(VcdBounds, DeepScopesOfManySignalsReadInLinearTime)
{
    std::string text = "$timescale 1 us $end\n";
    for (int i = 0; i < 2000; ++i)
        text += "$scope module m" + std::to_string(i) + " $end\n";
    for (int i = 0; i < 50000; ++i)
        text += "$var wire 1 v" + std::to_string(i) + " w" + std::to_string(i) + " $end\n";
    text += "$enddefinitions $end\n#0\n1v7\n1v3\n#2\n";
    VcdOptions options;
    std::string problem;
    // Names matched from their end, one of them through three scopes.
    options.Map = *ParseBitMap("m1999.w7=0,m1997.m1998.m1999.w3=1", problem);
    std::istringstream in(text);
    const auto start = std::chrono::steady_clock::now();
    const VcdResult result = ReadVcd(in, options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(Expand(result.Table), (std::vector<uint16_t>{3, 3}));
}

} // namespace
