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
// the child's end and every message are noticed at once, and the thread looks at the child
// at least every longestWaitMs whatever happens. A WM_QUIT taken meanwhile is posted again
// afterwards. (In a file of its own: a program without windows does not link user32 for it.)
bool WaitPumpingMessages(HANDLE process, DWORD longestWaitMs);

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
};

// Starts program with commandLine (writable: CreateProcessW may change it) and
// creationFlags, handles not inherited, the caller's environment and current directory,
// and a start-up record that is zero apart from its size. False, with the platform's error
// as the last error, when it cannot be started.
bool StartChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildProcess& child);

// Start, wait for the end as wait does, then read the exit code once.
ChildRun RunChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildWait wait,
                  DWORD longestWaitMs);
