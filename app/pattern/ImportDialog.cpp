// SPDX-License-Identifier: MIT
#include "app/pattern/ImportDialog.h"

#include "app/pattern/OptionsForm.h"
#include "interchange/BitMap.h"
#include "interchange/SampleGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds a form with the fields of one file format and turns them into ImportOptions when OK is
// pressed. The constructor creates the widgets of its format alone and leaves the other field
// pointers null, so its switch and the one in Take() must agree on which fields a format has.
// accept() runs Take(), which reads the widgets back and returns a problem as text: an empty text
// closes the dialog, any other is shown and keeps it open. Text is trimmed first, so a field of
// blanks counts as left empty.
std::string Std(const QString& text)
{
    return text.trimmed().toStdString();
}

// A time field's value, or why the tool would refuse it.
std::optional<GivenTime> TimeOf(QLineEdit* field, const char* option, QString& problem)
{
    const std::string text = Std(field->text());
    // An empty field and a malformed one both give nullopt; only the malformed one sets `problem`,
    // so the caller looks there to tell them apart.
    if (text.empty())
        return std::nullopt;
    const std::optional<GivenTime> time = ParseGivenTime(text);
    if (!time)
        problem = QStringLiteral("%1: '%2' is not a whole number, alone or with a unit (fs, ps, "
                                 "ns, us, ms, s)")
                      .arg(QLatin1String(option), field->text().trimmed());
    return time;
}

} // namespace

ImportDialog::ImportDialog(Format format, uint32_t clockKhz, QWidget* parent)
    : QDialog(parent), format_(format)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(OptionsTitle(QStringLiteral("Import"), format));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    switch (format) {
    case Format::Vcd:
        // The external clock's 0 lies below the field's least value, and the spin box would raise
        // it to 1, hence the explicit 1000.
        clock_ = AddNumberField(this, form, "ClockField", QStringLiteral("Sampling clock (kHz)"), 1,
                                kLargestClockKhz, clockKhz == 0 ? 1000 : int(clockKhz));
        map_ = AddText(form, "MapField", QStringLiteral("Map (NAME=BIT,...)"));
        start_ = AddText(form, "StartField", QStringLiteral("Start"));
        end_ = AddText(form, "EndField", QStringLiteral("End"));
        xz_ = new QComboBox(this);
        xz_->setObjectName(QStringLiteral("XzField"));
        xz_->setAccessibleName(QStringLiteral("x and z"));
        // Take() goes by these positions: 0 leaves XzAs unset, 1 makes it false and 2 makes it
        // true.
        xz_->addItems({QStringLiteral("an error"), QStringLiteral("0"), QStringLiteral("1")});
        form->addRow(QStringLiteral("x and z as"), xz_);
        break;
    case Format::Csv:
        column_ = AddText(form, "ColumnField", QStringLiteral("Word column"));
        map_ = AddText(form, "MapField", QStringLiteral("Bit columns (NAME=BIT,...)"));
        repeat_ = AddText(form, "RepeatField", QStringLiteral("Repeat column"));
        break;
    case Format::Sound:
        channel_ =
            AddNumberField(this, form, "ChannelField", QStringLiteral("Channel"), 1, 1024, 1);
        bits_ = AddNumberField(this, form, "BitsField", QStringLiteral("DAC bits"), 1, 16, 16);
        coding_ = AddCodingField(this, form);
        break;
    case Format::Raw:
        bigEndian_ = new QCheckBox(QStringLiteral("High byte first"), this);
        bigEndian_->setObjectName(QStringLiteral("BigEndianField"));
        bigEndian_->setAccessibleName(QStringLiteral("High byte first"));
        form->addRow(bigEndian_);
        break;
    }
    problem_ = AddProblemAndButtons(this, layout, QStringLiteral("Import"));
}

QLineEdit* ImportDialog::AddText(QFormLayout* form, const char* name, const QString& label)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(label);
    field->setPlaceholderText(QStringLiteral("default"));
    form->addRow(label, field);
    return field;
}

QString ImportDialog::Take()
{
    // Starts afresh, because OK can be pressed again after a refusal and a field emptied since
    // then must not keep its old value.
    options_ = ImportOptions();
    QString problem;
    // Only a VCD and a CSV have this field; for the other formats the pointer is null.
    if (map_ && !map_->text().trimmed().isEmpty()) {
        std::string why;
        const std::optional<std::vector<BitMapEntry>> map = ParseBitMap(Std(map_->text()), why);
        if (!map)
            return QStringLiteral("--map: ") + QString::fromStdString(why);
        options_.Vcd.Map = *map;
        options_.Csv.Map = *map;
    }
    switch (format_) {
    case Format::Vcd:
        options_.Vcd.ClockKhz = uint64_t(clock_->value());
        options_.Vcd.Start = TimeOf(start_, "--start", problem);
        // The end is parsed only when the start was good, so that the first problem is the one
        // shown.
        if (problem.isEmpty())
            options_.Vcd.End = TimeOf(end_, "--end", problem);
        if (xz_->currentIndex() > 0)
            options_.Vcd.XzAs = xz_->currentIndex() == 2;
        break;
    case Format::Csv:
        if (!column_->text().trimmed().isEmpty())
            options_.Csv.Column = Std(column_->text());
        if (!repeat_->text().trimmed().isEmpty())
            options_.Csv.Repeat = Std(repeat_->text());
        if (options_.Csv.Column && !options_.Csv.Map.empty())
            problem = QStringLiteral("--column and --map exclude each other");
        break;
    case Format::Sound:
        options_.Sound.Channel = channel_->value();
        options_.Sound.Bits = bits_->value();
        // Index 1 is "twos" in the list that AddCodingField() fills.
        options_.Sound.Coding = coding_->currentIndex() == 1 ? DacCoding::Twos : DacCoding::Offset;
        break;
    case Format::Raw:
        options_.BigEndian = bigEndian_->isChecked();
        break;
    }
    return problem;
}

void ImportDialog::accept()
{
    const QString problem = Take();
    // Set even when empty, which clears the message of an earlier refusal.
    problem_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
