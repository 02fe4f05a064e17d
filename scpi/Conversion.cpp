// SPDX-License-Identifier: MIT
#include "scpi/Conversion.h"

#include "scpi/ProgramData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scpi {

namespace {

// Whether character data `written` is `shortForm` or `longForm` (both in
// upper case), as a mnemonic is matched.
bool Is(const CharacterData& written, std::string_view shortForm, std::string_view longForm)
{
    // Only the two full spellings pass: for MIN and MINIMUM, "min" matches and "MINI" does not.
    const std::string upper = UpperCase(written.Text);
    return upper == shortForm || upper == longForm;
}

// The refusal of a parameter of a kind no numeric setting takes.
std::optional<Error> NotNumeric(const Parameter& parameter)
{
    // Only the two kinds that every conversion here refuses are caught. A "#H" number passes,
    // because Boolean and WholeNumberOrInfinite take it while FrequencyKHz refuses it itself.
    if (std::holds_alternative<StringData>(parameter))
        return StandardError(StringDataNotAllowed);
    if (std::holds_alternative<BlockData>(parameter))
        return StandardError(BlockDataNotAllowed);
    return std::nullopt;
}

// MINimum, MAXimum, DEFault of `range`, or nothing.
std::optional<uint64_t> RangeValue(const CharacterData& data, const WholeRange& range)
{
    // The range's own values are handed back without a bounds check, so a Default outside Minimum
    // to Maximum would reach the caller as it is.
    if (Is(data, "MIN", "MINIMUM"))
        return range.Minimum;
    if (Is(data, "MAX", "MAXIMUM"))
        return range.Maximum;
    if (Is(data, "DEF", "DEFAULT"))
        return range.Default;
    return std::nullopt;
}

// `value` as a whole number within `range`.
std::variant<uint64_t, Error> Whole(double value, const WholeRange& range, std::string_view shown)
{
    // The range is tested before wholeness, so a value failing both gets -222. This also stops an
    // infinity before the subtraction below, which would give NaN.
    if (value < double(range.Minimum) || value > double(range.Maximum))
        return StandardError(DataOutOfRange, shown);
    // A unit's factor may leave a whole value a rounding error away from it
    // (1.001 MHz is 1000.9999999999999 kHz): that much is still whole.
    const double nearest = std::round(value);
    // The tolerance is relative: near 1001 it is about 1e-6, so 1000.9999999999999 passes and
    // 1000.5 gets -224. Below 1 it stays at 1e-9 rather than shrinking with the value.
    if (std::fabs(value - nearest) > 1e-9 * std::max(1.0, std::fabs(value)))
        return StandardError(IllegalParameterValue, shown);
    // The conversion to an integer below truncates, so without this step 1000.9999999999999 would
    // become 1000 instead of 1001.
    value = nearest;
    // Within the range's doubles, the whole number may still round past its
    // end (a maximum near 2^64).
    const uint64_t whole = value >= 18446744073709551615.0 ? UINT64_MAX : uint64_t(value);
    // With a Maximum of 2^64 - 2, the double bound above is 2^64, so an input of 2^64 passes
    // there, becomes UINT64_MAX and is refused only here.
    if (whole < range.Minimum || whole > range.Maximum)
        return StandardError(DataOutOfRange, shown);
    return whole;
}

// Compares as integers, without going through double, so that values above 2^53 keep their last
// digits.
std::variant<uint64_t, Error> InRange(uint64_t value, const WholeRange& range)
{
    if (value < range.Minimum || value > range.Maximum)
        return StandardError(DataOutOfRange, std::to_string(value));
    return value;
}

// Hz per unit of a frequency suffix, or 0 for none of them.
double HertzPer(std::string_view suffix)
{
    // No suffix at all counts as Hz, so "5000" and "5000 Hz" both mean 5 kHz.
    const std::string unit = UpperCase(suffix);
    if (unit.empty() || unit == "HZ")
        return 1;
    if (unit == "KHZ")
        return 1e3;
    if (unit == "MHZ")
        return 1e6;
    if (unit == "GHZ")
        return 1e9;
    // Zero can mark an unknown unit because no known unit has that factor; FrequencyKHz tests for
    // it before multiplying.
    return 0;
}

} // namespace

std::optional<Error> ParameterCount(const Command& command, size_t least, size_t most)
{
    if (command.Parameters.size() < least)
        return StandardError(MissingParameter, command.Header());
    if (command.Parameters.size() > most)
        return StandardError(ParameterNotAllowed, command.Header());
    return std::nullopt;
}

std::variant<uint64_t, Error> FrequencyKHz(const Parameter& parameter, const WholeRange& range)
{
    // Once strings and blocks are gone, three kinds remain: character data, decimal and
    // non-decimal numbers.
    if (auto refusal = NotNumeric(parameter))
        return *refusal;
    if (const auto* data = std::get_if<CharacterData>(&parameter)) {
        if (auto value = RangeValue(*data, range))
            return *value;
        return StandardError(IllegalParameterValue, data->Text);
    }
    // A null pointer here means a non-decimal number such as "#H1F", the one kind left, which gets
    // -104.
    const auto* number = std::get_if<DecimalNumber>(&parameter);
    if (number == nullptr)
        return StandardError(DataTypeError, "a frequency is a decimal number");
    const double hertzPer = HertzPer(number->Suffix);
    if (hertzPer == 0)
        return StandardError(InvalidSuffix, number->Suffix);
    // Scaled to Hz and then to kHz: 2.5 with MHz gives 2500000 Hz and so 2500, while 10.5 Hz gives
    // 0.0105, which is not whole and is refused if it lies in range.
    return Whole(number->Value * hertzPer / 1e3, range,
                 std::to_string(number->Value) + number->Suffix);
}

std::variant<bool, Error> Boolean(const Parameter& parameter)
{
    if (auto refusal = NotNumeric(parameter))
        return *refusal;
    if (const auto* data = std::get_if<CharacterData>(&parameter)) {
        // ON and OFF have no separate short form, so the same word is passed twice.
        if (Is(*data, "ON", "ON"))
            return true;
        if (Is(*data, "OFF", "OFF"))
            return false;
        return StandardError(IllegalParameterValue, data->Text);
    }
    if (const auto* number = std::get_if<NonDecimalNumber>(&parameter))
        return number->Value != 0;
    // The other four kinds have returned by now, so this get cannot throw; a new kind of Parameter
    // would need its own branch above.
    const auto& decimal = std::get<DecimalNumber>(parameter);
    if (!decimal.Suffix.empty())
        return StandardError(SuffixNotAllowed, decimal.Suffix);
    // Halves round away from zero: 0.4 is OFF, while 0.5 and -0.5 are ON.
    return std::round(decimal.Value) != 0;
}

std::variant<Count, Error> WholeNumberOrInfinite(const Parameter& parameter,
                                                 const WholeRange& range, bool infiniteAllowed)
{
    if (auto refusal = NotNumeric(parameter))
        return *refusal;
    std::variant<uint64_t, Error> whole;
    if (const auto* data = std::get_if<CharacterData>(&parameter)) {
        // Where infinity is not allowed, INF falls through to RangeValue, which does not know it,
        // and so ends as -224.
        if (infiniteAllowed && Is(*data, "INF", "INFINITE"))
            return Count{true, 0};
        auto value = RangeValue(*data, range);
        if (!value)
            return StandardError(IllegalParameterValue, data->Text);
        whole = *value;
    } else if (const auto* number = std::get_if<NonDecimalNumber>(&parameter)) {
        // A non-decimal value is already an integer, so it needs only the bounds check and not the
        // rounding in Whole.
        whole = InRange(number->Value, range);
    } else {
        const auto& decimal = std::get<DecimalNumber>(parameter);
        if (!decimal.Suffix.empty())
            return StandardError(SuffixNotAllowed, decimal.Suffix);
        whole = Whole(decimal.Value, range, std::to_string(decimal.Value));
    }
    // The number branches leave their refusal in `whole`, and it is passed on here; the character
    // data branch has returned its own already.
    if (auto* error = std::get_if<Error>(&whole))
        return std::move(*error);
    return Count{false, std::get<uint64_t>(whole)};
}

} // namespace scpi
