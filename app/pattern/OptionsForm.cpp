// SPDX-License-Identifier: MIT
#include "app/pattern/OptionsForm.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Makes the parts that an options dialog puts together: its title, labelled fields added as rows
// to a form, and the closing lines with the problem text and the buttons. Each widget is created
// as a child of the dialog, which therefore deletes it; the returned pointers are for reading and
// setting values only. The problem label starts empty, and it is up to the dialog's accept() to
// fill it.
QString OptionsTitle(const QString& verb, Format format)
{
    switch (format) {
    case Format::Vcd:
        return verb + QStringLiteral(" a value change dump");
    case Format::Csv:
        return verb + QStringLiteral(" CSV");
    case Format::Sound:
        return verb + QStringLiteral(" a sound file");
    case Format::Raw:
        return verb + QStringLiteral(" raw words");
    }
    return verb;
}

QSpinBox* AddNumberField(QDialog* dialog, QFormLayout* form, const char* name, const QString& label,
                         int least, int most, int value)
{
    auto* field = new QSpinBox(dialog);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(label);
    // The range comes before the value: a new spin box ends at 99, so a value of 1000 set first
    // would be cut to 99.
    field->setRange(least, most);
    field->setValue(value);
    form->addRow(label, field);
    return field;
}

QComboBox* AddCodingField(QDialog* dialog, QFormLayout* form)
{
    auto* coding = new QComboBox(dialog);
    coding->setObjectName(QStringLiteral("CodingField"));
    coding->setAccessibleName(QStringLiteral("Coding"));
    // ImportDialog::Take() reads the choice by its index, so the order matters.
    coding->addItems({QStringLiteral("offset"), QStringLiteral("twos")});
    form->addRow(QStringLiteral("Coding"), coding);
    return coding;
}

QLabel* AddProblemAndButtons(QDialog* dialog, QVBoxLayout* layout, const QString& verb)
{
    auto* problem = new QLabel(dialog);
    problem->setObjectName(verb + QStringLiteral("Problem"));
    problem->setAccessibleName(QStringLiteral("Problem with the options"));
    // A problem can quote what was typed, which must not be taken for markup.
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(verb + QStringLiteral("Buttons"));
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(verb + QStringLiteral("OkButton"));
    ok->setAccessibleName(verb);
    ok->setDefault(true);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(verb + QStringLiteral("CancelButton"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    // accept() is virtual, so the dialog's own override runs and can refuse to close.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return problem;
}
