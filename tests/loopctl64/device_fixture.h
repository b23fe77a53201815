// A simulated machine for the device tool's tests: a Net class, the Windows loopback INF,
// newdev.dll. Every test, and every case of a table, ends by checking that nothing the tool
// obtained (device sets, newdev.dll, tokens, handles) is still held.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simwin/setupapi_control.h"
#include "simwin/processes_control.h"
#include "simwin/user32_control.h"
#include "held_resources.h"
#include "program_module.h"
#include "test_text.h"

inline const GUID OtherClassGuid = {0x4d36e96b, 0xe325, 0x11ce,
                                    {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
inline const WideString LoopbackInf = TEXT("C:\\Windows\\Inf\\Netloop.inf");

class DeviceMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    EmptyMachine();
    simwin::AddDeviceClass(TEXT("Net"), simwin::NetClassGuid);
    simwin::AddDeviceClass(TEXT("Keyboard"), OtherClassGuid);
    simwin::AddInfFile(LoopbackInf, simwin::NetClassGuid, TEXT("Net"));
  }
  void TearDown() override { ExpectNothingHeld(); }

  // A fresh machine with nothing on it: no device class, INF file or device.
  static void EmptyMachine() {
    simwin::ResetMachine();
    LoadStrings(LOOPCTL64_RES);
  }

  // The tool's string table as windres compiles it from its .rc file: the module of that
  // .res file becomes the program's own.
  static void LoadStrings(const char* resPath) {
    HINSTANCE module = ProgramModule(resPath);
    ASSERT_NE(module, nullptr);
    simwin::SetProgramModule(module);
  }

  // A present device with hardware ids and no compatible ids, to adjust before adding.
  static simwin::DeviceSetup Device(const WideString& instanceId, const GUID& classGuid,
                                    std::vector<WideString> hardwareIds) {
    simwin::DeviceSetup d;
    d.instanceId = instanceId;
    d.classGuid = classGuid;
    d.hardwareIds = std::move(hardwareIds);
    return d;
  }
  static void WithCompatibleIds(simwin::DeviceSetup& d, std::vector<WideString> ids) {
    d.hasCompatibleIds = true;
    d.compatibleIds = std::move(ids);
  }
  static void AddNet(const WideString& instanceId, std::vector<WideString> hardwareIds,
                     simwin::Removal removal = simwin::Removal::Succeeds,
                     const WideString& machine = WideString()) {
    simwin::DeviceSetup d = Device(instanceId, simwin::NetClassGuid, std::move(hardwareIds));
    d.removal = removal;
    simwin::AddDevice(d, machine);
  }
  static void AddLoopback(const WideString& instanceId,
                          simwin::Removal removal = simwin::Removal::Succeeds,
                          const WideString& machine = WideString()) {
    AddNet(instanceId, {TEXT("*MSLOOP")}, removal, machine);
  }
  static std::vector<WideString> InstanceIds(const WideString& machine = WideString()) {
    std::vector<WideString> ids;
    for (const auto& d : simwin::Devices(machine)) ids.push_back(d.instanceId);
    return ids;
  }
};
