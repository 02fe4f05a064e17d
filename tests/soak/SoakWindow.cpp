// SPDX-License-Identifier: MIT
#include "SoakWindow.h"

#include <QListWidget>
#include <QSlider>
#include <QTest>

#include "board/simulated/VelmarSimulation.h"

namespace {

// Writes one word per line as four hex digits, padded with zeros: 0000 up to 0ffc for 4093 words.
QByteArray CounterPattern()
{
    QByteArray file;
    for (int word = 0; word < CounterLength; ++word)
        file += QByteArray::number(word, 16).rightJustified(4, '0') + '\n';
    return file;
}

} // namespace

const QString Discontinuity = QString::number(VELMAR_SIM_STATUS_DISCONTINUITY);
const QString InjectedFailure = QString::number(VELMAR_SIM_STATUS_INJECTED_FAILURE);
const QString ShortFrame = QStringLiteral("4210000");

// Folder takes the address of Pattern, so Pattern must stay declared before it.
Soak::Soak(int counterLength) : Pattern(CounterPattern()), Folder(&Pattern)
{
    Environment.Set("VELMAR_SIM_CHECK_COUNTER", std::to_string(counterLength));
    Form = CreateShownForm();
    QObject::connect(Form.get(), &QWidget::windowTitleChanged, Form.get(),
                     [this](const QString& title) {
                         // Empty titles are dropped, so waits on the size of Titles count only
                         // titles with text.
                         if (!title.isEmpty())
                             Titles << title;
                     });
}

QPushButton* Soak::Button(const char* name)
{
    return ControlNamed<QPushButton>(*Form, name);
}

void Soak::Click(const char* name)
{
    QTest::mouseClick(Button(name), Qt::LeftButton);
}

void Soak::SetClockKHz(int kHz)
{
    ControlNamed<QSlider>(*Form, "WriteClockTrack")->setValue(kHz);
}

bool Soak::Running()
{
    return Button("StopButton")->isEnabled();
}

QString Soak::LastStatusLine()
{
    auto* list = ControlNamed<QListWidget>(*Form, "StatusList");
    // An empty list gives an empty string, which callers comparing with "Stopped." take as not
    // stopped.
    return list->count() ? list->item(list->count() - 1)->text() : QString();
}

bool Soak::StoppedWithoutBreak()
{
    if (LastStatusLine() != QStringLiteral("Stopped."))
        return false;
    QTest::qWait(1);
    // Titles is never cleared here, so one break also fails this check for every later run of the
    // same Soak.
    return !Titles.contains(Discontinuity);
}

bool Soak::SawInjectedStatuses() const
{
    return Titles.contains(InjectedFailure) && Titles.contains(ShortFrame);
}

void InjectFailingAndShortFrames(ScopedEnvironment& environment)
{
    environment.Set("VELMAR_SIM_FAIL_EVERY", "3");
    environment.Set("VELMAR_SIM_SHORT_EVERY", "2");
    // Tied to ShortFrame: 20000 bytes are 10000 words, and 4200000 + 10000 gives 4210000. Change
    // both together.
    environment.Set("VELMAR_SIM_SHORT_BYTES", "20000");
}

int ClockKHzOfRun(int run)
{
    return run % 2 == 0 ? 0 : 40000;
}
