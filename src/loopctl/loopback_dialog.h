// The front end's one dialog, "Install/remove loopback network adapter".
#pragma once

#include "platform/win.h"

// The module the dialog's icon comes from, kept by the start-up.
extern HINSTANCE frontEndInstance;

INT_PTR CALLBACK LoopbackDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the tool whether an adapter is present and shows the answer; a tool that cannot be
// started leaves the dialog as it is. While a device change of another process is at work
// (the tool's machine-wide lock is held), the dialog says so instead, offers no button and
// asks once the change has ended; whateverIsAtWork asks at once all the same.
void RefreshAdapterState(HWND dialog, bool whateverIsAtWork = false);
