#include "loopctl64/commands.h"
#include "loopctl64/device_lock.h"
#include "loopctl64/exit_codes.h"
#include "support/bounded_text.h"
#include "support/handles.h"
#include "support/system_library.h"

namespace {

constexpr int WindowsDirectoryChars = 255;
constexpr int HardwareIdListChars = 260;
constexpr int MaxHardwareIdChars = 255;

using UpdateDriverProc = BOOL(WINAPI*)(HWND, LPCWSTR, LPCWSTR, DWORD, PBOOL);

// The absolute path of the Windows loopback INF into path; false when it cannot be formed
// or does not fit. The Windows directory is the machine's: on a terminal server
// GetWindowsDirectoryW may give a per-user folder that holds no INF files.
bool ComposeInfPath(WCHAR (&path)[MAX_PATH]) {
  WCHAR windowsDirectory[WindowsDirectoryChars];
  const UINT length = GetSystemWindowsDirectoryW(windowsDirectory, WindowsDirectoryChars);
  if (length == 0 || length >= WindowsDirectoryChars) return false;
  WCHAR composed[WindowsDirectoryChars];
  TextBuilder text = StartText(composed, WindowsDirectoryChars);
  AppendText(text, windowsDirectory, length);
  AppendText(text, TEXT("\\Inf\\Netloop.inf"));
  if (text.overflow) return false;
  const DWORD full = GetFullPathNameW(composed, MAX_PATH, path, nullptr);
  return full != 0 && full < MAX_PATH;
}

}  // namespace

int UpdateLoopbackDriver() {
  WCHAR infPath[MAX_PATH];
  if (!ComposeInfPath(infPath)) return ExitFailed;
  if (GetFileAttributesW(infPath) == INVALID_FILE_ATTRIBUTES) return ExitFailed;

  UniqueModule newDev = LoadSystemLibrary(TEXT("newdev.dll"));
  if (!newDev.Valid()) return ExitFailed;
  const FARPROC proc = GetProcAddress(newDev.Get(), "UpdateDriverForPlugAndPlayDevicesW");
  if (proc == nullptr) return ExitFailed;
  const auto updateDriver = reinterpret_cast<UpdateDriverProc>(reinterpret_cast<void*>(proc));
  BOOL rebootRequired = FALSE;
  if (!updateDriver(nullptr, LoopbackHardwareId, infPath, INSTALLFLAG_FORCE, &rebootRequired)) {
    return ExitFailed;
  }
  return rebootRequired ? ExitRebootNeeded : ExitDone;
}

namespace {

// The whole install, under the lock.
int InstallAdapter() {
  WCHAR infPath[MAX_PATH];
  if (!ComposeInfPath(infPath)) return ExitFailed;

  // The one id and the list's terminator behind it.
  WCHAR hardwareIds[HardwareIdListChars] = {};
  const int idLength = lstrlenW(LoopbackHardwareId);
  for (int i = 0; i < idLength && i < MaxHardwareIdChars; ++i) hardwareIds[i] = LoopbackHardwareId[i];
  const DWORD hardwareIdBytes = static_cast<DWORD>((idLength + 2) * sizeof(WCHAR));

  GUID classGuid;
  WCHAR className[MAX_CLASS_NAME_LEN];
  if (!SetupDiGetINFClassW(infPath, &classGuid, className, MAX_CLASS_NAME_LEN, nullptr)) {
    return ExitFailed;
  }
  UniqueDeviceInfoSet set(SetupDiCreateDeviceInfoList(&classGuid, nullptr));
  if (!set.Valid()) return ExitFailed;

  // The platform makes the instance id unique from the class name.
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  if (!SetupDiCreateDeviceInfoW(set.Get(), className, &classGuid, nullptr, nullptr,
                                DICD_GENERATE_ID, &device)) {
    return ExitFailed;
  }
  if (!SetupDiSetDeviceRegistryPropertyW(set.Get(), &device, SPDRP_HARDWAREID,
                                         reinterpret_cast<const BYTE*>(hardwareIds),
                                         hardwareIdBytes)) {
    return ExitFailed;
  }
  if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set.Get(), &device)) return ExitFailed;
  // A driver step that fails leaves the registered device in place; nothing is undone.
  return UpdateLoopbackDriver();
}

}  // namespace

int CommandInstall(const WCHAR* machine, int argc, const WCHAR* const* argv) {
  // Always the local machine: the target machine is not used.
  const UniqueOwnedMutex lock = TakeDeviceChangeLock();
  if (!lock.Valid()) return ExitFailed;
  return InstallAdapter();
}
