// The application object's settings that the program entry makes.
#pragma once

// Sets the application title to the empty string: the title of the program's
// taskbar entry and of the error boxes.
void InitialiseApplication();
