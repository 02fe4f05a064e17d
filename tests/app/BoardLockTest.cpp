// SPDX-License-Identifier: MIT
// Start while another process holds the board's lock (BoardLockHolder, a
// child process): a message box names the board and the process, and no
// run starts; a lock on another board, or one whose holder was killed, does
// not stand in the way. The test process and its child share the lock
// folder that the recording board's test side gives the process.
#include <QProcess>
#include <QTest>

#include "WindowFixture.h"

namespace {

const QByteArray ThreeWords("0001\n0002\n0003\n");

} // namespace

class BoardLockTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }

    void startWhileAnotherProcessHoldsABoard_data()
    {
        QTest::addColumn<int>("heldBoard");
        QTest::addColumn<bool>("killHolder");
        QTest::addColumn<bool>("refused");
        QTest::newRow("this board") << 0 << false << true;
        QTest::newRow("another board") << 1 << false << false;
        QTest::newRow("this board, holder killed") << 0 << true << false;
    }

    void startWhileAnotherProcessHoldsABoard()
    {
        QFETCH(int, heldBoard);
        QFETCH(bool, killHolder);
        QFETCH(bool, refused);
        QProcess holder;
        holder.start(QStringLiteral(BOARD_LOCK_HOLDER), {QString::number(heldBoard)});
        QVERIFY(holder.waitForStarted());
        QByteArray said;
        while (!said.contains("held\n") && holder.waitForReadyRead(5000))
            said += holder.readAllStandardOutput();
        QCOMPARE(said, QByteArray("held\n"));
        if (killHolder) {
            holder.kill();
            QVERIFY(holder.waitForFinished(5000));
        }

        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        RecordingBoard().ClearCalls();
        BoxAnswerer answerer(QMessageBox::Ok);
        Click(*form, "StartOutButton");
        if (refused) {
            QCOMPARE(answerer.Seen.size(), size_t(1));
            QCOMPARE(answerer.Seen[0].Text, QStringLiteral("Board 0 is in use by BoardLockHolder "
                                                           "(process %1).")
                                                .arg(holder.processId()));
            QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Cannot Start"));
            QCOMPARE(answerer.Seen[0].Icon, QMessageBox::Warning);
            QCOMPARE(StatusLines(*form), QStringList());
            QCOMPARE(RunControlStates(*form), Idle);
            QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
        } else {
            QCOMPARE(answerer.Seen.size(), size_t(0));
            QCOMPARE(StatusLines(*form), StartLines);
            QCOMPARE(RunControlStates(*form), Running);
            QVERIFY(WaitForFrames(3));
            Click(*form, "StopButton");
            QCOMPARE(StatusLines(*form), StartLines + StopLines);
            QCOMPARE(RecordingBoard().Calls().back(), std::string("DIO_StreamClose(0)"));
        }
        holder.kill();
        holder.waitForFinished(5000);
    }
};

QTEST_MAIN(BoardLockTest)
#include "BoardLockTest.moc"
