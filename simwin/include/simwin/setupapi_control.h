// The test side of simwin's devices, files, modules, privileges and restarts: what a host
// test sets up on the simulated machine and what it reads back. Product code never
// includes this header.
#pragma once

#include <string>
#include <vector>

#include "simwin/simwin.h"

namespace simwin {

// --- machines: "" is the local machine; names compare without leading backslashes and
// without regard to letter case ---
void AddRemoteMachine(const std::u16string& name, bool answers);

// --- device setup classes ---
void AddDeviceClass(const std::u16string& name, const GUID& guid, const std::u16string& machine = std::u16string());
extern const GUID NetClassGuid;  // {4d36e972-e325-11ce-bfc1-08002be10318}

// --- devices ---
enum class Removal { Succeeds, NeedsRestart, NeedsReboot, Fails };

struct DeviceSetup {
  std::u16string instanceId;
  GUID classGuid;
  std::vector<std::u16string> hardwareIds;  // written as a multi-string unless absent
  bool hasHardwareIds = true;
  std::vector<std::u16string> compatibleIds;
  bool hasCompatibleIds = false;
  bool present = true;
  Removal removal = Removal::Succeeds;
  bool instanceIdUnreadable = false;  // CM_Get_Device_ID_ExW fails for it
  bool instanceIdSilent = false;      // ... or reports success and writes nothing (Wine)
};
void AddDevice(const DeviceSetup& setup, const std::u16string& machine = std::u16string());
// Replaces a property's stored bytes (odd sizes, missing terminators, long values).
void SetRawProperty(const std::u16string& instanceId, DWORD property, const std::vector<BYTE>& bytes,
                    const std::u16string& machine = std::u16string());

struct DeviceState {
  std::u16string instanceId;
  GUID classGuid;
  std::vector<std::u16string> hardwareIds;
  std::vector<BYTE> hardwareIdBytes;  // as written
  bool present;
  bool removalPending;  // removed, completing at the next restart
  bool driverInstalled;
};
// The registered devices of a machine, in the order of registration.
std::vector<DeviceState> Devices(const std::u16string& machine = std::u16string());
int CountDevicesWithHardwareId(const std::u16string& hardwareId, const std::u16string& machine = std::u16string());
// Multi-string bytes of texts: each text and its terminator, then one more terminator.
std::vector<BYTE> MultiString(const std::vector<std::u16string>& texts);

// --- files: an empty file at an absolute path on C: with the folders above it, in the one
// file system of simwin/files_control.h (paths compare without regard to letter case) ---
void AddFile(const std::u16string& path);
// An INF file that SetupDiGetINFClassW reads the class from.
void AddInfFile(const std::u16string& path, const GUID& classGuid, const std::u16string& className);

// --- newdev.dll ---
// WithoutSecureSearch: a system without the secure-loading update: kernel32 has no
// AddDllDirectory, the LOAD_LIBRARY_SEARCH_ flags are refused with ERROR_INVALID_PARAMETER,
// and newdev.dll loads only by its full path in the system directory.
enum class NewDev { Present, Missing, WithoutUpdateFunction, WithoutSecureSearch };
void SetNewDev(NewDev state);
// How the next driver updates end: success (with or without a restart need) or failure
// with an error.
void SetDriverUpdate(bool succeeds, bool rebootRequired, DWORD error = ERROR_FILE_NOT_FOUND);

// --- records ---
struct ModuleLoad {
  std::u16string name;
  DWORD flags;
};
struct PrivilegeAdjustment {
  BOOL disableAll;
  DWORD count;
  LUID luid;
  DWORD attributes;
  DWORD bufferLength;
  bool previousStateRequested;
};
struct RestartRequest {
  UINT flags;
  DWORD reason;
};
struct RemovalRequest {
  std::u16string instanceId;
  DWORD installFunction;
  DWORD scope;
  DWORD hwProfile;
};
struct DriverUpdate {
  std::u16string hardwareId;
  std::u16string infPath;
  DWORD flags;
};
struct PrivilegeLookup {
  bool local;
  std::u16string name;
};
struct Record {
  int setsCreated = 0;
  int setsDestroyed = 0;
  std::vector<ModuleLoad> moduleLoads;
  int modulesFreed = 0;
  int tokensOpened = 0;
  DWORD tokenAccess = 0;
  std::vector<PrivilegeLookup> privilegeLookups;
  std::vector<PrivilegeAdjustment> privilegeAdjustments;
  std::vector<RestartRequest> restarts;
  std::vector<RemovalRequest> removals;      // class-install parameters set for DIF_REMOVE
  std::vector<DriverUpdate> driverUpdates;
  std::vector<std::u16string> removedDevices;          // instance ids, in the order of removal
};
const Record& Recorded();

}  // namespace simwin
