#include "fwclean/fwclean_run.h"

#include "fwclean/cleanup_command.h"
#include "platform/win.h"
#include "support/handles.h"
#include "support/program_path.h"

namespace {

// Our own path, terminated. A path longer than the buffer arrives cut short; the cut text
// is used as read. False when the path cannot be read at all.
bool ReadOwnPath(WCHAR (&path)[OwnPathChars]) {
  const DWORD length = GetModuleFileNameW(nullptr, path, OwnPathChars);
  if (length == 0) return false;
  // Older systems leave a cut-short path unterminated.
  path[OwnPathChars - 1] = 0;
  return true;
}

// Runs netsh with its console hidden and waits for it without a time limit. netsh is named
// by its full path in the system directory, never looked up by the search order, so that a
// netsh.exe planted beside us or in the current directory is not run; the command line
// still starts with the bare word netsh, as netsh expects.
void RunNetsh(const WCHAR* netshPath, WCHAR (&command)[CleanupCommandChars]) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(netshPath, command, nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                      &process)) {
    return;
  }
  UniqueHandle child(process.hProcess);
  UniqueHandle thread(process.hThread);
  thread.Reset();  // only the process is waited for
  WaitForSingleObject(child.Get(), INFINITE);
}

}  // namespace

int RunFwclean() {
  WCHAR path[OwnPathChars];
  if (!ReadOwnPath(path)) return 0;
  DeriveSiblingPath(path);
  WCHAR command[CleanupCommandChars];
  if (!BuildCleanupCommand(path, command)) return 0;
  WCHAR netsh[MAX_PATH];
  if (!SystemProgramPath(TEXT("netsh.exe"), netsh, MAX_PATH)) return 0;
  RunNetsh(netsh, command);
  return 0;
}
