// SPDX-License-Identifier: MIT
// Closing the program while the board holds a frame that does not come back
// (60 s here): the program ends within a second of the close, without a
// further driver call. Runs HungFrameProgram, the program worked by a script,
// as a child process on the recording board and reads the board's calls from
// the file it logs them to.
#include "tests/support/TemporaryFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

QStringList LoggedCalls(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class HungFrameTest : public QObject {
    Q_OBJECT

private slots:
    void closingEndsTheProgramAtOnce_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("Stop, then close") << "stop";
        QTest::newRow("close, Yes, then close again") << "yes";
        QTest::newRow("close, No") << "no";
    }

    void closingEndsTheProgramAtOnce()
    {
        QFETCH(QString, script);
        const TemporaryFolder folder;
        folder.Write("DDS.txt", "0001\n0002\n0003\n");
        QVERIFY(ReadFile(folder.Path("DDS.txt")).size() == 15);
        const QString log = QString::fromStdString(folder.Path("calls.log"));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RECORDING_BOARD_LOG"), log);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Its board lock in the folder, which goes away even though the
        // program ends abruptly.
        const QString path = QString::fromStdString(folder.Path(""));
        environment.insert(QStringLiteral("DDSGEN_LOCK_DIR"), path);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(path);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(HUNG_FRAME_PROGRAM), {script});
        QVERIFY(program.waitForStarted());

        QByteArray output;
        while (!output.contains("closing\n") && program.waitForReadyRead(10000))
            output += program.readAllStandardOutput();
        QElapsedTimer sinceClose;
        sinceClose.start();
        QVERIFY2(output.contains("closing\n"), output.constData());
        const bool ended = program.waitForFinished(5000);
        const qint64 took = sinceClose.elapsed();
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(ended, "the program was still running 5 s after the close");
        QVERIFY2(took < 1000,
                 qPrintable(QStringLiteral("it ended %1 ms after the close").arg(took)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // The run's calls end with the held frame: nothing reached the board
        // after it.
        const QStringList calls = LoggedCalls(log);
        const qsizetype open = calls.indexOf(QStringLiteral("DIO_StreamOpen(0, 0)"));
        QVERIFY2(open >= 0, qPrintable(calls.join(QLatin1Char('\n'))));
        QStringList expected{"DIO_StreamOpen(0, 0)", "DIO_ConfigureEx(0, 04, FFFFFFFF, 01)",
                             "DIO_StreamSetClocks(0, 0, 0)"};
        for (int frame = 0; frame < 5; ++frame)
            expected << QStringLiteral("DIO_StreamFrame(0, 30720)");
        QCOMPARE(calls.mid(open), expected);
    }
};

QTEST_MAIN(HungFrameTest)
#include "HungFrameTest.moc"
