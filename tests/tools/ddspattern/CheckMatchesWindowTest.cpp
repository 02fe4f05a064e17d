// SPDX-License-Identifier: MIT
// `ddspattern check` against the window: for each bad file the window's
// error box and check's report carry the same message, and for a file the
// window cannot open as well.
#include <QTest>

#include "tests/support/BadPatternFiles.h"
#include "tests/tools/ddspattern/RunTool.h"
#include "tests/app/WindowFixture.h"

namespace {

// The box the window shows at start-up in the current folder.
QString WindowErrorText()
{
    BoxAnswerer answerer(QMessageBox::Ok);
    const auto form = CreateShownForm();
    if (answerer.Seen.size() != 1)
        return QStringLiteral("<%1 boxes>").arg(answerer.Seen.size());
    return answerer.Seen[0].Text;
}

} // namespace

class CheckMatchesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void badFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        for (const BadPatternFile& file : BadPatternFiles())
            QTest::newRow(file.Name.c_str())
                << QByteArray(file.Bytes.data(), qsizetype(file.Bytes.size()))
                << QString::number(file.Line);
    }

    void badFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        WorkingFolder folder(&bytes);
        const QString shown = WindowErrorText();
        const RunResult checked = RunTool({"check", "DDS.txt"});
        QCOMPARE(checked.Status, 1);
        QCOMPARE(QString::fromStdString(checked.Err),
                 QStringLiteral("ddspattern: DDS.txt:%1: %2\n").arg(line, shown));
    }

    void missingFile()
    {
        WorkingFolder folder(nullptr);
        const QString shown = WindowErrorText();
        QCOMPARE(shown, QStringLiteral("Cannot open file DDS.txt."));
        // The tool adds the program's name before the window's words and
        // the reason after them.
        QCOMPARE(QString::fromStdString(RunTool({"check", "DDS.txt"}).Err),
                 QStringLiteral("ddspattern: ") + shown
                     + QStringLiteral(" (No such file or directory)\n"));
    }
};

QTEST_MAIN(CheckMatchesWindowTest)
#include "CheckMatchesWindowTest.moc"
