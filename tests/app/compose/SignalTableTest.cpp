// SPDX-License-Identifier: MIT
// The signal table driven through its controls by object name: rows added,
// their kinds and fields set, moved and removed; the length and timing
// texts as the fields change, a bit driven twice marked in both rows with
// the tools' message, the arguments told, and the command line copied.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "app/compose/SignalTable.h"

namespace {

template <typename T>
T* Find(const QObject& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (found == nullptr)
        qFatal("no %s", qPrintable(name));
    return found;
}

void Trigger(const SignalTable& table, const QString& action)
{
    Find<QAction>(table, action)->trigger();
}

// A control in a row's fields.
template <typename T>
T* Field(const SignalTable& table, int row, const QString& name)
{
    return Find<T>(*Find<QWidget>(table, QStringLiteral("SignalFields%1").arg(row)), name);
}

QString Status(const SignalTable& table, int row)
{
    return Find<QLabel>(table, QStringLiteral("SignalStatus%1").arg(row))->text();
}

void SetKind(const SignalTable& table, int row, const QString& title)
{
    Find<QComboBox>(table, QStringLiteral("SignalKind%1").arg(row))->setCurrentText(title);
}

class SignalTableTest : public QObject {
    Q_OBJECT
private slots:
    void LengthAndTimingFollowTheFields();
    void BitDrivenTwiceIsMarkedInBothRows();
    void RowsMoveAndGo();
    void CopiesTheCommandLine();
    void EveryKindIsChosenAndNamed();
};

// A clock, a counter and a UART on bits of their own, at 1000 kHz.
void SignalTableTest::LengthAndTimingFollowTheFields()
{
    SignalTable table;
    QSignalSpy changed(&table, &SignalTable::PortChanged);
    Trigger(table, "AddSignalAction");
    Trigger(table, "AddSignalAction");
    SetKind(table, 1, "Counter"); // from its clock's bit 1: bits 1-4
    Trigger(table, "AddSignalAction");
    SetKind(table, 2, "UART"); // on the first free bit, 5
    Field<QSpinBox>(table, 2, "baud")->setValue(100000);
    QCOMPARE(Field<QSpinBox>(table, 2, "baud")->suffix(), QString(" Bd"));
    QCOMPARE(Status(table, 2),
             QString("--uart 5:baud=100000,text=Hi: a signal given in time needs --rate KHZ, the "
                     "clock the pattern will be streamed at"));
    QCOMPARE(Find<QLabel>(table, "LengthLabel")->text(),
             QString("no length: a signal has a fault"));
    Find<QSpinBox>(table, "RateField")->setValue(1000);
    QCOMPARE(Status(table, 0), QString());
    QCOMPARE(Status(table, 2), QString("--uart 5:baud=100000,text=Hi: 10.000 words per bit, "
                                       "timing error at most 0.00 % of a bit"));
    // The counter's 16 words repeated to hold the lead and two frames: 210.
    QCOMPARE(Find<QLabel>(table, "LengthLabel")->text(), QString("224 words"));
    QCOMPARE(changed.last().at(0).toStringList(),
             QStringList({"--clock", "0", "--counter", "1-4", "--uart", "5:baud=100000,text=Hi",
                          "--rate", "1000"}));
    Field<QLineEdit>(table, 2, "value")->setText("Hello");
    QCOMPARE(Find<QLabel>(table, "LengthLabel")->text(), QString("512 words"));
    Find<QSpinBox>(table, "WordsField")->setValue(1000);
    QCOMPARE(Find<QLabel>(table, "LengthLabel")->text(), QString("1000 words"));
    QCOMPARE(table.Arguments().back(), QString("1000"));
}

void SignalTableTest::BitDrivenTwiceIsMarkedInBothRows()
{
    SignalTable table;
    Trigger(table, "AddSignalAction");
    Trigger(table, "AddSignalAction");
    QVERIFY(!Find<QLabel>(table, "SignalStatus1")->property("fault").toBool());
    Field<QComboBox>(table, 1, "BIT")->setCurrentText("0");
    const QString message("--clock 0 and --clock 0 both drive bit 0");
    for (const int row : {0, 1}) {
        QCOMPARE(Status(table, row), message);
        QVERIFY(Find<QLabel>(table, QStringLiteral("SignalStatus%1").arg(row))
                    ->property("fault")
                    .toBool());
    }
    QVERIFY(!table.Report().Composable());
}

void SignalTableTest::RowsMoveAndGo()
{
    SignalTable table;
    for (int i = 0; i < 3; ++i)
        Trigger(table, "AddSignalAction");
    auto* rows = Find<QTableWidget>(table, "SignalRows");
    rows->setCurrentCell(0, 0);
    QVERIFY(!Find<QAction>(table, "MoveSignalUpAction")->isEnabled());
    Trigger(table, "MoveSignalDownAction");
    QCOMPARE(table.Arguments(), QStringList({"--clock", "1", "--clock", "0", "--clock", "2"}));
    QCOMPARE(rows->currentRow(), 1);
    Trigger(table, "MoveSignalUpAction");
    Trigger(table, "RemoveSignalAction");
    QCOMPARE(table.Arguments(), QStringList({"--clock", "1", "--clock", "2"}));
    QCOMPARE(rows->rowCount(), 2);
    // The fields shown are the rows' after the move.
    QCOMPARE(Field<QComboBox>(table, 0, "BIT")->currentText(), QString("1"));
}

void SignalTableTest::CopiesTheCommandLine()
{
    SignalTable table;
    Trigger(table, "AddSignalAction");
    SetKind(table, 0, "UART");
    Field<QLineEdit>(table, 0, "value")->setText("it's");
    Find<QSpinBox>(table, "RateField")->setValue(1000);
    QCOMPARE(Find<QAction>(table, "CopyCommandAction")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    Trigger(table, "CopyCommandAction");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("ddspattern compose --uart '0:baud=115200,text=it'\\''s' --rate 1000"));
}

// Every kind in the chooser, its new row without a fault at 10000 kHz, and
// every control with an accessible name.
void SignalTableTest::EveryKindIsChosenAndNamed()
{
    SignalTable table;
    Find<QSpinBox>(table, "RateField")->setValue(10000);
    Trigger(table, "AddSignalAction");
    auto* kind = Find<QComboBox>(table, "SignalKind0");
    QCOMPARE(size_t(kind->count()), kSignalKinds.size());
    for (int i = 0; i < kind->count(); ++i) {
        kind->setCurrentIndex(i);
        QVERIFY2(table.Report().Composable(), qPrintable(Status(table, 0)));
        for (QWidget* control : table.findChildren<QWidget*>())
            // Not the parts Qt makes inside a control (a spin box's line edit).
            if (control->objectName().startsWith("qt_"))
                continue;
            else if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                     || qobject_cast<QSpinBox*>(control) || qobject_cast<QLineEdit*>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
}

} // namespace

QTEST_MAIN(SignalTableTest)
#include "SignalTableTest.moc"
