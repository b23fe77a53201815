// The front end's start-up.
#pragma once

#include "platform/win.h"

// Registers the messages, takes the single-instance mutex and runs the dialog until Close.
// Gives the process exit code, always 0; a second instance gives 0 at once, showing nothing.
int RunFrontEnd(HINSTANCE instance);
