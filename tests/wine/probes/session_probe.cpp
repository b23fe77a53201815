// Asks a program's dialog whether the session may end, as Windows asks every top-level window
// at log-off, or as an installer's Restart Manager asks a program to close. The dialog is the
// visible one (class #32770) with the given caption that has the child control CHILD_ID.
//
//   session_probe CAPTION CHILD_ID [REQUEST]
//
// REQUEST, logoff when not given:
//   logoff, closeapp, critical
//               WM_QUERYENDSESSION with ENDSESSION_LOGOFF, ENDSESSION_CLOSEAPP or
//               ENDSESSION_CRITICAL; prints "agreed" or "refused"
//   installer   what the Restart Manager sends: WM_QUERYENDSESSION with ENDSESSION_CLOSEAPP;
//               when agreed, WM_ENDSESSION (TRUE, ENDSESSION_CLOSEAPP); then, to a dialog
//               still there after 5 s, WM_CLOSE. Prints "refused", "agreed, ended at
//               WM_ENDSESSION", "agreed, ended at WM_CLOSE" or "agreed, not ended"
//   endcritical a critical end: WM_QUERYENDSESSION with ENDSESSION_CRITICAL, then, whatever
//               the answer, WM_ENDSESSION (TRUE, ENDSESSION_CRITICAL), which may take the
//               window a few seconds; prints the first answer
//   everywindow what the Restart Manager sends to a program with a box open: to each of the
//               dialog's process's top-level windows (the box among them), WM_QUERYENDSESSION
//               with ENDSESSION_CLOSEAPP; when every one agreed, WM_ENDSESSION (TRUE,
//               ENDSESSION_CLOSEAPP) to each that is still there, and no WM_CLOSE. Prints
//               "refused", "agreed, ended" (every window of the process gone within 5 s) or
//               "agreed, not ended"
//
// Ends with 0; with 2 when no such dialog is shown or it did not answer in time. (The reason a
// refusing window gave cannot be read from here: ShutdownBlockReasonQuery answers only the
// window's own thread.)
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "find_dialog.h"

namespace {

// Critical ends: the window is told that Windows ends the session whatever it answers.
constexpr LPARAM Critical = 0x40000000;

bool Send(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT limitMs, DWORD_PTR& answer) {
  answer = 0;
  return SendMessageTimeoutW(dialog, message, wParam, lParam, SMTO_ABORTIFHUNG, limitMs, &answer) != 0;
}

// Whether the dialog is gone within limitMs.
bool GoneWithin(HWND dialog, DWORD limitMs) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  while (IsWindow(dialog) && IsWindowVisible(dialog)) {
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
  return true;
}

// The top-level windows of one process, topmost first.
struct ProcessWindows {
  DWORD process;
  HWND windows[64];
  int count;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  ProcessWindows& found = *reinterpret_cast<ProcessWindows*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == found.process && found.count < 64) found.windows[found.count++] = window;
  return TRUE;
}

ProcessWindows WindowsOf(HWND dialog) {
  ProcessWindows found = {0, {}, 0};
  GetWindowThreadProcessId(dialog, &found.process);
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool AnyVisible(const ProcessWindows& windows) {
  for (int i = 0; i < windows.count; ++i)
    if (IsWindow(windows.windows[i]) && IsWindowVisible(windows.windows[i])) return true;
  return false;
}

// The query to every window, then the end to every window still there.
int EveryWindow(HWND dialog) {
  const ProcessWindows windows = WindowsOf(dialog);
  DWORD_PTR answer = 0;
  for (int i = 0; i < windows.count; ++i) {
    if (!IsWindow(windows.windows[i])) continue;
    if (!Send(windows.windows[i], WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, 5000, answer)) {
      if (IsWindow(windows.windows[i])) {
        std::fputs("a window did not answer\n", stderr);
        return 2;
      }
      continue;
    }
    if (answer == 0) {
      std::puts("refused");
      return 0;
    }
  }
  // A window may go while another hears the end (a box its owner ends): gone is no failure.
  for (int i = 0; i < windows.count; ++i)
    if (IsWindow(windows.windows[i])) Send(windows.windows[i], WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, 15000, answer);
  const ULONGLONG end = GetTickCount64() + 5000;
  while (AnyVisible(windows) && GetTickCount64() < end) Sleep(50);
  std::puts(AnyVisible(windows) ? "agreed, not ended" : "agreed, ended");
  return 0;
}

int NoAnswer() {
  std::fputs("the dialog did not answer\n", stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: session_probe CAPTION CHILD_ID [logoff|closeapp|critical|installer|endcritical|everywindow]\n",
               stderr);
    return 2;
  }
  const HWND dialog = FindDialogWithChild(argv[1], static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  if (dialog == nullptr) {
    std::fputs("no such dialog is shown\n", stderr);
    return 2;
  }
  const wchar_t* request = argc == 4 ? argv[3] : L"logoff";
  LPARAM flags = ENDSESSION_LOGOFF;
  if (std::wcscmp(request, L"everywindow") == 0) return EveryWindow(dialog);
  if (std::wcscmp(request, L"closeapp") == 0 || std::wcscmp(request, L"installer") == 0) flags = ENDSESSION_CLOSEAPP;
  else if (std::wcscmp(request, L"critical") == 0 || std::wcscmp(request, L"endcritical") == 0) flags = Critical;
  else if (std::wcscmp(request, L"logoff") != 0) {
    std::fputs("unknown request\n", stderr);
    return 2;
  }

  DWORD_PTR answer = 0;
  if (!Send(dialog, WM_QUERYENDSESSION, 0, flags, 5000, answer)) return NoAnswer();
  const bool agreed = answer != 0;

  if (std::wcscmp(request, L"endcritical") == 0) {
    // The window may let its child end first: Windows allows a few seconds.
    if (!Send(dialog, WM_ENDSESSION, TRUE, flags, 15000, answer)) return NoAnswer();
  } else if (std::wcscmp(request, L"installer") == 0 && agreed) {
    if (!Send(dialog, WM_ENDSESSION, TRUE, flags, 15000, answer)) return NoAnswer();
    if (GoneWithin(dialog, 5000)) {
      std::puts("agreed, ended at WM_ENDSESSION");
      return 0;
    }
    // The Restart Manager's next step for a window that is still there.
    if (!Send(dialog, WM_CLOSE, 0, 0, 5000, answer)) return NoAnswer();
    std::puts(GoneWithin(dialog, 5000) ? "agreed, ended at WM_CLOSE" : "agreed, not ended");
    return 0;
  }
  std::puts(agreed ? "agreed" : "refused");
  return 0;
}
