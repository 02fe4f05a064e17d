// SPDX-License-Identifier: MIT
#include "app/Application.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "app/MainForm.h"
#include "runcontrol/StopPolicy.h"

void InitialiseApplication()
{
    QApplication::setApplicationDisplayName(QString());
}

int ExecMainWindow(TMainForm& form)
{
    const int status = QApplication::exec();
    // A closed window gives the frame in transfer a short grace to come back.
    if (form.EndWorkersWithin(FrameInTransferGrace))
        return status;
    // The stream thread is stuck in the board's call: it cannot be joined,
    // and the queues, frames and window it still holds must not go away under
    // it. So nothing is destroyed and no driver call follows; the program
    // ends here, leaving the board as closing without Stop does.
    std::fflush(nullptr);
    std::_Exit(status);
}
