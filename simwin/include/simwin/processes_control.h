// Test controls of the simwin processes area: what a started child does, what the program
// asked for, the virtual clock, kernel handles and the paths the program reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

// One CreateProcessW call as the program made it; texts are copied at the call.
struct ProcessStart {
  bool hasApplicationName;
  std::u16string applicationName;
  bool hasCommandLine;
  std::u16string commandLine;
  bool processAttributes;  // a security record was passed for the process
  bool threadAttributes;   // ... for the thread
  BOOL inheritHandles;
  DWORD creationFlags;
  bool environment;        // an environment block was passed (null: the caller's own)
  bool currentDirectory;   // a current directory was passed (null: the caller's own)
  DWORD startupInfoSize;   // its cb; 0 when no record was passed
  bool startupInfoRestZero;  // every field but cb is zero
  DWORD startupFlags;        // the record's dwFlags
  // The standard handles of the record, named by kind and number ("pipe write #1"), "null"
  // or "invalid"; empty when STARTF_USESTDHANDLES is not set.
  std::string standardInput, standardOutput, standardError;
  // The open inheritable handles the child received (none unless inheritHandles): all of
  // them, or those of the start-up record's handle list when it has one.
  std::vector<std::string> inheritedHandles;
  bool handleList;           // the extended start-up record named the handles to inherit
  bool processInformation;   // a record to receive the handles was passed
  std::uint64_t startedAt;   // virtual clock at the call, in milliseconds
};

// What the simulated child does once started.
struct ProcessOutcome {
  DWORD startError = 0;      // not 0: CreateProcessW fails with this last error
  DWORD exitCode = 0;
  // How many exit-code reads (and waits with a time limit) still find it running before it
  // ends; a wait without a time limit ends it at once.
  unsigned activePolls = 0;
  // GetExitCodeProcess fails (ERROR_ACCESS_DENIED) once the child has ended.
  bool exitCodeUnreadable = false;
  // It never ends by itself (a hung child): every wait with a time limit finds it running,
  // until TerminateProcess; a wait without a limit is a deadlock.
  bool neverEnds = false;
  // Not 0: it ends by itself once the virtual clock has advanced this far from its start,
  // whatever its polls or neverEnds say (a child that ends just as a limit runs out).
  std::uint64_t endsAfterMs = 0;
  // How long it takes to go after TerminateProcess (a process with I/O pending cannot go
  // until that is done or cancelled); 0: at once.
  std::uint64_t goesAfterTerminateMs = 0;
  // What the child writes to its standard output, when that is the write end of a pipe it
  // inherited: the first chunk at the start, one more at each wait that finds it running,
  // the rest before it ends. It ends only once every byte is in the pipe, so a child whose
  // output is not read waits on a full pipe, as a real one would.
  std::vector<std::string> output;
};

// Runs inside CreateProcessW, so it may change other simulated state (adapters, devices)
// as the real child would. It must not throw.
using ProcessHandler = std::function<ProcessOutcome(const ProcessStart&)>;

// The default handler lets every child end at once with exit code 0.
void SetProcessHandler(ProcessHandler handler);

// Every CreateProcessW call, failed ones included, in order.
const std::vector<ProcessStart>& ProcessStarts();

// The calls of this area in order, as text, so that a test can check a whole session:
//   "CreateProcessW #1"   "CreateProcessW failed 2"   "GetExitCodeProcess #1 259"
//   "WaitForSingleObject #1 INFINITE"   "WaitForSingleObject #1 500 timeout"
//   "MsgWait #1 ended"   "MsgWait #1 input"   "MsgWait #1 500 timeout"   "GetExitCodeProcess #1 failed"
//   "MsgWait #1 refused 0x1cff" (a wake mask the system does not know)
//   "CloseHandle process #1"   "CloseHandle thread #1"   "CloseHandle invalid"
//   "TerminateProcess #1 1460"
//   "CreatePipe #1"   "ReadFile pipe read #1 512"   "ReadFile pipe read #1 broken"
//   "ReadFile pipe read #1 blocks"   "MsgWait #1 deadlock" (a wait that would never end:
//   the child waits on a full pipe that nobody reads)
//   "WaitForSingleObject failed 5" (an injected failure)
// #n is the n-th successful start. The mutex calls are logged here too (simwin/mutex_control.h).
const std::vector<std::string>& KernelCalls();

// The wake mask of every MsgWaitForMultipleObjectsEx call, refused ones included, in order.
const std::vector<DWORD>& WakeMasks();
// The last error of a wait refused for its wake mask: ERROR_INVALID_PARAMETER until set.
void SetRefusedWakeMaskError(DWORD error);

// Milliseconds that timed-out waits have advanced.
std::uint64_t VirtualClock();

// Called with the virtual clock each time a timed-out wait has advanced it, before the wait
// returns: for a test that looks at the program while it waits (it must not throw). Until
// ResetMachine.
void SetClockWatcher(std::function<void(std::uint64_t)> watcher);

// The most bytes that were ever waiting in one pipe.
std::size_t LargestPipeFill();

// Kernel handles handed out so far (processes, threads, mutexes, events, tokens, pipe ends), closed or not;
// HeldResources names those still open.
int KernelHandlesOpened();

// The path of the program's own executable, as GetModuleFileNameW reports it for the null
// module and for ProgramInstance().
void SetModuleFileName(const std::u16string& path);
// The instance handle that the program's entry receives.
HINSTANCE ProgramInstance();

// Defaults C:\Windows\System32 and C:\Windows. The Windows directory is the machine's, as
// GetSystemWindowsDirectoryW reports it, and also GetWindowsDirectoryW's unless the session
// has its own.
void SetSystemDirectory(const std::u16string& path);
void SetWindowsDirectory(const std::u16string& path);
// What GetWindowsDirectoryW reports in a terminal-server session that gives the process a
// per-user Windows directory; empty (the default): the machine's.
void SetSessionWindowsDirectory(const std::u16string& path);

}  // namespace simwin
