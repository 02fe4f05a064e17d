// SPDX-License-Identifier: MIT
#include "app/pattern/ImportDialog.h"

#include "interchange/BitMap.h"
#include "interchange/SampleGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kLargestClockKhz = 40000;

const char* FormatTitle(Format format)
{
    switch (format) {
    case Format::Vcd:
        return "Import a value change dump";
    case Format::Csv:
        return "Import CSV";
    case Format::Sound:
        return "Import a sound file";
    case Format::Raw:
        return "Import raw words";
    }
    return "";
}

std::string Std(const QString& text)
{
    return text.trimmed().toStdString();
}

// A time field's value, or why the tool would refuse it.
std::optional<GivenTime> TimeOf(QLineEdit* field, const char* option, QString& problem)
{
    const std::string text = Std(field->text());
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
    setWindowTitle(QLatin1String(FormatTitle(format)));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    switch (format) {
    case Format::Vcd:
        clock_ = AddNumber(form, "ClockField", QStringLiteral("Sampling clock (kHz)"), 1,
                           kLargestClockKhz, clockKhz == 0 ? 1000 : int(clockKhz));
        map_ = AddText(form, "MapField", QStringLiteral("Map (NAME=BIT,...)"));
        start_ = AddText(form, "StartField", QStringLiteral("Start"));
        end_ = AddText(form, "EndField", QStringLiteral("End"));
        xz_ = new QComboBox(this);
        xz_->setObjectName(QStringLiteral("XzField"));
        xz_->setAccessibleName(QStringLiteral("x and z"));
        xz_->addItems({QStringLiteral("an error"), QStringLiteral("0"), QStringLiteral("1")});
        form->addRow(QStringLiteral("x and z as"), xz_);
        break;
    case Format::Csv:
        column_ = AddText(form, "ColumnField", QStringLiteral("Word column"));
        map_ = AddText(form, "MapField", QStringLiteral("Bit columns (NAME=BIT,...)"));
        repeat_ = AddText(form, "RepeatField", QStringLiteral("Repeat column"));
        break;
    case Format::Sound:
        channel_ = AddNumber(form, "ChannelField", QStringLiteral("Channel"), 1, 1024, 1);
        bits_ = AddNumber(form, "BitsField", QStringLiteral("DAC bits"), 1, 16, 16);
        coding_ = new QComboBox(this);
        coding_->setObjectName(QStringLiteral("CodingField"));
        coding_->setAccessibleName(QStringLiteral("Coding"));
        coding_->addItems({QStringLiteral("offset"), QStringLiteral("twos")});
        form->addRow(QStringLiteral("Coding"), coding_);
        break;
    case Format::Raw:
        bigEndian_ = new QCheckBox(QStringLiteral("High byte first"), this);
        bigEndian_->setObjectName(QStringLiteral("BigEndianField"));
        bigEndian_->setAccessibleName(QStringLiteral("High byte first"));
        form->addRow(bigEndian_);
        break;
    }
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("ImportProblem"));
    problem_->setAccessibleName(QStringLiteral("Problem with the options"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ImportButtons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ImportOkButton"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Import"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ImportCancelButton"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportDialog::reject);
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

QSpinBox* ImportDialog::AddNumber(QFormLayout* form, const char* name, const QString& label,
                                  int least, int most, int value)
{
    auto* field = new QSpinBox(this);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(label);
    field->setRange(least, most);
    field->setValue(value);
    form->addRow(label, field);
    return field;
}

QString ImportDialog::Take()
{
    options_ = ImportOptions();
    QString problem;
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
    problem_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
