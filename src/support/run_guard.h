// A guarded run: work on the machine that a window's thread carries out step by step (the
// wizard's addresses, the front end's install or removal), which must neither be cut short
// by the end of the session nor be steered by a held key. One at a time per thread, begun and
// ended on the thread that made the window. While one is under way:
// - a key's auto-repeats (WM_KEYDOWN and WM_SYSKEYDOWN with the previous-key-state bit, bit
//   30 of lParam, set) are dropped before any window sees them, in every message loop of the
//   thread: the program's own waits and every modal loop opened meanwhile (message boxes
//   included). One press is one press.
// - a WM_QUIT taken by WaitPumpingMessages is kept (QuitRequested) and posted again when the
//   run ends, so that the thread's own loop then ends as asked.
// - once a reason is set, the window refuses the end of the session (a log-off, a shutdown,
//   an installer's request to close) and Windows shows that reason (ShutdownBlockReasonCreate);
//   without one it agrees, as when idle. A critical end (ENDSESSION_CRITICAL), which Windows
//   carries out whatever the answer, is agreed to. A WM_ENDSESSION that ends the session is
//   noted (GuardedRunMustStop): the child at work is given a few seconds to end, and no
//   further step begins.
// The window's procedure answers WM_QUERYENDSESSION and WM_ENDSESSION through
// AnswerSessionEnd, idle or not: an idle window that hears the session end ends its dialog,
// as an installer that asked it to close (ENDSESSION_CLOSEAPP) waits for; a close request
// after that (the installer's WM_CLOSE) is answered without a question (SessionEnded).
#pragma once

#include "platform/win.h"

// How long a window that hears the session end waits for the child at work: Windows ends a
// process that has not ended a few seconds after its WM_ENDSESSION (HungAppTimeout, 5 s by
// default), and the child is better left done than cut off.
constexpr DWORD SessionEndChildWaitMs = 4000;

// Begins the run on window; reason may be null (the session end is still agreed to until
// SetGuardedRunReason). A run already under way is ended first. Should the system refuse the
// keyboard hook, the run goes on without dropping repeats.
void BeginGuardedRun(HWND window, const WCHAR* reason);
// The reason Windows shows when the window refuses the end of the session; it replaces the
// one before. Null takes the refusal back (the work is done, what the run still shows, such as
// its error message, is not: repeats are still dropped). Nothing happens when no run is under
// way.
void SetGuardedRunReason(const WCHAR* reason);
// Ends the run: repeats act again, the session end is agreed to, a kept quit is posted again.
void EndGuardedRun();
bool GuardedRunUnderWay();
// The system asked the run to stop after its current step: a quit request was taken, or the
// session is ending (WM_ENDSESSION with wParam TRUE). The step under way is left to finish.
bool GuardedRunMustStop();

// For a dialog procedure: answers WM_QUERYENDSESSION (through DWLP_MSGRESULT: FALSE while the
// window's run has a reason and the end is not critical, TRUE otherwise) and WM_ENDSESSION:
// when the session ends (wParam TRUE), the message boxes the window owns are closed (as by
// their Cancel or No button, or OK where that is all they have), a run on the window must stop and its child at work is waited for
// (SessionEndChildWaitMs); with no run on it, the dialog is ended with 0. True when message
// was one of them, and the procedure then returns TRUE. False for any other message.
bool AnswerSessionEnd(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A window of the thread heard that the session ends (WM_ENDSESSION with wParam TRUE): the
// program ends as soon as it can, asks nothing and starts nothing more.
bool SessionEnded();
// Forgets that the session ended: for a host test that runs the program again.
void ForgetSessionEnd();

// A guarded run for the life of a scope.
struct GuardedRunScope {
  GuardedRunScope(HWND window, const WCHAR* reason) { BeginGuardedRun(window, reason); }
  ~GuardedRunScope() { EndGuardedRun(); }
  GuardedRunScope(const GuardedRunScope&) = delete;
  GuardedRunScope& operator=(const GuardedRunScope&) = delete;
};
