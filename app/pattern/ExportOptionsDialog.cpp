// SPDX-License-Identifier: MIT
#include "app/pattern/ExportOptionsDialog.h"

#include "app/pattern/OptionsForm.h"
#include "interchange/SoundFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

// Asks for the settings of an export and turns them into ExportOptions. The constructor creates
// the fields that suit the format, and Take reads back those same fields, so the two switches must
// stay matched: a field read for a format has to be created for it. Confirming goes through
// accept, which closes the dialog only if Take finds no problem. Csv has no settings, so callers
// can ask beforehand whether the dialog is of use.
bool HasExportOptions(Format format)
{
    return format != Format::Csv;
}

// The output's name matters only for its suffix, compared without regard to case: "take.FLAC" sets
// flac_, which makes Take apply the FLAC limit on the clock.
ExportOptionsDialog::ExportOptionsDialog(Format format, const QString& output, uint32_t clockKhz,
                                         QWidget* parent)
    : QDialog(parent), format_(format),
      flac_(QFileInfo(output).suffix().compare(QLatin1String("flac"), Qt::CaseInsensitive) == 0)
{
    setObjectName(QStringLiteral("ExportOptionsDialog"));
    setWindowTitle(OptionsTitle(QStringLiteral("Export"), format));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // As `ddspattern export --clock`: the window's clock, 1000 kHz for the external one.
    const int clock = clockKhz == 0 ? 1000 : int(clockKhz);
    switch (format) {
    case Format::Vcd:
        clock_ =
            AddNumberField(this, form, "ClockField", QStringLiteral("Clock: a word a period (kHz)"),
                           1, kLargestClockKhz, clock);
        bus_ = AddSwitch(form, "BusField",
                         QStringLiteral("The 16-bit vector 'port' beside the wires"));
        break;
    case Format::Csv:
        break;
    case Format::Sound:
        clock_ = AddNumberField(this, form, "ClockField",
                                QStringLiteral("Clock: the sample rate / 1000 (kHz)"), 1,
                                kLargestClockKhz, clock);
        bits_ = AddNumberField(this, form, "BitsField", QStringLiteral("DAC bits"), 1, 16, 16);
        coding_ = AddCodingField(this, form);
        break;
    case Format::Raw:
        bigEndian_ = AddSwitch(form, "BigEndianField", QStringLiteral("High byte first"));
        break;
    }
    problem_ = AddProblemAndButtons(this, layout, QStringLiteral("Export"));
}

QCheckBox* ExportOptionsDialog::AddSwitch(QFormLayout* form, const char* name, const QString& label)
{
    auto* field = new QCheckBox(label, this);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(label);
    // A row given as a single widget spans both columns; the check box carries its own label.
    form->addRow(field);
    return field;
}

QString ExportOptionsDialog::Take()
{
    // Starts from defaults, so nothing from an earlier refused attempt is carried over.
    options_ = ExportOptions();
    // Vcd and Sound are the formats that create a clock field.
    if (clock_)
        options_.ClockKhz = uint64_t(clock_->value());
    switch (format_) {
    case Format::Vcd:
        options_.Bus = bus_->isChecked();
        break;
    case Format::Csv:
        break;
    case Format::Sound:
        options_.Sound.Bits = bits_->value();
        // Index 1 of the coding field means two's complement; any other index gives offset coding.
        options_.Sound.Coding = coding_->currentIndex() == 1 ? DacCoding::Twos : DacCoding::Offset;
        // A returned text means refusal. options_ is already partly filled by then, so it counts
        // only once the dialog has been accepted.
        if (flac_ && options_.ClockKhz > kMostFlacClockKhz)
            return QStringLiteral("a FLAC file takes sample rates up to 655350 Hz, and the clock "
                                  "is its rate (KHZ x 1000 Hz): give %1 kHz or less, or write "
                                  ".wav, .aiff or .au, which take any clock")
                .arg(kMostFlacClockKhz);
        break;
    case Format::Raw:
        options_.BigEndian = bigEndian_->isChecked();
        break;
    }
    return {};
}

void ExportOptionsDialog::accept()
{
    const QString problem = Take();
    // Set on success too, which clears the message of an earlier attempt.
    problem_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
