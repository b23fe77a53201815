// The four page handlers, in page order, as the page loop runs them.
#pragma once

#include "platform/win.h"

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdapterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AddressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CompletionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Where the address page names the address at work during a change run, in dialog units: in
// the place of its label above the fields.
constexpr RECT RunStatusArea = {7, 77, 152, 86};
