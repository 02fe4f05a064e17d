// SPDX-License-Identifier: MIT
// The application object's settings that the program entry makes, and the
// program's run until its window closes.
#pragma once

class TMainForm;

// Sets the application title to the empty string: the title of the program's
// taskbar entry and of the error boxes.
void InitialiseApplication();

// Main thread: runs the event loop until the window has closed and returns
// the exit status. Ends the program at once, without returning, when the
// board still holds a frame that will not come back.
int ExecMainWindow(TMainForm& form);
