// SPDX-License-Identifier: MIT
// The editor of a composed port: a table of signals, one a row, each with
// its kind and the fields its form describes; the rate and the length; the
// table's length and each timed signal's timing as the fields change, and
// each fault in its row in the tools' words. Composing the words is left
// to the window that shows the table.
#pragma once

#include "generate/PortForm.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QSpinBox;
class QTableWidget;

// Every method on the window thread.
class SignalTable : public QWidget {
    Q_OBJECT
public:
    explicit SignalTable(QWidget* parent = nullptr);

    // The port as the table holds it, and as checked (length, timing, faults).
    const PortForm& Form() const { return form_; }
    const PortReport& Report() const { return report_; }
    // The arguments after "ddspattern compose".
    QStringList Arguments() const;
    // Shows `form` instead of what the table holds.
    void SetForm(const PortForm& form);

signals:
    // The composed port changed: the arguments after "ddspattern compose".
    void PortChanged(const QStringList& arguments);

private:
    void AddSignal();
    void RemoveSignal();
    void MoveSignal(int by);
    void CopyCommand();
    // Rows' controls made anew from form_ (after a row is added, removed or
    // moved), or one row's fields (after its kind changed).
    void BuildRows();
    void BuildFields(int row);
    void SetCell(int row, int column, QWidget* widget);
    void ChangeKind(int row, int kindIndex);
    void ChangeField(int row, size_t field, const FieldValue& value);
    void TakeRateAndWords();
    // Checks form_ and shows the length, timing and faults; tells when the
    // arguments changed.
    void Refresh();

    PortForm form_;
    PortReport report_;
    QStringList arguments_;
    QTableWidget* rows_ = nullptr;
    QSpinBox* rate_ = nullptr;
    QSpinBox* words_ = nullptr;
    QLabel* length_ = nullptr;
    QAction* remove_ = nullptr;
    QAction* up_ = nullptr;
    QAction* down_ = nullptr;
};
