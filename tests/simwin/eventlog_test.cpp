// The event log as a program reports a run to the Application log under its own source:
// the records the test reads back, and the limits of ReportEventW's page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/eventlog_control.h"
#include "simwin/simwin.h"

namespace {

// Sends events through the Win32 event log calls, then compares what simwin recorded, and the last
// error of refused calls, with fixed expectations. A test registers a source, passes its handle to
// ReportEventW, reads simwin::ReportedEvents() and deregisters the handle. The simulated machine
// is state that the calls share, so SetUp resets it before a test and TearDown checks that nothing
// is still held. A test that makes a bad call on purpose must reset the machine before it ends, or
// TearDown would find that call in the report.
class EventLog : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

constexpr char16_t Source[] = u"Network Setup Suite";

TEST_F(EventLog, AnEventIsRecordedWithItsStringsAndUser) {
  const HANDLE log = RegisterEventSourceW(nullptr, Source);
  ASSERT_NE(log, nullptr);
  BYTE system[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof system;
  ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size));
  LPCWSTR strings[] = {u"NT AUTHORITY\\SYSTEM", u"ipctl 1.4.0", u"Ethernet"};
  EXPECT_TRUE(ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 1001, system, 3, 0, strings, nullptr));
  // The data size 2 counts just the letters of "ab", not its terminator. The cast is needed
  // because the raw data parameter is a pointer to non-const.
  EXPECT_TRUE(ReportEventW(log, EVENTLOG_INFORMATION_TYPE, 2, 1000, nullptr, 0, 2, nullptr, const_cast<char*>("ab")));
  EXPECT_EQ(simwin::HeldResources(), "1 event source not deregistered");
  EXPECT_TRUE(DeregisterEventSource(log));

  // Read after the source is deregistered: the records belong to the machine's log, not to the
  // handle.
  const std::vector<simwin::ReportedEvent>& events = simwin::ReportedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].source, Source);
  EXPECT_EQ(events[0].type, EVENTLOG_WARNING_TYPE);
  EXPECT_EQ(events[0].eventId, 1001u);
  EXPECT_EQ(events[0].userSid, u"S-1-5-18");
  EXPECT_EQ(events[0].strings, (std::vector<std::u16string>{u"NT AUTHORITY\\SYSTEM", u"ipctl 1.4.0", u"Ethernet"}));
  EXPECT_EQ(events[1].category, 2);
  EXPECT_EQ(events[1].userSid, u"");
  EXPECT_TRUE(events[1].strings.empty());
  EXPECT_EQ(events[1].data, "ab");

  // A source no key registers is registered all the same, as on Windows.
  const HANDLE other = RegisterEventSourceW(u"", u"Not Registered Anywhere");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(DeregisterEventSource(other));
}

// What the page refuses logs nothing: a string over 31,839 characters, an unknown type, null
// strings with a count, data over 61,440 bytes, a handle that is no source.
TEST_F(EventLog, WhatThePageRefusesLogsNothing) {
  const HANDLE log = RegisterEventSourceW(nullptr, Source);
  ASSERT_NE(log, nullptr);
  const std::u16string longest(31839, u'x');
  const std::u16string tooLong(31840, u'x');
  LPCWSTR fits[] = {longest.c_str()};
  // The string at fault comes second in both arrays, so a check of the first string alone would
  // let these cases through.
  LPCWSTR over[] = {u"first", tooLong.c_str()};
  LPCWSTR withNull[] = {u"first", nullptr};
  // One byte over the limit, so the case that passes 61441 still describes memory the test owns.
  std::vector<char> data(61441);
  struct Case {
    const char* name;
    HANDLE handle;
    WORD type, count;
    LPCWSTR* strings;
    DWORD dataSize;
    DWORD error;  // 0: logged
  };
  const Case cases[] = {
      {"the longest string", log, EVENTLOG_ERROR_TYPE, 1, fits, 0, 0},
      {"one character more", log, EVENTLOG_ERROR_TYPE, 2, over, 0, ERROR_INVALID_PARAMETER},
      {"a null string", log, EVENTLOG_ERROR_TYPE, 2, withNull, 0, ERROR_INVALID_PARAMETER},
      {"null strings with a count", log, EVENTLOG_ERROR_TYPE, 1, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"an unknown type", log, 3, 0, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"the most data", log, EVENTLOG_SUCCESS, 0, nullptr, 61440, 0},
      {"too much data", log, EVENTLOG_SUCCESS, 0, nullptr, 61441, RPC_S_INVALID_BOUND},
      {"no source", reinterpret_cast<HANDLE>(0x1234), EVENTLOG_SUCCESS, 0, nullptr, 0, ERROR_INVALID_HANDLE},
  };
  std::size_t logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BOOL ok = ReportEventW(c.handle, c.type, 0, 1002, nullptr, c.count, c.dataSize, c.strings, data.data());
    EXPECT_EQ(ok != FALSE, c.error == 0);
    if (!ok) EXPECT_EQ(GetLastError(), c.error);
    // The expected total rises just for cases with error 0: it is 1 after the longest string,
    // stays 1 through the four refusals, becomes 2 with the most data and stays 2 to the end.
    logged += c.error == 0 ? 1 : 0;
    EXPECT_EQ(simwin::ReportedEvents().size(), logged);
  }
  EXPECT_EQ(simwin::ReportedEvents()[0].strings[0].size(), 31839u);
  EXPECT_TRUE(DeregisterEventSource(log));
  EXPECT_FALSE(ReportEventW(log, EVENTLOG_SUCCESS, 0, 1, nullptr, 0, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeregisterEventSource(log));
  EXPECT_EQ(simwin::HeldResources(), "1 bad DeregisterEventSource call");
  simwin::ResetMachine();

  EXPECT_EQ(RegisterEventSourceW(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  for (const char* function : {"RegisterEventSourceW", "ReportEventW", "DeregisterEventSource"}) {
    SCOPED_TRACE(function);
    // The source is registered before the failure is armed, so that the armed call is the one
    // under test. A null source also tells the expression below to try the registration itself.
    const HANDLE source = std::string(function) == "RegisterEventSourceW" ? nullptr : RegisterEventSourceW(nullptr, Source);
    simwin::FailCall(function, 1722);  // RPC_S_SERVER_UNAVAILABLE: the service is stopped
    const BOOL ok = source == nullptr ? RegisterEventSourceW(nullptr, Source) != nullptr
                    : std::string(function) == "ReportEventW"
                        ? ReportEventW(source, EVENTLOG_SUCCESS, 0, 1, nullptr, 0, 0, nullptr, nullptr)
                        : DeregisterEventSource(source);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetLastError(), 1722u);
    EXPECT_TRUE(simwin::ReportedEvents().empty());
    // The injected failure is used up by one call and left the source registered, so this second
    // attempt succeeds and releases it.
    if (source != nullptr) EXPECT_TRUE(DeregisterEventSource(source));
  }
}

}  // namespace
