#include "support/child_process.h"

bool WaitBlocking(HANDLE process, DWORD) { return WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0; }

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
  run.started = true;
  // Only the process is waited on; the thread handle goes with it.
  if (wait(child.process.Get(), longestWaitMs) && GetExitCodeProcess(child.process.Get(), &run.exitCode))
    run.exitCodeRead = true;
  return run;
}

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
    ended = WaitForSingleObject(child.process.Get(), 0) == WAIT_OBJECT_0;
    run.overLimit = !ended;
  }
  if (ended && GetExitCodeProcess(child.process.Get(), &run.exitCode)) run.exitCodeRead = true;
  return run;
}
