// The lock of a device change: install and remove take turns with every other change of the
// machine, whatever its holder does with it; get never touches it.
#include <functional>

#include "loopctl64/commands.h"
#include "loopctl64/device_lock.h"
#include "loopctl64/exit_codes.h"
#include "simwin/mutex_control.h"
#include "device_fixture.h"

namespace {

const std::u16string LockName = DeviceChangeLockName;
// What a holder's descriptor grants: a wait and a release to SYSTEM and the Administrators
// group, nothing to anyone else.
const std::u16string HolderRights = u"D:P(A;;0x00100001;;;SY)(A;;0x00100001;;;BA)";

class DeviceLock : public DeviceMachine {
 protected:
  // One loopback adapter, which install adds to and remove takes away.
  void SetUp() override {
    DeviceMachine::SetUp();
    AddLoopback(TEXT("ROOT\\NET\\0000"));
  }
};

struct Command {
  const char* name;
  int (*run)(const WCHAR*, int, const WCHAR* const*);
  std::size_t devicesAfter;  // the one adapter there, when the command goes through
};
const Command Changes[] = {{"install", CommandInstall, 2}, {"remove", CommandRemove, 0}};

constexpr std::uint64_t Wait = DeviceChangeLockWaitMs;

TEST_F(DeviceLock, EachChangeTakesTurnsOrFailsWithoutTouchingADevice) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool proceeds;
    std::uint64_t clock;  // when the command ends
  };
  const Case cases[] = {
      {"free, nobody has it", [] {}, true, 0},
      {"free, open elsewhere", [] { simwin::OpenMutexElsewhere(LockName); }, true, 0},
      {"released partway through the wait", [] { simwin::HoldMutexElsewhereUntil(LockName, 90000); }, true, 90000},
      {"released just after the wait", [] { simwin::HoldMutexElsewhereUntil(LockName, Wait + 1); }, false, Wait},
      {"held for good", [] { simwin::HoldMutexElsewhere(LockName); }, false, Wait},
      {"its holder died before", [] { simwin::AbandonMutexElsewhereAt(LockName, 0); }, true, 0},
      {"its holder dies partway", [] { simwin::AbandonMutexElsewhereAt(LockName, 30000); }, true, 30000},
      {"cannot be made", [] { simwin::FailCall("CreateMutexExW", ERROR_NOT_ENOUGH_MEMORY); }, false, 0},
      {"its descriptor cannot be made", [] {
         simwin::FailCall("ConvertStringSecurityDescriptorToSecurityDescriptorW", ERROR_NOT_ENOUGH_MEMORY);
       }, false, 0},
      // Made by a change running as SYSTEM, whose descriptor gives administrators a wait and a
      // release and no more: opened with those two rights, taken and given back.
      {"made by SYSTEM, free", [] { simwin::MakeMutexElsewhere(LockName, HolderRights); }, true, 0},
      {"made by SYSTEM, released partway", [] {
         simwin::MakeMutexElsewhere(LockName, HolderRights);
         simwin::HoldMutexElsewhereUntil(LockName, 90000);
       }, true, 90000},
      // One that could be taken but never given back is not taken at all.
      {"made to be waited on but not released", [] {
         simwin::MakeMutexElsewhere(LockName, u"D:(A;;GA;;;SY)(A;;0x100000;;;BA)");
       }, false, 0},
      {"closed to us", [] {
         simwin::MakeMutexElsewhere(LockName, u"D:(A;;GA;;;SY)");
         simwin::HoldMutexElsewhere(LockName);
       }, false, 0},
      {"wait fails", [] { simwin::FailCall("WaitForSingleObject", ERROR_INVALID_HANDLE); }, false, 0},
  };
  for (const Command& command : Changes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.name) + ": " + c.name);
      SetUp();
      c.arrange();
      const int result = command.run(nullptr, 0, nullptr);
      EXPECT_EQ(simwin::VirtualClock(), c.clock);
      if (c.proceeds) {
        EXPECT_EQ(result, ExitDone);
        EXPECT_EQ(simwin::Devices().size(), command.devicesAfter);
      } else {
        EXPECT_EQ(result, ExitFailed);
        EXPECT_EQ(InstanceIds(), std::vector<WideString>{TEXT("ROOT\\NET\\0000")});
        EXPECT_EQ(simwin::Recorded().setsCreated, 0);
        EXPECT_TRUE(simwin::Recorded().moduleLoads.empty());
      }
      // Released and closed on every road: not owned, no handle left.
      EXPECT_FALSE(simwin::MutexOwnedHere(LockName));
      ExpectNothingHeld();
    }
  }
}

// The lock is made without an owner and with a holder's rights alone, taken by a bounded wait
// and given back before its handle is closed, around the whole change.
TEST_F(DeviceLock, TakenByABoundedWaitAndReleasedBeforeItIsClosed) {
  for (const Command& command : Changes) {
    SCOPED_TRACE(command.name);
    SetUp();
    EXPECT_EQ(command.run(nullptr, 0, nullptr), ExitDone);
    EXPECT_EQ(simwin::KernelCalls(),
              (std::vector<std::string>{"CreateMutexExW mutex #1 0x100001", "WaitForSingleObject mutex #1 600000",
                                        "ReleaseMutex mutex #1", "CloseHandle mutex #1"}));
    EXPECT_FALSE(simwin::MutexExists(LockName));
    ExpectNothingHeld();
  }
  // Made by another account's change, it is opened with the same two rights.
  SetUp();
  simwin::MakeMutexElsewhere(LockName, HolderRights);
  EXPECT_EQ(CommandInstall(nullptr, 0, nullptr), ExitDone);
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateMutexExW mutex #1 0x100001 exists", "WaitForSingleObject mutex #1 600000",
                                      "ReleaseMutex mutex #1", "CloseHandle mutex #1"}));
}

// A change that fails once it holds the lock still gives it back.
TEST_F(DeviceLock, ReleasedWhenTheChangeFails) {
  simwin::FailCall("SetupDiCallClassInstaller", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(CommandInstall(nullptr, 0, nullptr), ExitFailed);
  EXPECT_EQ(simwin::KernelCalls().back(), "CloseHandle mutex #1");
  ExpectNothingHeld();
  SetUp();
  simwin::FailCall("SetupDiGetClassDevsExW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(CommandRemove(nullptr, 0, nullptr), ExitFailed);
  EXPECT_EQ(simwin::KernelCalls().back(), "CloseHandle mutex #1");
}

TEST_F(DeviceLock, GetNeverTouchesIt) {
  simwin::HoldMutexElsewhere(LockName);
  EXPECT_EQ(CommandGet(nullptr, 0, nullptr), ExitAdapterPresent);
  EXPECT_TRUE(simwin::KernelCalls().empty());
  EXPECT_EQ(simwin::VirtualClock(), 0u);
}

}  // namespace
