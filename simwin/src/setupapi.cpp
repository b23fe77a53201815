// SetupAPI and the configuration manager over simulated machines. Device sets are live
// objects the product must destroy; the records let a test check that every set it was
// given went back.
#include <algorithm>
#include <cstring>

#include "device_machine.h"
#include "errors.h"
#include "machine.h"
#include "simwin/simwin.h"

namespace simwin {
namespace devices {

// The one state shared by the functions here, built on first use. ResetDevices assigns over it
// instead of replacing it, so a reference from State() stays good across a reset, though pointers
// to machines or sets inside it do not.
DevicesState& State() {
  static DevicesState state;
  return state;
}

// Lowercases A to Z only and leaves other characters as they are. Names, instance ids and INF
// paths are compared through it, so both sides of a comparison must be folded.
std::u16string Fold(const std::u16string& text) {
  std::u16string folded = text;
  for (auto& c : folded) {
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
  }
  return folded;
}

std::u16string FromWide(LPCWSTR text) { return text == nullptr ? std::u16string() : std::u16string(text); }

namespace {

// Strips leading backslashes and folds case, so "\\SERVER" and "server" give the same key,
// "server". Backslashes further in are kept.
std::u16string MachineKey(const std::u16string& name) {
  std::size_t start = 0;
  while (start < name.size() && name[start] == u'\\') ++start;
  return Fold(name.substr(start));
}

}  // namespace

// Compares keys on both sides and returns the first match, so of two machines added under equal
// keys only the earlier is reached. A null name counts as an empty one. It sets no last error;
// ReachMachine does that for the API calls.
Machine* FindMachine(LPCWSTR name) {
  const std::u16string key = MachineKey(FromWide(name));
  for (auto& machine : State().machines) {
    if (MachineKey(machine->name) == key) return machine.get();
  }
  return nullptr;
}

namespace {

// The machine a caller named, or null with the error a real caller would see.
Machine* ReachMachine(LPCWSTR name) {
  Machine* machine = FindMachine(name);
  // A machine that is unknown and one that is known but does not answer fail alike, so a caller
  // cannot tell them apart.
  if (machine == nullptr || !machine->answers) {
    SetLastError(ERROR_INVALID_MACHINENAME);
    return nullptr;
  }
  return machine;
}

// A set's handle is the address of its DeviceSet. The handle is only compared with the live sets
// and not dereferenced first, so null, INVALID_HANDLE_VALUE or a destroyed set's handle ends in
// ERROR_INVALID_HANDLE.
DeviceSet* FindSet(HDEVINFO set) {
  for (auto& s : State().sets) {
    if (s.get() == set) return s.get();
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HDEVINFO NewSet(Machine* machine, const GUID* classGuid) {
  auto set = std::make_unique<DeviceSet>();
  set->machine = machine;
  // A null class GUID makes a set without a class; the calls that open or create a device in it
  // then skip their class check.
  set->hasClass = classGuid != nullptr;
  if (classGuid != nullptr) set->classGuid = *classGuid;
  // Taken before the move, which leaves set empty. The address stays the same when the vector of
  // owners grows, so it can serve as the handle until the set is erased.
  HDEVINFO handle = set.get();
  State().sets.push_back(std::move(set));
  ++State().record.setsCreated;
  return handle;
}

// The set, when data (required or optional) has the size of an SP_DEVINFO_DATA.
DeviceSet* SetForData(HDEVINFO handle, const SP_DEVINFO_DATA* data, bool required) {
  DeviceSet* set = FindSet(handle);
  if (set == nullptr) return nullptr;
  // Null data passes only where it is optional, but data that is given must have the right cbSize
  // in either case.
  if ((data == nullptr && required) || (data != nullptr && data->cbSize != sizeof(SP_DEVINFO_DATA))) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return nullptr;
  }
  return set;
}

// Fills all but cbSize, which the caller has set. Reserved gets the position plus one, so element
// 0 is stored as 1 and 0 is left to mean that data describes no element. FindElement reverses
// this, which relies on elements keeping their places in the set.
void Describe(const DeviceSet& set, std::size_t index, SP_DEVINFO_DATA* data) {
  data->ClassGuid = set.elements[index].device->classGuid;
  data->DevInst = set.elements[index].device->devInst;
  data->Reserved = index + 1;
}

// The element of set that data describes; null with an error otherwise.
Element* FindElement(HDEVINFO handle, SP_DEVINFO_DATA* data) {
  DeviceSet* set = SetForData(handle, data, true);
  if (set == nullptr) return nullptr;
  // The zero test must come first in effect: without it, Reserved - 1 below would wrap round to a
  // huge index. With three elements, 1 to 3 are accepted.
  if (data->Reserved == 0 || data->Reserved > set->elements.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &set->elements[data->Reserved - 1];
}

// Gives the bytes of a property and, through has, the flag telling whether it is set, so callers
// can read or change both. For any property but the two id lists it returns null and leaves has
// alone, so the result must be tested before has is used.
std::vector<BYTE>* Property(Device& device, DWORD property, bool** has) {
  if (property == SPDRP_HARDWAREID) {
    *has = &device.hasHardwareIds;
    return &device.hardwareIds;
  }
  if (property == SPDRP_COMPATIBLEIDS) {
    *has = &device.hasCompatibleIds;
    return &device.compatibleIds;
  }
  return nullptr;
}

// Searches only the devices listed on the machine. One made by SetupDiCreateDeviceInfoW is not
// found here until DIF_REGISTERDEVICE adds it to that list.
Device* FindDevice(Machine& machine, const std::u16string& instanceId) {
  for (auto& device : machine.devices) {
    if (Fold(device->instanceId) == Fold(instanceId)) return device.get();
  }
  return nullptr;
}

}  // namespace
}  // namespace devices

// --- controls ---

using namespace devices;

const GUID NetClassGuid = {0x4d36e972, 0xe325, 0x11ce,
                           {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

namespace detail {

// Drops machines, sets, records and settings together, so handles and Machine pointers handed out
// earlier are no longer valid.
void ResetDevices() { State() = DevicesState(); }

// Adds a line only for what is still open, so nothing is reported when all sets and modules went
// back.
void ReportDevices(Report& lines) {
  const DevicesState& s = State();
  if (!s.sets.empty()) lines.push_back(Counted(s.sets.size(), "device set not destroyed", "device sets not destroyed"));
  std::string modules;
  std::size_t count = 0;
  const auto add = [&](int references, const char* name) {
    // Names a module once per outstanding reference. Two for newdev.dll and one for ole32.dll give
    // ": newdev.dll, newdev.dll, ole32.dll" and a count of 3; the first name gets the colon
    // because count is still 0 then.
    for (int i = 0; i < references; ++i) modules += (count++ == 0 ? ": " : ", ") + std::string(name);
  };
  add(s.liveNewDev, "newdev.dll");
  add(s.liveOle32, "ole32.dll");
  add(s.liveShell32, "shell32.dll");
  add(s.liveUser32, "user32.dll");
  // This count comes from LiveIpHelperModules, not from the device state the other four are read
  // from.
  add(LiveIpHelperModules(), "iphlpapi.dll");
  if (count > 0) lines.push_back(Counted(count, "module not freed", "modules not freed") + modules);
}

}  // namespace detail

void AddRemoteMachine(const std::u16string& name, bool answers) {
  auto machine = std::make_unique<Machine>();
  machine->name = name;
  machine->answers = answers;
  State().machines.push_back(std::move(machine));
}

// The machine must have been added already, since the result of FindMachine is used unchecked.
void AddDeviceClass(const std::u16string& name, const GUID& guid, const std::u16string& machine) {
  FindMachine(machine.c_str())->classes.push_back({name, guid});
}

// Builds the REG_MULTI_SZ layout: each text in UTF-16, low byte first, with its own terminator,
// then one more to end the list. The single text "A" becomes 41 00 00 00 00 00, and an empty list
// becomes just 00 00.
std::vector<BYTE> MultiString(const std::vector<std::u16string>& texts) {
  std::vector<BYTE> bytes;
  auto unit = [&bytes](WCHAR c) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  };
  for (const std::u16string& text : texts) {
    for (WCHAR c : text) unit(c);
    unit(0);
  }
  unit(0);
  return bytes;
}

void AddDevice(const DeviceSetup& setup, const std::u16string& machine) {
  auto device = std::make_shared<Device>();
  device->instanceId = setup.instanceId;
  device->classGuid = setup.classGuid;
  // The same counter serves all machines and SetupDiCreateDeviceInfoW, so devices on different
  // machines get different numbers too.
  device->devInst = State().nextDevInst++;
  // A device set up this way starts out registered, so it can be removed at once without
  // DIF_REGISTERDEVICE.
  device->registered = true;
  device->present = setup.present;
  device->hasHardwareIds = setup.hasHardwareIds;
  if (setup.hasHardwareIds) device->hardwareIds = MultiString(setup.hardwareIds);
  device->hasCompatibleIds = setup.hasCompatibleIds;
  if (setup.hasCompatibleIds) device->compatibleIds = MultiString(setup.compatibleIds);
  device->removal = setup.removal;
  device->instanceIdUnreadable = setup.instanceIdUnreadable;
  device->instanceIdSilent = setup.instanceIdSilent;
  FindMachine(machine.c_str())->devices.push_back(device);
}

// Stores the bytes as they are, without checking that they form a proper list, so malformed values
// can be set up. The machine and the device must exist, and property must be one that Property
// knows.
void SetRawProperty(const std::u16string& instanceId, DWORD property, const std::vector<BYTE>& bytes,
                    const std::u16string& machine) {
  Device* device = FindDevice(*FindMachine(machine.c_str()), instanceId);
  bool* has = nullptr;
  std::vector<BYTE>* value = Property(*device, property, &has);
  *value = bytes;
  *has = true;
}

namespace {

// The reverse of MultiString, tolerant of malformed bytes: a last text without a terminator is
// still returned, and an odd byte at the end is ignored.
std::vector<std::u16string> SplitMultiString(const std::vector<BYTE>& bytes) {
  std::vector<std::u16string> texts;
  std::u16string current;
  // Written as i + 1 < size rather than i < size - 1, because the subtraction would wrap round for
  // an empty vector.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const WCHAR c = static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8));
    if (c != 0) {
      current.push_back(c);
      continue;
    }
    // A terminator with no text before it ends the list, so whatever follows it is not read.
    if (current.empty()) break;
    texts.push_back(current);
    current.clear();
  }
  if (!current.empty()) texts.push_back(current);
  return texts;
}

}  // namespace

// Returns copies, so later calls do not change a result already taken. Devices created in a set
// but not registered are missing. The raw bytes are given along with the split ids, so a test can
// check the terminators as well.
std::vector<DeviceState> Devices(const std::u16string& machine) {
  std::vector<DeviceState> states;
  for (const auto& device : FindMachine(machine.c_str())->devices) {
    states.push_back({device->instanceId, device->classGuid,
                      device->hasHardwareIds ? SplitMultiString(device->hardwareIds)
                                             : std::vector<std::u16string>(),
                      device->hardwareIds, device->present, device->removalPending,
                      device->driverInstalled});
  }
  return states;
}

int CountDevicesWithHardwareId(const std::u16string& hardwareId, const std::u16string& machine) {
  int count = 0;
  for (const DeviceState& device : Devices(machine)) {
    for (const std::u16string& id : device.hardwareIds) {
      // Exact comparison, case included, unlike the driver update below, which folds both ids.
      if (id == hardwareId) {
        ++count;
        // Stops at the first match, so a device that lists the id twice counts once.
        break;
      }
    }
  }
  return count;
}

// A reference to the live record, not a copy: its counts go on changing with later calls, and
// ResetDevices clears it.
const Record& Recorded() { return State().record; }


}  // namespace simwin

// --- SetupAPI ---

using namespace simwin;
using namespace simwin::devices;

BOOL SetupDiClassGuidsFromNameExW(LPCWSTR className, GUID* classGuids, DWORD classGuidsSize,
                                  DWORD* requiredSize, LPCWSTR machineName, void* reserved) {
  if (detail::CallFails("SetupDiClassGuidsFromNameExW")) return FALSE;
  Machine* machine = ReachMachine(machineName);
  if (machine == nullptr) return FALSE;
  // Must come before the loop, which builds a string from className and cannot do so from null.
  if (className == nullptr || requiredSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD count = 0;
  for (const DeviceClass& c : machine->classes) {
    if (Fold(c.name) != Fold(className)) continue;
    // Writes only while there is room but goes on counting. With two matching classes and room for
    // one, the first GUID is stored, requiredSize becomes 2 and the call fails, so the caller can
    // retry with that size. A size of 0 never touches classGuids.
    if (count < classGuidsSize) classGuids[count] = c.guid;
    ++count;
  }
  *requiredSize = count;
  if (count > classGuidsSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

HDEVINFO SetupDiGetClassDevsExW(const GUID* classGuid, LPCWSTR enumerator, HWND parent,
                                DWORD flags, HDEVINFO existingSet, LPCWSTR machineName,
                                void* reserved) {
  if (detail::CallFails("SetupDiGetClassDevsExW")) return INVALID_HANDLE_VALUE;
  Machine* machine = ReachMachine(machineName);
  if (machine == nullptr) return INVALID_HANDLE_VALUE;
  const bool allClasses = (flags & DIGCF_ALLCLASSES) != 0;
  if (!allClasses && classGuid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // With DIGCF_ALLCLASSES the set gets no class even if a GUID was passed. A set is made even when
  // no device matches; it is then empty but must still be destroyed.
  HDEVINFO handle = NewSet(machine, allClasses ? nullptr : classGuid);
  DeviceSet* set = FindSet(handle);
  for (const auto& device : machine->devices) {
    // Testing allClasses first keeps a null classGuid, allowed in that case, from being
    // dereferenced.
    if (!allClasses && device->classGuid != *classGuid) continue;
    if ((flags & DIGCF_PRESENT) != 0 && !device->present) continue;
    set->elements.push_back(Element{device});
  }
  return handle;
}

HDEVINFO SetupDiCreateDeviceInfoListExW(const GUID* classGuid, HWND parent,
                                        LPCWSTR machineName, void* reserved) {
  if (detail::CallFails("SetupDiCreateDeviceInfoListExW")) return INVALID_HANDLE_VALUE;
  Machine* machine = ReachMachine(machineName);
  if (machine == nullptr) return INVALID_HANDLE_VALUE;
  return NewSet(machine, classGuid);
}

HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, HWND parent) {
  if (detail::CallFails("SetupDiCreateDeviceInfoList")) return INVALID_HANDLE_VALUE;
  // The first machine in the list stands for the local one, here as in the other calls that take
  // no machine name.
  return NewSet(State().machines[0].get(), classGuid);
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO handle) {
  auto& sets = State().sets;
  auto it = std::find_if(sets.begin(), sets.end(), [handle](const auto& s) { return s.get() == handle; });
  if (it == sets.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Erasing the owner frees the set. Its elements share their devices, so a registered device
  // lives on with its machine, while one that was never registered goes away with the set.
  sets.erase(it);
  ++State().record.setsDestroyed;
  return TRUE;
}

BOOL SetupDiOpenDeviceInfoW(HDEVINFO handle, LPCWSTR instanceId, HWND parent, DWORD flags,
                            SP_DEVINFO_DATA* data) {
  if (detail::CallFails("SetupDiOpenDeviceInfoW")) return FALSE;
  DeviceSet* set = SetForData(handle, data, false);
  if (set == nullptr) return FALSE;
  Device* device = instanceId == nullptr ? nullptr : FindDevice(*set->machine, instanceId);
  if (device == nullptr) {
    SetLastError(ERROR_NO_SUCH_DEVINST);
    return FALSE;
  }
  if (set->hasClass && device->classGuid != set->classGuid) {
    SetLastError(ERROR_CLASS_MISMATCH);
    return FALSE;
  }
  std::size_t index = 0;
  while (index < set->elements.size() && set->elements[index].device.get() != device) ++index;
  // A device already in the set keeps its element, with its remove parameters and install flags.
  // Otherwise a new element is appended at index, which equals the old size, so Describe below
  // fits both cases. The list is searched again to get the shared pointer, since FindDevice gives
  // only a raw one.
  if (index == set->elements.size()) {
    for (const auto& owned : set->machine->devices) {
      if (owned.get() == device) set->elements.push_back(Element{owned});
    }
  }
  if (data != nullptr) Describe(*set, index, data);
  return TRUE;
}

BOOL SetupDiGetDeviceInfoListDetailW(HDEVINFO handle, SP_DEVINFO_LIST_DETAIL_DATA_W* detail) {
  if (detail::CallFails("SetupDiGetDeviceInfoListDetailW")) return FALSE;
  DeviceSet* set = FindSet(handle);
  if (set == nullptr) return FALSE;
  if (detail == nullptr || detail->cbSize != sizeof(SP_DEVINFO_LIST_DETAIL_DATA_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  detail->ClassGuid = set->hasClass ? set->classGuid : GUID{};
  const bool local = set->machine == State().machines[0].get();
  // The remote handle is the address of the Machine, which CM_Get_Device_ID_ExW looks up again;
  // null stands for the local machine.
  detail->RemoteMachineHandle = local ? nullptr : static_cast<HANDLE>(set->machine);
  detail->RemoteMachineName[0] = 0;
  if (!local) {
    const std::u16string name = u"\\\\" + set->machine->name;
    // Cuts a long name so that the terminator still fits in the fixed array.
    std::size_t n = std::min<std::size_t>(name.size(), SP_MAX_MACHINENAME_LENGTH - 1);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), detail->RemoteMachineName);
    detail->RemoteMachineName[n] = 0;
  }
  return TRUE;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index, SP_DEVINFO_DATA* data) {
  if (detail::CallFails("SetupDiEnumDeviceInfo")) return FALSE;
  DeviceSet* set = SetForData(handle, data, true);
  if (set == nullptr) return FALSE;
  // Callers count index up from 0 until this error, which marks the normal end of the list.
  if (index >= set->elements.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  Describe(*set, index, data);
  return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO handle, SP_DEVINFO_DATA* data, DWORD property,
                                       DWORD* valueType, BYTE* buffer, DWORD bufferSize,
                                       DWORD* requiredSize) {
  if (detail::CallFails("SetupDiGetDeviceRegistryPropertyW")) return FALSE;
  Element* element = FindElement(handle, data);
  if (element == nullptr) return FALSE;
  bool* has = nullptr;
  std::vector<BYTE>* value = Property(*element->device, property, &has);
  if (value == nullptr || !*has) {
    SetLastError(ERROR_INVALID_DATA);  // the property is not set for this device
    return FALSE;
  }
  if (valueType != nullptr) *valueType = REG_MULTI_SZ;
  // Set before the size check, so a first call with no buffer fails but still learns the size in
  // bytes.
  if (requiredSize != nullptr) *requiredSize = static_cast<DWORD>(value->size());
  if (bufferSize < value->size() || (buffer == nullptr && !value->empty())) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Skipped for a property that is set but empty, where buffer may be null.
  if (!value->empty()) std::memcpy(buffer, value->data(), value->size());
  return TRUE;
}

BOOL SetupDiSetDeviceRegistryPropertyW(HDEVINFO handle, SP_DEVINFO_DATA* data, DWORD property,
                                       const BYTE* buffer, DWORD bufferSize) {
  if (detail::CallFails("SetupDiSetDeviceRegistryPropertyW")) return FALSE;
  Element* element = FindElement(handle, data);
  if (element == nullptr) return FALSE;
  bool* has = nullptr;
  std::vector<BYTE>* value = Property(*element->device, property, &has);
  if (value == nullptr || (buffer == nullptr && bufferSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Changes the shared device itself, so the new value shows at once on the machine and in other
  // sets that hold the device. A null buffer of size 0 leaves the property set but empty.
  value->assign(buffer, buffer + bufferSize);
  *has = true;
  return TRUE;
}

BOOL SetupDiGetINFClassW(LPCWSTR infPath, GUID* classGuid, LPWSTR className,
                         DWORD classNameSize, DWORD* requiredSize) {
  if (detail::CallFails("SetupDiGetINFClassW")) return FALSE;
  // The path is folded before the lookup, so entries of infFiles must be stored under folded paths
  // to be found.
  auto it = State().infFiles.find(Fold(FromWide(infPath)));
  if (it == State().infFiles.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::u16string& name = it->second.className;
  // Counts characters with the terminator, so a class name of three letters needs 4.
  if (requiredSize != nullptr) *requiredSize = static_cast<DWORD>(name.size() + 1);
  if (classGuid == nullptr || className == nullptr || classNameSize < name.size() + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *classGuid = it->second.classGuid;
  std::copy(name.begin(), name.end(), className);
  className[name.size()] = 0;
  return TRUE;
}

BOOL SetupDiCreateDeviceInfoW(HDEVINFO handle, LPCWSTR deviceName, const GUID* classGuid,
                              LPCWSTR description, HWND parent, DWORD flags,
                              SP_DEVINFO_DATA* data) {
  if (detail::CallFails("SetupDiCreateDeviceInfoW")) return FALSE;
  DeviceSet* set = SetForData(handle, data, false);
  if (set == nullptr) return FALSE;
  if (deviceName == nullptr || deviceName[0] == 0 || classGuid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (set->hasClass && set->classGuid != *classGuid) {
    SetLastError(ERROR_CLASS_MISMATCH);
    return FALSE;
  }
  std::u16string id = FromWide(deviceName);
  if ((flags & DICD_GENERATE_ID) != 0) {
    // ROOT\<NAME>\nnnn, the first number no device of the machine or set has taken.
    std::u16string upper = id;
    for (auto& c : upper) {
      if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
    }
    for (int n = 0;; ++n) {
      std::u16string candidate = u"ROOT\\" + upper + u"\\";
      // The number as four digits with leading zeros: n = 12 gives 0, 0, 1, 2.
      const char digits[] = {char('0' + n / 1000 % 10), char('0' + n / 100 % 10),
                             char('0' + n / 10 % 10), char('0' + n % 10)};
      for (char d : digits) candidate.push_back(static_cast<WCHAR>(d));
      bool taken = FindDevice(*set->machine, candidate) != nullptr;
      // Looks through the open sets as well, because a device created but not yet registered
      // exists only there; without this, two creations in a row would get the same id.
      for (const auto& s : State().sets) {
        for (const Element& e : s->elements) taken = taken || Fold(e.device->instanceId) == Fold(candidate);
      }
      if (!taken) {
        id = candidate;
        break;
      }
    }
  } else if (FindDevice(*set->machine, id) != nullptr) {
    SetLastError(ERROR_DEVINST_ALREADY_EXISTS);
    return FALSE;
  }
  auto device = std::make_shared<Device>();
  device->instanceId = id;
  device->classGuid = *classGuid;
  device->devInst = State().nextDevInst++;
  // Only the set holds the new device for now. Until DIF_REGISTERDEVICE, neither Devices nor
  // SetupDiOpenDeviceInfoW finds it.
  set->elements.push_back(Element{device});
  if (data != nullptr) Describe(*set, set->elements.size() - 1, data);
  return TRUE;
}

BOOL SetupDiSetClassInstallParamsW(HDEVINFO handle, SP_DEVINFO_DATA* data,
                                   SP_CLASSINSTALL_HEADER* params, DWORD paramsSize) {
  if (detail::CallFails("SetupDiSetClassInstallParamsW")) return FALSE;
  Element* element = FindElement(handle, data);
  if (element == nullptr) return FALSE;
  // cbSize covers only the header, while paramsSize covers the whole SP_REMOVEDEVICE_PARAMS that
  // starts with it.
  if (params == nullptr || params->cbSize != sizeof(SP_CLASSINSTALL_HEADER) ||
      params->InstallFunction != DIF_REMOVE || paramsSize != sizeof(SP_REMOVEDEVICE_PARAMS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The parameters belong to this element, not to the device, so a removal through another set
  // needs its own call here first.
  element->hasRemoveParams = true;
  std::memcpy(&element->removeParams, params, sizeof(SP_REMOVEDEVICE_PARAMS));
  State().record.removals.push_back({element->device->instanceId, params->InstallFunction,
                                        element->removeParams.Scope,
                                        element->removeParams.HwProfile});
  return TRUE;
}

BOOL SetupDiCallClassInstaller(DI_FUNCTION request, HDEVINFO handle, SP_DEVINFO_DATA* data) {
  if (detail::CallFails("SetupDiCallClassInstaller")) return FALSE;
  Element* element = FindElement(handle, data);
  if (element == nullptr) return FALSE;
  Device& device = *element->device;
  // FindSet cannot return null here, because FindElement has just found the same handle.
  Machine& machine = *FindSet(handle)->machine;
  if (request == DIF_REGISTERDEVICE) {
    if (device.registered) {
      SetLastError(ERROR_DEVINST_ALREADY_EXISTS);
      return FALSE;
    }
    device.registered = true;
    // Machine and set share the device from here on, so it outlives the set.
    machine.devices.push_back(element->device);
    return TRUE;
  }
  if (request == DIF_REMOVE) {
    // Only a global removal requested through the class-install parameters is carried out.
    if (!device.registered || !element->hasRemoveParams ||
        element->removeParams.Scope != DI_REMOVEDEVICE_GLOBAL ||
        device.removal == Removal::Fails) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Recorded for removals that wait for a restart as well as for those completed now.
    State().record.removedDevices.push_back(device.instanceId);
    if (device.removal == Removal::Succeeds) {
      device.registered = false;
      auto& list = machine.devices;
      // Takes the device off the machine only. The element still holds it, so device stays valid
      // and its data can still be read through the set.
      list.erase(std::remove(list.begin(), list.end(), element->device), list.end());
    } else {
      // The device stays registered and listed on the machine. The need to restart is kept in the
      // element's flags, where the caller reads it with SetupDiGetDeviceInstallParamsW after the
      // removal.
      device.removalPending = true;
      element->installFlags |= device.removal == Removal::NeedsRestart ? DI_NEEDRESTART : DI_NEEDREBOOT;
    }
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL SetupDiGetDeviceInstallParamsW(HDEVINFO handle, SP_DEVINFO_DATA* data,
                                    SP_DEVINSTALL_PARAMS_W* params) {
  if (detail::CallFails("SetupDiGetDeviceInstallParamsW")) return FALSE;
  Element* element = FindElement(handle, data);
  if (element == nullptr) return FALSE;
  if (params == nullptr || params->cbSize != sizeof(SP_DEVINSTALL_PARAMS_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  params->Flags = element->installFlags;
  params->FlagsEx = 0;
  return TRUE;
}

// --- configuration manager ---

CONFIGRET CM_Get_Device_ID_ExW(DEVINST devInst, LPWSTR buffer, ULONG bufferLength, ULONG flags,
                               HMACHINE machineHandle) {
  if (detail::CallFails("CM_Get_Device_ID_ExW")) return CR_INVALID_DEVNODE;
  if (buffer == nullptr) return CR_INVALID_POINTER;
  Machine* machine = State().machines[0].get();
  // A null handle means the local machine. Any other is only compared with the known machines'
  // addresses, so an unknown one gives CR_MACHINE_UNAVAILABLE.
  if (machineHandle != nullptr) {
    machine = nullptr;
    for (auto& m : State().machines) {
      if (m.get() == machineHandle) machine = m.get();
    }
    if (machine == nullptr || !machine->answers) return CR_MACHINE_UNAVAILABLE;
  }
  // Searches the open sets and not the machine's own list, so an id can be read only while some
  // set of that machine holds the device. This also covers devices not yet registered.
  for (const auto& set : State().sets) {
    for (const Element& e : set->elements) {
      if (e.device->devInst != devInst || set->machine != machine) continue;
      if (e.device->instanceIdUnreadable) return CR_INVALID_DEVNODE;
      // Reports success without writing to buffer, so the caller finds there whatever it held
      // before the call.
      if (e.device->instanceIdSilent) return CR_SUCCESS;
      const std::u16string& id = e.device->instanceId;
      // bufferLength counts characters with the terminator: an id of 14 characters needs 15.
      // Nothing is written when it does not fit.
      if (id.size() + 1 > bufferLength) return CR_BUFFER_SMALL;
      std::copy(id.begin(), id.end(), buffer);
      buffer[id.size()] = 0;
      return CR_SUCCESS;
    }
  }
  return CR_INVALID_DEVNODE;
}

// --- newdev.dll ---

BOOL UpdateDriverForPlugAndPlayDevicesW(HWND parent, LPCWSTR hardwareId, LPCWSTR infPath,
                                        DWORD flags, PBOOL rebootRequired) {
  DevicesState& s = State();
  // Recorded before any check, so failed attempts appear in the record too.
  s.record.driverUpdates.push_back({FromWide(hardwareId), FromWide(infPath), flags});
  if (rebootRequired != nullptr) *rebootRequired = FALSE;
  // A failure set up in the state comes before the look for the INF file, so its error is the one
  // seen even if the file is missing.
  if (!s.updateSucceeds) {
    SetLastError(s.updateError);
    return FALSE;
  }
  {
    const detail::OwnCalls own;
    if (GetFileAttributesW(infPath) == INVALID_FILE_ATTRIBUTES) return FALSE;
  }
  bool found = false;
  for (auto& device : s.machines[0]->devices) {
    for (const std::u16string& id : SplitMultiString(device->hardwareIds)) {
      // There is no early exit, so each local device with a matching id gets the driver. Present
      // or not makes no difference here.
      if (device->hasHardwareIds && Fold(id) == Fold(FromWide(hardwareId))) {
        device->driverInstalled = true;
        found = true;
      }
    }
  }
  if (!found) {
    SetLastError(ERROR_NO_SUCH_DEVINST);
    return FALSE;
  }
  if (rebootRequired != nullptr) *rebootRequired = s.updateNeedsReboot ? TRUE : FALSE;
  return TRUE;
}
