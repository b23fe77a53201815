#include "support/child_process.h"

namespace {

// Handles what is in the thread's queue. A WM_QUIT belongs to the loop that owns the
// thread: it is taken out here only to be posted again once the wait is over.
void PumpPendingMessages(bool& quit, int& quitCode) {
  MSG message;
  while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      quitCode = static_cast<int>(message.wParam);
      return;
    }
    // Dialog keys (Tab, Esc, Enter, Alt+F4) work as in the dialog's own loop.
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

bool WaitPumpingMessages(HANDLE process, DWORD longestWaitMs) {
  bool quit = false;
  int quitCode = 0;
  bool ended = false;
  for (;;) {
    // After a WM_QUIT nothing more is taken from the queue; the child is still waited for.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &process, longestWaitMs, quit ? 0 : QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    if (woke == WAIT_OBJECT_0 + 1) {
      PumpPendingMessages(quit, quitCode);
    } else if (woke != WAIT_TIMEOUT) {
      break;  // the handle cannot be waited on
    }
  }
  if (quit) PostQuitMessage(quitCode);
  return ended;
}
