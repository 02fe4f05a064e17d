// SPDX-License-Identifier: MIT
#include "app/MainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Controls.h"
#include "app/MessageBox.h"
#include "app/pattern/PatternWindow.h"
#include "app/statistics/StatisticsWindow.h"
#include "pattern/LoadPattern.h"
#include "platform/Ticks.h"
#include "platform/Priority.h"
#include "runcontrol/RunSettings.h"
#include "stream/FrameConstants.h"

namespace {

// Sizes in pixels at 96 dots per inch; Qt scales them with the screen.
constexpr int ClientWidth = 676;
// The label and slider leave the columns 486 - 17 - 24 = 445 pixels of height. The three fixed
// columns take 193 + 97 + 257 = 547 of the width, which leaves 676 - 547 = 129 for the status
// list, the one that grows with the window.
constexpr int ClientHeight = 486;
constexpr int ClockLabelHeight = 17;
constexpr int ClockTrackHeight = 24;
constexpr int DeviceColumnWidth = 193;
constexpr int DetectStripHeight = 25;
constexpr int ButtonColumnWidth = 97;
constexpr int ReadoutColumnWidth = 257;
constexpr int ReadoutHeight = 17;
constexpr int ListItemHeight = 13;

QFrame* NewPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

template <typename Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

// log_ is declared before run_, so it exists when its address is passed. RunCallbacksOfTheWindow
// only builds lambdas that capture this, so calling it before the controls exist touches none of
// them.
TMainForm::TMainForm() : run_(DisplayFrameBatches, RunCallbacksOfTheWindow(), &log_)
{
    CreateControls();
    // Connected after the controls got their first values, so setting those ran no handler, and
    // before FormCreate, whose click on DetectButton works through its connection.
    ConnectHandlers();
    // Every handler runs through RunHandler, so an error shows its box and
    // leaves the window usable; here it ends FormCreate at once.
    RunHandler([this] { FormCreate(this); });
}

TMainForm::~TMainForm()
{
    EndWorkers();
    // It shows the run log, which goes before the children do.
    delete statisticsWindow_;
}

void TMainForm::CreateControls()
{
    setWindowTitle(QString());
    resize(ClientWidth, ClientHeight);
    setFont(QFont(QStringLiteral("Sans Serif"), 8));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    WriteClockLabel = Named(new TMnemonicLabel(this), "WriteClockLabel");
    WriteClockLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    WriteClockLabel->setFixedHeight(ClockLabelHeight);

    Panel1 = NewPanel(this, "Panel1");
    Panel1->setFixedWidth(DeviceColumnWidth);
    DeviceList = Named(new QListWidget(Panel1), "DeviceList");
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    DeviceList->setItemDelegate(new TFixedHeightItems(ListItemHeight, DeviceList));
    DeviceList->setSelectionMode(QAbstractItemView::SingleSelection);
    Panel2 = NewPanel(Panel1, "Panel2");
    Panel2->setFixedHeight(DetectStripHeight);
    DetectButton = Named(new QPushButton(tr("Re&detect"), Panel2), "DetectButton");
    // Centred in the strip: (193 - 73) / 2 = 60.
    DetectButton->setGeometry(60, 0, 73, 25);
    auto* deviceColumn = new QVBoxLayout(Panel1);
    deviceColumn->setContentsMargins(0, 0, 0, 0);
    deviceColumn->setSpacing(0);
    deviceColumn->addWidget(Panel2);
    deviceColumn->addWidget(DeviceList, 1);

    Panel3 = NewPanel(this, "Panel3");
    Panel3->setFixedWidth(ButtonColumnWidth);
    StartOutButton = Named(new QPushButton(tr("&Start"), Panel3), "StartOutButton");
    StartOutButton->setGeometry(0, 0, 97, 24);
    StopButton = Named(new QPushButton(tr("S&top"), Panel3), "StopButton");
    StopButton->setGeometry(0, 24, 97, 24);
    // Beyond the button itself, this state is the window's mark of a run: StopButtonClick,
    // FormCloseQuery and UsePattern read it to tell whether one lasts.
    StopButton->setEnabled(false);
    StopCheck = Named(new QCheckBox(tr("Send &1MT"), Panel3), "StopCheck");
    StopCheck->setGeometry(0, 48, 97, 17);

    Panel5 = NewPanel(this, "Panel5");
    Panel5->setFixedWidth(ReadoutColumnWidth);
    // The index gives both the member and the place: RepLabel2 sits at y = 2 * 17 = 34.
    QLabel** readouts[] = {&RepLabel0, &RepLabel1, &RepLabel2, &RepLabel3, &RepLabel4};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(Panel5);
        label->setObjectName(QStringLiteral("RepLabel%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A run changes four of these some 60 times a second, so each is
        // kept cheap to change: plain text (no look for markup), a fixed
        // size (no layout request), and its own background in the window's
        // colour, which makes it opaque, so that the window and the panel
        // beneath are not painted again with it.
        label->setTextFormat(Qt::PlainText);
        label->setFixedSize(ReadoutColumnWidth, ReadoutHeight);
        label->move(0, i * ReadoutHeight);
        label->setAutoFillBackground(true);
        *readouts[i] = label;
    }

    StatusList = Named(new QListWidget(this), "StatusList");
    StatusList->setItemDelegate(new TFixedHeightItems(ListItemHeight, StatusList));
    StatusList->setSelectionMode(QAbstractItemView::SingleSelection);

    WriteClockTrack = Named(new QSlider(Qt::Horizontal, this), "WriteClockTrack");
    WriteClockTrack->setFixedHeight(ClockTrackHeight);
    // The range comes before the value, since a slider clamps its value to the range it has.
    // Positions are KHz, with 0 for the external clock.
    WriteClockTrack->setRange(int(RangeOf(Setting::ClockKhz).Least),
                              int(RangeOf(Setting::ClockKhz).Most));
    WriteClockTrack->setValue(0);
    WriteClockTrack->setSingleStep(1);
    WriteClockTrack->setPageStep(100);
    WriteClockTrack->setTickInterval(1000);
    WriteClockTrack->setTickPosition(QSlider::TicksBelow);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->addWidget(Panel1);
    columns->addWidget(Panel3);
    columns->addWidget(Panel5);
    columns->addWidget(StatusList, 1);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(WriteClockLabel);
    window->addWidget(WriteClockTrack);
    window->addLayout(columns, 1);

    // Tab order: device column, button column, status list, clock slider.
    setTabOrder(DeviceList, DetectButton);
    // Each call places its second widget after its first, so the calls form one chain and must
    // stay in this order.
    setTabOrder(DetectButton, StartOutButton);
    setTabOrder(StartOutButton, StopButton);
    setTabOrder(StopButton, StopCheck);
    setTabOrder(StopCheck, StatusList);
    setTabOrder(StatusList, WriteClockTrack);

    CreateActions();
    CreatePatternActions();

    // Watches the descriptor through which the queue wakes the window, so reports posted by the
    // stream thread are handled on the main thread, from the event loop.
    ReportNotifier = new QSocketNotifier(Reports().WakeFd(), QSocketNotifier::Read, this);
}

// Qt does not support exceptions that leave a slot, so the handlers are wrapped in RunHandler.
// DispatchReports is connected directly because it wraps its own steps, which lets the read-outs
// be shown even when recording fails.
void TMainForm::ConnectHandlers()
{
    connect(DetectButton, &QPushButton::clicked, this,
            [this] { RunHandler([this] { DetectButtonClick(DetectButton); }); });
    connect(DeviceList, &QListWidget::itemSelectionChanged, this,
            [this] { RunHandler([this] { DeviceListClick(DeviceList); }); });
    connect(StartOutButton, &QPushButton::clicked, this,
            [this] { RunHandler([this] { StartButtonClick(StartOutButton); }); });
    connect(StopButton, &QPushButton::clicked, this,
            [this] { RunHandler([this] { StopButtonClick(StopButton); }); });
    connect(WriteClockTrack, &QSlider::valueChanged, this,
            [this] { RunHandler([this] { WriteClockTrackChange(WriteClockTrack); }); });
    connect(RunStatisticsAction, &QAction::triggered, this,
            [this] { RunHandler([this] { RunStatisticsClick(RunStatisticsAction); }); });
    connect(SaveRunLogAction, &QAction::triggered, this,
            [this] { RunHandler([this] { SaveRunLogClick(SaveRunLogAction); }); });
    connect(PatternAction, &QAction::triggered, this,
            [this] { RunHandler([this] { PatternClick(PatternAction); }); });
    connect(ReportNotifier, &QSocketNotifier::activated, this, [this] { DispatchReports(); });
}

void TMainForm::FormCreate(QObject*)
{
    platform::RaiseProcessPriority();
    LoadPattern("DDS.txt", unit_.Pattern);
    // Also marks the pattern as loaded: an error thrown by LoadPattern skips this line, the
    // frequency stays unset, and CurrentRunSetup then gives PatternLoaded as false.
    readouts_.SetTimerFrequency(platform::TicksPerSecond);
    // Goes through the button's connection and so through a RunHandler of its own: an error in
    // detection shows its box and the clock label is still set below.
    DetectButton->click();
    WriteClockTrackChange(nullptr);
}

void TMainForm::WriteClockTrackChange(QObject*)
{
    const int position = WriteClockTrack->value();
    if (position == 0)
        WriteClockLabel->setText(QStringLiteral("&Output Clock: External"));
    else
        WriteClockLabel->setText(QStringLiteral("&Output Clock: %1 KHz").arg(position));
    // The Pattern window exists only once opened; PatternClick gives it the current clock then,
    // and later changes reach it here.
    if (patternWindow_)
        patternWindow_->SetClockKhz(uint32_t(position));
}

void TMainForm::Log(const QString& line)
{
    StatusList->addItem(line);
    StatusList->setCurrentRow(StatusList->count() - 1);
}

// StopButton is left out because the handlers switch it at their own moments: StartButtonClick
// enables it after run_.Start, StopButtonClick disables it before run_.Stop. Disabling
// StartOutButton also makes dragEnterEvent turn files away.
void TMainForm::SetRunControlsEnabled(bool enabled)
{
    for (QWidget* control :
         {static_cast<QWidget*>(DetectButton), static_cast<QWidget*>(DeviceList),
          static_cast<QWidget*>(StartOutButton), static_cast<QWidget*>(WriteClockTrack),
          static_cast<QWidget*>(StopCheck)})
        control->setEnabled(enabled);
}

void TMainForm::DispatchReports()
{
    if (reportsHeld_)
        return;
    // Stays false when recording throws, so the end is not handled then, while the readings taken
    // so far are still shown.
    bool ended = false;
    RunHandler([&] { ended = run_.RecordWaitingReports(); });
    // The end's handler (Stop clears the title) comes after the reports
    // posted before it, so it must find them shown.
    ShowReadouts();
    // WMStreamDone clicks StopButton, and a click on a disabled button does nothing, so an end
    // that arrives after the user's Stop starts no second one.
    if (ended)
        RunHandler([&] { WMStreamDone(StreamEnd{}); });
}

void TMainForm::TakeHeldBackReports()
{
    if (Reports().InBatch() && Reports().Pending() != 0)
        DispatchReports();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery leaves this alone when no run lasts, so the window then closes without a
    // question; Cancel or Escape sets it to false.
    bool CanClose = true;
    RunHandler([&] { FormCloseQuery(this, CanClose); });
    event->setAccepted(CanClose);
}
