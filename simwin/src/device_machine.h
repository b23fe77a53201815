// State shared by simwin's device areas (SetupAPI, configuration manager, newdev.dll,
// files, modules, privileges): the simulated machines and what the product did to them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simwin/setupapi_control.h"

namespace simwin {
namespace devices {

struct Device {
  std::u16string instanceId;
  GUID classGuid;
  DEVINST devInst;
  bool registered = false;
  bool present = true;
  bool hasHardwareIds = false;
  std::vector<BYTE> hardwareIds;
  bool hasCompatibleIds = false;
  std::vector<BYTE> compatibleIds;
  Removal removal = Removal::Succeeds;
  bool instanceIdUnreadable = false;
  bool instanceIdSilent = false;
  bool removalPending = false;
  bool driverInstalled = false;
};

struct DeviceClass {
  std::u16string name;
  GUID guid;
};

struct Machine {
  std::u16string name;
  bool answers = true;
  std::vector<DeviceClass> classes;
  std::vector<std::shared_ptr<Device>> devices;  // registered ones, in order
};

struct Element {
  std::shared_ptr<Device> device;
  bool hasRemoveParams = false;
  SP_REMOVEDEVICE_PARAMS removeParams{};
  DWORD installFlags = 0;
};

struct DeviceSet {
  Machine* machine;
  bool hasClass;
  GUID classGuid;
  std::vector<Element> elements;
};

struct InfFile {
  GUID classGuid;
  std::u16string className;
};

struct DevicesState {
  DevicesState() { machines.push_back(std::make_unique<Machine>()); }
  std::vector<std::unique_ptr<Machine>> machines;  // [0] is the local machine
  std::vector<std::unique_ptr<DeviceSet>> sets;
  std::map<std::u16string, InfFile> infFiles;  // by folded path
  NewDev newDev = NewDev::Present;
  bool updateSucceeds = true;
  bool updateNeedsReboot = false;
  DWORD updateError = 0;
  int liveNewDev = 0;  // loaded newdev.dll references
  int liveOle32 = 0;   // loaded ole32.dll references
  int liveShell32 = 0; // loaded shell32.dll references
  int liveUser32 = 0;  // user32.dll references from LoadLibraryExW (it is loaded anyway)
  DEVINST nextDevInst = 1;
  Record record;
};

// The area's state: one record, reset whole.
DevicesState& State();
std::u16string Fold(const std::u16string& text);
std::u16string FromWide(LPCWSTR text);
// Looks up a machine by the name a caller passed (null or empty: local); null if unknown.
Machine* FindMachine(LPCWSTR name);

}  // namespace devices
}  // namespace simwin
