// SPDX-License-Identifier: MIT
// The Pattern window for the documents: a port composed in its signal
// table (the one `make screenshot` composes for compose-preview.png, with a
// UART beside it) at 1000 kHz, its view zoomed in on the first words with
// the cursor on one of them. Grabs the view with its read-out, and the
// whole window with the signal table.
#pragma once

#include "generate/PortForm.h"

#include <QString>

// Any thread. The port: --clock 0 --counter 1-4:2 --prbs 5:7 --gray 8-10:8
// --seq 12:0011101 --uart 13:baud=100000,text=Hi --const 14-15:2 --rate 1000.
PortForm DocumentedPort();

// Main thread, under a QApplication. 0 when both files are written, else 1
// (said on stderr).
int SavePatternShots(const QString& viewFile, const QString& composeFile);
