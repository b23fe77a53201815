// Whole runs of the tool, as the front end or an administrator would start it: the command
// line in, the exit code and the machine's state out.
#include "loopctl64/commands.h"
#include "loopctl64/exit_codes.h"
#include "device_fixture.h"

namespace {

// Runs the tool inside the test process by calling RunToolCommandLine, so the exit code is a plain
// return value and simwin's records can be read straight afterwards.
class ToolRun : public DeviceMachine {
 protected:
  static int Tool(std::vector<const WCHAR*> args) {
    // Argument 0 is the program's own path, as in a real command line, so Tool({}) passes a count
    // of 1. The vector is taken by value, so the insert leaves the caller's table row unchanged.
    args.insert(args.begin(), TEXT("C:\\Program Files\\Suite\\loopctl64.exe"));
    return RunToolCommandLine(static_cast<int>(args.size()), args.data());
  }
};

// One session on one machine: each run sees the state the run before it left, so the order of the
// lines matters.
TEST_F(ToolRun, InstallGetRemoveSession) {
  EXPECT_EQ(Tool({TEXT("get")}), ExitDone);
  EXPECT_EQ(Tool({TEXT("install")}), ExitDone);
  EXPECT_EQ(Tool({TEXT("GET")}), ExitAdapterPresent);
  // A second install adds another adapter instead of finding the first, hence the count of 2; the
  // single remove that follows takes both away.
  EXPECT_EQ(Tool({TEXT("/install")}), ExitDone);
  EXPECT_EQ(simwin::CountDevicesWithHardwareId(TEXT("*MSLOOP")), 2);
  EXPECT_EQ(Tool({TEXT("-remove")}), ExitDone);
  EXPECT_EQ(simwin::CountDevicesWithHardwareId(TEXT("*MSLOOP")), 0);
  // The extra word after the command is ignored. The result is ExitDone and not ExitAdapterPresent
  // because the adapters were just removed.
  EXPECT_EQ(Tool({TEXT("get"), TEXT("extra")}), ExitDone);
  EXPECT_EQ(Tool({}), ExitUsage);
  EXPECT_EQ(Tool({TEXT("-m"), TEXT("get")}), ExitUsage);
  EXPECT_TRUE(simwin::Recorded().restarts.empty());
}

TEST_F(ToolRun, RestartEnablesTheShutdownPrivilegeAndAsksForAReboot) {
  simwin::SetDriverUpdate(true, true);
  EXPECT_EQ(Tool({TEXT("-r"), TEXT("install")}), ExitRebootNeeded);
  const auto& r = simwin::Recorded();
  EXPECT_EQ(r.tokensOpened, 1);
  // Exactly this access and no more: TOKEN_QUERY would be needed only if the previous state were
  // asked for, which the checks below rule out.
  EXPECT_EQ(r.tokenAccess, static_cast<DWORD>(TOKEN_ADJUST_PRIVILEGES));
  // ASSERT, because the next lines index element 0 and must not run on an empty list.
  ASSERT_EQ(r.privilegeLookups.size(), 1u);
  EXPECT_TRUE(r.privilegeLookups[0].local);
  EXPECT_EQ(r.privilegeLookups[0].name, WideString(TEXT("SeShutdownPrivilege")));
  ASSERT_EQ(r.privilegeAdjustments.size(), 1u);
  const auto& a = r.privilegeAdjustments[0];
  EXPECT_FALSE(a.disableAll);
  EXPECT_EQ(a.count, 1u);
  EXPECT_EQ(a.luid.LowPart, 19u);
  EXPECT_EQ(a.attributes, static_cast<DWORD>(SE_PRIVILEGE_ENABLED));
  EXPECT_EQ(a.bufferLength, 0u);
  EXPECT_FALSE(a.previousStateRequested);
  ASSERT_EQ(r.restarts.size(), 1u);
  EXPECT_EQ(r.restarts[0].flags, static_cast<UINT>(EWX_REBOOT));
  EXPECT_EQ(r.restarts[0].reason, 0x80010002u);
}

TEST_F(ToolRun, RestartOnlyWhenTheResultIsOne) {
  struct Case {
    std::vector<const WCHAR*> args;
    bool driverNeedsRestart;
    int expected;
    std::size_t restarts;
  };
  // Row 1 has -r but no need of a restart. In row 2 the -r follows the command and has no effect,
  // though the exit code still reports the reboot. Row 3 gives get, whose result never asks for
  // one. Row 4 repeats /r and still gets one restart.
  const Case cases[] = {
      {{TEXT("-r"), TEXT("install")}, false, ExitDone, 0},
      {{TEXT("install"), TEXT("-r")}, true, ExitRebootNeeded, 0},
      {{TEXT("-R"), TEXT("get")}, true, ExitAdapterPresent, 0},
      {{TEXT("/r"), TEXT("/r"), TEXT("install")}, true, ExitRebootNeeded, 1},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, not per loop turn, so each case calls it again to
    // start from a fresh machine.
    SetUp();
    // Gives the get row an adapter to find; without it the result would be ExitDone.
    AddLoopback(TEXT("ROOT\\NET\\0009"));
    simwin::SetDriverUpdate(true, c.driverNeedsRestart);
    EXPECT_EQ(Tool(c.args), c.expected);
    EXPECT_EQ(simwin::Recorded().restarts.size(), c.restarts);
    ExpectNothingHeld();
  }
  // A failed install is no reason to restart, even with -r.
  SetUp();
  simwin::FailCall("SetupDiGetINFClassW", ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Tool({TEXT("-r"), TEXT("install")}), ExitFailed);
  EXPECT_TRUE(simwin::Recorded().restarts.empty());
}

TEST_F(ToolRun, RemoteRemovalRestartsTheLocalMachine) {
  simwin::AddRemoteMachine(TEXT("HOST"), true);
  AddLoopback(TEXT("ROOT\\NET\\0000"), simwin::Removal::NeedsRestart, TEXT("HOST"));
  EXPECT_EQ(Tool({TEXT("-m:HOST"), TEXT("-r"), TEXT("remove")}), ExitRebootNeeded);
  ASSERT_EQ(simwin::Recorded().restarts.size(), 1u);
  ASSERT_EQ(simwin::Recorded().privilegeLookups.size(), 1u);
  // The device is on HOST, but the privilege is looked up locally, since -r restarts the machine
  // the tool runs on.
  EXPECT_TRUE(simwin::Recorded().privilegeLookups[0].local);
}

TEST_F(ToolRun, PrivilegeFailuresStillAskForTheRestart) {
  // Both calls come before the privilege is adjusted, so a failure of either leaves no adjustment
  // on record, yet the restart is still requested.
  for (const char* function : {"OpenProcessToken", "LookupPrivilegeValueW"}) {
    SCOPED_TRACE(function);
    SetUp();
    simwin::SetDriverUpdate(true, true);
    simwin::FailCall(function, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(Tool({TEXT("-r"), TEXT("install")}), ExitRebootNeeded);
    EXPECT_TRUE(simwin::Recorded().privilegeAdjustments.empty());
    EXPECT_EQ(simwin::Recorded().restarts.size(), 1u);
    ExpectNothingHeld();
  }
}

// What a command loads at run time, each from the system folder: get nothing (its start loads
// only the tool's imports), install newdev.dll, remove and the restart user32.dll.
TEST_F(ToolRun, EachCommandLoadsOnlyWhatItNeedsFromTheSystemFolder) {
  struct Case {
    std::vector<const WCHAR*> args;
    bool driverNeedsRestart;
    std::vector<WideString> loads;
  };
  const Case cases[] = {
      {{TEXT("get")}, false, {}},
      {{TEXT("-r"), TEXT("get")}, true, {}},
      {{TEXT("install")}, false, {TEXT("newdev.dll")}},
      {{TEXT("remove")}, false, {TEXT("user32.dll")}},
      {{TEXT("-r"), TEXT("install")}, true, {TEXT("newdev.dll"), TEXT("user32.dll")}},
  };
  for (const Case& c : cases) {
    SetUp();
    AddLoopback(TEXT("ROOT\\NET\\0009"));
    simwin::SetDriverUpdate(true, c.driverNeedsRestart);
    Tool(c.args);
    // The names are kept in load order and compared as a sequence, so the last row also requires
    // newdev.dll before user32.dll.
    std::vector<WideString> loads;
    for (const auto& load : simwin::Recorded().moduleLoads) {
      loads.push_back(load.name);
      // This flag limits the search to the system folder, so a DLL of the same name beside the
      // program is not picked up.
      EXPECT_EQ(load.flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    EXPECT_EQ(loads, c.loads);
    ExpectNothingHeld();
  }
}

TEST_F(ToolRun, RestartWithoutUser32AsksForNothing) {
  for (bool missingFunction : {false, true}) {
    SCOPED_TRACE(missingFunction ? "no ExitWindowsEx" : "user32 not loaded");
    SetUp();
    simwin::SetDriverUpdate(true, true);
    if (missingFunction) {
      simwin::HideExport("ExitWindowsEx");
    } else {
      simwin::FailCall("LoadLibraryExW", ERROR_MOD_NOT_FOUND, 2);  // newdev.dll loads first
    }
    // The exit code comes from the install, so it still reports the needed reboot when the restart
    // itself cannot be requested.
    EXPECT_EQ(Tool({TEXT("-r"), TEXT("install")}), ExitRebootNeeded);
    EXPECT_TRUE(simwin::Recorded().restarts.empty());
    ExpectNothingHeld();
  }
}

}  // namespace
