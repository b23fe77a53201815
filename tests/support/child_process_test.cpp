// The child runner: a child's end noticed when it comes, the thread's messages handled while
// it runs (or not, for a program without windows), handles closed once, and what a child
// that cannot start or cannot be read gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "held_resources.h"
#include "simwin/processes_control.h"
#include "simwin/user32_control.h"

namespace {

class ChildRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    simwin::ResetMachine();
    ForgetRefusedWakeFlags();
  }
  void TearDown() override { ExpectNothingHeld(); }

  // Takes the user's input that is still queued, as the program's own message loop would
  // after the wait.
  static void HandleQueuedInput() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  static void ChildRunsFor(unsigned polls, DWORD exitCode = 7, bool unreadable = false) {
    simwin::SetProcessHandler([=](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.activePolls = polls;
      outcome.exitCode = exitCode;
      outcome.exitCodeUnreadable = unreadable;
      return outcome;
    });
  }

  static ChildRun Run(ChildWait wait, DWORD longest = 500) {
    WCHAR line[] = u"tool.exe get";
    return RunChild(u"C:\\Tools\\tool.exe", line, NORMAL_PRIORITY_CLASS, wait, longest);
  }
};

TEST_F(ChildRunner, AChildThatEndsAtOnceIsNoticedWithoutAPause) {
  ChildRunsFor(0);
  const ChildRun run = Run(WaitPumpingMessages);
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.exitCodeRead);
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_EQ(simwin::VirtualClock(), 0u);
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateProcessW #1", "MsgWait #1 ended", "GetExitCodeProcess #1 7",
                                      "CloseHandle thread #1", "CloseHandle process #1"}));
}

TEST_F(ChildRunner, MessagesAreHandledWhileTheChildRuns) {
  ChildRunsFor(2);
  std::vector<std::string> seen;
  simwin::QueueBusyAction([&] { seen.push_back("first at " + std::to_string(simwin::VirtualClock())); });
  simwin::QueueBusyAction([&] { seen.push_back("second"); });
  const ChildRun run = Run(WaitPumpingMessages, 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"first at 0", "second"}));
  EXPECT_TRUE(run.exitCodeRead);
  // The input is taken at once; then the child is looked at every 10 ms until it ends.
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateProcessW #1", "MsgWait #1 input", "MsgWait #1 10 timeout",
                                      "MsgWait #1 10 timeout", "MsgWait #1 ended", "GetExitCodeProcess #1 7",
                                      "CloseHandle thread #1", "CloseHandle process #1"}));
}

TEST_F(ChildRunner, AProgramWithoutWindowsWaitsWithoutAMessageLoop) {
  ChildRunsFor(1000);
  bool handled = false;
  simwin::QueueBusyAction([&handled] { handled = true; });
  const ChildRun run = Run(WaitBlocking, INFINITE);
  EXPECT_TRUE(run.exitCodeRead);
  EXPECT_FALSE(handled) << "no message may be handled";
  EXPECT_EQ(simwin::HeldResources(), "1 busy action left over");
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateProcessW #1", "WaitForSingleObject #1 INFINITE",
                                      "GetExitCodeProcess #1 7", "CloseHandle thread #1",
                                      "CloseHandle process #1"}));
  HandleQueuedInput();
  EXPECT_TRUE(handled);
}

// A quit request does not freeze the window: what comes after it is still handled until the
// child ends, and the thread's own loop gets the quit afterwards.
TEST_F(ChildRunner, AQuitRequestTakenDuringTheWaitIsPostedAgainAfterIt) {
  ChildRunsFor(2);
  PostQuitMessage(3);
  bool handled = false;
  simwin::QueueBusyAction([&handled] { handled = true; });
  const ChildRun run = Run(WaitPumpingMessages, 10);
  EXPECT_TRUE(run.exitCodeRead);
  EXPECT_TRUE(handled) << "the window answers after the quit request";
  EXPECT_FALSE(QuitRequested());
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

// The waits wake for pointer and touch input where the system has them (Windows 8 and
// later); on Windows 7 the system refuses those flags once, with whatever error, and every
// later wait of the process asks for QS_ALLINPUT alone.
TEST_F(ChildRunner, TheWaitsWakeForPointerInputWhereTheSystemHasIt) {
  struct Case {
    bool pointerInput;
    DWORD refusal;  // the error of a refused wake mask
    simwin::Input input;
    std::vector<DWORD> masks;  // of the waits of two children, each running for one poll
  };
  const Case cases[] = {
      {true, ERROR_INVALID_PARAMETER, simwin::Input::Pointer, {0x1CFF, 0x1CFF, 0x1CFF, 0x1CFF, 0x1CFF}},
      {true, ERROR_INVALID_PARAMETER, simwin::Input::Touch, {0x1CFF, 0x1CFF, 0x1CFF, 0x1CFF, 0x1CFF}},
      {false, ERROR_INVALID_PARAMETER, simwin::Input::KeyOrMouse, {0x1CFF, 0x04FF, 0x04FF, 0x04FF, 0x04FF, 0x04FF}},
      {false, ERROR_INVALID_FLAGS, simwin::Input::KeyOrMouse, {0x1CFF, 0x04FF, 0x04FF, 0x04FF, 0x04FF, 0x04FF}},
      {false, ERROR_NOT_SUPPORTED, simwin::Input::KeyOrMouse, {0x1CFF, 0x04FF, 0x04FF, 0x04FF, 0x04FF, 0x04FF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointerInput ? "Windows 8 and later" : "Windows 7, refused with " + std::to_string(c.refusal));
    simwin::ResetMachine();
    ForgetRefusedWakeFlags();
    simwin::SetPointerInput(c.pointerInput);
    simwin::SetRefusedWakeMaskError(c.refusal);
    ChildRunsFor(1);
    std::uint64_t handledAt = 99;
    simwin::QueueBusyAction([&handledAt] { handledAt = simwin::VirtualClock(); }, c.input);
    EXPECT_TRUE(Run(WaitPumpingMessages, 10).exitCodeRead);
    EXPECT_TRUE(Run(WaitPumpingMessages, 10).exitCodeRead);
    EXPECT_EQ(handledAt, 0u) << "the input is handled at once";
    EXPECT_EQ(simwin::WakeMasks(), c.masks);
    ExpectNothingHeld();
  }
  ForgetRefusedWakeFlags();
}

TEST_F(ChildRunner, AChildThatCannotStartOrCannotBeRead) {
  simwin::FailCall("CreateProcessW", ERROR_FILE_NOT_FOUND, simwin::EveryCall);
  ChildRun run = Run(WaitPumpingMessages);
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.exitCodeRead);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(simwin::KernelCalls(), std::vector<std::string>{"CreateProcessW failed 2"});
  ExpectNothingHeld();

  simwin::ResetMachine();
  ChildRunsFor(1, 0, true);
  run = Run(WaitPumpingMessages);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.exitCodeRead);
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateProcessW #1", "MsgWait #1 500 timeout", "MsgWait #1 ended",
                                      "GetExitCodeProcess #1 failed", "CloseHandle thread #1",
                                      "CloseHandle process #1"}));
}

// A child's output: the first ChildOutputBytes kept in the order written, the rest read and
// dropped as it comes (the child never waits for long on a full pipe), and what it wrote
// just before its end read too; a start that fails at any step leaves nothing open.
TEST_F(ChildRunner, OutputIsReadAsItComesAndKeptToItsBound) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    unsigned polls;
    std::string kept;
    bool cut;
  };
  const std::string big(40000, 'y');
  const Case cases[] = {
      {"one line at the end", {"", "", "done\r\n"}, 1, "done\r\n", false},
      {"chunks while it runs", {"a", "b", "c"}, 5, "abc", false},
      {"far over the bound", {"first\r\n", big, big}, 3, "first\r\n" + big.substr(0, ChildOutputBytes - 7), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::SetProcessHandler([&c](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.activePolls = c.polls;
      outcome.exitCode = 1;
      outcome.output = c.chunks;
      return outcome;
    });
    WCHAR line[] = u"tool.exe get";
    ChildOutput output;
    const ChildRun run = RunChildReadingOutput(u"C:\\Tools\\tool.exe", line, 0, WaitPumpingMessagesWaking, 10, output);
    EXPECT_TRUE(run.exitCodeRead);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(std::string(output.bytes, output.kept), c.kept);
    EXPECT_EQ(output.cut, c.cut);
    EXPECT_LE(simwin::LargestPipeFill(), 16384u);
    ExpectNothingHeld();
  }
}

TEST_F(ChildRunner, AChildWithOutputThatCannotBeStartedLeavesNothingOpen) {
  for (const char* call : {"CreatePipe", "SetHandleInformation", "InitializeProcThreadAttributeList",
                           "UpdateProcThreadAttribute", "CreateProcessW"}) {
    SCOPED_TRACE(call);
    simwin::ResetMachine();
    simwin::FailCall(call, ERROR_ACCESS_DENIED);
    WCHAR line[] = u"tool.exe get";
    ChildOutput output;
    const ChildRun run = RunChildReadingOutput(u"C:\\Tools\\tool.exe", line, 0, WaitPumpingMessagesWaking, 10, output);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(output.kept, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ExpectNothingHeld();
  }
}

// Whatever else of the process is inheritable (handles a parent passed on, say), the child
// with output inherits the write end of its pipe and nothing else.
TEST_F(ChildRunner, AChildWithOutputInheritsItsPipeAlone) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE strayRead = nullptr, strayWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&strayRead, &strayWrite, &inheritable, 0));
  WCHAR line[] = u"tool.exe get";
  ChildOutput output;
  EXPECT_TRUE(RunChildReadingOutput(u"C:\\Tools\\tool.exe", line, 0, WaitPumpingMessagesWaking, 10, output).exitCodeRead);
  ASSERT_EQ(simwin::ProcessStarts().size(), 1u);
  const simwin::ProcessStart& start = simwin::ProcessStarts()[0];
  EXPECT_TRUE(start.handleList);
  EXPECT_EQ(start.inheritedHandles, std::vector<std::string>{"pipe write #2"});
  EXPECT_EQ(start.standardOutput, "pipe write #2");
  CloseHandle(strayRead);
  CloseHandle(strayWrite);
}

// A child that never ends: the run with output ends it at its limit and reads what it wrote;
// the run that must not cut its child off leaves it going and closes its handles.
TEST_F(ChildRunner, AChildThatNeverEndsIsLeftAtTheLimit) {
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    outcome.neverEnds = true;
    outcome.output = {"working\r\n"};
    return outcome;
  });
  WCHAR line[] = u"tool.exe get";
  ChildOutput output;
  const ChildRun ended =
      RunChildReadingOutput(u"C:\\Tools\\tool.exe", line, 0, WaitPumpingMessagesWaking, 10, output, 2000);
  EXPECT_TRUE(ended.started);
  EXPECT_TRUE(ended.overLimit);
  EXPECT_FALSE(ended.exitCodeRead);
  EXPECT_EQ(std::string(output.bytes, output.kept), "working\r\n");
  EXPECT_GE(simwin::VirtualClock(), 2000u);
  EXPECT_LT(simwin::VirtualClock(), 2020u);
  const std::vector<std::string>& calls = simwin::KernelCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "TerminateProcess #1 1460"), calls.end());
  ExpectNothingHeld();

  simwin::ResetMachine();
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    outcome.neverEnds = true;
    return outcome;
  });
  const ChildRun left = RunChildWithin(u"C:\\Tools\\tool.exe", line, NORMAL_PRIORITY_CLASS, 500, 600000);
  EXPECT_TRUE(left.started);
  EXPECT_TRUE(left.overLimit);
  EXPECT_FALSE(left.exitCodeRead);
  EXPECT_EQ(simwin::VirtualClock(), 600000u);
  for (const std::string& call : simwin::KernelCalls()) EXPECT_EQ(call.find("TerminateProcess"), std::string::npos);

  // Within its limit, the same run is a plain one.
  simwin::ResetMachine();
  ChildRunsFor(3, 10);
  const ChildRun within = RunChildWithin(u"C:\\Tools\\tool.exe", line, NORMAL_PRIORITY_CLASS, 500, 600000);
  EXPECT_TRUE(within.exitCodeRead);
  EXPECT_EQ(within.exitCode, 10u);
  EXPECT_FALSE(within.overLimit);
}

// A child that ends just as the limit runs out has finished, and is no hung child: neither
// run ends it (TerminateProcess would be refused for it) or calls it over its limit, and its
// exit code is read.
TEST_F(ChildRunner, AChildThatEndsAsTheLimitRunsOutHasFinished) {
  struct Case {
    const char* name;
    ChildRun (*run)();
  };
  const Case cases[] = {
      {"with output",
       [] {
         WCHAR line[] = u"tool.exe get";
         ChildOutput output;
         return RunChildReadingOutput(u"C:\\Tools\\tool.exe", line, 0, WaitPumpingMessagesWaking, 10, output, 2000);
       }},
      {"left at its limit",
       [] {
         WCHAR line[] = u"tool.exe get";
         return RunChildWithin(u"C:\\Tools\\tool.exe", line, NORMAL_PRIORITY_CLASS, 500, 2000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simwin::ResetMachine();
    simwin::SetProcessHandler([](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.neverEnds = true;
      outcome.endsAfterMs = 2000;
      outcome.exitCode = 3;
      return outcome;
    });
    const ChildRun run = c.run();
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.overLimit);
    EXPECT_TRUE(run.exitCodeRead);
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(simwin::VirtualClock(), 2000u);
    for (const std::string& call : simwin::KernelCalls()) EXPECT_EQ(call.find("TerminateProcess"), std::string::npos);
    ExpectNothingHeld();
  }
}

// A hung child that takes its time to go once ended (I/O pending): its going is waited for
// as the child was, the thread's messages handled meanwhile, and for a few seconds at most.
TEST_F(ChildRunner, AnEndedChildIsWaitedForWhileMessagesAreHandled) {
  for (const std::uint64_t goes : {std::uint64_t{300}, std::uint64_t{60000}}) {
    SCOPED_TRACE(goes);
    simwin::ResetMachine();
    simwin::SetProcessHandler([goes](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.neverEnds = true;
      outcome.goesAfterTerminateMs = goes;
      return outcome;
    });
    int handled = 0;
    simwin::SetClockWatcher([&handled](std::uint64_t now) {
      if (now == 2100) simwin::QueueBusyAction([&handled] { ++handled; });
    });
    WCHAR line[] = u"tool.exe get";
    ChildOutput output;
    const ChildRun run =
        RunChildReadingOutput(u"C:\\Tools\\tool.exe", line, 0, WaitPumpingMessagesWaking, 10, output, 2000);
    EXPECT_TRUE(run.overLimit);
    EXPECT_FALSE(run.exitCodeRead);
    EXPECT_EQ(handled, 1);  // the user's input while the ended child was going
    const std::vector<std::string>& calls = simwin::KernelCalls();
    const auto ended = std::find(calls.begin(), calls.end(), "TerminateProcess #1 1460");
    ASSERT_NE(ended, calls.end());
    for (auto call = ended; call != calls.end(); ++call) EXPECT_EQ(call->find("WaitForSingleObject"), std::string::npos);
    // At most the few seconds given to it, then the run is over either way.
    EXPECT_LE(simwin::VirtualClock(), 2000u + 5000u + 20u);
    if (goes == 300) EXPECT_LT(simwin::VirtualClock(), 2400u);
    ExpectNothingHeld();
  }
}

}  // namespace
