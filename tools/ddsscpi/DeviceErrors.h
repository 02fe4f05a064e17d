// SPDX-License-Identifier: MIT
// ddsscpi's own error codes (positive, as SCPI-1999 leaves them to the
// device), each with the program's message as its text.
#pragma once

enum DeviceErrorCode : int {
    PatternNotLoadedError = 101,   // PATTern:TEXT: the loader's message
    PatternEmptyError = 102,       // a start with a table of no word
    NoBoardError = 103,            // a start without a board, or none at the index
    BoardBusyError = 104,          // a start on a board another program streams to
    StuckFrameError = 105,         // the stop gave up waiting for the frame in transfer
    ComposeError = 106,            // PATTern:COMPose: ddspattern compose's message
    TooManyConnectionsError = 110, // the one line of a refused connection
};
