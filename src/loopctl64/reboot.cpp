#include "loopctl64/commands.h"
#include "support/handles.h"
#include "support/system_library.h"

void RebootMachine() {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
    UniqueHandle owned(token);
    TOKEN_PRIVILEGES privileges{};
    if (LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
      privileges.PrivilegeCount = 1;
      privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
      // Not examined: without the privilege the restart request below fails on its own.
      AdjustTokenPrivileges(owned.Get(), FALSE, &privileges, 0, nullptr, nullptr);
    }
  }
  // Planned, hardware, installation. The tool exits at once; the platform restarts. user32 is
  // loaded for this only, not imported (see CommandRemove).
  const UniqueModule user32 = LoadSystemLibrary(TEXT("user32.dll"));
  if (!user32.Valid()) return;
  const auto exitWindows = LibraryFunction<decltype(&ExitWindowsEx)>(user32, "ExitWindowsEx");
  if (exitWindows == nullptr) return;
  exitWindows(EWX_REBOOT, SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_HARDWARE |
                              SHTDN_REASON_MINOR_INSTALLATION);
}
