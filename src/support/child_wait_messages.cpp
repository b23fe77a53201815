#include "support/child_process.h"
#include "support/quit_request.h"

namespace {

// Pointer and touch input (Windows 8 and later). MinGW-w64 defines them, and counts them in
// QS_ALLINPUT, only for _WIN32_WINNT 0x0602 and later; the programs are built for Windows 7,
// where MsgWaitForMultipleObjectsEx refuses a wake mask with them (ERROR_INVALID_PARAMETER).
constexpr DWORD WakeOnTouch = 0x0800;
constexpr DWORD WakeOnPointer = 0x1000;
constexpr DWORD FullWakeMask = QS_ALLINPUT | WakeOnTouch | WakeOnPointer;

// Set once a wait with the pointer and touch flags has failed and one without them has not.
bool wakeFlagsRefused = false;

// The child of the innermost WaitPumpingMessages under way, or null.
HANDLE childAtWork = nullptr;

struct KeptQuit {
  bool kept = false;
  int exitCode = 0;
  bool held = false;  // a caller posts it when its work is done
};
KeptQuit keptQuit;

// Handles what is in the thread's queue. A WM_QUIT is kept for later, not acted on: the
// window goes on answering until the child ends.
void PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      KeepQuitRequest(static_cast<int>(message.wParam));
      continue;
    }
    // Dialog keys (Tab, Esc, Enter, Alt+F4) work as in the dialog's own loop.
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// One wait for the child (none when process is null) or the thread's input, with the widest
// wake mask the system takes.
// Which error a system without pointer input gives for the wider mask is not documented, so
// any failure of it is tried again with the narrower one; only a wait that then works shows
// that the flags were the trouble.
DWORD WaitForChildOrInput(HANDLE process, DWORD longestWaitMs) {
  const DWORD handles = process != nullptr ? 1 : 0;
  if (!wakeFlagsRefused) {
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(handles, &process, longestWaitMs, FullWakeMask, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_FAILED) return woke;
  }
  const DWORD woke = MsgWaitForMultipleObjectsEx(handles, &process, longestWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke != WAIT_FAILED) wakeFlagsRefused = true;
  return woke;
}

}  // namespace

void KeepQuitRequest(int exitCode) {
  keptQuit.kept = true;
  keptQuit.exitCode = exitCode;
}

void HoldKeptQuit(bool hold) { keptQuit.held = hold; }

void PostKeptQuitRequest() {
  if (!keptQuit.kept) return;
  keptQuit.kept = false;
  PostQuitMessage(keptQuit.exitCode);
}

bool QuitRequested() { return keptQuit.kept; }

void ForgetRefusedWakeFlags() { wakeFlagsRefused = false; }

bool WaitPumpingMessages(HANDLE process, DWORD longestWaitMs) {
  return WaitPumpingMessagesWaking(process, longestWaitMs, WaitWake{nullptr, nullptr});
}

void PumpMessagesFor(DWORD milliseconds) { PumpMessagesWhile(milliseconds, WaitWake{nullptr, nullptr}); }

bool PumpMessagesWhile(DWORD milliseconds, const WaitWake& wake) {
  bool waited = true;
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    const DWORD woke = WaitForChildOrInput(nullptr, static_cast<DWORD>(end - now));
    if (woke == WAIT_OBJECT_0) {
      PumpPendingMessages();  // with no handle, input is the first wake
    } else if (woke != WAIT_TIMEOUT) {
      waited = false;
      break;
    }
    if (wake.call != nullptr && !wake.call(wake.context)) break;
  }
  if (!keptQuit.held) PostKeptQuitRequest();
  return waited;
}

bool LetChildAtWorkEnd(DWORD limitMs) {
  return childAtWork == nullptr || WaitForSingleObject(childAtWork, limitMs) == WAIT_OBJECT_0;
}

bool WaitPumpingMessagesWaking(HANDLE process, DWORD longestWaitMs, const WaitWake& wake) {
  bool ended = false;
  const HANDLE outerChild = childAtWork;
  childAtWork = process;
  for (;;) {
    const DWORD woke = WaitForChildOrInput(process, longestWaitMs);
    const bool waitOn = wake.call == nullptr || wake.call(wake.context);
    if (woke == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    if (!waitOn) break;
    if (woke == WAIT_OBJECT_0 + 1) {
      PumpPendingMessages();
    } else if (woke != WAIT_TIMEOUT) {
      break;  // the handle cannot be waited on
    }
  }
  childAtWork = outerChild;
  // The thread's own loop gets the quit now, unless a caller holds it for the end of its work.
  if (!keptQuit.held) PostKeptQuitRequest();
  return ended;
}

// The runner that gives up watching at a limit waits pumping messages: it lives here with
// that wait, so that a program whose runs wait otherwise links neither.
namespace {

struct Deadline {
  ULONGLONG end;
  bool passed;
};

// Waits on until the deadline.
bool BeforeDeadline(void* context) {
  Deadline& deadline = *static_cast<Deadline*>(context);
  if (GetTickCount64() >= deadline.end) deadline.passed = true;
  return !deadline.passed;
}

}  // namespace

ChildRun RunChildWithin(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, DWORD longestWaitMs,
                        ULONGLONG limitMs) {
  ChildRun run = {false, false, 0};
  ChildProcess child;
  if (!StartChild(program, commandLine, creationFlags, child)) return run;
  run.started = true;
  Deadline deadline = {GetTickCount64() + limitMs, false};
  bool ended = WaitPumpingMessagesWaking(child.process.Get(), longestWaitMs, WaitWake{BeforeDeadline, &deadline});
  // A child that ended as the time ran out has finished: its exit code tells how.
  if (!ended && deadline.passed) {
    ended = ChildHasEnded(child.process.Get());
    run.overLimit = !ended;
  }
  if (ended && GetExitCodeProcess(child.process.Get(), &run.exitCode)) run.exitCodeRead = true;
  return run;
}
