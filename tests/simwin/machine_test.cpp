// The machine as a whole: one way to make any area's call fail, undone by the one reset.
#include <gtest/gtest.h>

#include <string>

#include "simwin/control.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/simwin.h"

namespace {

class Machine : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }

  // The last error of an unnamed CreateMutexW that failed, 0 when it succeeded (its handle
  // closed again).
  static DWORD CreateMutexError() {
    SetLastError(0);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    if (mutex == nullptr) return GetLastError();
    CloseHandle(mutex);
    return 0;
  }
};

TEST_F(Machine, TheCallOfTheGivenOccurrenceFailsWithTheGivenErrorAndOnlyThatOne) {
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, 2);
  EXPECT_EQ(CreateMutexError(), 0u);
  EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateMutexError(), 0u);
}

TEST_F(Machine, EveryCallFailsUntilTheMachineIsReset) {
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, simwin::EveryCall);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << i;
  simwin::ResetMachine();
  EXPECT_EQ(CreateMutexError(), 0u);
}

TEST_F(Machine, InjectionsForOneFunctionEachCountFromTheirOwnRequest) {
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, 2);
  EXPECT_EQ(CreateMutexError(), 0u);
  simwin::FailCall("CreateMutexW", ERROR_INVALID_PARAMETER, 2);
  EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateMutexError(), 0u);
}

// The IP Helper reports its error as its result, for the size query too.
TEST_F(Machine, AnIpHelperQueryGivesTheInjectedErrorAsItsResult) {
  simwin::Adapters().push_back(simwin::SimAdapter{u"Ethernet", u"LAN", 4, {}, false, {}});
  simwin::FailCall("GetAdaptersInfo", ERROR_NOT_SUPPORTED, simwin::EveryCall);
  ULONG size = 0;
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<ULONG>(ERROR_NOT_SUPPORTED));
  IP_ADAPTER_INFO records[2];
  size = sizeof records;
  EXPECT_EQ(GetAdaptersInfo(records, &size), static_cast<ULONG>(ERROR_NOT_SUPPORTED));
}

// GetAdaptersInfo converts each description with WideCharToMultiByte; that conversion is not
// the program's call, so an injection waits for the program's own.
TEST_F(Machine, SimwinsOwnUseOfAFunctionNeitherFailsNorCounts) {
  simwin::Adapters().push_back(simwin::SimAdapter{u"Ethernet", u"LAN", 4, {}, false, {}});
  simwin::FailCall("WideCharToMultiByte", ERROR_INSUFFICIENT_BUFFER);
  IP_ADAPTER_INFO records[2];
  ULONG size = sizeof records;
  ASSERT_EQ(GetAdaptersInfo(records, &size), static_cast<ULONG>(NO_ERROR));
  EXPECT_EQ(std::string(records[0].Description), "Ethernet");
  char bytes[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"A", -1, bytes, sizeof bytes, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
