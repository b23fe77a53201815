// The machine-wide lock of an address run, as any front end takes it: one run at a time on
// the machine, whichever account started it, a wait as long as the front end chooses that a
// stop ends, and a lock that cannot be had at all told with the system's error.
#include "engine/run_lock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/mutex_control.h"
#include "simwin/processes_control.h"
#include "simwin/security_control.h"

namespace {

const std::u16string LockName = AddressRunLockName;
constexpr DWORD WaitAndRelease = SYNCHRONIZE | MUTEX_MODIFY_STATE;
// What a front end running as SYSTEM made it with: a wait and a release for SYSTEM and the
// Administrators group.
const std::u16string HolderRights = u"D:P(A;;0x00100001;;;SY)(A;;0x00100001;;;BA)";

class RunLockTest : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

struct Case {
  const char* name;
  std::function<void(HANDLE stop)> arrange;  // stop: the stop event, when the case has one
  DWORD waitMs;
  bool withStop;
  RunLockResult result;
  DWORD error;
  std::uint64_t clock;  // when taking it ended
};

TEST_F(RunLockTest, TakenBusyOrFailedAsTheMachineStands) {
  const Case cases[] = {
      {"free", [](HANDLE) {}, 0, false, RunLockResult::Taken, 0, 0},
      {"free, open in another front end", [](HANDLE) { simwin::OpenMutexElsewhere(LockName); }, 0, false,
       RunLockResult::Taken, 0, 0},
      {"held elsewhere, only looked at", [](HANDLE) { simwin::HoldMutexElsewhere(LockName); }, 0, false,
       RunLockResult::Busy, 0, 0},
      {"released within the wait", [](HANDLE) { simwin::HoldMutexElsewhereUntil(LockName, 3000); }, 5000, false,
       RunLockResult::Taken, 0, 3000},
      {"released after the wait", [](HANDLE) { simwin::HoldMutexElsewhereUntil(LockName, 5001); }, 5000, false,
       RunLockResult::Busy, 0, 5000},
      // The run before died with its process: the lock is the next run's.
      {"abandoned", [](HANDLE) { simwin::AbandonMutexElsewhereAt(LockName, 0); }, 0, false, RunLockResult::Taken, 0,
       0},
      {"abandoned during the wait", [](HANDLE) { simwin::AbandonMutexElsewhereAt(LockName, 700); }, 5000, false,
       RunLockResult::Taken, 0, 700},
      // A stop (Ctrl+C) ends the wait when it comes, and wins over a lock free at the same time.
      {"stop during the wait", [](HANDLE stop) {
         simwin::HoldMutexElsewhere(LockName);
         simwin::SetEventAt(stop, 2000);
       }, INFINITE, true, RunLockResult::Busy, 0, 2000},
      {"stopped before, lock free", [](HANDLE stop) { SetEvent(stop); }, 5000, true, RunLockResult::Busy, 0, 0},
      {"released before the stop", [](HANDLE stop) {
         simwin::HoldMutexElsewhereUntil(LockName, 1000);
         simwin::SetEventAt(stop, 2000);
       }, 5000, true, RunLockResult::Taken, 0, 1000},
      {"abandoned, with a stop to come", [](HANDLE stop) {
         simwin::AbandonMutexElsewhereAt(LockName, 100);
         simwin::SetEventAt(stop, 2000);
       }, 5000, true, RunLockResult::Taken, 0, 100},
      {"held past the wait, no stop", [](HANDLE) { simwin::HoldMutexElsewhere(LockName); }, 5000, true,
       RunLockResult::Busy, 0, 5000},
      // Made by a front end running as SYSTEM: all access is refused to an administrator, a
      // wait and a release are not.
      {"made by SYSTEM, free", [](HANDLE) { simwin::MakeMutexElsewhere(LockName, HolderRights); }, 0, false,
       RunLockResult::Taken, 0, 0},
      {"made by SYSTEM, held", [](HANDLE) {
         simwin::MakeMutexElsewhere(LockName, HolderRights);
         simwin::HoldMutexElsewhere(LockName);
       }, 0, false, RunLockResult::Busy, 0, 0},
      {"made closed to administrators", [](HANDLE) {
         simwin::MakeMutexElsewhere(LockName, u"D:(A;;GA;;;SY)");
         simwin::HoldMutexElsewhere(LockName);
       }, 0, false, RunLockResult::Failed, ERROR_ACCESS_DENIED, 0},
      {"made to be waited on, not released", [](HANDLE) {
         simwin::MakeMutexElsewhere(LockName, u"D:(A;;GA;;;SY)(A;;GX;;;BA)");
       }, 0, false, RunLockResult::Failed, ERROR_ACCESS_DENIED, 0},
      {"a user's front end, made by an administrator's", [](HANDLE) {
         simwin::MakeMutexElsewhere(LockName, HolderRights);
         simwin::RunAs(simwin::Account::StandardUser);
       }, 0, false, RunLockResult::Failed, ERROR_ACCESS_DENIED, 0},
      {"cannot be made", [](HANDLE) { simwin::FailCall("CreateMutexExW", ERROR_INVALID_HANDLE); }, 0, false,
       RunLockResult::Failed, ERROR_INVALID_HANDLE, 0},
      {"its descriptor cannot be made", [](HANDLE) {
         simwin::FailCall("ConvertStringSecurityDescriptorToSecurityDescriptorW", ERROR_NOT_ENOUGH_MEMORY);
       }, 0, false, RunLockResult::Failed, ERROR_NOT_ENOUGH_MEMORY, 0},
      {"the wait fails", [](HANDLE) { simwin::FailCall("WaitForSingleObject", ERROR_INVALID_HANDLE); }, 0, false,
       RunLockResult::Failed, ERROR_INVALID_HANDLE, 0},
      {"the wait with a stop fails", [](HANDLE) {
         simwin::FailCall("WaitForMultipleObjects", ERROR_NOT_ENOUGH_MEMORY);
       }, 0, true, RunLockResult::Failed, ERROR_NOT_ENOUGH_MEMORY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const HANDLE stop = c.withStop ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    c.arrange(stop);
    {
      const RunLock lock = TakeAddressRunLock(c.waitMs, stop);
      EXPECT_EQ(lock.result, c.result);
      EXPECT_EQ(lock.error, c.error);
      EXPECT_EQ(simwin::VirtualClock(), c.clock);
      const bool taken = c.result == RunLockResult::Taken;
      EXPECT_EQ(lock.mutex.Valid(), taken);
      EXPECT_EQ(simwin::MutexOwnedHere(LockName), taken);
    }
    // Given back and closed with its owner, on every road.
    EXPECT_FALSE(simwin::MutexOwnedHere(LockName));
    if (stop != nullptr) CloseHandle(stop);
    ExpectNothingHeld();
  }
}

// The lock a front end makes is open to a front end of the other account (SYSTEM or an
// administrator) for a wait and a release, and to nobody else; it is made without an owner
// and taken by the wait, with a holder's rights alone, then released before its handle goes.
TEST_F(RunLockTest, MadeForSystemAndAdministratorsAlone) {
  for (const simwin::Account maker : {simwin::Account::Administrator, simwin::Account::System}) {
    SetUp();
    simwin::RunAs(maker);
    {
      const RunLock lock = TakeAddressRunLock(0);
      ASSERT_EQ(lock.result, RunLockResult::Taken);
      EXPECT_EQ(simwin::MutexRightsOf(LockName, simwin::Account::Administrator), WaitAndRelease);
      EXPECT_EQ(simwin::MutexRightsOf(LockName, simwin::Account::System), WaitAndRelease);
      EXPECT_EQ(simwin::MutexRightsOf(LockName, simwin::Account::StandardUser), 0u);
    }
    EXPECT_EQ(simwin::KernelCalls(),
              (std::vector<std::string>{"CreateMutexExW mutex #1 0x100001", "WaitForSingleObject mutex #1 0",
                                        "ReleaseMutex mutex #1", "CloseHandle mutex #1"}));
    ExpectNothingHeld();
  }
  // With a stop event, the stop comes first in the wait, the lock second.
  SetUp();
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(TakeAddressRunLock(100, stop).result, RunLockResult::Taken);
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateEventW event #1", "CreateMutexExW mutex #1 0x100001",
                                      "WaitForMultipleObjects event #1, mutex #1 100 mutex #1",
                                      "ReleaseMutex mutex #1", "CloseHandle mutex #1"}));
  CloseHandle(stop);
}

}  // namespace
