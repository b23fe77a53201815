// The guarded run: the end of the session refused with the run's reason and agreed to
// otherwise, a held key's repeats dropped in every loop of the thread, and a quit request
// kept for the run's end while every wait of the run still handles messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "held_resources.h"
#include "program_module.h"
#include "simwin/processes_control.h"
#include "simwin/user32_control.h"
#include "support/child_process.h"
#include "support/run_guard.h"

namespace {

// Any dialog of the compiled resources serves as the program's window; its control 1000 is a
// push button.
constexpr int WindowTemplate = 138;
constexpr int Button = 1000;

int buttonPresses = 0;

// A window procedure as the programs write it: the session end is the guard's to answer.
INT_PTR CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerSessionEnd(window, message, wParam, lParam)) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == Button) ++buttonPresses;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(window, 0);
  return FALSE;
}

class GuardedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    simwin::ResetMachine();
    ForgetRefusedWakeFlags();
    ForgetSessionEnd();
    buttonPresses = 0;
  }
  void TearDown() override {
    EXPECT_FALSE(GuardedRunUnderWay());
    EndGuardedRun();
    ExpectNothingHeld();
  }

  // Shows the window; act runs while it is shown, then the window is closed.
  static void WithWindow(const std::function<void(HWND)>& act) {
    simwin::QueueUserAction([&act] {
      act(simwin::ActiveDialog());
      simwin::PressEscape();
    });
    DialogBoxParamW(ProgramModule(IPWIZARD_RES), MAKEINTRESOURCEW(WindowTemplate), nullptr, WindowProc, 0);
  }

  static void ChildRunsFor(unsigned polls) {
    simwin::SetProcessHandler([polls](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.activePolls = polls;
      return outcome;
    });
  }

  static bool RunChildPumping() {
    WCHAR line[] = u"tool.exe install";
    return RunChild(u"C:\\Tools\\tool.exe", line, NORMAL_PRIORITY_CLASS, WaitPumpingMessages, 10).exitCodeRead;
  }
};

TEST_F(GuardedRun, TheSessionEndIsRefusedWithTheReasonOnlyWhileTheRunHasOne) {
  WithWindow([](HWND window) {
    simwin::SessionEndAnswer answer = simwin::AskToEndSession(window);
    EXPECT_TRUE(answer.agreed) << "idle";
    EXPECT_FALSE(answer.hasReason);

    BeginGuardedRun(window, nullptr);
    EXPECT_TRUE(simwin::AskToEndSession(window).agreed) << "no reason yet";
    SetGuardedRunReason(u"Installing: 1 of 2");
    answer = simwin::AskToEndSession(window);
    EXPECT_FALSE(answer.agreed);
    EXPECT_EQ(answer.reason, u"Installing: 1 of 2");
    SetGuardedRunReason(u"Installing: 2 of 2");
    // A log-off, a shutdown and an installer's request to close are refused; a critical end,
    // which Windows carries out whatever the answer, is agreed to.
    const struct {
      LPARAM flags;
      bool agreed;
    } requests[] = {{ENDSESSION_LOGOFF, false},
                    {0, false},
                    {ENDSESSION_CLOSEAPP, false},
                    {ENDSESSION_CRITICAL, true},
                    {ENDSESSION_CRITICAL | ENDSESSION_LOGOFF, true}};
    for (const auto& request : requests) {
      answer = simwin::AskToEndSession(window, request.flags);
      EXPECT_EQ(answer.agreed, request.agreed) << std::hex << request.flags;
      EXPECT_EQ(answer.reason, u"Installing: 2 of 2");
    }
    EXPECT_FALSE(GuardedRunMustStop());
    // Taken back for what the run shows once its work is done: agreed, repeats still dropped.
    SetGuardedRunReason(nullptr);
    answer = simwin::AskToEndSession(window);
    EXPECT_TRUE(answer.agreed);
    EXPECT_FALSE(answer.hasReason);
    EXPECT_EQ(simwin::KeyboardHooks(), 1);
    EndGuardedRun();

    answer = simwin::AskToEndSession(window);
    EXPECT_TRUE(answer.agreed) << "after the run";
    EXPECT_FALSE(answer.hasReason);

    // A failed ShutdownBlockReasonCreate still refuses; Windows then names the program alone.
    simwin::FailCall("ShutdownBlockReasonCreate", ERROR_ACCESS_DENIED);
    BeginGuardedRun(window, u"Removing");
    answer = simwin::AskToEndSession(window);
    EXPECT_FALSE(answer.agreed);
    EXPECT_FALSE(answer.hasReason);
    EndGuardedRun();
  });
}

TEST_F(GuardedRun, ASessionThatEndsAnywayStopsTheRunAfterItsStep) {
  WithWindow([](HWND window) {
    BeginGuardedRun(window, u"Removing");
    simwin::EndSession(window, false);  // another program refused: the session goes on
    EXPECT_FALSE(GuardedRunMustStop());
    simwin::EndSession(window, true);
    EXPECT_TRUE(GuardedRunMustStop());
    EndGuardedRun();
    EXPECT_FALSE(GuardedRunMustStop());
  });
}

// A session that ends after a child of the run has ended (the run between two steps, or
// after its last): nothing is waited for, since no child is at work; the ended child's
// handle, closed by then (or another object's, once the system reuses its value), is never
// waited on.
TEST_F(GuardedRun, ASessionEndAfterAChildHasEndedWaitsForNothing) {
  ChildRunsFor(2);
  WithWindow([](HWND window) {
    BeginGuardedRun(window, u"Installing");
    ASSERT_TRUE(RunChildPumping());
    const std::size_t callsBefore = simwin::KernelCalls().size();
    simwin::EndSession(window, true, ENDSESSION_CRITICAL);
    EXPECT_TRUE(GuardedRunMustStop());
    const std::vector<std::string>& calls = simwin::KernelCalls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()),
              std::vector<std::string>{});
    EXPECT_TRUE(LetChildAtWorkEnd(SessionEndChildWaitMs));
    EndGuardedRun();
  });
  EXPECT_EQ(simwin::VirtualClock(), 20u);  // the child's two polls, and no wait after them
}

// A held key: the first press acts, its repeats do not, in the window's loop and in a message
// box opened meanwhile; fresh presses act; after the run repeats act again.
TEST_F(GuardedRun, OnePressIsOnePressWhileTheRunIsUnderWay) {
  WithWindow([](HWND window) {
    simwin::PressTab();  // the focus to the button
    BeginGuardedRun(window, u"Installing");
    simwin::PressEnter();
    simwin::PressEnter(true);
    simwin::PressEnter(true);
    EXPECT_EQ(buttonPresses, 1);
    simwin::PressEnter();
    EXPECT_EQ(buttonPresses, 2);
    // The box's default button is Yes; the repeat must not take it.
    simwin::QueueMessageBoxEnter(true);
    simwin::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxW(window, u"Stop?", u"Guard", MB_YESNO), IDNO);
    simwin::QueueMessageBoxEnter(false);
    EXPECT_EQ(MessageBoxW(window, u"Stop?", u"Guard", MB_YESNO), IDYES);
    EndGuardedRun();
    EXPECT_EQ(simwin::KeyboardHooks(), 0);
    simwin::PressEnter(true);
    EXPECT_EQ(buttonPresses, 3);
  });
}

TEST_F(GuardedRun, WithoutTheKeyboardHookTheRunStillGoesOn) {
  simwin::FailCall("SetWindowsHookExW", ERROR_NOT_ENOUGH_MEMORY);
  WithWindow([](HWND window) {
    simwin::PressTab();
    BeginGuardedRun(window, u"Installing");
    EXPECT_TRUE(GuardedRunUnderWay());
    EXPECT_FALSE(simwin::AskToEndSession(window).agreed);
    simwin::PressEnter(true);
    EXPECT_EQ(buttonPresses, 1);
    EndGuardedRun();
  });
}

// A quit request in the first of two waits: both waits handle the user's input to the end,
// the run learns of it, and the thread's loop gets it once the run is over.
TEST_F(GuardedRun, AQuitRequestIsKeptForTheRunsEnd) {
  ChildRunsFor(2);
  std::vector<std::string> handled;
  simwin::QueueUserAction([&handled] {
    BeginGuardedRun(simwin::ActiveDialog(), u"Installing");
    PostQuitMessage(5);
    simwin::QueueBusyAction([&handled] { handled.push_back("first wait"); });
    EXPECT_TRUE(RunChildPumping());
    EXPECT_TRUE(GuardedRunMustStop());
    EXPECT_TRUE(QuitRequested());
    simwin::QueueBusyAction([&handled] { handled.push_back("second wait"); });
    EXPECT_TRUE(RunChildPumping());
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "no quit before the run's end";
    EndGuardedRun();
    EXPECT_FALSE(QuitRequested());
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 5u);
    simwin::PressEscape();
  });
  DialogBoxParamW(ProgramModule(IPWIZARD_RES), MAKEINTRESOURCEW(WindowTemplate), nullptr, WindowProc, 0);
  EXPECT_EQ(handled, (std::vector<std::string>{"first wait", "second wait"}));
}

}  // namespace
