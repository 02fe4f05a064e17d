// SPDX-License-Identifier: MIT
// Saving a run log: JSON as `ddsstream --json` writes it, or, for a name
// that ends in .csv, the CSV of its periods.
#pragma once

#include <QString>

class QWidget;
class RunLog;

// Main thread: asks for a file name in a file dialog of Qt's own (named
// "SaveRunLogDialog", so that it looks the same everywhere and a test can
// answer it), then writes the log there. False when cancelled; an error
// throws std::runtime_error, its text in UTF-8 (a file name may be any
// text), for the window's handler to show.
bool SaveRunLogAs(QWidget* parent, const RunLog& log);
// Any thread: writes the log to the file, in the form its name asks for.
void WriteRunLog(const QString& fileName, const RunLog& log);
