// SPDX-License-Identifier: MIT
#include "generate/PortSignal.h"
#include "pattern/Pattern.h"

#include "generate/Protocols.h"

#include "text/Printable.h"
#include "text/WholeNumber.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The value's fields between colons.
std::vector<std::string_view> Fields(std::string_view value)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        // For the last field `colon` is npos, and substr cuts the oversized count to what is left.
        // "0:4" gives "0" and "4"; an empty value gives one empty field, so the result is never
        // empty, and a trailing colon adds an empty field.
        const size_t colon = value.find(':', start);
        fields.push_back(value.substr(start, colon - start));
        if (colon == std::string_view::npos)
            return fields;
        start = colon + 1;
    }
}

// Splits one option's value once, then reads its fields by position, each failure thrown with the
// option's name in front. Parts holds views into the caller's text, so a parser must not outlive
// the value it was given.
class SignalParser {
public:
    SignalParser(std::string_view option, std::string_view value)
        : Name(std::string(option) + " " + Shortened(value)), Parts(Fields(value))
    {
    }

    // Being [[noreturn]], it lets the callers below use a result right after their check, with no
    // return of their own.
    [[noreturn]] void Fail(const std::string& why) const { throw GenerateError(Name + ": " + why); }

    // Call this before Field, Number, Bits or Bit: they index Parts with no bounds check and rely
    // on the count tested here.
    void ExpectFields(size_t least, size_t most, std::string_view form) const
    {
        if (Parts.size() < least || Parts.size() > most)
            Fail("expected " + std::string(form));
    }

    size_t Count() const { return Parts.size(); }
    std::string_view Field(size_t i) const { return Parts[i]; }

    uint64_t Number(size_t i, uint64_t least, uint64_t most, std::string_view what) const
    {
        const std::optional<uint64_t> number = WholeNumber(Parts[i], least, most);
        if (!number)
            Fail(std::string(what) + ": " + WholeNumberComplaint(Shortened(Parts[i]), least, most));
        return *number;
    }

    // "N" or "N-M", low to high.
    std::pair<int, int> Bits(size_t i) const
    {
        const std::string_view text = Parts[i];
        const size_t dash = text.find('-');
        const auto bit = [&](std::string_view digits) {
            const std::optional<uint64_t> number = WholeNumber(digits, 0, kPortBits - 1);
            if (!number)
                Fail("'" + Shortened(text) + "' is not a bit 0 to 15 or bits N-M");
            return int(*number);
        };
        // "3" becomes {3, 3}, and "4-7" becomes {4, 7}.
        if (dash == std::string_view::npos)
            return {bit(text), bit(text)};
        const int low = bit(text.substr(0, dash));
        const int high = bit(text.substr(dash + 1));
        // A reversed range is refused rather than swapped, and the message offers the right order:
        // "7-4" is answered with 4-7.
        if (high < low)
            Fail("bits " + Shortened(text) + " go from the low bit to the high one: "
                 + std::to_string(high) + "-" + std::to_string(low));
        return {low, high};
    }

    int Bit(size_t i) const
    {
        const auto [low, high] = Bits(i);
        // Compares the ends, not the spelling, so "3-3" passes as bit 3.
        if (low != high)
            Fail("takes a single bit, not " + Shortened(Parts[i]));
        return low;
    }

    std::string Name;

private:
    std::vector<std::string_view> Parts;
};

void ParseDivided(const SignalParser& parser, PortSignal& signal, bool single)
{
    parser.ExpectFields(1, 2, single ? "BIT[:DIV]" : "BITS[:DIV]");
    if (single)
        signal.Low = signal.High = parser.Bit(0);
    else
        std::tie(signal.Low, signal.High) = parser.Bits(0);
    // Without DIV the signal keeps its default Divider of 1. The least value of 1 matters because
    // Period multiplies by it.
    if (parser.Count() == 2)
        signal.Divider = uint32_t(parser.Number(1, 1, UINT32_MAX, "DIV"));
}

void ParsePrbs(const SignalParser& parser, PortSignal& signal)
{
    parser.ExpectFields(2, 3, "BIT:N[:SEED]");
    signal.Low = signal.High = parser.Bit(0);
    // The range only keeps the cast to int harmless; PrbsOfOrder then decides which orders exist.
    const std::optional<uint64_t> order = WholeNumber(parser.Field(1), 0, 64);
    const std::optional<PrbsPolynomial> polynomial =
        order ? PrbsOfOrder(int(*order)) : std::nullopt;
    if (!polynomial)
        parser.Fail("'" + Shortened(parser.Field(1))
                    + "' is not a sequence order: 7, 9, 11, 15, 20, 23 or 31");
    signal.Polynomial = *polynomial;
    // The largest N-bit state, all ones: 127 for order 7. It is the default seed, and 0 is refused
    // because a register of zeros would stay at zero for good.
    const uint64_t top = (uint64_t{1} << polynomial->Order) - 1;
    signal.Seed = uint32_t(parser.Count() == 3 ? parser.Number(2, 1, top, "SEED") : top);
}

void ParseSequence(const SignalParser& parser, PortSignal& signal)
{
    parser.ExpectFields(2, 2, "BIT:BITS, e.g. 0:0110");
    signal.Low = signal.High = parser.Bit(0);
    signal.Bits = std::string(parser.Field(1));
    // The empty test also keeps Period, which returns the length of Bits, from being 0.
    if (signal.Bits.empty() || signal.Bits.find_first_not_of("01") != std::string::npos)
        parser.Fail("the sequence is one or more of the digits 0 and 1");
}

void ParseConstant(const SignalParser& parser, PortSignal& signal)
{
    parser.ExpectFields(2, 2, "BITS:VALUE");
    std::tie(signal.Low, signal.High) = parser.Bits(0);
    // The value is counted in the signal's own bits, not the port's: bits 4-7 take 0 to 15. All 16
    // bits give 65535, which still fits Value.
    const uint64_t most = (uint64_t{1} << signal.Width()) - 1;
    signal.Value = uint16_t(parser.Number(1, 0, most, "VALUE"));
}

} // namespace

uint16_t PortSignal::Mask() const
{
    // Takes every line as high and lets OnPort place them: lines on bits 2, 5 and 6 make 0b111,
    // then 0x64.
    if (Timed)
        return OnPort(uint16_t((1u << Lines.size()) - 1));
    // Bits 4 to 7 have width 4: 0xF moved up by 4 gives 0xF0.
    return uint16_t(((1u << Width()) - 1) << Low);
}

uint16_t PortSignal::OnPort(uint16_t levels) const
{
    uint16_t word = 0;
    // The position in Lines is the line's number and the element its port bit, so the order
    // matters: with Lines {5, 2}, level bit 0 lands on bit 5.
    for (size_t line = 0; line < Lines.size(); ++line)
        if ((levels >> line) & 1)
            word |= uint16_t(1u << Lines[line]);
    return word;
}

uint64_t PortSignal::Period() const
{
    // CycleWords is 0 for a transaction, and also before PlaceInTime has run; both give 1, so the
    // period is never 0.
    if (Timed)
        return CycleWords > 0 ? CycleWords : 1;
    switch (this->Kind) {
    case Kind::Clock:
        // Widened before the product, since a DIV near UINT32_MAX would overflow 32 bits when
        // doubled.
        return 2 * uint64_t{Divider};
    case Kind::Counter:
    case Kind::Gray:
        // A counter on 4 bits with DIV 3 has 16 values of 3 words each, so it repeats after 48.
        return (uint64_t{1} << Width()) * Divider;
    case Kind::Prbs:
        return (uint64_t{1} << Polynomial.Order) - 1;
    case Kind::Sequence:
        return Bits.size();
    default: // a constant
        break;
    }
    return 1;
}

PortSignal ParseSignal(std::string_view option, std::string_view value)
{
    const std::optional<Kind> kind = SignalOption(option);
    if (!kind)
        throw GenerateError("unknown signal " + std::string(option));
    PortSignal signal;
    signal.Kind = *kind;
    // A protocol kind has its own parser and returns early. Low and High stay 0 and mean nothing
    // here: Mask and Period go by Lines and CycleWords once Timed is set.
    if (const std::optional<ProtocolParser> parse = ProtocolParserOf(*kind)) {
        ProtocolSignal protocol = (*parse)(option, value);
        signal.Name = std::string(option) + " " + Shortened(value);
        signal.Lines = std::move(protocol.Lines);
        signal.Timed = std::move(protocol.Timed);
        signal.LeadPicoseconds = protocol.LeadPicoseconds;
        return signal;
    }
    const SignalParser parser(option, value);
    signal.Name = parser.Name;
    switch (signal.Kind) {
    case Kind::Clock:
        ParseDivided(parser, signal, true);
        break;
    case Kind::Counter:
    case Kind::Gray:
        ParseDivided(parser, signal, false);
        break;
    case Kind::Prbs:
        ParsePrbs(parser, signal);
        break;
    case Kind::Sequence:
        ParseSequence(parser, signal);
        break;
    default: // a constant: SignalOption knows no whole-word kind
        ParseConstant(parser, signal);
        break;
    }
    return signal;
}
