// The simulated processes area keeps the documented contracts that program tests rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"
#include "test_text.h"

namespace {

// Each test runs on a machine reset just before it, so module names, planned failures, handlers
// and call records set by one test do not reach the next. The check after each test means a test
// must close the handles it was given, or reset the machine if it made bad closes on purpose.
class Processes : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// One read with a buffer of size units. The result counts the text without its terminator when the
// text fits, and equals the buffer size when it does not.
struct ModuleCase {
  DWORD size;
  DWORD result;
  DWORD error;  // last error after a cut-short read
  WideString text;
};

TEST_F(Processes, ModuleFileNameIsCutShortAndTerminatedWhenTooLong) {
  simwin::SetModuleFileName(u"C:\\T\\a.exe");  // 10 units
  // The reads that fit come first because the last error is not cleared between cases. The name
  // needs 11 units with its terminator, so a buffer of 10 keeps 9 characters and reports 10.
  const std::vector<ModuleCase> cases = {
      {64, 10, 0, u"C:\\T\\a.exe"},
      {11, 10, 0, u"C:\\T\\a.exe"},
      {10, 10, ERROR_INSUFFICIENT_BUFFER, u"C:\\T\\a.ex"},
      {1, 1, ERROR_INSUFFICIENT_BUFFER, u""},
  };
  // The fresh machine's last error is 0; a read that fits leaves it, a cut-short one sets it.
  for (const ModuleCase& c : cases) {
    // The fill is not zero, so the text can match only if the call wrote its own terminator, even
    // in the buffer of one unit.
    std::vector<WCHAR> buffer(c.size, u'#');
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), c.size), c.result) << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.size;
    EXPECT_EQ(WideString(buffer.data()), c.text) << c.size;
  }
  WCHAR buffer[64];
  // The program's own instance handle names the same module as a null handle does.
  EXPECT_EQ(GetModuleFileNameW(simwin::ProgramInstance(), buffer, 64), 10u);
  simwin::FailCall("GetModuleFileNameW", ERROR_ACCESS_DENIED);
  // A failed call returns 0, which tells it from a cut-short one that returns the buffer size.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 64), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(Processes, DirectoriesReportTheSizeNeededWhenTheBufferIsShort) {
  WCHAR buffer[32];
  EXPECT_EQ(GetSystemDirectoryW(buffer, 32), 19u);
  EXPECT_EQ(WideString(buffer), u"C:\\Windows\\System32");
  // Unlike the module name, a directory is not cut short: the return value is the size to
  // allocate. The text has 19 units, so a buffer of 19 lacks room for the terminator and the
  // answer is 20, one more than the count returned on success.
  EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u);
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 32), 10u);
  EXPECT_EQ(WideString(buffer), u"C:\\Windows");
  simwin::FailCall("GetSystemDirectoryW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetSystemDirectoryW(buffer, 32), 0u);
}

// On a terminal server a process may see a per-user Windows directory; the shared one stays.
TEST_F(Processes, ASessionsOwnWindowsDirectoryLeavesTheSharedOne) {
  WCHAR buffer[64];
  EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 64), 10u);
  EXPECT_EQ(WideString(buffer), u"C:\\Windows");
  simwin::SetSessionWindowsDirectory(u"C:\\Users\\admin\\WINDOWS");
  // The session's directory has 22 units and replaces the answer of this call only; the shared
  // directory read below still has 10.
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 64), 22u);
  EXPECT_EQ(WideString(buffer), u"C:\\Users\\admin\\WINDOWS");
  // The two sides of the limit: 10 units are one too few and the call asks for 11, while 11 units
  // just hold the text and its terminator.
  EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 10), 11u);
  EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 11), 10u);
  EXPECT_EQ(WideString(buffer), u"C:\\Windows");
  simwin::FailCall("GetSystemWindowsDirectoryW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 64), 0u);
}

// A child reports STILL_ACTIVE for its polls, then its exit code; reads take no time.
TEST_F(Processes, AChildRunsForTheGivenPollsAndThenReportsItsExitCode) {
  simwin::SetProcessHandler([](const simwin::ProcessStart& start) {
    simwin::ProcessOutcome outcome;
    // The exit code depends on the command line, so reading 10 below also shows that the command
    // line reached the handler unchanged.
    outcome.exitCode = start.commandLine == u"tool get" ? 10 : 0;
    outcome.activePolls = 2;
    return outcome;
  });
  // The command line is a writable array because CreateProcessW is allowed to change the text it
  // is given, which rules out a literal.
  WCHAR command[] = u"tool get";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                             nullptr, nullptr, &startup, &process));
  DWORD code = 0;
  // Two polls answer STILL_ACTIVE and the third gives 10. A child whose real exit code was 259
  // could not be told from a running one and would keep this loop going.
  do {
    ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  } while (code == STILL_ACTIVE);
  EXPECT_EQ(code, 10u);
  EXPECT_EQ(simwin::VirtualClock(), 0u);
  // The caller owns both handles, and the thread's must be closed even though it was not used.
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_TRUE(CloseHandle(process.hThread));
  // Calls are logged in order with the handle's number, and a poll also with the code it returned;
  // 259 is STILL_ACTIVE.
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateProcessW #1", "GetExitCodeProcess #1 259",
                                      "GetExitCodeProcess #1 259", "GetExitCodeProcess #1 10",
                                      "CloseHandle process #1", "CloseHandle thread #1"}));
  EXPECT_EQ(simwin::ProcessStarts()[0].creationFlags, static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  EXPECT_FALSE(simwin::ProcessStarts()[0].hasApplicationName);
}

TEST_F(Processes, TimedWaitsTimeOutWhileTheChildRuns) {
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    // The first wait uses up the one active poll: it times out and moves the clock by its 100 ms.
    // The second finds the child ended and adds nothing, so the clock stops at 100.
    outcome.activePolls = 1;
    return outcome;
  });
  WCHAR command[] = u"child";
  STARTUPINFOW startup{};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 100), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(simwin::VirtualClock(), 100u);
  EXPECT_TRUE(simwin::ProcessStarts()[0].startupInfoRestZero);
  EXPECT_EQ(simwin::ProcessStarts()[0].startupInfoSize, 0u);  // cb left at zero
  EXPECT_TRUE(CloseHandle(process.hProcess) && CloseHandle(process.hThread));
}

TEST_F(Processes, FailedStartsHandOutNothingAndSetTheError) {
  simwin::FailCall("CreateProcessW", ERROR_FILE_NOT_FOUND);
  WCHAR command[] = u"missing";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // A field other than cb is set so that the check of the startup record below has something to
  // find.
  startup.dwFlags = 1;
  PROCESS_INFORMATION process{};
  EXPECT_FALSE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(process.hProcess, nullptr);
  // The start is on record although it failed, so its arguments can still be examined.
  EXPECT_FALSE(simwin::ProcessStarts()[0].startupInfoRestZero);
  EXPECT_EQ(simwin::KernelHandlesOpened(), 0);
}

TEST_F(Processes, ClosingTwiceOrClosingNothingIsCounted) {
  WCHAR command[] = u"child";
  STARTUPINFOW startup{};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  EXPECT_EQ(simwin::HeldResources(), "2 kernel handles open: process #1, thread #1");
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_FALSE(CloseHandle(process.hProcess));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(nullptr));
  // A closed process handle no longer answers.
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(process.hProcess, &code));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_FAILED);
  // This counts handles ever opened, so closing the process handle does not lower it.
  EXPECT_EQ(simwin::KernelHandlesOpened(), 2);
  // The two bad closes are the repeated one and the null one; the failed poll and wait on the
  // closed handle are not counted.
  EXPECT_EQ(simwin::HeldResources(), "1 kernel handle open: thread #1\n2 bad CloseHandle calls");
  // The bad closes stay on the record: only a fresh machine forgets them.
  EXPECT_TRUE(CloseHandle(process.hThread));
  EXPECT_EQ(simwin::HeldResources(), "2 bad CloseHandle calls");
  // Without this reset the recorded bad closes would fail the check made after the test.
  simwin::ResetMachine();
}

}  // namespace
