// SPDX-License-Identifier: MIT
// What the import and the export options' dialogs are both made of: the
// format's name in their titles, a number field in the form, the line that
// shows why the options are refused, and OK (the default button, so Enter
// takes what is shown) and Cancel, each named after the dialog's verb.
#pragma once

#include "interchange/InterchangeFile.h"

#include <QString>

class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;

// Any thread. "Import a value change dump", "Export raw words": `verb` and
// the format.
QString OptionsTitle(const QString& verb, Format format);

// Window thread. A field of that object name, with the label as its
// accessible name, from `least` to `most`, showing `value`.
QSpinBox* AddNumberField(QDialog* dialog, QFormLayout* form, const char* name, const QString& label,
                         int least, int most, int value);

// Window thread. The DAC's coding (CodingField): "offset", then "twos".
QComboBox* AddCodingField(QDialog* dialog, QFormLayout* form);

// Window thread. Under the form: the problem line (VERBProblem) and the
// buttons (VERBButtons, VERBOkButton named VERB, VERBCancelButton), OK
// calling the dialog's accept() and Cancel its reject(). Returns the line.
QLabel* AddProblemAndButtons(QDialog* dialog, QVBoxLayout* layout, const QString& verb);
