// SPDX-License-Identifier: MIT
#include "generate/SignalRow.h"

namespace {

// Left out of the option: the parser takes the same without it.
bool LeftOut(const FieldForm& field, const FieldValue& value)
{
    return value.Text.empty() || (!field.Fallback.empty() && value.Text == field.Fallback);
}

// A protocol's "KEY=VALUE", or "" when the field is left out.
std::string Setting(const FieldForm& field, const FieldValue& value)
{
    if (LeftOut(field, value))
        return {};
    if (field.Type == FieldType::Payload) {
        if (value.Alternative >= field.Alternatives.size())
            return {};
        return std::string(field.Alternatives[value.Alternative].Key) + "=" + value.Text;
    }
    return std::string(field.Name) + "=" + value.Text;
}

std::string TimedValue(const KindForm& form, const SignalRow& row)
{
    std::string lines;
    std::string settings;
    for (size_t i = 0; i < form.Fields.size(); ++i) {
        const FieldForm& field = form.Fields[i];
        if (field.Type == FieldType::Lines) {
            lines = row.Values[i].Text;
            continue;
        }
        const std::string setting = Setting(field, row.Values[i]);
        if (!setting.empty())
            settings += (settings.empty() ? "" : ",") + setting;
    }
    return lines + ":" + settings;
}

std::string PlacedValue(const KindForm& form, const SignalRow& row)
{
    // Fields given by place: an optional one is left out only at the end.
    size_t given = form.Fields.size();
    while (given > 0 && !form.Fields[given - 1].Required
           && LeftOut(form.Fields[given - 1], row.Values[given - 1]))
        --given;
    std::string value;
    for (size_t i = 0; i < given; ++i)
        value += (i == 0 ? "" : ":") + row.Values[i].Text;
    return value;
}

} // namespace

SignalRow DefaultRow(Kind kind)
{
    const KindForm& form = FormOf(kind);
    SignalRow row{kind, {}};
    for (const FieldForm& field : form.Fields)
        row.Values.push_back({std::string(field.Initial), field.InitialAlternative});
    return row;
}

SignalRow DefaultRowAt(Kind kind, int bit)
{
    SignalRow row = DefaultRow(kind);
    // The first field's bits ("0", "0-3", "0,1,2"), each moved by `bit`.
    std::string& first = row.Values.front().Text;
    std::string moved;
    int number = -1;
    for (size_t i = 0; i <= first.size(); ++i) {
        if (i < first.size() && first[i] >= '0' && first[i] <= '9') {
            number = (number < 0 ? 0 : number * 10) + (first[i] - '0');
            continue;
        }
        if (number >= 0) {
            if (number + bit > 15)
                return row;
            moved += std::to_string(number + bit);
            number = -1;
        }
        if (i < first.size())
            moved += first[i];
    }
    first = moved;
    return row;
}

RowOption OptionFor(const SignalRow& row)
{
    const KindForm& form = FormOf(row.Kind);
    SignalRow whole = row;
    whole.Values.resize(form.Fields.size());
    return {std::string(OptionOf(row.Kind)),
            form.Timed ? TimedValue(form, whole) : PlacedValue(form, whole)};
}

PortSignal ParsedRow(const SignalRow& row)
{
    const RowOption option = OptionFor(row);
    return ParseSignal(option.Option, option.Value);
}
