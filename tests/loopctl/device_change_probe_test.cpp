// Whether a device change is at work, as a front end asks before it offers one: the lock is
// looked at without a wait and, when free, left as it was found.
#include "loopctl/device_change_probe.h"

#include <gtest/gtest.h>

#include <functional>

#include "loopctl64/device_lock.h"
#include "simwin/mutex_control.h"
#include "simwin/processes_control.h"
#include "held_resources.h"

namespace {

const std::u16string LockName = DeviceChangeLockName;
const std::u16string HolderRights = u"D:P(A;;0x00100001;;;SY)(A;;0x00100001;;;BA)";

TEST(DeviceChangeAtWork, HeldMeansAtWorkAndAFreeLockIsLeftFree) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool atWork;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"absent", [] {}, false, {"OpenMutexW failed 2"}},
      {"held", [] { simwin::HoldMutexElsewhere(LockName); }, true,
       {"OpenMutexW mutex #1 0x100001", "WaitForSingleObject mutex #1 0 timeout", "CloseHandle mutex #1"}},
      // Released later than now: still at work now.
      {"held a while more", [] { simwin::HoldMutexElsewhereUntil(LockName, 5000); }, true,
       {"OpenMutexW mutex #1 0x100001", "WaitForSingleObject mutex #1 0 timeout", "CloseHandle mutex #1"}},
      {"free", [] { simwin::OpenMutexElsewhere(LockName); }, false,
       {"OpenMutexW mutex #1 0x100001", "WaitForSingleObject mutex #1 0", "ReleaseMutex mutex #1",
        "CloseHandle mutex #1"}},
      {"abandoned", [] { simwin::AbandonMutexElsewhereAt(LockName, 0); }, false,
       {"OpenMutexW mutex #1 0x100001", "WaitForSingleObject mutex #1 0 abandoned", "ReleaseMutex mutex #1",
        "CloseHandle mutex #1"}},
      // There, but closed to us: it exists only while a change holds it or waits for it.
      {"closed to us", [] {
         simwin::HoldMutexElsewhere(LockName);
         simwin::FailCall("OpenMutexW", ERROR_ACCESS_DENIED);
       }, true, {"OpenMutexW failed 5"}},
      {"made by an account whose descriptor excludes ours", [] {
         simwin::MakeMutexElsewhere(LockName, u"D:(A;;GA;;;SY)");
         simwin::HoldMutexElsewhere(LockName);
       }, true, {"OpenMutexW mutex #1 0x100001 denied"}},
      // Made by a change running as SYSTEM, open to administrators for a wait and a release:
      // found free, taken and given back.
      {"made by SYSTEM, free", [] { simwin::MakeMutexElsewhere(LockName, HolderRights); }, false,
       {"OpenMutexW mutex #1 0x100001", "WaitForSingleObject mutex #1 0", "ReleaseMutex mutex #1",
        "CloseHandle mutex #1"}},
      {"wait fails", [] {
         simwin::HoldMutexElsewhere(LockName);
         simwin::FailCall("WaitForSingleObject", ERROR_INVALID_HANDLE);
       }, false, {"OpenMutexW mutex #1 0x100001", "WaitForSingleObject failed 6", "CloseHandle mutex #1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simwin::ResetMachine();
    c.arrange();
    EXPECT_EQ(DeviceChangeAtWork(), c.atWork);
    EXPECT_EQ(simwin::KernelCalls(), c.calls);
    EXPECT_EQ(simwin::VirtualClock(), 0u);  // never a wait
    ExpectNothingHeld();
  }
}

// A lock it found free is free again for the change that comes next.
TEST(DeviceChangeAtWork, AFreeLockItLookedAtIsTakenNext) {
  simwin::ResetMachine();
  simwin::AbandonMutexElsewhereAt(LockName, 0);
  EXPECT_FALSE(DeviceChangeAtWork());
  const HANDLE lock = CreateMutexW(nullptr, FALSE, LockName.c_str());
  EXPECT_EQ(WaitForSingleObject(lock, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(lock));
  EXPECT_TRUE(CloseHandle(lock));
  ExpectNothingHeld();
}

}  // namespace
