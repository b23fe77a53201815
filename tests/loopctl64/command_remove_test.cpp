// remove: every present device with an id ending in MSLOOP, of every class.
#include "loopctl64/command_remove.h"

#include "loopctl64/commands.h"
#include "loopctl64/device_walk.h"
#include "loopctl64/exit_codes.h"
#include "device_fixture.h"

namespace {

using simwin::Removal;
using Ids = std::vector<WideString>;

using CommandRemoveTest = DeviceMachine;

// The command gets no arguments, since it chooses its devices itself; a null machine means the
// local one.
int Remove(const WCHAR* machine = nullptr) { return CommandRemove(machine, 0, nullptr); }

// Failure outranks a pending restart: NeedsRestart followed by Fails gives ExitFailed, while
// Succeeds followed by NeedsRestart gives ExitRebootNeeded. A device that needs a restart or
// reboot stays registered, so it appears in left just as a refused one does.
TEST_F(CommandRemoveTest, OutcomesOfOneAndTwoDevices) {
  struct Case {
    const char* name;
    std::vector<Removal> removals;  // one loopback adapter each
    int expected;
    Ids left;                        // still registered afterwards
  };
  const Case cases[] = {
      {"none", {}, ExitDone, {}},
      {"one", {Removal::Succeeds}, ExitDone, {}},
      {"one needs a restart", {Removal::NeedsRestart}, ExitRebootNeeded, {TEXT("ROOT\\NET\\0000")}},
      {"one needs a reboot", {Removal::NeedsReboot}, ExitRebootNeeded, {TEXT("ROOT\\NET\\0000")}},
      {"two", {Removal::Succeeds, Removal::Succeeds}, ExitDone, {}},
      {"two, one needs a restart", {Removal::Succeeds, Removal::NeedsRestart}, ExitRebootNeeded,
       {TEXT("ROOT\\NET\\0001")}},
      // A refused removal is reported; the other device is still removed.
      {"two, first fails", {Removal::Fails, Removal::Succeeds}, ExitFailed, {TEXT("ROOT\\NET\\0000")}},
      {"two, one fails, one needs a restart", {Removal::NeedsRestart, Removal::Fails}, ExitFailed,
       {TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0001")}},
      {"two, both fail", {Removal::Fails, Removal::Fails}, ExitFailed,
       {TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0001")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // googletest runs SetUp once per test, not once per row. Without this call the devices and
    // recorded requests of earlier rows would add up and spoil the counts below.
    SetUp();
    const WCHAR* ids[] = {TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0001")};
    // The ids array has two entries, so a row may list at most two removals.
    for (std::size_t i = 0; i < c.removals.size(); ++i) AddLoopback(ids[i], c.removals[i]);
    EXPECT_EQ(Remove(), c.expected);
    EXPECT_EQ(InstanceIds(), c.left);
    // Each device was asked to go, from every hardware profile.
    const auto& requests = simwin::Recorded().removals;
    // Refused removals are recorded as well: the row where both fail still expects two requests.
    ASSERT_EQ(requests.size(), c.removals.size());
    for (const auto& request : requests) {
      EXPECT_EQ(request.installFunction, static_cast<DWORD>(DIF_REMOVE));
      EXPECT_EQ(request.scope, static_cast<DWORD>(DI_REMOVEDEVICE_GLOBAL));
      EXPECT_EQ(request.hwProfile, 0u);
    }
    // Checked per row, so that a leak is reported under the row that caused it; TearDown runs only
    // after the last one.
    ExpectNothingHeld();
  }
}

// The keyboard is matched by its compatible id vendor_msLoop, as its hardware id has another
// ending, and ROOT\NET\0002 by x*msloop. ROOT\NET\0001 stays because an X follows the ending,
// ROOT\NET\0003 because it is absent. InstanceIds lists absent devices too, so both show up in the
// result.
TEST_F(CommandRemoveTest, EveryClassAndAnyCaseOfTheEnding) {
  simwin::DeviceSetup other = Device(TEXT("ROOT\\KBD\\0000"), OtherClassGuid, {TEXT("ROOT\\kbd")});
  WithCompatibleIds(other, {TEXT("vendor_msLoop")});
  simwin::AddDevice(other);
  AddNet(TEXT("ROOT\\NET\\0001"), {TEXT("*MSLOOPX")});
  AddNet(TEXT("ROOT\\NET\\0002"), {TEXT("x*msloop")});
  simwin::DeviceSetup absent = Device(TEXT("ROOT\\NET\\0003"), simwin::NetClassGuid, {TEXT("*MSLOOP")});
  absent.present = false;
  simwin::AddDevice(absent);
  EXPECT_EQ(Remove(), ExitDone);
  EXPECT_EQ(InstanceIds(), (Ids{TEXT("ROOT\\NET\\0001"), TEXT("ROOT\\NET\\0003")}));
}

TEST_F(CommandRemoveTest, DevicesThatCannotBeReadAreSkippedWithoutFailure) {
  simwin::DeviceSetup unreadable = Device(TEXT("ROOT\\NET\\0000"), simwin::NetClassGuid, {TEXT("*MSLOOP")});
  unreadable.instanceIdUnreadable = true;
  simwin::AddDevice(unreadable);
  AddLoopback(TEXT("ROOT\\NET\\0001"));
  // Its details are read by the fourth call, after the failing third, so this is the one device
  // that goes.
  AddLoopback(TEXT("ROOT\\NET\\0002"));
  // The walk reads the set's details once, then the visitor once per device: the read for
  // ROOT\NET\0001 fails.
  simwin::FailCall("SetupDiGetDeviceInfoListDetailW", ERROR_NOT_ENOUGH_MEMORY, 3);
  EXPECT_EQ(Remove(), ExitDone);
  EXPECT_EQ(InstanceIds(), (Ids{TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0001")}));
}

TEST_F(CommandRemoveTest, RemovalParametersRefusedCountsAsFailure) {
  // Wine's SetupDiSetClassInstallParamsW always fails this way.
  AddLoopback(TEXT("ROOT\\NET\\0000"));
  simwin::FailCall("SetupDiSetClassInstallParamsW", ERROR_INVALID_DATA);
  EXPECT_EQ(Remove(), ExitFailed);
  EXPECT_EQ(InstanceIds(), Ids{TEXT("ROOT\\NET\\0000")});
  // The request stops at its parameters: the device is not merely still registered, its removal
  // was never carried out.
  EXPECT_TRUE(simwin::Recorded().removedDevices.empty());
}

// The need for a reboot is learned from the install parameters after the removal. When they cannot
// be read, the NeedsReboot device counts as plainly removed and the result is ExitDone.
TEST_F(CommandRemoveTest, UnreadableInstallParametersCountAsRemovedWithoutRestart) {
  AddLoopback(TEXT("ROOT\\NET\\0000"), Removal::NeedsReboot);
  simwin::FailCall("SetupDiGetDeviceInstallParamsW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Remove(), ExitDone);
  // InstanceIds would not show the removal, because a device waiting for a reboot stays
  // registered.
  EXPECT_EQ(simwin::Recorded().removedDevices, Ids{TEXT("ROOT\\NET\\0000")});
}

TEST_F(CommandRemoveTest, OutcomeTextsThatCannotBeReadRemoveNothing) {
  struct Case {
    const char* name;
    void (*arrange)();
  };
  const Case cases[] = {
      // "Removed on reboot" is not in its string table.
      {"a text missing", [] { LoadStrings(MISSING_STRING_RES); }},
      // The texts are read through user32, which the tool loads for them.
      {"user32 not loaded", [] { simwin::FailCall("LoadLibraryExW", ERROR_MOD_NOT_FOUND); }},
      {"no LoadStringW", [] { simwin::HideExport("LoadStringW"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AddLoopback(TEXT("ROOT\\NET\\0000"));
    // Must follow SetUp, which resets the machine and loads the tool's normal string table,
    // undoing anything arranged earlier.
    c.arrange();
    EXPECT_EQ(Remove(), ExitFailed);
    EXPECT_EQ(InstanceIds(), Ids{TEXT("ROOT\\NET\\0000")});
    // The texts are needed before the first device set is opened, so a failure here cannot leave a
    // change half reported.
    EXPECT_EQ(simwin::Recorded().setsCreated, 0);
    ExpectNothingHeld();
  }
}

TEST_F(CommandRemoveTest, TheToolsStringTable) {
  const WCHAR* const texts[] = {
      TEXT("Enabled"),   TEXT("Enabled on reboot"),  TEXT("Enable failed"),
      TEXT("Disabled"),  TEXT("Disabled on reboot"), TEXT("Disable failed"),
      TEXT("Restarted"), TEXT("Requires reboot"),    TEXT("Restart failed"),
      TEXT("Removed"),   TEXT("Removed on reboot"),  TEXT("Remove failed"),
  };
  // Ids run in threes, one group per action: done, done on reboot, failed. For example, 3010 is
  // texts[10], "Removed on reboot".
  for (UINT id = 3000; id <= 3011; ++id) {
    WCHAR buffer[OutcomeTextChars];
    EXPECT_GT(LoadStringW(GetModuleHandleW(nullptr), id, buffer, OutcomeTextChars), 0);
    // LoadStringW cuts a text that does not fit, so comparing whole texts also shows that
    // OutcomeTextChars is large enough.
    EXPECT_EQ(WideString(buffer), WideString(texts[id - 3000]));
  }
}

TEST_F(CommandRemoveTest, TargetMachine) {
  simwin::AddRemoteMachine(TEXT("HOST"), true);
  simwin::AddRemoteMachine(TEXT("DOWN"), false);
  AddLoopback(TEXT("ROOT\\NET\\0000"), Removal::Succeeds, TEXT("HOST"));
  // Same instance id as on HOST, so a removal that went to the wrong machine would show.
  AddLoopback(TEXT("ROOT\\NET\\0000"));
  EXPECT_EQ(Remove(TEXT("\\\\HOST")), ExitDone);
  EXPECT_TRUE(InstanceIds(TEXT("HOST")).empty());
  EXPECT_EQ(InstanceIds(), Ids{TEXT("ROOT\\NET\\0000")});
  EXPECT_EQ(Remove(TEXT("DOWN")), ExitFailed);
  EXPECT_EQ(InstanceIds(), Ids{TEXT("ROOT\\NET\\0000")});
}

TEST_F(CommandRemoveTest, VisitorCountsIntoTheTally) {
  AddLoopback(TEXT("ROOT\\NET\\0000"), Removal::NeedsRestart);
  AddLoopback(TEXT("ROOT\\NET\\0001"), Removal::Fails);
  RemovalTally tally{};
  const WCHAR* args[] = {TEXT("*MSLOOP")};
  // The visitor returns 0 even for the refused device, or the walk would end early; failures reach
  // the caller through the tally alone. The device that needs a restart counts as removed and also
  // sets restartNeeded.
  EXPECT_EQ(ForEachMatchingDevice(nullptr, DIGCF_PRESENT, 1, args, RemoveOneDevice, &tally), 0);
  EXPECT_EQ(tally.removedCount, 1);
  EXPECT_TRUE(tally.restartNeeded);
  EXPECT_EQ(tally.failedCount, 1);
}

}  // namespace
