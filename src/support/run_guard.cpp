#include "support/run_guard.h"

#include <initializer_list>

#include "support/child_process.h"
#include "support/quit_request.h"

namespace {

struct GuardedRun {
  bool underWay = false;
  HWND window = nullptr;
  HHOOK keyboardHook = nullptr;
  bool reasonSet = false;      // the window refuses the session end, with a block reason
  bool sessionEnding = false;  // WM_ENDSESSION came with wParam TRUE
};
GuardedRun run;

// Not part of a run: an idle program hears it too.
bool sessionEnded = false;

// Bit 30 of a keystroke's flags: the key was already down, so this is an auto-repeat.
constexpr LPARAM PreviousKeyDown = LPARAM{1} << 30;
// Bit 31: the key is being released.
constexpr LPARAM KeyReleased = LPARAM{1} << 31;

// A thread hook: it sees every keystroke that any message loop of this thread takes from
// the queue (HC_ACTION) or only looks at (HC_NOREMOVE); a nonzero result drops it.
LRESULT CALLBACK DropKeyRepeats(int code, WPARAM key, LPARAM flags) {
  if (code >= 0 && (flags & PreviousKeyDown) != 0 && (flags & KeyReleased) == 0) return 1;
  return CallNextHookEx(nullptr, code, key, flags);
}

// Closes a dialog box of the thread that the window in context owns: the message boxes it
// shows (a notice, a question, the box after a run), each in a modal loop of its own inside
// the window's. Only a dialog's own procedure may end it (EndDialog), so the box is sent what
// a click on its Cancel, No or else OK button sends it, and ends itself; none of its callers
// takes either of the first two for a yes, and an OK box has nothing to agree to.
BOOL CALLBACK CloseOwnedBox(HWND window, LPARAM context) {
  const auto owner = reinterpret_cast<HWND>(context);
  WCHAR className[8];
  const int length = window != owner && GetWindow(window, GW_OWNER) == owner ? GetClassNameW(window, className, 8) : 0;
  if (length == 0 || CompareStringOrdinal(className, length, TEXT("#32770"), -1, FALSE) != CSTR_EQUAL) return TRUE;
  for (const int id : {IDCANCEL, IDNO, IDOK}) {
    const HWND button = GetDlgItem(window, id);
    if (button == nullptr) continue;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    break;
  }
  return TRUE;
}

}  // namespace

void BeginGuardedRun(HWND window, const WCHAR* reason) {
  if (run.underWay) EndGuardedRun();
  run = GuardedRun();
  run.underWay = true;
  run.window = window;
  HoldKeptQuit(true);
  run.keyboardHook = SetWindowsHookExW(WH_KEYBOARD, DropKeyRepeats, nullptr, GetCurrentThreadId());
  if (reason != nullptr) SetGuardedRunReason(reason);
}

void SetGuardedRunReason(const WCHAR* reason) {
  if (!run.underWay) return;
  if (reason == nullptr) {
    if (run.reasonSet) ShutdownBlockReasonDestroy(run.window);
    run.reasonSet = false;
    return;
  }
  // Refused even when Windows cannot keep the text: it then names the program without it.
  ShutdownBlockReasonCreate(run.window, reason);
  run.reasonSet = true;
}

void EndGuardedRun() {
  if (!run.underWay) return;
  if (run.keyboardHook != nullptr) UnhookWindowsHookEx(run.keyboardHook);
  if (run.reasonSet) ShutdownBlockReasonDestroy(run.window);
  run = GuardedRun();
  HoldKeptQuit(false);
  PostKeptQuitRequest();
}

bool GuardedRunUnderWay() { return run.underWay; }

bool GuardedRunMustStop() { return run.underWay && (run.sessionEnding || QuitRequested()); }

bool SessionEnded() { return sessionEnded; }

void ForgetSessionEnd() { sessionEnded = false; }

bool AnswerSessionEnd(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool runHere = run.underWay && run.window == dialog;
  if (message == WM_QUERYENDSESSION) {
    // A critical end comes whatever the answer; agreed, the run at least stops in order.
    const bool refusing = runHere && run.reasonSet && (lParam & ENDSESSION_CRITICAL) == 0;
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refusing ? FALSE : TRUE);
    return true;
  }
  if (message == WM_ENDSESSION) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    // FALSE: the session goes on after all (another program refused); nothing changes.
    if (wParam == FALSE) return true;
    sessionEnded = true;
    // With ENDSESSION_CLOSEAPP the program must close without asking anybody anything, and at
    // a log-off nobody is left to answer: a box open on the window goes, and the code that
    // opened it carries on as after a No or a Cancel, into the end of the session.
    EnumThreadWindows(GetCurrentThreadId(), CloseOwnedBox, reinterpret_cast<LPARAM>(dialog));
    if (runHere) {
      // The step under way finishes, no other begins; Windows may end the process any time
      // after this returns, so the child at work is given its few seconds now.
      run.sessionEnding = true;
      LetChildAtWorkEnd(SessionEndChildWaitMs);
    } else {
      EndDialog(dialog, 0);
    }
    return true;
  }
  return false;
}
