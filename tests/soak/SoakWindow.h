// SPDX-License-Identifier: MIT
// The window as the soaks drive it: on the simulated board (not the recording
// one), with a counter pattern that the board checks, so a frame lost or sent
// twice anywhere in the pipeline shows as status 1009.
#pragma once

#include <memory>

#include <QPushButton>
#include <QStringList>

#include "tests/support/ScopedEnvironment.h"
#include "tests/app/WindowFixture.h"

// A prime number of words, so that the frames start at ever different words
// of the table and the count wraps inside every frame.
constexpr int CounterLength = 4093;

// The statuses in the title that the soaks look for.
extern const QString Discontinuity;
extern const QString InjectedFailure;
// 4200000 plus the words of a short frame of 20000 bytes.
extern const QString ShortFrame;

// The window with the counter pattern, the board told to check the counter,
// and every title it shows recorded.
class Soak {
public:
    explicit Soak(int counterLength = CounterLength);

    QPushButton* Button(const char* name);
    void Click(const char* name);
    void SetClockKHz(int kHz);
    bool Running();
    QString LastStatusLine();
    // After a run has stopped: lets the reports posted while Stop waited
    // reach the window, and tells whether any of them showed a break in the
    // board's count.
    bool StoppedWithoutBreak();
    bool SawInjectedStatuses() const;

    QByteArray Pattern;
    WorkingFolder Folder;
    ScopedEnvironment Environment;
    std::unique_ptr<TMainForm> Form;
    QStringList Titles;
};

// The faults of most runs: every third frame fails, every second one that
// does not fail is short. Read by the board at every Start.
void InjectFailingAndShortFrames(ScopedEnvironment& environment);

// Both clocks: the external one runs the pipeline flat out, 40000 kHz paces
// it at 0.768 ms a frame.
int ClockKHzOfRun(int run);
