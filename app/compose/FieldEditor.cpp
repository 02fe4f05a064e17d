// SPDX-License-Identifier: MIT
#include "app/compose/FieldEditor.h"
#include "pattern/Pattern.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Builds the control that edits one form field and turns each edit into a fresh FieldValue: the
// text as the form stores it, plus the index of the payload alternative, which is 0 for the other
// types. MakeFieldEditor picks a builder by the field's type, and the builders share small helpers
// for choosers, groups and names. Each control is filled from the given value first and connected
// afterwards, so building one never calls the callback. No state is kept outside the widgets and
// their connections, which hold copies of the callback.
const QString kNoLine = QStringLiteral("none");

void Name(QWidget* widget, const QString& objectName, const QString& accessibleName)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
}

// A row of parts with nothing around them, so that it sits in a table cell.
QWidget* Group(QWidget* parent, QHBoxLayout*& layout)
{
    // The caller adds its parts through the layout reference. The group owns the layout and the
    // parts, so deleting the group removes them together.
    auto* group = new QWidget(parent);
    layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    return group;
}

// Bits 0 to 15, with "none" first for a line that may be left out.
QComboBox* BitChooser(const QString& bit, bool optional, QWidget* parent)
{
    auto* chooser = new QComboBox(parent);
    if (optional)
        chooser->addItem(kNoLine);
    for (int i = 0; i < kPortBits; ++i)
        chooser->addItem(QString::number(i));
    // In a combo box that is not editable, setCurrentText selects a matching entry and otherwise
    // changes nothing. An empty bit for a line that is not optional therefore leaves the first
    // entry, 0, selected.
    chooser->setCurrentText(bit.isEmpty() && optional ? kNoLine : bit);
    return chooser;
}

// The lines' bits joined by ",", up to the first line left out.
QWidget* LinesEditor(const FieldForm& field, const FieldValue& value, const QString& label,
                     const FieldChanged& changed, QWidget* parent)
{
    QHBoxLayout* layout = nullptr;
    QWidget* group = Group(parent, layout);
    const QStringList bits = Utf8Text(value.Text).split(',', Qt::SkipEmptyParts);
    // Shared by the connections below, because a change in one chooser has to read its siblings
    // too. The list lives as long as the last connection that holds it.
    auto choosers = std::make_shared<std::vector<QComboBox*>>();
    for (size_t i = 0; i < field.LineNames.size(); ++i) {
        const QString line = Utf8Text(field.LineNames[i]);
        layout->addWidget(new QLabel(line, group));
        // The text may name fewer bits than the field has lines: with "3,4" and three lines, the
        // third gets an empty bit, shown as "none" if it is optional. Lines from index
        // RequiredLines on are the optional ones.
        QComboBox* chooser = BitChooser(qsizetype(i) < bits.size() ? bits[qsizetype(i)] : QString(),
                                        i >= field.RequiredLines, group);
        Name(chooser, line, label + " " + line + " bit");
        layout->addWidget(chooser);
        choosers->push_back(chooser);
    }
    for (QComboBox* chooser : *choosers)
        QObject::connect(chooser, &QComboBox::currentTextChanged, group, [choosers, changed] {
            QStringList given;
            for (QComboBox* each : *choosers) {
                // The joined text has no way to mark a gap, so the first "none" ends it: choosers
                // at 3, none and 5 report "3", while the third goes on showing 5.
                if (each->currentText() == kNoLine)
                    break;
                given << each->currentText();
            }
            changed({given.join(',').toStdString(), 0});
        });
    return group;
}

// "N" or "N-M" from a low and a high bit.
QWidget* BitsEditor(const FieldForm& field, const FieldValue& value, const QString& label,
                    const FieldChanged& changed, QWidget* parent)
{
    QHBoxLayout* layout = nullptr;
    QWidget* group = Group(parent, layout);
    // Splitting yields at least one part even for empty text, so front and back are valid. "2-5"
    // gives the ends 2 and 5; "7" gives 7 for both.
    const QStringList ends = Utf8Text(value.Text).split('-');
    QComboBox* low = BitChooser(ends.front(), false, group);
    QComboBox* high = BitChooser(ends.back(), false, group);
    const QString name = label + " " + Utf8Text(field.Name);
    Name(low, "low", name + " low bit");
    Name(high, "high", name + " high bit");
    layout->addWidget(low);
    layout->addWidget(new QLabel(QStringLiteral("to"), group));
    layout->addWidget(high);
    const auto report = [low, high, changed] {
        // Equal ends collapse to a single number, so 7 and 7 report "7" and not "7-7", the same
        // form that is read above.
        const QString text = low->currentText() == high->currentText()
                                 ? low->currentText()
                                 : low->currentText() + "-" + high->currentText();
        changed({text.toStdString(), 0});
    };
    QObject::connect(low, &QComboBox::currentTextChanged, group, report);
    QObject::connect(high, &QComboBox::currentTextChanged, group, report);
    return group;
}

// A spin box over the range (as far as an int reaches); an optional number
// whose fallback depends on other fields has "default" one below it.
QWidget* NumberEditor(const FieldForm& field, const FieldValue& value, const FieldChanged& changed,
                      QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // Being left out needs a spin box value of its own. With Least above 0, the number below it is
    // free and not negative; a field that starts at 0 has no such room.
    const bool leftOut = !field.Required && field.Fallback.empty() && field.Least > 0;
    // The limits are 64-bit and are clamped before the cast, which would otherwise change a large
    // one. An optional field with Least 1 and no fallback gets a box starting at 0, where 0 reads
    // "default".
    const int least = int(std::min<uint64_t>(field.Least, INT_MAX)) - (leftOut ? 1 : 0);
    box->setRange(least, int(std::min<uint64_t>(field.Most, INT_MAX)));
    if (leftOut)
        box->setSpecialValueText(QStringLiteral("default"));
    if (!field.Unit.empty())
        box->setSuffix(" " + Utf8Text(field.Unit));
    // Empty text starts the box at its minimum, which is "default" when the field can be left out
    // and the least number otherwise.
    box->setValue(value.Text.empty() ? least : Utf8Text(value.Text).toInt());
    QObject::connect(box, &QSpinBox::valueChanged, box, [box, leftOut, changed](int number) {
        // The extra value is never reported as a number: with Least 1, the box at 0 sends empty
        // text and the box at 1 sends "1".
        const bool special = leftOut && number == box->minimum();
        changed({special ? std::string() : std::to_string(number), 0});
    });
    return box;
}

QWidget* ChoiceEditor(const FieldForm& field, const FieldValue& value, const FieldChanged& changed,
                      QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const std::string_view choice : field.Choices)
        box->addItem(Utf8Text(choice));
    // A text that is not among the choices leaves the first choice selected.
    box->setCurrentText(Utf8Text(value.Text));
    QObject::connect(box, &QComboBox::currentTextChanged, box, [changed](const QString& text) {
        changed({text.toStdString(), 0});
    });
    return box;
}

QString Placeholder(FieldType type)
{
    switch (type) {
    case FieldType::Time:
        return QStringLiteral("20us, 1.5ms");
    case FieldType::Hex:
        return QStringLiteral("hex, two digits a byte");
    case FieldType::Path:
        return QStringLiteral("file");
    case FieldType::Binary:
        return QStringLiteral("0110");
    case FieldType::Percent:
        return QStringLiteral("25%");
    default:
        return {};
    }
}

QLineEdit* LineEditor(FieldType type, const std::string& text, QWidget* parent)
{
    auto* edit = new QLineEdit(Utf8Text(text), parent);
    edit->setPlaceholderText(Placeholder(type));
    return edit;
}

// The payload's key, and its value in a line edit.
QWidget* PayloadEditor(const FieldForm& field, const FieldValue& value, const QString& label,
                       const FieldChanged& changed, QWidget* parent)
{
    QHBoxLayout* layout = nullptr;
    QWidget* group = Group(parent, layout);
    auto* key = new QComboBox(group);
    for (const PayloadAlternative& alternative : field.Alternatives)
        key->addItem(Utf8Text(alternative.Key));
    key->setCurrentIndex(int(value.Alternative));
    QLineEdit* edit = LineEditor(field.Alternatives[value.Alternative].Type, value.Text, group);
    Name(key, "key", label + " payload key");
    Name(edit, "value", label + " payload");
    layout->addWidget(key);
    layout->addWidget(edit);
    // The lambda copies the field, since it runs long after this call and looks up the
    // alternatives each time. Key and text are reported together, so changing the key alone passes
    // on the typed text under the new alternative.
    const auto report = [field, key, edit, changed] {
        // currentIndex is -1 when nothing is selected; clamping it to 0 keeps the index from
        // wrapping to a huge size_t.
        const size_t chosen = size_t(std::max(key->currentIndex(), 0));
        edit->setPlaceholderText(Placeholder(field.Alternatives[chosen].Type));
        changed({edit->text().toStdString(), chosen});
    };
    QObject::connect(key, &QComboBox::currentIndexChanged, group, report);
    QObject::connect(edit, &QLineEdit::textChanged, group, report);
    return group;
}

} // namespace

QString Utf8Text(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QWidget* MakeFieldEditor(const FieldForm& field, const FieldValue& value, const QString& label,
                         FieldChanged changed, QWidget* parent)
{
    QWidget* editor = nullptr;
    switch (field.Type) {
    case FieldType::Lines:
        editor = LinesEditor(field, value, label, changed, parent);
        break;
    case FieldType::Bit: {
        auto* chooser = BitChooser(Utf8Text(value.Text), false, parent);
        QObject::connect(chooser, &QComboBox::currentTextChanged, chooser,
                         [changed](const QString& text) {
                             changed({text.toStdString(), 0});
                         });
        editor = chooser;
        break;
    }
    case FieldType::Bits:
        editor = BitsEditor(field, value, label, changed, parent);
        break;
    case FieldType::Number:
        editor = NumberEditor(field, value, changed, parent);
        break;
    case FieldType::Choice:
        editor = ChoiceEditor(field, value, changed, parent);
        break;
    case FieldType::Payload:
        editor = PayloadEditor(field, value, label, changed, parent);
        break;
    // The remaining types share a plain line edit and differ in their placeholder alone; the text
    // is passed on unchecked.
    default: {
        QLineEdit* edit = LineEditor(field.Type, value.Text, parent);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [changed](const QString& text) {
            changed({text.toStdString(), 0});
        });
        editor = edit;
        break;
    }
    }
    // Naming comes last and covers whichever control was built. For a group it names the
    // container, as the parts already carry names of their own.
    Name(editor, Utf8Text(field.Name), label + " " + Utf8Text(field.Name));
    return editor;
}
