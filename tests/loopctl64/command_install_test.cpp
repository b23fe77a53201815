// install: a new root device with the loopback hardware id, registered, with its driver.
#include <functional>

#include "loopctl64/commands.h"
#include "loopctl64/exit_codes.h"
#include "device_fixture.h"

namespace {

using CommandInstallTest = DeviceMachine;

int Install(const WCHAR* machine = nullptr) { return CommandInstall(machine, 0, nullptr); }

TEST_F(CommandInstallTest, AddsARegisteredDeviceWithItsDriver) {
  EXPECT_EQ(Install(), ExitDone);
  const auto devices = simwin::Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].instanceId, WideString(TEXT("ROOT\\NET\\0000")));
  EXPECT_TRUE(devices[0].classGuid == simwin::NetClassGuid);
  // "*MSLOOP", its terminator and the list's: 18 bytes.
  EXPECT_EQ(devices[0].hardwareIdBytes, simwin::MultiString({TEXT("*MSLOOP")}));
  EXPECT_EQ(devices[0].hardwareIdBytes.size(), 18u);
  EXPECT_TRUE(devices[0].driverInstalled);

  const auto& r = simwin::Recorded();
  ASSERT_EQ(r.driverUpdates.size(), 1u);
  EXPECT_EQ(r.driverUpdates[0].hardwareId, WideString(TEXT("*MSLOOP")));
  EXPECT_EQ(r.driverUpdates[0].infPath, LoopbackInf);
  EXPECT_EQ(r.driverUpdates[0].flags, static_cast<DWORD>(INSTALLFLAG_FORCE));
  // newdev.dll only from the system folder.
  ASSERT_EQ(r.moduleLoads.size(), 1u);
  EXPECT_EQ(r.moduleLoads[0].name, WideString(TEXT("newdev.dll")));
  EXPECT_EQ(r.moduleLoads[0].flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
  EXPECT_EQ(r.modulesFreed, 1);
}

// Where the secure search flag is unknown (Windows 7 without its update: kernel32 has no
// AddDllDirectory), newdev.dll is named by its full path in the system folder, without a
// try of the flag first; where the flag is known, a failure with it is final.
TEST_F(CommandInstallTest, NewdevByItsFullPathWhereTheSearchFlagIsUnknown) {
  simwin::SetSystemDirectory(TEXT("D:\\Win\\System32"));
  simwin::SetNewDev(simwin::NewDev::WithoutSecureSearch);
  EXPECT_EQ(Install(), ExitDone);
  const auto& loads = simwin::Recorded().moduleLoads;
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].name, WideString(TEXT("D:\\Win\\System32\\newdev.dll")));
  EXPECT_EQ(loads[0].flags, static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH));
  EXPECT_EQ(simwin::Recorded().modulesFreed, 1);

  simwin::SetNewDev(simwin::NewDev::Missing);
  EXPECT_EQ(Install(), ExitFailed);
  ASSERT_EQ(simwin::Recorded().moduleLoads.size(), 2u);  // no second try by another name
  EXPECT_EQ(simwin::Recorded().moduleLoads[1].flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
}

TEST_F(CommandInstallTest, EveryRunAddsOneMoreAdapterOnTheLocalMachine) {
  simwin::AddRemoteMachine(TEXT("HOST"), true);
  AddLoopback(TEXT("ROOT\\NET\\0000"));
  EXPECT_EQ(Install(TEXT("HOST")), ExitDone);
  EXPECT_EQ(InstanceIds(), (std::vector<WideString>{TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0001")}));
  EXPECT_TRUE(simwin::Devices(TEXT("HOST")).empty());
}

TEST_F(CommandInstallTest, DriverThatNeedsARestart) {
  simwin::SetDriverUpdate(true, true);
  EXPECT_EQ(Install(), ExitRebootNeeded);
  EXPECT_EQ(simwin::Devices().size(), 1u);
}

TEST_F(CommandInstallTest, WindowsDirectoryOddities) {
  // Relative and dotted: the INF path is made absolute before use.
  simwin::SetWindowsDirectory(TEXT("C:\\Windows\\System32\\.."));
  EXPECT_EQ(Install(), ExitDone);
  EXPECT_EQ(simwin::Recorded().driverUpdates.back().infPath, LoopbackInf);
  // Too long for the 255-unit path buffer, or none at all: nothing is created.
  for (const WideString& dir : {WideString(245, TEXT('W')), WideString(300, TEXT('W')), WideString()}) {
    simwin::SetWindowsDirectory(dir);
    EXPECT_EQ(Install(), ExitFailed);
  }
  EXPECT_EQ(simwin::Devices().size(), 1u);
  EXPECT_EQ(simwin::Recorded().setsCreated, 1);
}

// On a terminal server the session's own Windows directory holds no INF files: the INF is
// the machine's, in the Windows directory every session shares.
TEST_F(CommandInstallTest, InfFromTheSharedWindowsDirectoryWhenTheSessionHasItsOwn) {
  simwin::SetSessionWindowsDirectory(TEXT("C:\\Users\\admin\\WINDOWS"));
  EXPECT_EQ(Install(), ExitDone);
  ASSERT_EQ(simwin::Recorded().driverUpdates.size(), 1u);
  EXPECT_EQ(simwin::Recorded().driverUpdates[0].infPath, LoopbackInf);
}

TEST_F(CommandInstallTest, FailureAtEachStepAndWhatStays) {
  struct Case {
    const char* name;
    std::function<void()> inject;
    bool deviceStays;   // registered before the failure
    int moduleLoads;
  };
  auto fail = [](const char* function) {
    return [function] { simwin::FailCall(function, ERROR_NOT_ENOUGH_MEMORY); };
  };
  const Case cases[] = {
      {"Windows directory", fail("GetSystemWindowsDirectoryW"), false, 0},
      {"full path", fail("GetFullPathNameW"), false, 0},
      {"INF missing", [] {
         EmptyMachine();
         simwin::AddDeviceClass(TEXT("Net"), simwin::NetClassGuid);
       }, false, 0},
      {"INF class", fail("SetupDiGetINFClassW"), false, 0},
      {"device set", fail("SetupDiCreateDeviceInfoList"), false, 0},
      {"device element", fail("SetupDiCreateDeviceInfoW"), false, 0},
      {"hardware id", fail("SetupDiSetDeviceRegistryPropertyW"), false, 0},
      {"register", fail("SetupDiCallClassInstaller"), false, 0},
      {"full path again", [] { simwin::FailCall("GetFullPathNameW", ERROR_NOT_ENOUGH_MEMORY, 2); }, true, 0},
      {"INF gone", fail("GetFileAttributesW"), true, 0},
      {"newdev.dll missing", [] { simwin::SetNewDev(simwin::NewDev::Missing); }, true, 1},
      {"no update function", [] { simwin::SetNewDev(simwin::NewDev::WithoutUpdateFunction); }, true, 1},
      {"update fails", [] { simwin::SetDriverUpdate(false, false, ERROR_NOT_ENOUGH_MEMORY); }, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.inject();
    EXPECT_EQ(Install(), ExitFailed);
    const auto devices = simwin::Devices();
    ASSERT_EQ(devices.size(), c.deviceStays ? 1u : 0u);
    if (c.deviceStays) {
      EXPECT_FALSE(devices[0].driverInstalled);  // registered, without its driver
      EXPECT_EQ(devices[0].hardwareIds, std::vector<WideString>{TEXT("*MSLOOP")});
    }
    EXPECT_EQ(static_cast<int>(simwin::Recorded().moduleLoads.size()), c.moduleLoads);
    ExpectNothingHeld();
  }
}

TEST_F(CommandInstallTest, MissingInfCreatesNoDeviceSet) {
  EmptyMachine();
  EXPECT_EQ(Install(), ExitFailed);
  EXPECT_EQ(simwin::Recorded().setsCreated, 0);
}

}  // namespace
