// Running a child program: the one way the suite starts a program and waits for it. The
// program is named by its full path, so that no search can put a planted file in its place;
// the command line keeps whatever first word the child expects.
#pragma once

#include "platform/win.h"
#include "support/handles.h"

// How the waiting thread spends a wait on a child's process handle; true once the child has
// ended, false when the handle cannot be waited on.
using ChildWait = bool (*)(HANDLE process, DWORD longestWaitMs);

// Waits without a message loop and without a time limit: a program without windows.
bool WaitBlocking(HANDLE process, DWORD longestWaitMs);
// Handles the thread's window messages meanwhile, so that its windows repaint and answer:
// the child's end and every message (pointer and touch input too, where the system has them)
// are noticed at once, and the thread looks at the child at least every longestWaitMs
// whatever happens. (In a file of its own: a program without windows does not link user32
// for it.)
//
// A WM_QUIT taken meanwhile does not stop the handling of messages: the window answers until
// the child ends. The quit is kept (QuitRequested) and posted again for the thread's own loop
// once the wait is over; while a caller holds it (HoldKeptQuit, support/quit_request.h; a
// guarded run does), only when that caller posts it, so that every later wait of its work
// still handles messages and the work can stop at a step it chooses.
bool WaitPumpingMessages(HANDLE process, DWORD longestWaitMs);

// Work done on every wake of a wait (the child's end, a message, the time limit) before the
// wait goes on: reading a child's output as it comes, looking at the clock. call answers
// whether to wait on; false ends the wait as if the handle could not be waited on.
struct WaitWake {
  bool (*call)(void* context);
  void* context;
};
// WaitPumpingMessages with wake.call made on every wake.
bool WaitPumpingMessagesWaking(HANDLE process, DWORD longestWaitMs, const WaitWake& wake);
// For a program without windows: waits on the process alone, waking at least every
// longestWaitMs for wake.call, and never looks at a message queue.
bool WaitBlockingWaking(HANDLE process, DWORD longestWaitMs, const WaitWake& wake);
using ChildWaitWaking = bool (*)(HANDLE process, DWORD longestWaitMs, const WaitWake& wake);

// Handles the thread's window messages for milliseconds, as WaitPumpingMessages does while a
// child runs: for a pause in which the window keeps answering.
void PumpMessagesFor(DWORD milliseconds);
// The same, ended early as soon as wake.call, made after every wake, answers that the pause
// is not to go on. False when the wait itself failed: then no time can be trusted to have
// passed, and a caller that loops on the clock must not go round again.
bool PumpMessagesWhile(DWORD milliseconds, const WaitWake& wake);

// Lets the child that a WaitPumpingMessages of this thread is waiting for end, waiting for
// it without handling messages, at most limitMs: for a window told that the session ends
// (WM_ENDSESSION), which the system may end the process after. True when no such wait is
// under way or its child has ended.
bool LetChildAtWorkEnd(DWORD limitMs);

// Whether a WM_QUIT was taken by WaitPumpingMessages and is kept, not yet posted again: in a
// guarded run, from the wait that took it to the run's end.
bool QuitRequested();

// The waits wake for QS_ALLINPUT together with pointer and touch input (QS_POINTER, QS_TOUCH,
// Windows 8 and later). When a wait with those flags fails, whatever the error, it is tried
// again with QS_ALLINPUT alone, and when that one works, the narrower mask is kept for the
// rest of the process. This forgets what was learned: for a host test that changes the
// simulated system.
void ForgetRefusedWakeFlags();

// Whether the child has ended, looked at without a wait: what decides, once a run's limit is
// seen, between a child that finished just then and one still at work.
bool ChildHasEnded(HANDLE process);

// A started child: its process and thread handles, closed together.
struct ChildProcess {
  UniqueHandle process;
  UniqueHandle thread;
};

// How a run went.
struct ChildRun {
  bool started;       // the process was created
  bool exitCodeRead;  // it ended and its exit code was read
  DWORD exitCode;     // valid when exitCodeRead
  bool overLimit = false;  // it had not ended when the run's time limit was up
};

// Starts program with commandLine (writable: CreateProcessW may change it) and
// creationFlags, handles not inherited, the caller's environment and current directory,
// and a start-up record that is zero apart from its size. False, with the platform's error
// as the last error, when it cannot be started.
bool StartChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildProcess& child);
// The same with the caller's start-up record and choice of inheriting handles.
bool StartChildWith(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, BOOL inheritHandles,
                    STARTUPINFOW& startup, ChildProcess& child);

// Start, wait for the end as wait does, then read the exit code once.
ChildRun RunChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildWait wait,
                  DWORD longestWaitMs);
// RunChild with WaitPumpingMessages for at most limitMs (GetTickCount64): a child still at
// work then is left to go on, unwatched, and the run is overLimit, for a child that must not
// be cut off part-way (a device installation). One that has ended by the time the limit is
// seen is a child like any other, its exit code read.
ChildRun RunChildWithin(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, DWORD longestWaitMs,
                        ULONGLONG limitMs);

// What a child wrote to its standard output and error, in the order written: the first
// ChildOutputBytes bytes. The rest is read and dropped, so that the child never waits on a
// full pipe and the caller's buffer never grows.
constexpr DWORD ChildOutputBytes = 4096;
struct ChildOutput {
  char bytes[ChildOutputBytes];
  DWORD kept;  // bytes in bytes
  bool cut;    // more was written than kept
};

// Start and wait as RunChild does, with no console for the child (DETACHED_PROCESS is added
// to creationFlags): its standard output and error are the write end of a pipe, its standard
// input is none, and that write end is the one handle it inherits, named in the start's list
// of handles (PROC_THREAD_ATTRIBUTE_HANDLE_LIST) so that no other inheritable handle of the
// process reaches it. The pipe is read on every wake of the wait and once more after the
// end. output is empty when the child cannot be started; the last error then is the
// platform's. A child still at work after limitMs (GetTickCount64; INFINITE: no limit) is
// ended (TerminateProcess), and the run is overLimit; its going is then waited for a few
// seconds in the same way, so that a window keeps answering. One that has ended by the time
// the limit is seen (TerminateProcess refuses an ended process) is a child like any other.
ChildRun RunChildReadingOutput(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags,
                               ChildWaitWaking wait, DWORD longestWaitMs, ChildOutput& output,
                               ULONGLONG limitMs = INFINITE);
