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
      {"cannot be made", [] { simwin::FailCall("CreateMutexW", ERROR_NOT_ENOUGH_MEMORY); }, false, 0},
      // Made by an account whose rights keep all access from us: opened to wait and release.
      {"closed to all access, opened", [] {
         simwin::OpenMutexElsewhere(LockName);
         simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED);
       }, true, 0},
      {"closed to all access and to opening", [] {
         simwin::HoldMutexElsewhere(LockName);
         simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED);
         simwin::FailCall("OpenMutexW", ERROR_ACCESS_DENIED);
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

// The lock is made without an owner, taken by a bounded wait and given back before its handle
// is closed, around the whole change.
TEST_F(DeviceLock, TakenByABoundedWaitAndReleasedBeforeItIsClosed) {
  for (const Command& command : Changes) {
    SCOPED_TRACE(command.name);
    SetUp();
    EXPECT_EQ(command.run(nullptr, 0, nullptr), ExitDone);
    EXPECT_EQ(simwin::KernelCalls(),
              (std::vector<std::string>{"CreateMutexW mutex #1", "WaitForSingleObject mutex #1 600000",
                                        "ReleaseMutex mutex #1", "CloseHandle mutex #1"}));
    EXPECT_FALSE(simwin::MutexExists(LockName));
    ExpectNothingHeld();
  }
  // Where it cannot be had with all access, it is opened for waiting alone.
  SetUp();
  simwin::OpenMutexElsewhere(LockName);
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(CommandInstall(nullptr, 0, nullptr), ExitDone);
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateMutexW failed 5", "OpenMutexW mutex #1 0x100000",
                                      "WaitForSingleObject mutex #1 600000", "ReleaseMutex mutex #1",
                                      "CloseHandle mutex #1"}));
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
