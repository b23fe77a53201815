#include "fwclean/fwclean_run.h"

#include "fwclean/cleanup_command.h"
#include "platform/win.h"
#include "support/child_process.h"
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

}  // namespace

int RunFwclean() {
  WCHAR path[OwnPathChars];
  if (!ReadOwnPath(path)) return 0;
  if (!DeriveSiblingPath(path)) {
    // Our name is not in the path (renamed, other letter case, cut short): the command
    // names the path as read, as documented; fwclean reports nothing either way.
  }
  WCHAR command[CleanupCommandChars];
  if (!BuildCleanupCommand(path, command)) return 0;
  WCHAR netsh[MAX_PATH];
  if (!SystemProgramPath(TEXT("netsh.exe"), netsh, MAX_PATH)) return 0;
  // netsh is named by its full path in the system directory, never looked up by the search
  // order, so that a netsh.exe planted beside us or in the current directory is not run;
  // the command line still starts with the bare word netsh, as netsh expects. Its console
  // stays hidden, and it is waited for without a time limit.
  RunChild(netsh, command, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, WaitBlocking, INFINITE);
  return 0;
}
