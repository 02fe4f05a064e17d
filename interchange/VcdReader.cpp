// SPDX-License-Identifier: MIT
#include "interchange/VcdReader.h"

#include "interchange/FormatError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <istream>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Whitespace-separated words of the file with their positions, read in
// blocks.
class Tokens {
public:
    explicit Tokens(std::istream& in) : In(in) {}

    bool Next(std::string& token)
    {
        token.clear();
        int c = Get();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
            c = Get();
        if (c < 0)
            return false;
        // Here is the position of the byte just read, so this is the word's first character. At
        // the end of the file Where keeps the last word found, which later messages point at.
        Where = Here;
        while (c >= 0
               && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')) {
            // Tested before appending, so a word of exactly the limit passes and a file without
            // whitespace cannot fill memory.
            if (token.size() == kVcdMostWordBytes)
                throw FormatError(Where, "a word of more than " + std::to_string(kVcdMostWordBytes)
                                             + " bytes (no value change dump holds one)");
            token.push_back(char(c));
            c = Get();
        }
        return true;
    }

    // The next word, which must be there.
    std::string Expect(const char* what)
    {
        std::string token;
        // Reports Here, the end of the file, because Where still names the word before the missing
        // one.
        if (!Next(token))
            throw FormatError(Here, std::string("the file ends where ") + what + " should be");
        return token;
    }

    FilePosition Where; // of the last word

private:
    // Returns the next byte as 0 to 255, or -1 at the end. Going through unsigned char keeps byte
    // 0xFF apart from -1.
    int Get()
    {
        if (Position == Length) {
            // A short last read sets the stream's fail state but still delivers its bytes through
            // gcount. The following call then gets 0, and bad() separates a read error from the
            // plain end.
            In.read(Buffer, sizeof Buffer);
            Length = size_t(In.gcount());
            Position = 0;
            if (Length == 0) {
                if (In.bad())
                    throw FormatError(Here, "cannot read the file");
                return -1;
            }
        }
        const char c = Buffer[Position++];
        if (c == '\n') {
            ++Here.Line;
            Here.Column = 0;
        } else {
            ++Here.Column;
        }
        return static_cast<unsigned char>(c);
    }

    std::istream& In;
    // Part of the object, so a parser held on the stack takes this much of it.
    char Buffer[1 << 16];
    size_t Position = 0;
    size_t Length = 0;
    // Line from 1; Column is 0 until the line's first byte is read, so columns count from 1 as
    // well.
    FilePosition Here{1, 0};
};

// A scope of the file's hierarchy; Parent is the index of the one around
// it, or -1. A signal's hierarchical name is made from them only when it is
// needed, so that declarations cost their own length and not their depth.
struct Scope {
    std::string Name;
    // An index rather than a pointer, since Scopes grows while declarations are read. Closed
    // scopes stay in the vector because variables still refer to them.
    int64_t Parent = -1;
};

struct Var {
    std::string Reference; // its own name, without its scopes: "count"
    int64_t ScopeIndex = -1;
    // The short identifier that value changes use. Several variables may share one, and they are
    // then the same signal under different names.
    std::string Code;
    int64_t Width = 1;
    // Msb is the index written first, Lsb the second, so Msb may be the smaller. Index 2 has
    // offset 2 in [7:0] but offset 5 in [0:7].
    int64_t Msb = 0;
    int64_t Lsb = 0;

    // Offset from the value's rightmost character of index i.
    int64_t OffsetOf(int64_t index) const { return Msb >= Lsb ? index - Lsb : Lsb - index; }
    bool Holds(int64_t index) const
    {
        return Msb >= Lsb ? index >= Lsb && index <= Msb : index >= Msb && index <= Lsb;
    }
};

// One wire from a bit of a variable's value to a port bit; Offset counts from the rightmost
// character of the value.
struct Target {
    int64_t Offset;
    int PortBit;
};

struct PortBit {
    std::string Name; // for messages: "tb.count[2]"
    // Every signal is unknown until the file sets it.
    char Value = 'x';
    FilePosition SetAt;
};

// Takes a whole decimal number, with a minus sign allowed. Text left over, such as "3x", a leading
// plus or an empty string gives nothing, as does a number that overflows.
std::optional<int64_t> Index(std::string_view text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads the dump in one pass. Header commands fill Scopes and Vars; $enddefinitions runs Define,
// which wires variables to port bits, makes the sample grid and starts the first held segment.
// After that Change writes new values into Bits, while Held keeps the values before them. When the
// time moves on, Split compares the two, and Close turns a finished segment into a run of samples.
// Finish does the same for the last one. A parser serves one file, as Read moves the result out.
class VcdParser {
public:
    VcdParser(std::istream& in, const VcdOptions& options) : In(in), Options(options) {}

    VcdResult Read()
    {
        std::string token;
        while (In.Next(token)) {
            // Next returns words of at least one byte, so token[0] exists.
            if (token[0] == '$')
                Keyword(token);
            else if (token[0] == '#')
                Time(token);
            else
                Change(token);
        }
        if (!Defined)
            throw FormatError(In.Where, "the file has no $enddefinitions");
        Finish();
        // Result is a member, so without the move the whole table would be copied.
        return std::move(Result);
    }

private:
    void Keyword(const std::string& token)
    {
        const bool header = token == "$var" || token == "$scope" || token == "$upscope"
                            || token == "$timescale" || token == "$enddefinitions";
        // Past the definitions the unit and the signals are fixed: a header
        // command there would change what the messages name, or drop the
        // values read so far, without changing what is sampled.
        if (header && Defined)
            throw FormatError(In.Where, token + " after $enddefinitions");
        if (token == "$var")
            Declare();
        else if (token == "$scope") {
            In.Expect("the scope's kind");
            std::string name = In.Expect("the scope's name");
            const FilePosition where = In.Where;
            if (Scopes.size() == kVcdMostScopes)
                throw FormatError(where, "more than " + std::to_string(kVcdMostScopes) + " scopes");
            Count(where, name.size());
            // The dotted name's length is kept per open scope instead of the name: "tb" is 2, and
            // "dut" inside it 2 + 1 + 3 = 6 for "tb.dut". PathLength has an entry for each open
            // scope, so back() is valid whenever Current is not -1.
            const size_t length = (Current < 0 ? 0 : PathLength.back() + 1) + name.size();
            CheckName(where, length);
            Scopes.push_back({std::move(name), Current});
            Current = int64_t(Scopes.size() - 1);
            PathLength.push_back(length);
            ExpectEnd();
        } else if (token == "$upscope") {
            // An $upscope at the top level is let through without effect, which also keeps
            // pop_back off an empty vector.
            if (Current >= 0) {
                Current = Scopes[size_t(Current)].Parent;
                PathLength.pop_back();
            }
            ExpectEnd();
        } else if (token == "$timescale") {
            std::string text;
            // The words are joined, so "1 ns" and "1ns" read alike. A later $timescale in the
            // header replaces an earlier one.
            for (std::string word = In.Expect("$end"); word != "$end"; word = In.Expect("$end"))
                text += word;
            const std::optional<TimeUnit> unit = ParseTimeUnit(text);
            if (!unit)
                throw FormatError(In.Where, "'" + text
                                                + "' is not a time scale (1, 10 or 100 "
                                                  "fs, ps, ns, us, ms or s)");
            Result.Unit = *unit;
            HasUnit = true;
        } else if (token == "$enddefinitions") {
            // The closing $end is taken first, so that Define's messages point at the end of the
            // definitions.
            ExpectEnd();
            Define();
        } else if (token == "$dumpvars" || token == "$dumpall" || token == "$dumpon"
                   || token == "$dumpoff" || token == "$end") {
            // They only wrap value changes.
        } else {
            // $date, $version, $comment and others: text up to $end.
            for (std::string word = In.Expect("$end"); word != "$end"; word = In.Expect("$end")) {
            }
        }
    }

    void ExpectEnd()
    {
        if (In.Expect("$end") != "$end")
            throw FormatError(In.Where, "$end expected");
    }

    // The declarations' names and codes together stay within their bound.
    void Count(FilePosition where, size_t bytes)
    {
        // Called before a scope or variable is stored, so the total bounds what the header can
        // make the parser keep.
        DeclaredBytes += bytes;
        if (DeclaredBytes > kVcdMostDeclaredBytes)
            throw FormatError(where, "declarations of more than "
                                         + std::to_string(kVcdMostDeclaredBytes)
                                         + " bytes of names");
    }

    // Takes the length alone, so callers can refuse a name without building it.
    static void CheckName(FilePosition where, size_t length)
    {
        if (length > kVcdMostNameBytes)
            throw FormatError(where, "a name of more than " + std::to_string(kVcdMostNameBytes)
                                         + " bytes with its scopes");
    }

    void Declare()
    {
        // Saved because reading on moves In.Where; a signal too many is reported at its $var.
        const FilePosition at = In.Where;
        if (Vars.size() == kVcdMostSignals)
            throw FormatError(at, "more than " + std::to_string(kVcdMostSignals) + " signals");
        In.Expect("the variable's type");
        const std::string width = In.Expect("the variable's width");
        Var var;
        const std::optional<int64_t> parsed = Index(width);
        if (!parsed || *parsed < 1 || *parsed > kVcdMostWidth)
            throw FormatError(In.Where, "'" + width + "' is not a width (1 to "
                                            + std::to_string(kVcdMostWidth) + " bits)");
        var.Width = *parsed;
        var.Code = In.Expect("the variable's code");
        std::string reference = In.Expect("the variable's name");
        const FilePosition named = In.Where;
        // A range may stand apart from the name: "count [7:0]" becomes "count[7:0]". The length is
        // checked in the loop, so a missing $end cannot grow the name without bound.
        for (std::string word = In.Expect("$end"); word != "$end"; word = In.Expect("$end")) {
            reference += word;
            CheckName(named, reference.size());
        }
        // Without a range the bits count down to 0, as for [7:0] at width 8.
        var.Msb = var.Width - 1;
        // Only a bracket part that is one index or a pair counts as a range. For "mem[3][7:0]" the
        // inside is "3][7:0", whose first half is no number, so the name stays whole and the
        // default indices hold.
        const size_t open = reference.find('[');
        if (open != std::string::npos && reference.back() == ']') {
            const std::string inside = reference.substr(open + 1, reference.size() - open - 2);
            const size_t colon = inside.find(':');
            const std::optional<int64_t> high = Index(inside.substr(0, colon));
            // A single index, as in "data[3]", is a range of one, so the width must then be 1.
            const std::optional<int64_t> low =
                colon == std::string::npos ? high : Index(inside.substr(colon + 1));
            if (high && low) {
                // Indices of 32 bits at most, so that no arithmetic on them
                // overflows, and as many as the width says.
                if (*high < INT32_MIN || *high > INT32_MAX || *low < INT32_MIN || *low > INT32_MAX
                    || (*high > *low ? *high - *low : *low - *high) + 1 != var.Width)
                    throw FormatError(named, "'" + reference + "' is declared " + width
                                                 + " bits wide; its range does not hold " + width
                                                 + " indices");
                var.Msb = *high;
                var.Lsb = *low;
                reference.resize(open);
            }
        }
        // The range has been cut off by now, so the limit applies to the name as messages and the
        // map use it, plus a dot if it has scopes.
        CheckName(named, (Current < 0 ? 0 : PathLength.back() + 1) + reference.size());
        Count(named, reference.size() + var.Code.size());
        var.Reference = std::move(reference);
        var.ScopeIndex = Current;
        // Keeps codes of variables that are not mapped too, so that CheckDeclared can tell a
        // signal to skip from an unknown code.
        Declared.insert(var.Code);
        Vars.push_back(std::move(var));
    }

    // "tb.dut.count": the variable's name with its scopes.
    std::string NameOf(const Var& var) const
    {
        // Collected from the variable outwards, then joined in reverse. The pointers stay valid
        // because nothing is added to Scopes meanwhile.
        std::vector<const std::string*> parts{&var.Reference};
        for (int64_t scope = var.ScopeIndex; scope >= 0; scope = Scopes[size_t(scope)].Parent)
            parts.push_back(&Scopes[size_t(scope)].Name);
        std::string name;
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if (!name.empty())
                name += '.';
            name += **part;
        }
        return name;
    }

    // Whether the variable's hierarchical name is `part`, or ends in "." and
    // `part`: compared from the end, scope by scope, so it costs the length
    // of `part` and not the depth of the scopes.
    bool EndsWithPart(const Var& var, std::string_view part) const
    {
        std::string_view segment = var.Reference;
        int64_t scope = var.ScopeIndex;
        for (;;) {
            // For "dut.count" and tb.dut.count, "count" and the dot are taken off the part, and
            // "dut" then equals the next scope. "unt" is refused because the character before it
            // in "count" is no dot; the dot test allows for names that contain dots themselves.
            if (part.size() <= segment.size()) {
                if (!segment.ends_with(part))
                    return false;
                if (part.size() == segment.size())
                    return true; // the part ends at a scope's start
                return segment[segment.size() - part.size() - 1] == '.';
            }
            // A part still longer than the outermost name cannot match.
            if (!part.ends_with(segment) || scope < 0)
                return false;
            part.remove_suffix(segment.size());
            if (part.back() != '.')
                return false;
            part.remove_suffix(1);
            segment = Scopes[size_t(scope)].Name;
            scope = Scopes[size_t(scope)].Parent;
        }
    }

    std::string BitName(const Var& var, int64_t offset) const
    {
        // A one-bit variable with index 0 is shown by its bare name; others get the declared
        // index, OffsetOf reversed: offset 2 in [0:7] is index 5.
        if (var.Width == 1 && var.Msb == var.Lsb && var.Msb == 0)
            return NameOf(var);
        const int64_t index = var.Msb >= var.Lsb ? var.Lsb + offset : var.Lsb - offset;
        return NameOf(var) + "[" + std::to_string(index) + "]";
    }

    void Connect(const Var& var, int64_t offset, int portBit)
    {
        // Keyed by code, so a change finds its port bits without a search through the variables.
        // One code may drive several port bits.
        Targets[var.Code].push_back({offset, portBit});
        Bits[portBit].Name = BitName(var, offset);
        Mapped |= uint16_t(1u << portBit);
    }

    const Var& Find(const BitMapEntry& entry) const
    {
        const Var* found = nullptr;
        // Goes through all variables even after a match, to notice an ambiguous name. Matches with
        // the same code are one signal and no conflict; the last one declared is returned. The
        // reference stays valid, since Read accepts no $var once Define has begun.
        for (const Var& var : Vars) {
            if (!EndsWithPart(var, entry.Name))
                continue;
            // Variables without both indices are passed over and so do not make the name
            // ambiguous. An entry with High must have Low as well.
            if (entry.High && !(var.Holds(*entry.High) && var.Holds(*entry.Low)))
                continue;
            if (found != nullptr && found->Code != var.Code)
                throw FormatError(In.Where, "'" + entry.Name + "' could be " + NameOf(*found)
                                                + " or " + NameOf(var) + ": give more of its path");
            found = &var;
        }
        if (found == nullptr)
            throw FormatError(In.Where, "the file declares no signal '" + entry.Name + "'");
        return *found;
    }

    void Define()
    {
        Defined = true;
        if (!HasUnit)
            throw FormatError(In.Where, "the file has no $timescale");
        // With no map, the first 16 one-bit variables go to port bits 0 to 15 in the order
        // declared, and later ones are left out.
        if (Options.Map.empty()) {
            int bit = 0;
            for (const Var& var : Vars)
                if (var.Width == 1 && bit < 16)
                    Connect(var, 0, bit++);
            if (bit == 0)
                throw FormatError(In.Where, "the file declares no one-bit signal; --map "
                                            "names the signals to take");
        }
        for (const BitMapEntry& entry : Options.Map) {
            const Var& var = Find(entry);
            // PortBits[0] takes the range's Low end. In a [7:0] variable, [5:2] starts at offset 2
            // and steps up; [2:5] starts at offset 5 and steps down. Without a range the whole
            // variable is taken from its rightmost bit.
            const int64_t first = entry.High ? var.OffsetOf(*entry.Low) : 0;
            const int64_t step = entry.High && var.OffsetOf(*entry.High) < first ? -1 : 1;
            const size_t width = entry.High ? entry.PortBits.size() : size_t(var.Width);
            // Tests only entries without a range, as for the others width is the number of port
            // bits itself; those must come with one port bit per index.
            if (width != entry.PortBits.size())
                throw FormatError(In.Where, NameOf(var) + " has " + std::to_string(var.Width)
                                                + " bits, mapped to "
                                                + std::to_string(entry.PortBits.size()));
            for (size_t i = 0; i < width; ++i)
                Connect(var, first + step * int64_t(i), entry.PortBits[i]);
        }
        uint64_t start = 0;
        if (Options.Start)
            start = Units(*Options.Start, "--start");
        // Needs the file's unit, which is why the grid is made here and not in the constructor.
        Grid.emplace(Options.ClockKhz, Result.Unit, start);
        if (Options.End) {
            End = Units(*Options.End, "--end");
            if (*End <= start)
                throw FormatError({}, "--end is not after --start");
        }
        // Must follow the connections, because Snapshot copies mapped bits only.
        Held = Snapshot();
    }

    uint64_t Units(const GivenTime& time, const char* option) const
    {
        const std::optional<uint64_t> units = InUnits(time, Result.Unit);
        // InUnits gives nothing for two reasons, and this tells them apart: 1500 ps in a file of 1
        // ns units is not whole, while a whole but huge time gets the second message.
        if (!units && !IsWholeIn(time, Result.Unit))
            throw FormatError({}, std::string(option)
                                      + " is not a whole number of the file's "
                                        "time unit, "
                                      + TimeUnitText(Result.Unit));
        if (!units)
            throw FormatError({}, std::string(option) + " is past the last time a file can hold, "
                                      + std::to_string(INT64_MAX) + " times "
                                      + TimeUnitText(Result.Unit));
        return *units;
    }

    void Time(const std::string& token)
    {
        if (!Defined)
            throw FormatError(In.Where, "a time before $enddefinitions");
        uint64_t time = 0;
        const auto [end, error] =
            std::from_chars(token.data() + 1, token.data() + token.size(), time);
        // Held to 63 bits, the same bound InUnits keeps for the times given as options.
        if (token.size() < 2 || error != std::errc() || end != token.data() + token.size()
            || time > uint64_t(INT64_MAX))
            throw FormatError(In.Where, "'" + token + "' is not a time");
        if (time < Now)
            throw FormatError(In.Where,
                              "time " + token + " goes back from #" + std::to_string(Now));
        // Cleared even when the same time is repeated; Finish uses it to see whether the file ends
        // in a bare time.
        ChangedSinceTime = false;
        if (time == Now)
            return;
        // Must come before Now moves, as the changes read so far happened at the old time. With
        // changes after #10 and then #20, the old segment ends at 10 and the new one starts there.
        // Changes within one time collapse to the last value of each bit.
        Split();
        Now = time;
    }

    void Change(const std::string& token)
    {
        if (!Defined)
            throw FormatError(In.Where, "a value change before $enddefinitions");
        ChangedSinceTime = true;
        const char kind = char(std::tolower(static_cast<unsigned char>(token[0])));
        if (kind == 'b' || kind == 'r') {
            // A vector's code is a word of its own, and reading it moves In.Where; errors about
            // the value should point at the value.
            const FilePosition where = In.Where;
            const std::string code = In.Expect("the variable's code");
            const auto found = Targets.find(code);
            if (found == Targets.end()) {
                CheckDeclared(code, where);
                return;
            }
            if (kind == 'r')
                throw FormatError(where, "a real value for a signal of the port");
            const std::string value = token.substr(1);
            // A value shorter than the variable is extended on the left with its first character
            // if that is x or z, and with 0 otherwise: "bz10" gives z from offset 2 up, "b110"
            // gives 0 from offset 3 up.
            for (const Target& target : found->second) {
                char c = '0';
                if (size_t(target.Offset) < value.size())
                    c = value[value.size() - 1 - size_t(target.Offset)];
                else if (!value.empty())
                    c = std::tolower(static_cast<unsigned char>(value[0])) == 'x'
                                || std::tolower(static_cast<unsigned char>(value[0])) == 'z'
                            ? value[0]
                            : '0';
                Set(target.PortBit, c, where);
            }
            return;
        }
        if (kind != '0' && kind != '1' && kind != 'x' && kind != 'z')
            throw FormatError(In.Where, "'" + token + "' is not a value change");
        // A one-bit change has value and code in one word: "1!" sets the signal with code "!".
        const auto found = Targets.find(token.substr(1));
        if (found == Targets.end()) {
            CheckDeclared(token.substr(1), In.Where);
            return;
        }
        for (const Target& target : found->second)
            Set(target.PortBit, token[0], In.Where);
    }

    // A change of a code no variable was declared with is a broken file,
    // not a signal to skip.
    void CheckDeclared(const std::string& code, FilePosition where) const
    {
        if (!Declared.contains(code))
            throw FormatError(where, "'" + code + "' is the code of no declared variable");
    }

    void Set(int bit, char value, FilePosition where)
    {
        // Stored in lower case, so that Changed sees X and x as the same and Word has fewer cases
        // to test.
        value = char(std::tolower(static_cast<unsigned char>(value)));
        if (value != '0' && value != '1' && value != 'x' && value != 'z')
            throw FormatError(where, std::string("'") + value + "' is not 0, 1, x or z");
        // Writes to Bits alone. Held keeps the earlier values until Split has closed their
        // segment.
        Bits[bit].Value = value;
        Bits[bit].SetAt = where;
    }

    // The mapped bits' values since `From`, until they change.
    struct Segment {
        uint64_t From = 0;
        char Values[16] = {};
        // Copied along with the values, because by the time the segment is closed Bits may already
        // carry the position of the next change.
        FilePosition SetAt[16] = {};
    };

    Segment Snapshot() const
    {
        Segment segment;
        // The values count from Now, so this is called once the changes at that time have been
        // read, or at the start when all is still x.
        segment.From = Now;
        for (int bit = 0; bit < 16; ++bit)
            if (Mapped & (1u << bit)) {
                segment.Values[bit] = Bits[bit].Value;
                segment.SetAt[bit] = Bits[bit].SetAt;
            }
        return segment;
    }

    bool Changed() const
    {
        // Compares with the held segment and not with the previous change, so a bit that flips and
        // returns within one time leaves the segment whole.
        for (int bit = 0; bit < 16; ++bit)
            if ((Mapped & (1u << bit)) && Bits[bit].Value != Held.Values[bit])
                return true;
        return false;
    }

    // The segment held ends at Now when the values changed.
    void Split()
    {
        if (!Changed()) {
            // A value set again (x at #0 over the x every signal starts
            // with) is reported at the line that set it.
            for (int bit = 0; bit < 16; ++bit)
                if (Held.SetAt[bit].Line == 0)
                    Held.SetAt[bit] = Bits[bit].SetAt;
            return;
        }
        // Closing reads Held, so it must come before the new snapshot replaces it.
        Close(Now, false);
        Held = Snapshot();
    }

    // The segment's word, x and z as the option says.
    uint16_t Word(const Segment& segment, uint64_t time) const
    {
        uint16_t word = 0;
        for (int bit = 0; bit < 16; ++bit) {
            if ((Mapped & (1u << bit)) == 0)
                continue;
            const char value = segment.Values[bit];
            bool high = value == '1';
            if (value == 'x' || value == 'z') {
                // Reached only for a segment that gives samples, so an x or z that comes and goes
                // between two samples does not stop the reading.
                if (!Options.XzAs)
                    throw FormatError(segment.SetAt[bit],
                                      Bits[bit].Name + " is " + value + " at #"
                                          + std::to_string(time) + " (time unit "
                                          + TimeUnitText(Result.Unit)
                                          + "); --xz 0 or --xz 1 reads x and z as a level");
                high = *Options.XzAs;
            }
            if (high)
                word |= uint16_t(1u << bit);
        }
        return word;
    }

    void Append(uint16_t word, uint64_t count)
    {
        // Runs are appended in time order, with the sample count as the run's length, so a long
        // steady level costs one call.
        if (!Result.Table.TryAppend(word, count))
            throw FormatError(In.Where, TooLongMessage());
    }

    // The segment held ends at `to`: the samples that fall in it. One that
    // none falls in, after the start, is a value lost, unless `cut` (the
    // end the user chose cut it short).
    void Close(uint64_t to, bool cut)
    {
        const uint64_t from = Held.From;
        // A segment starting at or after the end gives nothing and is not counted as missed.
        if (End && from >= *End)
            return;
        if (End && to > *End) {
            to = *End;
            cut = true;
        }
        if (to <= from)
            return;
        // Counts the samples in [from, to). With a period of 10 units from 0, [12, 47) gives 5 - 2
        // = 3, at 20, 30 and 40, while [12, 18) gives 2 - 2 = 0. Neighbouring segments share their
        // boundary, so no sample is counted twice or dropped between them.
        const uint64_t first = Grid->FirstAtOrAfter(from);
        const uint64_t count = Grid->FirstAtOrAfter(to) - first;
        // A segment that began before the start is reported at the start, its first sampled time.
        if (count > 0)
            Append(Word(Held, std::max(from, Grid->Start())), count);
        else if (!cut && from >= Grid->Start() && Result.MissedValues++ == 0)
            Result.FirstMissedAt = from;
    }

    void Finish()
    {
        // The changes after the last time have had no later time to split them off, so that is
        // done here.
        Split();
        if (End) {
            // With an end given, the last value holds up to it, even past the file's last time.
            Close(*End, true);
        } else if (ChangedSinceTime || Now == 0) {
            // The last value, sampled once. (A last time without changes
            // after it is where the recording ends.)
            Close(Now, true);
            // Nothing says how long the last value lasts, so it gets one sample. Had the file
            // closed with a bare #50 after a change at #40, the value would instead cover [40, 50)
            // in the branch below.
            Append(Word(Held, std::max(Now, Grid->Start())), 1);
        } else {
            Close(Now, false);
        }
        // Happens, for example, when the start lies beyond the recording.
        if (Result.Table.empty())
            throw FormatError(In.Where, "no sample falls between the start and the end");
    }

    Tokens In;
    // A reference, so the caller's options must outlive the parser.
    const VcdOptions& Options;
    VcdResult Result;
    std::vector<Scope> Scopes;
    // The scope the declarations are in, -1 at the top, and the lengths of
    // the hierarchical names of the scopes open.
    int64_t Current = -1;
    std::vector<size_t> PathLength;
    size_t DeclaredBytes = 0;
    std::vector<Var> Vars;
    std::unordered_set<std::string> Declared;
    // Holds mapped codes only; a code absent here is skipped if it was declared.
    std::unordered_map<std::string, std::vector<Target>> Targets;
    PortBit Bits[16];
    // Bit n is set when port bit n has a signal; the others stay 0 in the words made.
    uint16_t Mapped = 0;
    bool HasUnit = false;
    bool Defined = false;
    // Empty until Define. Close and Finish use it unchecked, relying on times and changes being
    // refused before $enddefinitions.
    std::optional<SampleGrid> Grid;
    std::optional<uint64_t> End;
    uint64_t Now = 0;
    bool ChangedSinceTime = false;
    Segment Held; // from time 0, every bit x
};

} // namespace

VcdResult ReadVcd(std::istream& in, const VcdOptions& options)
{
    // The parser is a temporary that ends with this call, so the reference it keeps to options
    // stays valid throughout.
    return VcdParser(in, options).Read();
}
