/*
 * Starts a child through CreateProcessW and waits on its process handle alone, RunChild passing
 * that handle to the caller's wait and reading the exit code only once the wait reports the end.
 */
#include "support/child_process.h"

// The time is ignored: the parameter is there only to fit ChildWait.
bool WaitBlocking(HANDLE process, DWORD) { return WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0; }

bool WaitBlockingWaking(HANDLE process, DWORD longestWaitMs, const WaitWake& wake) {
  for (;;) {
    const DWORD woke = WaitForSingleObject(process, longestWaitMs);
    // Called before woke is judged, so the wake that reports the child's end runs it too; a false
    // answer then changes nothing.
    const bool waitOn = wake.call == nullptr || wake.call(wake.context);
    if (woke == WAIT_OBJECT_0) return true;
    // Anything but the time passing (a handle that cannot be waited on) ends the wait.
    if (!waitOn || woke != WAIT_TIMEOUT) return false;
  }
}

// A failed wait also gives false, just like a child still running.
bool ChildHasEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

bool StartChildWith(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, BOOL inheritHandles,
                    STARTUPINFOW& startup, ChildProcess& child) {
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program, commandLine, nullptr, nullptr, inheritHandles, creationFlags, nullptr, nullptr,
                      &startup, &started))
    return false;
  child.process.Reset(started.hProcess);
  child.thread.Reset(started.hThread);
  return true;
}

bool StartChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildProcess& child) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  return StartChildWith(program, commandLine, creationFlags, FALSE, startup, child);
}

ChildRun RunChild(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags, ChildWait wait,
                  DWORD longestWaitMs) {
  ChildRun run = {false, false, 0};
  ChildProcess child;
  if (!StartChild(program, commandLine, creationFlags, child)) return run;
  // From here a failed wait leaves exitCodeRead false and exitCode 0, so that 0 alone does not
  // mean success.
  run.started = true;
  // Only the process is waited on; the thread handle goes with it.
  if (wait(child.process.Get(), longestWaitMs) && GetExitCodeProcess(child.process.Get(), &run.exitCode))
    run.exitCodeRead = true;
  return run;
}
