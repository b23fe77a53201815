#include "loopctl64/device_walk.h"

#include "loopctl64/exit_codes.h"
#include "support/handles.h"

namespace {

constexpr DWORD InitialIdListBytes = 8192;

// Splits a buffer ending in two zero units into its texts, up to the first empty one.
MaybeIdList SplitIdList(HeapArray<WCHAR> buffer) {
  int count = 0;
  for (const WCHAR* p = buffer.get(); *p != 0; p += lstrlenW(p) + 1) ++count;
  IdList list{std::move(buffer), AllocateArray<const WCHAR*>(count > 0 ? count : 1), count};
  if (!list.texts) return std::nullopt;
  const WCHAR* p = list.buffer.get();
  for (int i = 0; i < count; ++i, p += lstrlenW(p) + 1) list.texts[i] = p;
  return list;
}

bool DeviceMatches(HDEVINFO set, SP_DEVINFO_DATA* device, HANDLE machineHandle,
                   const IdPattern* patterns, int count) {
  WCHAR instanceId[MAX_DEVICE_ID_LEN + 1];
  for (int i = 0; i < count; ++i) {
    if (patterns[i].instanceId) {
      ReadInstanceId(*device, machineHandle, instanceId);  // empty when unreadable
      if (MatchIdPattern(instanceId, patterns[i])) return true;
      continue;
    }
    if (MatchAnyId(ReadDeviceIdList(set, device, SPDRP_HARDWAREID), patterns[i])) return true;
    if (MatchAnyId(ReadDeviceIdList(set, device, SPDRP_COMPATIBLEIDS), patterns[i])) return true;
  }
  return false;
}

}  // namespace

bool ReadInstanceId(const SP_DEVINFO_DATA& device, HANDLE machineHandle, InstanceIdBuffer id) {
  // Zero-filled first: a read that reports success and writes nothing leaves an empty id,
  // and the unit behind the read's room keeps the text terminated.
  for (int i = 0; i <= MAX_DEVICE_ID_LEN; ++i) id[i] = 0;
  if (CM_Get_Device_ID_ExW(device.DevInst, id, MAX_DEVICE_ID_LEN, 0, machineHandle) != CR_SUCCESS) {
    id[0] = 0;
    return false;
  }
  return true;
}

MaybeIdList ReadDeviceIdList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property) {
  DWORD size = InitialIdListBytes;
  for (;;) {
    // Room for two more zero units behind the value, however it ends; an odd byte count
    // rounds up.
    const DWORD units = size / sizeof(WCHAR) + 3;
    HeapArray<WCHAR> buffer = AllocateArray<WCHAR>(units);
    if (!buffer) return std::nullopt;
    DWORD type = 0;
    DWORD returned = 0;
    if (SetupDiGetDeviceRegistryPropertyW(set, device, property, &type,
                                          reinterpret_cast<BYTE*>(buffer.get()), size,
                                          &returned)) {
      if (returned > size) returned = size;
      buffer[returned / sizeof(WCHAR)] = 0;
      buffer[returned / sizeof(WCHAR) + 1] = 0;
      return SplitIdList(std::move(buffer));
    }
    // Only a longer multi-string is read again; a size that does not grow would repeat
    // forever.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || type != REG_MULTI_SZ || returned <= size) {
      return std::nullopt;
    }
    size = returned;
  }
}

bool MatchAnyId(const MaybeIdList& list, const IdPattern& pattern) {
  if (!list) return false;
  for (int i = 0; i < list->count; ++i) {
    if (MatchIdPattern(list->texts[i], pattern)) return true;
  }
  return false;
}

int ForEachMatchingDevice(const WCHAR* machine, DWORD flags, int argc,
                          const WCHAR* const* argv, DeviceVisitor visitor, void* context) {
  if (argc <= 0) return ExitUsage;
  HeapArray<IdPattern> patterns = AllocateArray<IdPattern>(static_cast<std::size_t>(argc));
  if (!patterns) return ExitFailed;

  int next = 0;
  GUID classGuid{};
  bool hasClass = false;
  if (argv[0][0] == TEXT('=') && argv[0][1] != 0) {
    DWORD found = 0;
    if (!SetupDiClassGuidsFromNameExW(argv[0] + 1, &classGuid, 1, &found, machine, nullptr) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      return ExitFailed;
    }
    if (found == 0) return ExitDone;  // no such class: nothing to visit
    hasClass = true;  // several classes of that name: the first
    ++next;
  }

  bool allDevices = false;
  if (next < argc && argv[next][0] == TEXT('*') && argv[next][1] == 0) {
    allDevices = true;
    ++next;
  }
  if (next == argc) allDevices = true;

  const int count = argc - next;
  bool matching = false;
  for (int i = 0; i < count; ++i) {
    patterns[i] = ParseIdPattern(argv[next + i]);
    matching = matching || IsWildcard(patterns[i]) || !patterns[i].instanceId;
  }

  const GUID* classFilter = hasClass ? &classGuid : nullptr;
  UniqueDeviceInfoSet set;
  if (allDevices || matching) {
    set.Reset(SetupDiGetClassDevsExW(classFilter, nullptr, nullptr,
                                     flags | (hasClass ? 0 : DIGCF_ALLCLASSES), nullptr,
                                     machine, nullptr));
  } else {
    set.Reset(SetupDiCreateDeviceInfoListExW(classFilter, nullptr, machine, nullptr));
  }
  if (!set.Valid()) return ExitFailed;

  for (int i = 0; i < count; ++i) {
    // An id that names no device adds nothing.
    if (patterns[i].instanceId) SetupDiOpenDeviceInfoW(set.Get(), patterns[i].text, nullptr, 0, nullptr);
  }

  SP_DEVINFO_LIST_DETAIL_DATA_W detail{};
  detail.cbSize = sizeof(detail);
  if (!SetupDiGetDeviceInfoListDetailW(set.Get(), &detail)) return ExitFailed;

  const bool test = matching && !allDevices;
  for (DWORD position = 0;; ++position) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    if (!SetupDiEnumDeviceInfo(set.Get(), position, &device)) return ExitDone;
    if (test && !DeviceMatches(set.Get(), &device, detail.RemoteMachineHandle, patterns.get(), count)) {
      continue;
    }
    const int result = visitor(set.Get(), &device, position, context);
    if (result != 0) return result;
  }
}
