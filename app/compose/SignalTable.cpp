// SPDX-License-Identifier: MIT
#include "app/compose/SignalTable.h"

#include "app/compose/FieldEditor.h"
#include "pattern/Pattern.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Keeps a port's form in step with the controls that edit it. form_ is the single source: controls
// are built from it, and their changes are written back into it by row and field index. Adding,
// removing or moving a row rebuilds the rows' controls, while a field edit leaves them standing.
// These paths end in Refresh, which checks the form, shows the results, sets the buttons and emits
// PortChanged if the arguments differ from the last ones. Controls must be filled before they are
// connected, or with their signals blocked, so that showing a form does not edit it.
enum Column { KindColumn, FieldsColumn, StatusColumn, Columns };

// Counts from 1 for the user, so row 0 is "Signal 1"; the object names keep the index from 0.
QString RowLabel(int row)
{
    return QStringLiteral("Signal %1").arg(row + 1);
}

// Adding the action to the owner is what makes a shortcut work there. The button takes the action
// as its default, so enabling or disabling the action does the same to the button.
QAction* MakeAction(QWidget* owner, QHBoxLayout* bar, const QString& name, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    owner->addAction(action);
    auto* button = new QToolButton(owner);
    button->setDefaultAction(action);
    button->setObjectName(name + "Button");
    button->setAccessibleName(text);
    bar->addWidget(button);
    return action;
}

// A spin box whose least value stands for "not given".
QSpinBox* OptionalNumber(QWidget* owner, const QString& name, const QString& accessible, int most,
                         const QString& none, const QString& suffix)
{
    auto* box = new QSpinBox(owner);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setRange(0, most);
    box->setSpecialValueText(none);
    box->setSuffix(suffix);
    return box;
}

} // namespace

SignalTable::SignalTable(QWidget* parent) : QWidget(parent)
{
    setObjectName("SignalTable");
    setAccessibleName("Signals of the port");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    QAction* add = MakeAction(this, bar, "AddSignalAction", "Add signal");
    remove_ = MakeAction(this, bar, "RemoveSignalAction", "Remove signal");
    up_ = MakeAction(this, bar, "MoveSignalUpAction", "Move signal up");
    down_ = MakeAction(this, bar, "MoveSignalDownAction", "Move signal down");
    QAction* copy = MakeAction(this, bar, "CopyCommandAction", "Copy command");
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Limits the shortcut to when the focus is in this widget or one of its children, which leaves
    // the key combination free elsewhere in the window.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(add, &QAction::triggered, this, &SignalTable::AddSignal);
    connect(remove_, &QAction::triggered, this, &SignalTable::RemoveSignal);
    connect(up_, &QAction::triggered, this, [this] { MoveSignal(-1); });
    connect(down_, &QAction::triggered, this, [this] { MoveSignal(1); });
    connect(copy, &QAction::triggered, this, &SignalTable::CopyCommand);

    bar->addStretch();
    bar->addWidget(new QLabel("Rate", this));
    rate_ = OptionalNumber(this, "RateField", "Rate in kHz", int(kMostRateKhz), "none", " kHz");
    bar->addWidget(rate_);
    bar->addWidget(new QLabel("Words", this));
    words_ = OptionalNumber(this, "WordsField", "Words", int(kMostPatternWords), "one period", "");
    bar->addWidget(words_);
    connect(rate_, &QSpinBox::valueChanged, this, &SignalTable::TakeRateAndWords);
    connect(words_, &QSpinBox::valueChanged, this, &SignalTable::TakeRateAndWords);

    rows_ = new QTableWidget(0, Columns, this);
    rows_->setObjectName("SignalRows");
    rows_->setAccessibleName("Signals");
    rows_->setHorizontalHeaderLabels({"Kind", "Settings", "Timing"});
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->setSelectionMode(QAbstractItemView::SingleSelection);
    rows_->horizontalHeader()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    rows_->horizontalHeader()->setSectionResizeMode(FieldsColumn, QHeaderView::ResizeToContents);
    rows_->horizontalHeader()->setStretchLastSection(true);
    // The view's corner button, which selects every row, is a control too.
    for (QAbstractButton* corner : rows_->findChildren<QAbstractButton*>())
        corner->setAccessibleName("Select every signal");
    layout->addWidget(rows_);
    // Which of remove, up and down are enabled depends on the current row, so a change of
    // selection has to run Refresh as well.
    connect(rows_, &QTableWidget::currentCellChanged, this, &SignalTable::Refresh);

    length_ = new QLabel(this);
    length_->setObjectName("LengthLabel");
    length_->setAccessibleName("Length of the table");
    length_->setWordWrap(true);
    length_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(length_);
    // Has to come last, as Refresh writes to the length label and the actions. No outside receiver
    // can be connected yet, so the starting arguments are to be read through Arguments().
    Refresh();
}

QStringList SignalTable::Arguments() const
{
    // The list as of the last Refresh; it is not composed anew here.
    return arguments_;
}

void SignalTable::SetForm(const PortForm& form)
{
    form_ = form;
    // TakeRateAndWords reads both boxes whenever either changes. Unblocked, setting the rate would
    // store the old content of the words box over form_.Words before that box got its new value.
    const QSignalBlocker blockRate(rate_);
    const QSignalBlocker blockWords(words_);
    // 0 is the boxes' "not given", so a missing rate or length becomes 0 here and turns back into
    // an empty optional in TakeRateAndWords.
    rate_->setValue(int(form.RateKhz.value_or(0)));
    words_->setValue(int(form.Words.value_or(0)));
    BuildRows();
}

void SignalTable::AddSignal()
{
    // A clock on the lowest bit no row drives yet.
    form_.Rows.push_back(DefaultRowAt(Kind::Clock, FirstFreeBit(form_)));
    BuildRows();
    // The new row can be made current only after BuildRows has given the table that row.
    rows_->setCurrentCell(int(form_.Rows.size()) - 1, KindColumn);
}

void SignalTable::RemoveSignal()
{
    // currentRow is -1 while no cell is current.
    const int row = rows_->currentRow();
    if (row < 0 || row >= int(form_.Rows.size()))
        return;
    form_.Rows.erase(form_.Rows.begin() + row);
    BuildRows();
    // Selects the row that moved up into the gap, or the new last one: removing row 2 of three
    // gives min(2, 1) = 1. When no row is left the result is -1, which clears the current cell.
    rows_->setCurrentCell(std::min(row, int(form_.Rows.size()) - 1), KindColumn);
}

void SignalTable::MoveSignal(int by)
{
    const int row = rows_->currentRow();
    const int to = row + by;
    // The test of row is needed beside those of the target: with no current row, moving down would
    // give -1 + 1 = 0, a valid target. A move past either end does nothing.
    if (row < 0 || to < 0 || to >= int(form_.Rows.size()))
        return;
    std::swap(form_.Rows[size_t(row)], form_.Rows[size_t(to)]);
    BuildRows();
    rows_->setCurrentCell(to, KindColumn);
}

void SignalTable::CopyCommand()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(ComposeCommandLine(form_)));
}

// Makes the controls of each row anew, even if one row changed, because the handlers hold the row
// number they were built with and would edit the wrong signal after a move or removal.
void SignalTable::BuildRows()
{
    rows_->setRowCount(int(form_.Rows.size()));
    for (int row = 0; row < rows_->rowCount(); ++row) {
        auto* kind = new QComboBox(rows_);
        // Entries follow the order of kSignalKinds, so that ChangeKind can use the combo box index
        // to look up the kind.
        for (const Kind each : kSignalKinds)
            kind->addItem(Utf8Text(FormOf(each).Title));
        const auto at =
            std::find(kSignalKinds.begin(), kSignalKinds.end(), form_.Rows[size_t(row)].Kind);
        kind->setCurrentIndex(int(at - kSignalKinds.begin()));
        kind->setObjectName(QStringLiteral("SignalKind%1").arg(row));
        kind->setAccessibleName(RowLabel(row) + " kind");
        // Connected after the index is set; otherwise showing a row would run ChangeKind and
        // replace its values with defaults.
        connect(kind, &QComboBox::currentIndexChanged, this,
                [this, row](int index) { ChangeKind(row, index); });
        SetCell(row, KindColumn, kind);
        auto* status = new QLabel(rows_);
        status->setObjectName(QStringLiteral("SignalStatus%1").arg(row));
        status->setAccessibleName(RowLabel(row) + " timing");
        status->setWordWrap(true);
        status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetCell(row, StatusColumn, status);
        BuildFields(row);
    }
    // Refresh writes into the status label of each row, so it has to wait until they are all in
    // place.
    Refresh();
}

void SignalTable::SetCell(int row, int column, QWidget* widget)
{
    // The view deletes the widget it replaces later, from the event loop:
    // until then it must not be found by the name its successor takes.
    if (QWidget* old = rows_->cellWidget(row, column))
        old->setObjectName(QString());
    rows_->setCellWidget(row, column, widget);
}

void SignalTable::BuildFields(int row)
{
    const SignalRow& values = form_.Rows[size_t(row)];
    const KindForm& form = FormOf(values.Kind);
    auto* fields = new QWidget(rows_);
    fields->setObjectName(QStringLiteral("SignalFields%1").arg(row));
    auto* layout = new QHBoxLayout(fields);
    layout->setContentsMargins(2, 0, 2, 0);
    // The form's fields and the row's values run in parallel: Values[i] belongs to Fields[i].
    for (size_t i = 0; i < form.Fields.size(); ++i) {
        const FieldForm& field = form.Fields[i];
        // A Lines editor puts a label before each of its choosers, so it gets no title here.
        if (field.Type != FieldType::Lines)
            layout->addWidget(new QLabel(Utf8Text(field.Name), fields));
        // The callback holds the row and field numbers, not a reference to the value, so it stays
        // usable when form_.Rows reallocates.
        layout->addWidget(MakeFieldEditor(
            field, values.Values[i], RowLabel(row),
            [this, row, i](const FieldValue& value) { ChangeField(row, i, value); }, fields));
    }
    SetCell(row, FieldsColumn, fields);
    rows_->resizeRowToContents(row);
}

void SignalTable::ChangeKind(int row, int kindIndex)
{
    // The signal stays where its first bit was.
    const std::string& was = form_.Rows[size_t(row)].Values.front().Text;
    // atoi stops at the first character that is not a digit, so "3,4" gives 3, "2-5" gives 2 and
    // empty text gives 0. The number must be taken before the next line replaces the row that
    // `was` refers to.
    const int bit = std::atoi(was.c_str());
    form_.Rows[size_t(row)] = DefaultRowAt(kSignalKinds[size_t(kindIndex)], bit);
    // Rebuilds just the fields cell. The kind combo box, whose signal is still being delivered,
    // stays in place.
    BuildFields(row);
    Refresh();
}

void SignalTable::ChangeField(int row, size_t field, const FieldValue& value)
{
    // The editor already shows this value, so nothing is rebuilt and the control keeps its focus
    // and cursor while the user types.
    form_.Rows[size_t(row)].Values[field] = value;
    Refresh();
}

void SignalTable::TakeRateAndWords()
{
    form_.RateKhz = rate_->value() > 0 ? std::optional<uint64_t>(rate_->value()) : std::nullopt;
    form_.Words = words_->value() > 0 ? std::optional<uint64_t>(words_->value()) : std::nullopt;
    Refresh();
}

void SignalTable::Refresh()
{
    report_ = CheckPort(form_);
    // Stops at the shorter of table and report, so neither is read past its end.
    for (int row = 0; row < rows_->rowCount() && row < int(report_.Rows.size()); ++row) {
        const RowReport& checked = report_.Rows[size_t(row)];
        const bool fault = !checked.Fault.empty();
        const QString text = Utf8Text(fault ? checked.Fault : checked.Timing);
        for (const int column : {KindColumn, StatusColumn})
            if (QWidget* cell = rows_->cellWidget(row, column)) {
                cell->setProperty("fault", fault);
                cell->setToolTip(text);
            }
        auto* status = qobject_cast<QLabel*>(rows_->cellWidget(row, StatusColumn));
        status->setText(text);
        status->setStyleSheet(fault ? "color: #b00020;" : "");
    }
    // Three cases: the length is known; it is missing without a fault of the port as a whole,
    // which is put down to a signal; or the port's own fault is shown.
    length_->setText(report_.Words           ? QStringLiteral("%1 words").arg(*report_.Words)
                     : report_.Fault.empty() ? QStringLiteral("no length: a signal has a fault")
                                             : Utf8Text(report_.Fault));
    length_->setStyleSheet(report_.Fault.empty() ? "" : "color: #b00020;");
    const int current = rows_->currentRow();
    remove_->setEnabled(current >= 0);
    up_->setEnabled(current > 0);
    // Without the first test, no current row would count as -1 + 1 = 0 and enable the action in a
    // filled table.
    down_->setEnabled(current >= 0 && current + 1 < rows_->rowCount());

    QStringList arguments;
    for (const std::string& argument : ComposeArguments(form_))
        arguments << QString::fromStdString(argument);
    // Refresh also runs when only the selection moves, so listeners are told just of real changes.
    // The new list is stored before the signal goes out, so a slot that calls Arguments() gets it.
    if (arguments != arguments_) {
        arguments_ = arguments;
        emit PortChanged(arguments_);
    }
}
