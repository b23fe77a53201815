/*
 * Tells through the exit code whether a present network device carries the loopback id among its
 * hardware or compatible ids.
 */
#include "loopctl64/commands.h"
#include "loopctl64/device_walk.h"
#include "loopctl64/exit_codes.h"

namespace {

bool HasLoopbackId(const MaybeIdList& list) {
  // A missing list counts as no match, so the device's other list can still decide.
  if (!list) return false;
  for (int i = 0; i < list->count; ++i) {
    if (lstrcmpW(list->texts[i], LoopbackHardwareId) == 0) return true;
  }
  return false;
}

int CheckLoopbackIds(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD position, void* context) {
  const MaybeIdList hardwareIds = ReadDeviceIdList(set, device, SPDRP_HARDWAREID);
  const MaybeIdList compatibleIds = ReadDeviceIdList(set, device, SPDRP_COMPATIBLEIDS);
  const bool found = HasLoopbackId(hardwareIds) || HasLoopbackId(compatibleIds);
  return found ? ExitAdapterPresent : 0;
}

}  // namespace

int CommandGet(const WCHAR* machine, int argc, const WCHAR* const* argv) {
  const WCHAR* const selection[] = {TEXT("=net")};
  // DIGCF_PRESENT leaves out devices that are installed but not currently present.
  return ForEachMatchingDevice(machine, DIGCF_PRESENT, 1, selection, CheckLoopbackIds, nullptr);
}
