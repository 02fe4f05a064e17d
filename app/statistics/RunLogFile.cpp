// SPDX-License-Identifier: MIT
#include "app/statistics/RunLogFile.h"

#include <QFileDialog>

#include <ostream>
#include <stdexcept>

#include "platform/WholeFile.h"
#include "report/runreport/RunLog.h"

// Asks for a file name and writes the run log there. SaveRunLogAs hands the chosen name to
// WriteRunLog, which picks the form from the name alone: "run.CSV" gives CSV, other names give
// JSON. Cancelling returns false before anything is written, while a failed write leaves both
// functions as an exception.
bool SaveRunLogAs(QWidget* parent, const RunLog& log)
{
    QFileDialog dialog(parent, QStringLiteral("Save run log"), QString(),
                       QStringLiteral("JSON lines (*.json);;CSV of the periods (*.csv)"));
    dialog.setObjectName(QStringLiteral("SaveRunLogDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog to a name typed without a suffix: "run" becomes "run.json".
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
    // Written whole or not at all, as the tools write their files: a failed
    // save leaves an earlier file, a device or a link is written through.
    const std::string problem =
        platform::WriteWholeFile(fileName.toLocal8Bit().toStdString(), [&](int, std::ostream& out) {
            out.write(text.data(), std::streamsize(text.size()));
        });
    // An empty problem means success; otherwise it is decoded from the locale's encoding, so that
    // the thrown text is UTF-8 throughout.
    if (!problem.empty())
        throw std::runtime_error(QStringLiteral("Cannot write the run log to %1: %2")
                                     .arg(fileName, QString::fromLocal8Bit(problem.c_str()))
                                     .toStdString());
}
