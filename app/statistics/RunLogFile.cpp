// SPDX-License-Identifier: MIT
#include "app/statistics/RunLogFile.h"

#include <QFileDialog>
#include <QSaveFile>

#include <stdexcept>

#include "report/runreport/RunLog.h"

// Asks for a file name and has WriteRunLog write the log there, in the format the name's ending
// selects. False means that nothing was chosen and nothing written; a failed write leaves as
// std::runtime_error, for the caller to show.
bool SaveRunLogAs(QWidget* parent, const RunLog& log)
{
    QFileDialog dialog(parent, QStringLiteral("Save run log"), QString(),
                       QStringLiteral("JSON lines (*.json);;CSV of the periods (*.csv)"));
    dialog.setObjectName(QStringLiteral("SaveRunLogDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without an ending, so "run" becomes "run.json" and is written as JSON.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(QStringLiteral("run.json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    WriteRunLog(dialog.selectedFiles().first(), log);
    return true;
}

void WriteRunLog(const QString& fileName, const RunLog& log)
{
    const std::string text = fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                                 ? CsvPeriodLog(log)
                                 : JsonLog(log);
    // Written whole or not at all: a failed save leaves an earlier file.
    QSaveFile file(fileName);
    // The tests run in order and stop at the first failure: after a short write commit is not
    // reached, and the destructor discards the temporary file.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the run log to %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
}
