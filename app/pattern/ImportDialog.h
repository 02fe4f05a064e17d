// SPDX-License-Identifier: MIT
// The options of `ddspattern import` for one file's format, as a dialog:
// a VCD's map, start, end, x/z and sampling clock (the slider's, when it has
// one), a CSV's columns, a sound file's channel, bits and coding, raw
// words' byte order. OK is the default button, so Enter takes what is
// shown; a value the tool would refuse keeps the dialog open, with the
// tool's words.
#pragma once

#include "interchange/InterchangeFile.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

// Every method on the window thread.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // `clockKhz`: the window's clock, 0 for the external one (then 1000).
    ImportDialog(Format format, uint32_t clockKhz, QWidget* parent);
    // After it was accepted: the options as the tool would parse them.
    const ImportOptions& Options() const { return options_; }
    void accept() override;

private:
    QLineEdit* AddText(QFormLayout* form, const char* name, const QString& label);
    // The fields read into options_, or the first problem in the tool's words.
    QString Take();

    Format format_;
    ImportOptions options_;
    QSpinBox* clock_ = nullptr;
    QLineEdit* map_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QComboBox* xz_ = nullptr;
    QLineEdit* column_ = nullptr;
    QLineEdit* repeat_ = nullptr;
    QSpinBox* channel_ = nullptr;
    QSpinBox* bits_ = nullptr;
    QComboBox* coding_ = nullptr;
    QCheckBox* bigEndian_ = nullptr;
    QLabel* problem_ = nullptr;
};
