// Asks a program's dialog whether the session may end, as Windows asks every top-level window
// at log-off: WM_QUERYENDSESSION with ENDSESSION_LOGOFF, sent with a limit. The dialog is the
// visible one (class #32770) with the given caption that has the child control CHILD_ID.
//
//   session_probe CAPTION CHILD_ID
//
// Prints "agreed" or "refused" and ends with 0; ends with 2 when no such dialog is shown or
// it did not answer within 5 s. (The reason a refusing window gave cannot be read from here:
// ShutdownBlockReasonQuery answers only the window's own thread.)
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "find_dialog.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: session_probe CAPTION CHILD_ID\n", stderr);
    return 2;
  }
  const HWND dialog = FindDialogWithChild(argv[1], static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  if (dialog == nullptr) {
    std::fputs("no such dialog is shown\n", stderr);
    return 2;
  }
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(dialog, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                          &answer) == 0) {
    std::fputs("the dialog did not answer\n", stderr);
    return 2;
  }
  std::puts(answer != 0 ? "agreed" : "refused");
  return 0;
}
