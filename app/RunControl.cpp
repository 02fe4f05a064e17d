// Starting and ending a run: the board, the three workers, the window's states.
#include <thread>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "app/MainForm.h"
#include "app/MainUnit.h"
#include "app/MessageBox.h"
#include "board/Velmar.h"
#include "platform/Sleep.h"
#include "stream/ReadThread.h"
#include "stream/StreamThread.h"
#include "stream/WriteThread.h"

namespace {

// The port configuration the board is given at every start.
constexpr uint8_t PortOutputs = 4;
constexpr uint32_t PortData = 0xFFFFFFFF;
constexpr uint8_t PortTristate = 1;

void SetStreamClocks(double hertz)
{
    double readClock = hertz;
    double writeClock = hertz;
    DIO_StreamSetClocks(uint32_t(DeviceIndex), &readClock, &writeClock);
}

// Why no run can start in the current state, or an empty text when one can.
QString WhyNoRunCanStart()
{
    if (TimerFrequency <= 0)
        return QStringLiteral(
            "Start-up did not complete: the pattern file DDS.txt could not be loaded. "
            "Correct DDS.txt in the working folder and start the program again.");
    if (Pattern.empty())
        return QStringLiteral("The pattern table is empty: DDS.txt holds no words. "
                              "Put at least one word into DDS.txt and start the program again.");
    return QString();
}

} // namespace

void TMainForm::StartButtonClick(QObject*)
{
    if (DeviceIndex == -1) {
        MessageBox(this, QStringLiteral("Please select a board(on the left) first."),
                   QStringLiteral("No Selection"), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    if (const QString why = WhyNoRunCanStart(); !why.isEmpty()) {
        MessageBox(this, why, QStringLiteral("Cannot Start"), QMessageBox::Warning,
                   QMessageBox::Ok);
        return;
    }
    Log(QStringLiteral("Starting output..."));
    SetRunControlsEnabled(false);
    for (QLabel* readout : {RepLabel0, RepLabel1, RepLabel2, RepLabel3, RepLabel4})
        readout->clear();

    DIO_StreamOpen(uint32_t(DeviceIndex), 0);
    uint8_t outputs = PortOutputs;
    uint32_t data = PortData;
    uint8_t tristate = PortTristate;
    DIO_ConfigureEx(uint32_t(DeviceIndex), &outputs, &data, &tristate);
    SetStreamClocks(double(int32_t(WriteClockTrack->value() * 1000)));
    FirstReport = true;

    WriteThread = std::make_unique<TWriteThread>(Pattern);
    WriteThread->Resume();
    ReadThread = std::make_unique<TReadThread>();
    ReadThread->Resume();
    StreamThread =
        std::make_unique<TStreamThread>(DeviceIndex, *WriteThread, *ReadThread, MessageQueue);
    StreamThread->StopAtLimit = StopCheck->isChecked();

    // Priming: wait until the write thread has claimed every free slot of the
    // fill queue, so the stream thread's first transfers find frames ready.
    while (WriteThread->FreeSlots.TryWait()) {
        WriteThread->FreeSlots.Release();
        std::this_thread::yield();
    }
    StreamThread->Resume();

    StopButton->setEnabled(true);
    Log(QStringLiteral("Started."));
}

void TMainForm::StopButtonClick(QObject*)
{
    if (!StopButton->isEnabled())
        return;
    Log(QStringLiteral("Stopping..."));
    StopButton->setEnabled(false);

    // The stream thread ends first, while the write thread can still feed the
    // one frame it may be waiting for.
    Log(QStringLiteral("Stopping stream thread..."));
    StreamThread.reset();
    platform::Sleep(1);
    SetStreamClocks(0.0);
    DIO_StreamClose(uint32_t(DeviceIndex));

    Log(QStringLiteral("Stopping write thread..."));
    WriteThread->StopAndWait();
    WriteThread.reset(); // frees the frames that were queued but never sent

    // Only now can no sent frame enter the release queue any more.
    Log(QStringLiteral("Stopping read thread..."));
    ReadThread->Drain();
    ReadThread->StopAndWait();
    ReadThread.reset();

    setWindowTitle(QString());
    SetRunControlsEnabled(true);
    Log(QStringLiteral("Stopped."));
}

void TMainForm::WMStreamDone(const platform::PostedMessage&)
{
    StopButton->click();
}

void TMainForm::FormCloseQuery(QObject*, bool& CanClose)
{
    if (!StopButton->isEnabled())
        return;
    switch (MessageBox(this, QStringLiteral("Stop before closing?"), QStringLiteral("Stop?"),
                       QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        StopButton->click();
        CanClose = true;
        break;
    case QMessageBox::No:
        CanClose = true;
        break;
    default:
        CanClose = false;
        break;
    }
}

// Closing without Stop leaves the board as it is, but the workers must end
// before the queues, the pattern table and this window go away.
void TMainForm::EndWorkers()
{
    StreamThread.reset();
    if (WriteThread)
        WriteThread->StopAndWait();
    WriteThread.reset();
    if (ReadThread)
        ReadThread->StopAndWait();
    ReadThread.reset();
}
