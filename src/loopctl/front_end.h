// The front end's start-up and its one dialog.
#pragma once

#include "platform/win.h"

// Registers the messages, takes the single-instance mutex and runs the dialog until Close.
// Gives the process exit code, always 0; a second instance gives 0 at once.
int RunFrontEnd(HINSTANCE instance);

INT_PTR CALLBACK LoopbackDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the tool whether an adapter is present and shows the answer; a tool that cannot be
// started leaves the dialog as it is.
void RefreshAdapterState(HWND dialog);
