// SPDX-License-Identifier: MIT
// The options of `ddspattern export` for one output's format, as a dialog:
// a VCD's time scale clock (the slider's, when it has one) and the bus
// vector beside the wires; a sound file's sample rate as a clock, DAC bits
// and coding; raw words' byte order. A CSV takes none, so it has no dialog
// (HasExportOptions). OK is the default button, so Enter takes what is
// shown; a value the tool would refuse keeps the dialog open, with the
// tool's words.
#pragma once

#include "interchange/InterchangeFile.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;

// Any thread. Whether `ddspattern export` takes options for the format.
bool HasExportOptions(Format format);

// Every method on the window thread.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `output`: the file to write (a sound file's kind is its extension);
    // `clockKhz`: the window's clock, 0 for the external one (then 1000).
    ExportOptionsDialog(Format format, const QString& output, uint32_t clockKhz, QWidget* parent);
    // After it was accepted: the options as the tool would parse them.
    const ExportOptions& Options() const { return options_; }
    void accept() override;

private:
    QCheckBox* AddSwitch(QFormLayout* form, const char* name, const QString& label);
    // The fields read into options_, or the first problem in the tool's words.
    QString Take();

    Format format_;
    bool flac_ = false;
    ExportOptions options_;
    QSpinBox* clock_ = nullptr;
    QCheckBox* bus_ = nullptr;
    QSpinBox* bits_ = nullptr;
    QComboBox* coding_ = nullptr;
    QCheckBox* bigEndian_ = nullptr;
    QLabel* problem_ = nullptr;
};
