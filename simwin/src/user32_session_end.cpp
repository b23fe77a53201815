// The end of the session: Windows asking a dialog whether the session may end
// (WM_QUERYENDSESSION, WM_ENDSESSION) and the reason a window gives for blocking it.
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin {

SessionEndAnswer AskToEndSession(HWND window, LPARAM flags) {
  Window* w = Find(window);
  if (w == nullptr || w->dialog != nullptr || w->ended) {
    Fault("AskToEndSession: no such dialog");
    return {true, false, u""};
  }
  w->messageResult = 0;
  // A procedure that leaves the message to the dialog manager agrees, as DefWindowProc does.
  const bool answered = CallDialog(w, WM_QUERYENDSESSION, 0, flags) != 0;
  const bool agreed = !answered || w->messageResult != 0;
  return {agreed, w->hasBlockReason, w->blockReason};
}

void EndSession(HWND window, bool ending, LPARAM flags) {
  Window* w = Find(window);
  if (w == nullptr || w->dialog != nullptr || w->ended) return Fault("EndSession: no such dialog");
  CallDialog(w, WM_ENDSESSION, ending ? TRUE : FALSE, flags);
}

InstallerClose CloseForInstaller(HWND window) {
  InstallerClose result = {false, false, false, false};
  result.agreed = AskToEndSession(window, ENDSESSION_CLOSEAPP).agreed;
  if (!result.agreed) return result;
  EndSession(window, true, ENDSESSION_CLOSEAPP);
  Window* w = Find(window);
  result.endedAtEndSession = w == nullptr || w->ended;
  if (result.endedAtEndSession) return result;
  result.closeSent = true;
  CallDialog(w, WM_CLOSE, 0, 0);
  w = Find(window);
  result.endedAtClose = w == nullptr || w->ended;
  return result;
}

}  // namespace simwin

// --- the end of the session ---

BOOL ShutdownBlockReasonCreate(HWND window, LPCWSTR reason) {
  if (simwin::detail::CallFails("ShutdownBlockReasonCreate")) return FALSE;
  Window* w = Find(window);
  if (w == nullptr || w->dialog != nullptr || reason == nullptr) {
    SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  w->hasBlockReason = true;
  w->blockReason = FromText(reason);
  return TRUE;
}

BOOL ShutdownBlockReasonDestroy(HWND window) {
  Window* w = Find(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->hasBlockReason = false;
  w->blockReason.clear();
  return TRUE;
}
