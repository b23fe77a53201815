#include "loopctl64/command_remove.h"

#include "loopctl64/commands.h"
#include "loopctl64/device_lock.h"
#include "loopctl64/device_walk.h"
#include "loopctl64/exit_codes.h"
#include "loopctl64/resource.h"
#include "support/system_library.h"

int RemoveOneDevice(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD position, void* context) {
  auto& tally = *static_cast<RemovalTally*>(context);
  SP_DEVINFO_LIST_DETAIL_DATA_W detail{};
  detail.cbSize = sizeof(detail);
  if (!SetupDiGetDeviceInfoListDetailW(set, &detail)) return 0;
  WCHAR instanceId[MAX_DEVICE_ID_LEN + 1];
  if (!ReadInstanceId(*device, detail.RemoteMachineHandle, instanceId)) return 0;

  SP_REMOVEDEVICE_PARAMS params{};
  params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  params.ClassInstallHeader.InstallFunction = DIF_REMOVE;
  params.Scope = DI_REMOVEDEVICE_GLOBAL;
  params.HwProfile = 0;
  if (!SetupDiSetClassInstallParamsW(set, device, &params.ClassInstallHeader, sizeof(params)) ||
      !SetupDiCallClassInstaller(DIF_REMOVE, set, device)) {
    ++tally.failedCount;  // "Remove failed"
    return 0;
  }
  SP_DEVINSTALL_PARAMS_W install{};
  install.cbSize = sizeof(install);
  if (SetupDiGetDeviceInstallParamsW(set, device, &install) &&
      (install.Flags & (DI_NEEDRESTART | DI_NEEDREBOOT)) != 0) {
    tally.restartNeeded = true;  // "Removed on reboot"
  }
  ++tally.removedCount;  // "Removed"
  return 0;
}

namespace {

// The whole removal, under the lock.
int RemoveAdapters(const WCHAR* machine) {
  RemovalTally tally{};
  // user32 is loaded for its string reading here only, not imported: the tool's every start,
  // get's above all, would load it (under Wine about as long as the whole get).
  const UniqueModule user32 = LoadSystemLibrary(TEXT("user32.dll"));
  if (!user32.Valid()) return ExitFailed;
  const auto loadString = LibraryFunction<decltype(&LoadStringW)>(user32, "LoadStringW");
  if (loadString == nullptr) return ExitFailed;
  const UINT textIds[3] = {IDS_REMOVED, IDS_REMOVED_ON_REBOOT, IDS_REMOVE_FAILED};
  const HINSTANCE self = GetModuleHandleW(nullptr);
  for (int i = 0; i < 3; ++i) {
    if (loadString(self, textIds[i], tally.outcomeTexts[i], OutcomeTextChars) == 0) {
      return ExitFailed;
    }
  }
  // A wildcard over every class: any hardware or compatible id ending in MSLOOP.
  const WCHAR* const selection[] = {LoopbackHardwareId};
  const int walked = ForEachMatchingDevice(machine, DIGCF_PRESENT, 1, selection,
                                           RemoveOneDevice, &tally);
  if (walked != 0) return walked;
  // A refused removal is a failure even when others went through: the adapter is still
  // there, and the caller must not be told that the change is complete.
  if (tally.failedCount > 0) return ExitFailed;
  return tally.removedCount > 0 && tally.restartNeeded ? ExitRebootNeeded : ExitDone;
}

}  // namespace

int CommandRemove(const WCHAR* machine, int argc, const WCHAR* const* argv) {
  // The lock of this machine, also for another machine's devices: the changes started here
  // take turns.
  const UniqueOwnedMutex lock = TakeDeviceChangeLock();
  if (!lock.Valid()) return ExitFailed;
  return RemoveAdapters(machine);
}
