// The front end's dialog driven as an administrator would, with a simulated device tool
// beside the program that answers get, install and remove.
#include "loopctl/loopback_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "loopctl64/device_lock.h"
#include "loopctl64/exit_codes.h"
#include "dialog_table.h"
#include "held_resources.h"
#include "icon_file.h"
#include "loopctl/tool_runner.h"
#include "loopctl/loopctl_core.h"
#include "loopctl/resource.h"
#include "loopctl/startup.h"
#include "simwin/mutex_control.h"
#include "simwin/processes_control.h"
#include "program_module.h"
#include "simwin/user32_control.h"
#include "support/catalog.h"
#include "support/run_guard.h"

namespace {

const WideString ProgramPath = u"C:\\Program Files\\Loopback Tools\\loopctl.exe";
const WideString ToolPath = u"C:\\Program Files\\Loopback Tools\\loopctl64.exe";

const WideString NotInstalled = u"The loopback adapter is not installed.";
const WideString Installed = u"The loopback adapter is already installed.";
const WideString Completed = u"The operation has completed.";
const WideString RestartNeeded = u"The operation will be completed when the computer is restarted.";
const WideString ToolFailed =
    u"Failed to execute command.\r\nCheck whether the command file [loopctl32.exe or loopctl64.exe] "
    u"is located in the same folder as this program [loopctl.dll].";

// The device tool as the front end sees it: only the copy beside the program exists.
struct SimTool {
  bool present = true;
  int adapters = 0;
  DWORD installResult = ExitDone;
  DWORD removeResult = ExitDone;
  unsigned runningPolls = 0;  // exit-code reads that still find it running
  bool changeHangs = false;   // an install or removal never ends
  std::vector<WideString> commandLines;
};

class LoopbackDialog : public ::testing::Test {
 protected:
  static HINSTANCE Module() { return ProgramModule(LOOPCTL_RES); }

  // Also called again by the table tests before each case: a fresh machine and tool.
  void SetUp() override {
    tool = SimTool();
    simwin::ResetMachine();
    ForgetSessionEnd();
    simwin::SetModuleFileName(ProgramPath);
    MessageProc::ClearAll();
    RegisterFrontEndMessages();
    MessageProc::SetLanguageMode(ModeEnglish);  // English, whatever the machine's locale
    frontEndInstance = Module();
    simwin::SetProcessHandler([this](const simwin::ProcessStart& start) { return RunTool(start); });
  }

  void TearDown() override {
    ExpectNothingHeld();
    MessageProc::SetLanguageMode(ModeUserLocale);
  }

  simwin::ProcessOutcome RunTool(const simwin::ProcessStart& start) {
    simwin::ProcessOutcome outcome;
    if (!tool.present || start.applicationName != ToolPath) {
      outcome.startError = 2;  // ERROR_FILE_NOT_FOUND
      return outcome;
    }
    tool.commandLines.push_back(start.commandLine);
    outcome.activePolls = tool.runningPolls;
    outcome.neverEnds = tool.changeHangs && start.commandLine != u"loopctl64.exe get";
    if (start.commandLine == u"loopctl64.exe get") {
      outcome.exitCode = tool.adapters > 0 ? ExitAdapterPresent : ExitDone;
    } else if (start.commandLine == u"loopctl64.exe install") {
      outcome.exitCode = tool.installResult;
      if (tool.installResult <= ExitRebootNeeded) ++tool.adapters;
    } else if (start.commandLine == u"loopctl64.exe remove") {
      outcome.exitCode = tool.removeResult;
      if (tool.removeResult <= ExitRebootNeeded) tool.adapters = 0;
    } else {
      outcome.exitCode = ExitUsage;
    }
    return outcome;
  }

  static INT_PTR RunDialog() {
    return DialogBoxParamW(Module(), MAKEINTRESOURCEW(IDD_LOOPBACK), nullptr, LoopbackDialogProc, 0);
  }
  static void User(std::function<void()> action) { simwin::QueueUserAction(std::move(action)); }


  // The state field and the two buttons as the user sees them.
  static void ExpectState(const WideString& state, bool install, bool remove) {
    EXPECT_EQ(simwin::ControlText(IDC_STATE), state);
    EXPECT_EQ(simwin::IsEnabled(IDC_INSTALL), install);
    EXPECT_EQ(simwin::IsEnabled(IDC_REMOVE), remove);
    EXPECT_TRUE(simwin::IsEnabled(IDCANCEL));
  }

  SimTool tool;
};

TEST_F(LoopbackDialog, InstallThenRemoveWithTheirCompletionBoxes) {
  User([] {
    EXPECT_EQ(simwin::ControlText(IDC_INTRO),
              u"This program will install (or remove) the loopback network adapter to/from your "
              u"computer. If you do not want to change the network configuration, click Close.");
    ExpectState(NotInstalled, true, false);
    // The state is read again before the completion box appears.
    simwin::QueueMessageBoxAnswer(IDOK, [] { ExpectState(Installed, false, true); });
    simwin::Click(IDC_INSTALL);
  });
  User([] {
    ExpectState(Installed, false, true);
    simwin::QueueMessageBoxAnswer(IDOK, [] { ExpectState(NotInstalled, true, false); });
    simwin::Click(IDC_REMOVE);
  });
  User([] { simwin::Click(IDCANCEL); });
  EXPECT_EQ(RunDialog(), 0);

  EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install",
                                                   u"loopctl64.exe get", u"loopctl64.exe remove",
                                                   u"loopctl64.exe get"}));
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  for (const auto& box : simwin::MessageBoxes()) {
    EXPECT_EQ(box.text, Completed);
    EXPECT_EQ(box.caption, u"Message ID : 1105");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    EXPECT_EQ(box.ownerTemplate, IDD_LOOPBACK);
  }
}

TEST_F(LoopbackDialog, ToolStartsPinnedAndIsLookedAtEveryHalfSecondAtMost) {
  tool.runningPolls = 2;
  User([] { simwin::Click(IDCANCEL); });
  RunDialog();
  ASSERT_EQ(simwin::ProcessStarts().size(), 1u);
  const simwin::ProcessStart& start = simwin::ProcessStarts()[0];
  EXPECT_TRUE(start.hasApplicationName);
  EXPECT_EQ(start.applicationName, ToolPath);
  EXPECT_EQ(start.commandLine, u"loopctl64.exe get");
  EXPECT_EQ(start.creationFlags, static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(start.inheritHandles, FALSE);
  EXPECT_FALSE(start.processAttributes || start.threadAttributes || start.environment ||
               start.currentDirectory);
  EXPECT_EQ(start.startupInfoSize, 104u);
  EXPECT_TRUE(start.startupInfoRestZero);
  // A look for a change under way (none: no lock exists), then waits of at most half a
  // second on the tool's handle; its end is noticed when it comes, and only then is the exit
  // code read, once.
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"OpenMutexW failed 2", "CreateProcessW #1", "MsgWait #1 500 timeout", "MsgWait #1 500 timeout",
                                      "MsgWait #1 ended", "GetExitCodeProcess #1 0", "CloseHandle thread #1",
                                      "CloseHandle process #1"}));
  EXPECT_EQ(simwin::VirtualClock(), 1000u);
}

// While the tool runs the dialog answers: a marquee bar stands where the state is shown,
// the pointer shows work going on, the taskbar button too, Close and the close box are grey;
// all of it goes when the tool ends.
TEST_F(LoopbackDialog, TheDialogWhileTheToolRuns) {
  tool.runningPolls = 3;
  HWND dialog = nullptr;
  const auto whileInstalling = [&] {
    EXPECT_TRUE(simwin::Progress(IDC_WORKING).marquee);
    EXPECT_TRUE(simwin::IsVisible(IDC_WORKING));
    EXPECT_FALSE(simwin::IsVisible(IDC_STATE));
    EXPECT_FALSE(simwin::IsEnabled(IDC_INSTALL));
    EXPECT_FALSE(simwin::IsEnabled(IDC_REMOVE));
    EXPECT_FALSE(simwin::IsEnabled(IDCANCEL));
    EXPECT_FALSE(simwin::CloseBoxEnabled());
    simwin::MoveMouseOver();
    EXPECT_EQ(simwin::CurrentCursor(), 32650);  // the arrow with the working sign
    EXPECT_EQ(simwin::TaskbarProgress(dialog).state, TBPF_INDETERMINATE);
    EXPECT_EQ(tool.commandLines.back(), u"loopctl64.exe install");
  };
  User([&] {
    dialog = simwin::ActiveDialog();
    simwin::MoveMouseOver();
    EXPECT_EQ(simwin::CurrentCursor(), 32512);  // the arrow when nothing runs
    simwin::QueueMessageBoxAnswer(IDOK);
    simwin::QueueBusyAction(whileInstalling);
    simwin::Click(IDC_INSTALL);
  });
  User([&] {
    ExpectState(Installed, false, true);
    EXPECT_TRUE(simwin::IsVisible(IDC_STATE));
    EXPECT_EQ(GetDlgItem(dialog, IDC_WORKING), nullptr);
    simwin::MoveMouseOver();
    EXPECT_EQ(simwin::CurrentCursor(), 32512);
    EXPECT_EQ(simwin::TaskbarProgress(dialog).state, TBPF_NOPROGRESS);
    EXPECT_TRUE(simwin::CloseBoxEnabled());
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
}

// The pressed button is disabled while the tool runs: the keyboard focus goes to Close,
// also when the tool fails and no box follows.
TEST_F(LoopbackDialog, TheFocusStaysUsableAfterAFailedChange) {
  tool.installResult = ExitFailed;
  User([] {
    simwin::PressTab();  // the first tab stop: Close, then Install
    simwin::PressTab();
    EXPECT_EQ(simwin::FocusedControl(), IDC_INSTALL);
    simwin::PressEnter();
  });
  User([] {
    ExpectState(NotInstalled, true, false);
    EXPECT_EQ(simwin::FocusedControl(), IDCANCEL);
    simwin::PressEnter();  // presses the focused Close
  });
  EXPECT_EQ(RunDialog(), 0);
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);  // the failure, answered with OK
  EXPECT_EQ(simwin::MessageBoxes()[0].text, u"The operation failed (exit code 2).");
}

// Every way to close the dialog while the tool runs (Close, Esc, the close box, Alt+F4) leaves
// it there: the tool's end is shown as ever, and the dialog goes only when asked afterwards.
TEST_F(LoopbackDialog, NothingClosesTheDialogWhileTheToolRuns) {
  struct Case {
    const char* name;
    std::function<void()> closeRequest;
    bool refusedAsAClick;  // the user clicked a greyed button
  };
  const std::vector<Case> cases = {
      {"Close", [] { simwin::Click(IDCANCEL); }, true},
      {"Esc", [] { simwin::PressEscape(); }, false},
      {"close box", [] { simwin::CloseBox(); }, false},
      {"Alt+F4", [] { simwin::PressAltF4(); }, false},
      // as the dialog manager may send it for Esc, whatever Close shows
      {"Cancel command", [] { SendMessageW(simwin::ActiveDialog(), WM_COMMAND, IDCANCEL, 0); }, false},
  };
  for (const Case& c : cases) {
    SetUp();
    tool.runningPolls = 3;
    User([&] {
      simwin::QueueBusyAction([&] {
        c.closeRequest();
        EXPECT_EQ(simwin::ActiveTemplate(), IDD_LOOPBACK) << c.name;
      });
      simwin::QueueBusyAction([&] { c.closeRequest(); });
      simwin::QueueMessageBoxAnswer(IDOK);
      simwin::Click(IDC_INSTALL);
    });
    User([&] {
      ExpectState(Installed, false, true);
      c.closeRequest();
    });
    EXPECT_EQ(RunFrontEnd(Module()), 0) << c.name;
    EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install",
                                                         u"loopctl64.exe get"}))
        << c.name;
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(simwin::MessageBoxes()[0].text, Completed);
    ASSERT_EQ(simwin::Dialogs().size(), 1u);
    EXPECT_EQ(simwin::Dialogs()[0].result, 0);
    const std::vector<std::string> faults = simwin::TakeUserFaults();
    if (c.refusedAsAClick) {
      EXPECT_EQ(faults.size(), 2u) << c.name;  // one a request
    } else {
      EXPECT_TRUE(faults.empty()) << c.name;
    }
    ExpectNothingHeld();
  }
}

// An installer asks the idle dialog to close: agreed, and the dialog ends at WM_ENDSESSION.
// While the tool runs its request is refused with the reason; a critical end is agreed, the
// tool at work is given its few seconds, no get follows, no box, and the dialog ends.
TEST_F(LoopbackDialog, AnInstallerClosesTheIdleDialogAndACriticalEndWaitsForTheTool) {
  simwin::InstallerClose idle = {};
  User([&idle] { idle = simwin::CloseForInstaller(simwin::ActiveDialog()); });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_TRUE(idle.agreed);
  EXPECT_TRUE(idle.endedAtEndSession);
  EXPECT_TRUE(simwin::MessageBoxes().empty());
  ExpectNothingHeld();

  SetUp();
  tool.runningPolls = 3;
  simwin::InstallerClose busy = {};
  simwin::SessionEndAnswer critical = {};
  User([&] {
    const HWND dialog = simwin::ActiveDialog();
    simwin::QueueBusyAction([&, dialog] {
      busy = simwin::CloseForInstaller(dialog);
      critical = simwin::AskToEndSession(dialog, ENDSESSION_CRITICAL);
      simwin::EndSession(dialog, true, ENDSESSION_CRITICAL);
    });
    simwin::Click(IDC_INSTALL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_FALSE(busy.agreed);
  EXPECT_TRUE(critical.agreed);
  EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install"}));
  EXPECT_TRUE(simwin::MessageBoxes().empty());
  const std::vector<std::string>& calls = simwin::KernelCalls();
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& call) { return call.rfind("WaitForSingleObject #2 4000", 0) == 0; }),
            calls.end());
}

// An installer's request while one of loopctl's boxes is open (the question and the end, no
// WM_CLOSE): agreed, the box goes and the dialog ends by itself. The completion box after an
// install, and the failure box of a tool that cannot start, shown before the dialog.
TEST_F(LoopbackDialog, TheSessionsEndTakesAnOpenBoxWithTheDialog) {
  for (const bool toolPresent : {true, false}) {
    SCOPED_TRACE(toolPresent ? "completion box" : "failure box");
    SetUp();
    tool.present = toolPresent;
    simwin::SessionEndAnswer answer = {};
    simwin::QueueMessageBoxLeftOpen([&answer] {
      const HWND dialog = simwin::ActiveDialog();
      answer = simwin::AskToEndSession(dialog, ENDSESSION_CLOSEAPP);
      if (answer.agreed) simwin::EndSession(dialog, true, ENDSESSION_CLOSEAPP);
    });
    if (toolPresent) User([] { simwin::Click(IDC_INSTALL); });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_TRUE(answer.agreed);
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
    EXPECT_EQ(simwin::MessageBoxes()[0].answer, IDOK);  // closed by its one button
    EXPECT_EQ(tool.commandLines.size(), toolPresent ? 3u : 0u);  // no tool run after the end
    ExpectNothingHeld();
  }
}

// The session ends (agreed: reading the state is no reason to keep it) while the first get
// runs, before the dialog shows: the get is given its few seconds, and the dialog never
// shows; the program ends.
TEST_F(LoopbackDialog, ASessionThatEndsDuringTheFirstQueryEndsTheProgramUnseen) {
  tool.runningPolls = 3;
  simwin::SessionEndAnswer answer = {};
  simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
    simwin::QueueBusyAction([&answer] {
      const HWND dialog = simwin::ActiveDialog();
      answer = simwin::AskToEndSession(dialog);
      if (answer.agreed) simwin::EndSession(dialog, true);
    });
    return RunTool(start);
  });
  // No user action is queued: a dialog that showed would wait for one, a fault.
  EXPECT_EQ(RunFrontEnd(Module()), 0);
  EXPECT_TRUE(answer.agreed);
  EXPECT_EQ(tool.commandLines, std::vector<WideString>{u"loopctl64.exe get"});
  EXPECT_TRUE(simwin::MessageBoxes().empty());
  ASSERT_EQ(simwin::Dialogs().size(), 1u);
  EXPECT_EQ(simwin::Dialogs()[0].result, 0);
}

// A tool that never ends: after ten minutes Close is available again with a line that the
// change may still complete; the tool is left at work (cut off, an installation could leave
// a half-installed device), nothing more is asked of it and no second change is offered, and
// the session end is still refused for it, with its reason.
TEST_F(LoopbackDialog, AToolThatNeverEndsGivesCloseBackAfterTenMinutes) {
  tool.changeHangs = true;
  simwin::SetProcessHandler([this](const simwin::ProcessStart& start) {
    if (start.commandLine == u"loopctl64.exe install") simwin::HoldMutexElsewhere(DeviceChangeLockName);
    return RunTool(start);
  });
  User([] {
    simwin::SetClockWatcher([](std::uint64_t now) {
      if (now == 300000) EXPECT_FALSE(simwin::IsEnabled(IDCANCEL)) << "still waiting at five minutes";
    });
    simwin::Click(IDC_INSTALL);
  });
  User([] {
    EXPECT_EQ(simwin::VirtualClock(), 600000u);
    EXPECT_EQ(simwin::ControlText(IDC_STATE), u"Not finished yet: the change may still complete.");
    EXPECT_FALSE(simwin::IsEnabled(IDC_INSTALL));
    EXPECT_FALSE(simwin::IsEnabled(IDC_REMOVE));
    EXPECT_TRUE(simwin::IsEnabled(IDCANCEL));
    EXPECT_EQ(simwin::FocusedControl(), IDCANCEL);
    const simwin::SessionEndAnswer answer = simwin::AskToEndSession(simwin::ActiveDialog());
    EXPECT_FALSE(answer.agreed);
    EXPECT_EQ(answer.reason, u"Installing the loopback adapter...");
    simwin::UserWaits(60000);  // the change goes on
    EXPECT_FALSE(simwin::IsEnabled(IDC_INSTALL));
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_EQ(simwin::KeyboardHooks(), 0);  // the guard went with the dialog
  EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install"}));
  EXPECT_TRUE(simwin::MessageBoxes().empty());
  for (const std::string& call : simwin::KernelCalls()) EXPECT_EQ(call.find("TerminateProcess"), std::string::npos);
}

// A change of the adapter under way elsewhere (another session's front end, a script: the
// tool's machine-wide lock is held) when the dialog opens or reads the state again: the
// dialog says so, offers no button and asks the tool nothing until the change has ended,
// then reads the state as always. Meanwhile it is idle: the session may end.
TEST_F(LoopbackDialog, AChangeUnderWayElsewhereIsWaitedFor) {
  const WideString atWork = u"Another change is under way: please wait.";
  simwin::HoldMutexElsewhereUntil(DeviceChangeLockName, 2500);
  User([&] {
    ExpectState(atWork, false, false);
    EXPECT_TRUE(tool.commandLines.empty());
    EXPECT_TRUE(simwin::AskToEndSession(simwin::ActiveDialog()).agreed);
    simwin::UserWaits(2000);
    ExpectState(atWork, false, false);
    simwin::UserWaits(1000);
    ExpectState(NotInstalled, true, false);
    EXPECT_EQ(simwin::TimersSet(), 0);
    // Another change begins as this one ends: the refresh after it waits in turn.
    simwin::SetProcessHandler([this](const simwin::ProcessStart& start) {
      if (start.commandLine == u"loopctl64.exe install")
        simwin::HoldMutexElsewhereUntil(DeviceChangeLockName, simwin::VirtualClock() + 1500);
      return RunTool(start);
    });
    simwin::QueueMessageBoxAnswer(IDOK, [&] { ExpectState(atWork, false, false); });
    simwin::Click(IDC_INSTALL);
  });
  User([&] {
    simwin::UserWaits(2000);
    ExpectState(Installed, false, true);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install",
                                                   u"loopctl64.exe get"}));
}

// The change this dialog left at work past the limit ends: the refusal goes with it, and the
// state is read again.
TEST_F(LoopbackDialog, AChangePastTheLimitIsWatchedUntilItEnds) {
  tool.changeHangs = true;  // the install outlasts the limit, and its lock tells when it ends
  simwin::SetProcessHandler([this](const simwin::ProcessStart& start) {
    if (start.commandLine == u"loopctl64.exe install")
      simwin::HoldMutexElsewhereUntil(DeviceChangeLockName, simwin::VirtualClock() + 630000);
    return RunTool(start);
  });
  User([] { simwin::Click(IDC_INSTALL); });
  User([&] {
    EXPECT_EQ(simwin::ControlText(IDC_STATE), u"Not finished yet: the change may still complete.");
    EXPECT_FALSE(simwin::AskToEndSession(simwin::ActiveDialog()).agreed);
    simwin::UserWaits(31000);
    ExpectState(Installed, false, true);
    EXPECT_TRUE(simwin::AskToEndSession(simwin::ActiveDialog()).agreed);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install",
                                                   u"loopctl64.exe get"}));
}

// Once the window has gone the program lets go of its single-instance mutex, so that the next
// start shows its dialog, whatever the end of the first process still takes.
TEST_F(LoopbackDialog, ASecondStartAfterTheWindowHasGoneStarts) {
  tool.runningPolls = 2;
  User([] {
    EXPECT_TRUE(simwin::MutexOwnedHere(u"Loopctl (Q.Varnel)"));
    simwin::Click(IDC_INSTALL);
  });
  User([] { simwin::Click(IDCANCEL); });
  EXPECT_EQ(RunFrontEnd(Module()), 0);
  EXPECT_FALSE(simwin::MutexExists(u"Loopctl (Q.Varnel)"));

  User([] {
    ExpectState(Installed, false, true);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunFrontEnd(Module()), 0);
  ASSERT_EQ(simwin::Dialogs().size(), 2u);
  EXPECT_EQ(simwin::Dialogs()[1].templateId, IDD_LOOPBACK);
  EXPECT_EQ(tool.commandLines.size(), 4u);  // get, install, get; and the second start's get
}

// Windows asks whether the session may end at every start of the tool (the first query,
// before the dialog shows, included), while idle and while a box is open: an install or a
// removal refuses and says why in the dialog's language; reading the state changes nothing
// and agrees, as the dialog does otherwise.
TEST_F(LoopbackDialog, TheSessionWaitsForEveryChangeAndIsToldWhyInTheDialogsLanguage) {
  struct Case {
    int languageMode;
    WideString installing, removing;
  };
  const std::vector<Case> cases = {
      {ModeEnglish, u"Installing the loopback adapter...", u"Removing the loopback adapter..."},
      {ModeJapanese, u"ループバックアダプタをインストールしています...", u"ループバックアダプタを削除しています..."},
  };
  for (const Case& c : cases) {
    SetUp();
    MessageProc::SetLanguageMode(c.languageMode);
    std::vector<simwin::SessionEndAnswer> answers;
    const auto ask = [&answers] { answers.push_back(simwin::AskToEndSession(simwin::ActiveDialog())); };
    simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
      ask();
      return RunTool(start);
    });
    User([&] {
      ask();
      simwin::QueueMessageBoxAnswer(IDOK, ask);
      simwin::Click(IDC_INSTALL);
    });
    User([&] {
      simwin::QueueMessageBoxAnswer(IDOK);
      simwin::Click(IDC_REMOVE);
    });
    User([&] {
      ask();
      simwin::Click(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(), 0);
    const auto refused = [](const WideString& reason) { return simwin::SessionEndAnswer{false, true, reason}; };
    const simwin::SessionEndAnswer agreed = {true, false, u""};
    const std::vector<simwin::SessionEndAnswer> expected = {
        agreed, agreed, refused(c.installing), agreed, agreed, refused(c.removing), agreed, agreed};
    ASSERT_EQ(answers.size(), expected.size()) << c.languageMode;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i].agreed, expected[i].agreed) << c.languageMode << " answer " << i;
      EXPECT_EQ(answers[i].hasReason, expected[i].hasReason) << c.languageMode << " answer " << i;
      EXPECT_EQ(answers[i].reason, expected[i].reason) << c.languageMode << " answer " << i;
    }
    ExpectNothingHeld();
  }
}

// Enter held on Install: its repeats while the tool runs press nothing, neither Close nor a
// second run; one install, its box, and the dialog stays.
TEST_F(LoopbackDialog, AHeldEnterOnInstallIsOnePress) {
  tool.runningPolls = 3;
  User([] {
    simwin::PressTab();
    simwin::PressTab();
    EXPECT_EQ(simwin::FocusedControl(), IDC_INSTALL);
    for (int repeat = 0; repeat < 3; ++repeat)
      simwin::QueueBusyAction([] {
        simwin::PressEnter(true);
        EXPECT_EQ(simwin::ActiveTemplate(), IDD_LOOPBACK);
      });
    simwin::QueueMessageBoxAnswer(IDOK);
    simwin::PressEnter();
  });
  User([] {
    ExpectState(Installed, false, true);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_EQ(tool.commandLines, (std::vector<WideString>{u"loopctl64.exe get", u"loopctl64.exe install",
                                                       u"loopctl64.exe get"}));
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  EXPECT_EQ(simwin::MessageBoxes()[0].text, Completed);
}

// A tool whose exit code cannot be read tells nothing: the state stays as it was shown and
// no box appears; no install is offered on a guess.
TEST_F(LoopbackDialog, AnUnreadableExitCodeChangesNothing) {
  simwin::SetProcessHandler([this](const simwin::ProcessStart& start) {
    simwin::ProcessOutcome outcome = RunTool(start);
    outcome.exitCodeUnreadable = tool.commandLines.size() >= 2;  // all but the first get
    return outcome;
  });
  tool.adapters = 1;
  User([] {
    ExpectState(Installed, false, true);
    simwin::Click(IDC_REMOVE);
  });
  User([] {
    ExpectState(Installed, false, false);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_TRUE(simwin::MessageBoxes().empty());
}

TEST_F(LoopbackDialog, GetResultSetsTheState) {
  struct Case {
    int adapters;
    bool toolUsage;
    WideString state;
  };
  for (const Case& c : std::vector<Case>{{1, false, Installed}, {2, false, Installed}, {0, false, NotInstalled}}) {
    SetUp();
    tool.adapters = c.adapters;
    User([&] {
      ExpectState(c.state, c.state == NotInstalled, c.state == Installed);
      simwin::Click(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(), 0);
    ExpectNothingHeld();
  }
}

TEST_F(LoopbackDialog, FailedGetReadsAsNotInstalled) {
  // A get that fails (2) or a tool that does not know the word (3) shows no adapter.
  for (DWORD code : {static_cast<DWORD>(ExitFailed), static_cast<DWORD>(ExitUsage)}) {
    SetUp();
    simwin::SetProcessHandler([code](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.exitCode = code;
      return outcome;
    });
    User([] {
      ExpectState(NotInstalled, true, false);
      simwin::Click(IDCANCEL);
    });
    RunDialog();
    EXPECT_TRUE(simwin::MessageBoxes().empty());
    ExpectNothingHeld();
  }
}

// A change that needs a restart, or that failed, says so once the state has been read again.
TEST_F(LoopbackDialog, AChangeThatDoesNotCompleteSaysWhyAfterTheRefresh) {
  struct Case {
    DWORD result;
    WideString text;
    WideString caption;
    UINT type;
  };
  const Case cases[] = {
      {ExitRebootNeeded, RestartNeeded, u"Message ID : 1109", MB_ICONINFORMATION},
      {ExitFailed, u"The operation failed (exit code 2).", u"Message ID : 1110", MB_ICONERROR},
      {ExitUsage, u"The operation failed (exit code 3).", u"Message ID : 1110", MB_ICONERROR},
      {0xC0000005u, u"The operation failed (exit code 0xC0000005).", u"Message ID : 1110", MB_ICONERROR},
  };
  for (const Case& c : cases) {
    SetUp();
    tool.installResult = c.result;
    bool refreshedFirst = false;
    simwin::QueueMessageBoxAnswer(IDOK, [&] { refreshedFirst = tool.commandLines.size() == 3; });
    User([] { simwin::Click(IDC_INSTALL); });
    User([&c] {
      // The refresh shows what is now the case: a restart-pending install did add an adapter.
      if (c.result == ExitRebootNeeded) ExpectState(Installed, false, true);
      else ExpectState(NotInstalled, true, false);
      simwin::Click(IDCANCEL);
    });
    RunDialog();
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u) << c.result;
    EXPECT_EQ(simwin::MessageBoxes()[0].text, c.text);
    EXPECT_EQ(simwin::MessageBoxes()[0].caption, c.caption);
    EXPECT_EQ(simwin::MessageBoxes()[0].type, c.type | MB_OK);
    EXPECT_TRUE(refreshedFirst) << c.result;
    EXPECT_EQ(tool.commandLines.size(), 3u);
    ExpectNothingHeld();
  }
}

TEST_F(LoopbackDialog, RemoveThatFailsLeavesTheAdapterShownInstalled) {
  tool.adapters = 1;
  tool.removeResult = ExitFailed;
  User([] { simwin::Click(IDC_REMOVE); });
  User([] {
    ExpectState(Installed, false, true);
    simwin::Click(IDCANCEL);
  });
  RunDialog();
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  EXPECT_EQ(simwin::MessageBoxes()[0].text, u"The operation failed (exit code 2).");
}

TEST_F(LoopbackDialog, ToolMissingAtStart) {
  tool.present = false;
  User([] {
    ExpectState(u"", false, false);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  const auto& box = simwin::MessageBoxes()[0];
  EXPECT_EQ(box.text, ToolFailed);
  EXPECT_EQ(box.caption, u"Message ID : 1102");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(box.ownerTemplate, IDD_LOOPBACK);
}

TEST_F(LoopbackDialog, ToolGoneBeforeAChange) {
  tool.adapters = 1;
  User([this] {
    tool.present = false;
    // The boxes wait for the user, not for a change of the machine: the session may end. The
    // repeat of a key held since Remove does not answer the first one.
    const auto sessionMayEnd = [] { EXPECT_TRUE(simwin::AskToEndSession(simwin::ActiveDialog()).agreed); };
    simwin::QueueMessageBoxEnter(true);
    simwin::QueueMessageBoxAnswer(IDOK, sessionMayEnd);
    simwin::QueueMessageBoxAnswer(IDOK, sessionMayEnd);
    simwin::Click(IDC_REMOVE);
  });
  User([] {
    // One box for remove and one for the get that follows; the field keeps its last text.
    ExpectState(Installed, false, false);
    simwin::Click(IDCANCEL);
  });
  RunDialog();
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  EXPECT_EQ(simwin::MessageBoxes()[0].caption, u"Message ID : 1102");
  EXPECT_EQ(simwin::MessageBoxes()[1].caption, u"Message ID : 1102");
}

TEST_F(LoopbackDialog, UnreadableProgramPathRunsNothing) {
  simwin::FailCall("GetModuleFileNameW", ERROR_INSUFFICIENT_BUFFER, simwin::EveryCall);
  User([] { simwin::Click(IDCANCEL); });
  RunDialog();
  EXPECT_TRUE(simwin::ProcessStarts().empty());
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  EXPECT_EQ(simwin::MessageBoxes()[0].caption, u"Message ID : 1102");
}

TEST_F(LoopbackDialog, EscAndTheCloseBoxActAsCloseWhileEnterDoesNothing) {
  User([] { simwin::PressEscape(); });
  EXPECT_EQ(RunDialog(), 0);
  User([] { simwin::CloseBox(); });
  EXPECT_EQ(RunDialog(), 0);
  User([] {
    SendMessageW(simwin::ActiveDialog(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(simwin::ActiveTemplate(), IDD_LOOPBACK);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_EQ(tool.commandLines.size(), 3u);  // one get per dialog, nothing for IDOK
}

TEST_F(LoopbackDialog, DialogIconsAreTheProgramsIconAtBothSizes) {
  User([] {
    EXPECT_NE(simwin::DialogIcon(ICON_SMALL), nullptr);
    EXPECT_NE(simwin::DialogIcon(ICON_BIG), nullptr);
    simwin::Click(IDCANCEL);
  });
  RunDialog();
  ASSERT_EQ(simwin::LoadedIcons().size(), 2u);
  for (const auto& icon : simwin::LoadedIcons()) {
    EXPECT_EQ(icon.resourceId, IDI_LOOPBACK);
    EXPECT_TRUE(icon.exactImage) << icon.cx;
    EXPECT_EQ(icon.bitsPerPixel, 8);
  }
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HWND IconStatic(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return child;
  return nullptr;
}

// The caption's icons and the one beside the introduction, at the sizes of the dialog's scale
// (125 % here, on the primary monitor), and again at 200 % once it is dragged there; the icons
// of 125 % are destroyed when nothing shows them any more.
TEST_F(LoopbackDialog, IconsAtTheSizesOfTheDialogsScale) {
  simwin::SetMonitors({{RECT{0, 0, 1280, 800}, 120}, {RECT{1280, 0, 5120, 2160}, 192}});
  const auto expectIcons = [](int small, int large) {
    const HWND dialog = simwin::ActiveDialog();
    const auto& icons = simwin::LoadedIcons();
    ASSERT_GE(icons.size(), 2u);
    const simwin::IconRecord& smallIcon = icons[icons.size() - 2];
    const simwin::IconRecord& largeIcon = icons.back();
    EXPECT_EQ(simwin::DialogIcon(ICON_SMALL), smallIcon.handle);
    EXPECT_EQ(simwin::DialogIcon(ICON_BIG), largeIcon.handle);
    EXPECT_EQ(smallIcon.cx, small);
    EXPECT_EQ(largeIcon.cx, large);
    EXPECT_TRUE(smallIcon.exactImage && largeIcon.exactImage);
    const HWND picture = IconStatic(dialog);
    EXPECT_EQ(simwin::StaticImage(picture), largeIcon.handle);
    RECT shown;
    GetWindowRect(picture, &shown);
    EXPECT_EQ(shown.right - shown.left, large);
    EXPECT_EQ(shown.bottom - shown.top, large);
  };
  RECT before = {};
  User([&] {
    expectIcons(20, 40);
    before = simwin::DialogRect();
    simwin::DragDialogTo(1400, 100);
    // Windows' suggestion, taken: the same corner, the size grown by 192 / 120.
    const auto grown = [](LONG extent) { return static_cast<LONG>(std::lround(extent * 1.6)); };
    EXPECT_TRUE(SameRect(simwin::DialogRect(), RECT{1400, 100, 1400 + grown(before.right - before.left),
                                                   100 + grown(before.bottom - before.top)}));
  });
  User([&] {
    expectIcons(32, 64);
    const auto& icons = simwin::LoadedIcons();
    EXPECT_EQ(icons.size(), 4u);
    EXPECT_TRUE(icons[0].destroyed && icons[1].destroyed);
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(), 0);
}

TEST_F(LoopbackDialog, StartUpRegistersTheMessagesTakesTheMutexAndRunsTheDialog) {
  MessageProc::ClearAll();
  User([] {
    ExpectState(NotInstalled, true, false);
    EXPECT_TRUE(simwin::MutexOwnedHere(u"Loopctl (Q.Varnel)"));
    simwin::Click(IDCANCEL);
  });
  EXPECT_EQ(RunFrontEnd(Module()), 0);
  ASSERT_EQ(simwin::Dialogs().size(), 1u);
  EXPECT_EQ(simwin::Dialogs()[0].templateId, IDD_LOOPBACK);
  for (int id : {1101, 1102, 1103, 1104, 1105, AdminRightsMessageId}) {
    EXPECT_NE(MessageProc::TextIn(id, Language::Japanese), nullptr) << id;
    EXPECT_NE(MessageProc::TextIn(id, Language::English), nullptr) << id;
  }
}

TEST_F(LoopbackDialog, SecondStartEndsAtOnceShowingNothing) {
  simwin::HoldMutexElsewhere(u"Loopctl (Q.Varnel)");
  EXPECT_EQ(RunFrontEnd(Module()), 0);
  // Its handle to the other copy's mutex is closed again.
  EXPECT_EQ(simwin::KernelHandlesOpened(), 1);
  EXPECT_EQ(simwin::HeldResources(), "");
  EXPECT_TRUE(simwin::Dialogs().empty());
  EXPECT_TRUE(simwin::ProcessStarts().empty());
  EXPECT_TRUE(simwin::MessageBoxes().empty());
}

TEST_F(LoopbackDialog, MutexThatCannotBeCreatedEndsTheStartUp) {
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(RunFrontEnd(Module()), 0);
  EXPECT_TRUE(simwin::Dialogs().empty());
  EXPECT_TRUE(simwin::ProcessStarts().empty());
}

// The messages follow the user's locale, the dialog's own captions stay English.
class LoopbackDialogLocale : public LoopbackDialog {
 protected:
  void TearDown() override {
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
    LoopbackDialog::TearDown();
  }
};

TEST_F(LoopbackDialogLocale, JapaneseUserSeesJapaneseMessages) {
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  MessageProc::SetLanguageMode(ModeUserLocale);
  User([] {
    EXPECT_EQ(simwin::ControlText(IDC_INTRO),
              u"このプログラムはループバック・ネットワークアダプタをインストールまたは削除します。"
              u"ネットワークの設定を変更したくない場合は Close ボタンをクリックしてください。");
    ExpectState(u"ループバックアダプタはインストールされていません。", true, false);
    EXPECT_EQ(simwin::ControlText(IDC_INSTALL), u"Install");
    EXPECT_EQ(simwin::ControlText(IDC_REMOVE), u"Remove");
    EXPECT_EQ(simwin::ControlText(IDCANCEL), u"Close");
    WCHAR caption[64];
    GetWindowTextW(simwin::ActiveDialog(), caption, 64);
    EXPECT_EQ(WideString(caption), u"Install/remove loopback network adapter");
    simwin::Click(IDC_INSTALL);
  });
  User([] { simwin::Click(IDCANCEL); });
  RunDialog();
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  EXPECT_EQ(simwin::MessageBoxes()[0].text, u"操作は完了しました。");
  EXPECT_EQ(simwin::MessageBoxes()[0].caption, u"Message ID : 1105");
}

TEST_F(LoopbackDialogLocale, JapaneseUserToldInJapaneseWhenTheToolIsMissing) {
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  MessageProc::SetLanguageMode(ModeUserLocale);
  tool.present = false;
  User([] {
    ExpectState(u"", false, false);
    simwin::Click(IDCANCEL);
  });
  RunDialog();
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  EXPECT_EQ(simwin::MessageBoxes()[0].text,
            u"コマンドの実行に失敗しました。\r\nloopctl32.exeまたはloopctl64.exeがloopctl.dllと"
            u"同じフォルダに存在することを確認してください。");
  EXPECT_EQ(simwin::MessageBoxes()[0].caption, u"Message ID : 1102");
}

TEST_F(LoopbackDialogLocale, JapaneseUserToldInJapaneseOfARestartOrAFailure) {
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  MessageProc::SetLanguageMode(ModeUserLocale);
  tool.installResult = ExitRebootNeeded;
  tool.removeResult = ExitFailed;
  User([] { simwin::Click(IDC_INSTALL); });
  User([] { simwin::Click(IDC_REMOVE); });
  User([] { simwin::Click(IDCANCEL); });
  RunDialog();
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  EXPECT_EQ(simwin::MessageBoxes()[0].text, u"操作を完了するには、コンピューターを再起動してください。");
  EXPECT_EQ(simwin::MessageBoxes()[0].caption, u"Message ID : 1109");
  EXPECT_EQ(simwin::MessageBoxes()[1].text, u"操作に失敗しました (終了コード 2)。");
  EXPECT_EQ(simwin::MessageBoxes()[1].caption, u"Message ID : 1110");
}

TEST_F(LoopbackDialogLocale, EnglishUserSeesEnglishMessages) {
  setenv("LC_ALL", "en_US.UTF-8", 1);
  MessageProc::SetLanguageMode(ModeUserLocale);
  User([] {
    ExpectState(NotInstalled, true, false);
    simwin::Click(IDCANCEL);
  });
  RunDialog();
}

// Dialog 106 as the front end describes it: no button is the default push button, the state
// field takes no tab stop, the icon shows at its real size.
TEST(LoopbackDialogTemplate, IsAsDescribed) {
  constexpr std::uint32_t Button = BS_PUSHBUTTON | WS_TABSTOP;
  const ExpectedDialog dialog = {
      IDD_LOOPBACK, 211, 82, u"Install/remove loopback network adapter", 9, u"Arial",
      DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      {{1002, u"Edit", u"", -1, 30, 48, 174, 12, ES_LEFT | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
       {-1, u"Static", nullptr, 101, 6, 6, 20, 20, SS_ICON | SS_REALSIZEIMAGE},
       {1005, u"Static", u"", -1, 36, 6, 162, 36, SS_LEFT | WS_GROUP},
       {2, u"Button", u"Close", -1, 162, 66, 42, 12, Button},
       {1003, u"Button", u"Install", -1, 30, 66, 42, 12, Button},
       {1004, u"Button", u"Remove", -1, 78, 66, 42, 12, Button}}};
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(LOOPCTL_RES, file, error)) << error;
  EXPECT_EQ(file.dialogs.size(), 1u);
  ExpectDialogAsDescribed(file, dialog);
}

// Icon 101: its 32 and 16 pixel images first, as they were (the dialog's icon static is made
// with the first), and one for each small and large icon size of the display scales from 100
// to 200 %, the 256-pixel one compressed as a PNG.
// The program carries them all, in that order.
TEST(LoopbackIcon, HoldsAnImageForEveryScale) {
  const std::vector<IconImage> images = ReadIconImages(SUITE_SOURCE_DIR "/src/loopctl/loopctl.ico");
  EXPECT_EQ(images, IconImagesForEveryScale({32, 16}));
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(LOOPCTL_RES, file, error)) << error;
  ASSERT_EQ(file.iconGroups.count(IDI_LOOPBACK), 1u);
  EXPECT_EQ(SizesAndDepths(file.iconGroups.at(IDI_LOOPBACK)), SizesAndDepths(images));
}

}  // namespace
