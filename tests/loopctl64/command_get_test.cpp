// get: whether a present Net-class device carries the exact id "*MSLOOP".
#include "loopctl64/commands.h"
#include "loopctl64/exit_codes.h"
#include "device_fixture.h"

namespace {

using CommandGetTest = DeviceMachine;

// A null machine means the local one. The handler gets no arguments, so the array pointer may be
// null beside a count of 0.
int Get(const WCHAR* machine = nullptr) { return CommandGet(machine, 0, nullptr); }

TEST_F(CommandGetTest, NoneOneAndTwoAdapters) {
  // A Net device with another id comes first, so the class alone must not count as an adapter.
  AddNet(TEXT("PCI\\VEN_8086\\1"), {TEXT("PCI\\VEN_8086")});
  EXPECT_EQ(Get(), ExitDone);
  AddLoopback(TEXT("ROOT\\NET\\0000"));
  EXPECT_EQ(Get(), ExitAdapterPresent);
  // A second adapter leaves the result as it was: the code tells presence, not number.
  AddLoopback(TEXT("ROOT\\NET\\0001"));
  EXPECT_EQ(Get(), ExitAdapterPresent);
}

TEST_F(CommandGetTest, OnlyTheExactIdOnAPresentNetDeviceCounts) {
  struct Case {
    const char* name;
    GUID classGuid;
    std::vector<WideString> hardwareIds;
    std::vector<WideString> compatibleIds;
    bool present;
    int expected;
  };
  // The first four rows each break one condition: letter case, whole id, class, presence. The last
  // two show that the id may stand later in the hardware list or among the compatible ids.
  const Case cases[] = {
      {"lower case", simwin::NetClassGuid, {TEXT("*msloop")}, {}, true, ExitDone},
      {"longer id", simwin::NetClassGuid, {TEXT("ROOT\\*MSLOOP")}, {}, true, ExitDone},
      {"other class", OtherClassGuid, {TEXT("*MSLOOP")}, {}, true, ExitDone},
      {"not present", simwin::NetClassGuid, {TEXT("*MSLOOP")}, {}, false, ExitDone},
      {"second hardware id", simwin::NetClassGuid, {TEXT("X"), TEXT("*MSLOOP")}, {}, true, ExitAdapterPresent},
      {"compatible id", simwin::NetClassGuid, {TEXT("X")}, {TEXT("*MSLOOP")}, true, ExitAdapterPresent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh machine. Otherwise the adapter from the second hardware id row would
    // still be found in the compatible id row, which could then pass without its own match.
    SetUp();
    simwin::DeviceSetup d = Device(TEXT("ROOT\\NET\\0000"), c.classGuid, c.hardwareIds);
    if (!c.compatibleIds.empty()) WithCompatibleIds(d, c.compatibleIds);
    d.present = c.present;
    simwin::AddDevice(d);
    EXPECT_EQ(Get(), c.expected);
    ExpectNothingHeld();
  }
}

TEST_F(CommandGetTest, MachineWithoutNetClassHasNoAdapter) {
  EmptyMachine();
  AddLoopback(TEXT("ROOT\\NET\\0000"));
  // A missing class is an answer, not an error, even with a matching device added.
  EXPECT_EQ(Get(), ExitDone);
}

TEST_F(CommandGetTest, TargetMachine) {
  simwin::AddRemoteMachine(TEXT("HOST"), true);
  simwin::AddDeviceClass(TEXT("Net"), simwin::NetClassGuid, TEXT("HOST"));
  AddLoopback(TEXT("ROOT\\NET\\0000"), simwin::Removal::Succeeds, TEXT("HOST"));
  EXPECT_EQ(Get(TEXT("HOST")), ExitAdapterPresent);
  // The adapter exists on HOST alone, so the local query must not see it.
  EXPECT_EQ(Get(), ExitDone);
  simwin::AddRemoteMachine(TEXT("DOWN"), false);
  EXPECT_EQ(Get(TEXT("DOWN")), ExitFailed);
  // An unreachable machine and an unknown one both give ExitFailed, never ExitDone, which would
  // read as no adapter.
  EXPECT_EQ(Get(TEXT("NOWHERE")), ExitFailed);
}

TEST_F(CommandGetTest, WalkFailureGivesFailed) {
  // With an adapter in place, a failed walk must still not be reported as a result.
  AddLoopback(TEXT("ROOT\\NET\\0000"));
  simwin::FailCall("SetupDiGetClassDevsExW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Get(), ExitFailed);
}

}  // namespace
