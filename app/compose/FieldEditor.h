// SPDX-License-Identifier: MIT
// The control for one field of a signal's form: a bit chooser for a bit,
// a group of bits or each of a protocol's lines, a spin box for a number
// (its unit as suffix), a combo box for a choice, a line edit for a time,
// hex, text, a path or a sequence, and a payload's key beside its value.
#pragma once

#include "generate/SignalRow.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

using FieldChanged = std::function<void(const FieldValue&)>;

// Any thread: UTF-8 text (the generators' messages, option values) as Qt
// text.
QString Utf8Text(std::string_view text);

// Window thread. A control showing `value`, named after the field (its
// parts after what they choose), its accessible names beginning with
// `label` ("Signal 2"); `changed` is called with the field's new value
// each time the user changes it.
QWidget* MakeFieldEditor(const FieldForm& field, const FieldValue& value, const QString& label,
                         FieldChanged changed, QWidget* parent);
