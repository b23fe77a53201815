#include "loopctl/startup.h"

#include "loopctl/loopback_dialog.h"
#include "loopctl/loopctl_core.h"
#include "loopctl/resource.h"

namespace {
// Local to the log-on session: another user of the machine may run a copy of their own.
const WCHAR MutexName[] = TEXT("Loopctl (Q.Varnel)");
}  // namespace

int RunFrontEnd(HINSTANCE instance) {
  RegisterFrontEndMessages();
  frontEndInstance = instance;
  // Owned while the dialog is there: it only keeps a second copy from starting.
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, MutexName);
  if (mutex == nullptr) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another copy runs: the handle to its mutex is of no use here.
    CloseHandle(mutex);
    return 0;
  }
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_LOOPBACK), nullptr, LoopbackDialogProc, 0);
  // The window is gone: a new start must start, whatever the end of this process still takes.
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return 0;
}
