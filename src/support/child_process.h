// Running a child program: the one way the suite starts a program and waits for it. The
// program is named by its full path, so that no search can put a planted file in its place;
// the command line keeps whatever first word the child expects.
#pragma once

#include "platform/win.h"
#include "support/handles.h"

// What the waiting thread does meanwhile.
enum class ChildWait {
  Blocking,      // waits without a message loop: a program without windows
  PumpMessages,  // handles the thread's window messages, so its windows repaint and answer
};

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

// Waits until the child has ended; true once it has, false when the wait failed. With
// PumpMessages the end and every message are noticed at once, and the thread looks at the
// child at least every longestWaitMs whatever happens; a WM_QUIT taken meanwhile is posted
// again afterwards. Blocking waits without a time limit.
bool WaitForChild(const ChildProcess& child, ChildWait wait, DWORD longestWaitMs);

// Start, wait for the end, then read the exit code once.
ChildRun RunChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildWait wait,
                  DWORD longestWaitMs);
