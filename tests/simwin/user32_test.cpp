// simwin's dialog manager, images and messages, on the resources of sample.rc.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/gdi_control.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"
#include "test_text.h"

namespace {

struct Seen {
  UINT message;
  int id;
  int code;
};

std::vector<Seen> seen;
INT_PTR initResult = FALSE;
bool handleClose = false;

INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
    case WM_INITDIALOG:
    case WM_CLOSE:
      seen.push_back({message, 0, 0});
      return message == WM_INITDIALOG ? initResult : (message == WM_CLOSE && handleClose);
    case WM_COMMAND:
      seen.push_back({message, LOWORD(wParam), HIWORD(wParam)});
      if (LOWORD(wParam) == 10) EndDialog(dialog, 42);
      return TRUE;
    default:
      return FALSE;
  }
}

class User32Test : public ::testing::Test {
 protected:
  // sample.rc as windres compiles it: dialogs 100 (centred, with every kind of control the
  // tests use) and 101, icon 7 (16 x 16 at 8 bits, 32 x 32 at 4 bits) and bitmap 9 (40 x 30).
  static void SetUpTestSuite() {
    std::string error;
    module = simwin::LoadModuleResources(SAMPLE_RES, error);
    ASSERT_NE(module, nullptr) << error;
  }
  void TearDown() override { ExpectNothingHeld(); }
  void SetUp() override {
    simwin::ResetMachine();
    seen.clear();
    initResult = FALSE;
    handleClose = false;
  }

  INT_PTR Run(int templateId) {
    return DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), nullptr, RecordingProc, 0);
  }

  static HINSTANCE module;
};
HINSTANCE User32Test::module = nullptr;

TEST_F(User32Test, CreatesCentredRunsTheUserAndEndsWithTheCode) {
  RECT atStart = {};
  simwin::QueueUserAction([&] {
    atStart = simwin::DialogRect();
    EXPECT_EQ(simwin::FocusedControl(), 0);  // WM_INITDIALOG gave FALSE
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_SETFONT));
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(seen[2].id, 10);
  EXPECT_EQ(seen[2].code, BN_CLICKED);
  // 100 x 50 dialog units at 8 x 16 base units, with frame and caption, centred.
  const int width = 200 + 2 * simwin::FrameWidth;
  const int height = 100 + 2 * simwin::FrameWidth + simwin::CaptionHeight;
  EXPECT_EQ(atStart.left, (1024 - width) / 2);
  EXPECT_EQ(atStart.top, (768 - height) / 2);
  EXPECT_EQ(atStart.right - atStart.left, width);
  EXPECT_EQ(atStart.bottom - atStart.top, height);
  ASSERT_EQ(simwin::Dialogs().size(), 1u);
  EXPECT_EQ(simwin::Dialogs()[0].result, 42);
  EXPECT_TRUE(simwin::TakeUserFaults().empty());
  EXPECT_EQ(simwin::ActiveDialog(), nullptr);
}

TEST_F(User32Test, FailuresToCreateAndADialogLeftWaiting) {
  EXPECT_EQ(Run(999), -1);
  simwin::FailCall("DialogBoxParamW", ERROR_INVALID_WINDOW_HANDLE, simwin::EveryCall, 100);
  EXPECT_EQ(Run(100), -1);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(simwin::TakeUserFaults().empty());
  // Nobody acts: the dialog ends with -1 and the test hears of it.
  EXPECT_EQ(Run(101), -1);
  const std::vector<std::string> faults = simwin::TakeUserFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("dialog 101"), std::string::npos);
}

TEST_F(User32Test, TemplatePositionWithoutCentringAndMoves) {
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    RECT r;
    ASSERT_TRUE(GetWindowRect(dialog, &r));
    EXPECT_EQ(r.left, 20);  // 10 x 8 / 4
    EXPECT_EQ(r.top, 40);   // 20 x 16 / 8
    ASSERT_TRUE(MoveWindow(dialog, 300, 200, 250, 150, TRUE));
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    RECT c;
    ASSERT_TRUE(GetWindowRect(cancel, &c));
    EXPECT_EQ(c.left, 300 + simwin::FrameWidth + 10);
    EXPECT_EQ(c.top, 200 + simwin::FrameWidth + 60);
    simwin::DragDialogTo(5, 6);
    ASSERT_TRUE(GetWindowRect(dialog, &r));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 255);
    EXPECT_EQ(r.bottom, 156);
    EndDialog(dialog, 1);
  });
  EXPECT_EQ(Run(101), 1);
  EXPECT_EQ(simwin::Dialogs()[0].endedAt.left, 5);
}

TEST_F(User32Test, TypingNotifiesAndHonoursDigitsLimitsAndReadOnly) {
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    SendDlgItemMessageW(dialog, 11, EM_LIMITTEXT, 3, 0);
    simwin::Click(11);
    EXPECT_EQ(simwin::FocusedControl(), 11);
    seen.clear();
    simwin::TypeKeys(u"1a2345");  // a is not a digit; 4 and 5 pass the limit
    EXPECT_EQ(simwin::ControlText(11), u"123");
    EXPECT_EQ(simwin::RefusedKeys(), (std::vector<simwin::RefusedKey>{{11, u'a'}, {11, u'4'}, {11, u'5'}}));
    ASSERT_EQ(seen.size(), 3u);  // one for each key taken
    for (const Seen& s : seen) {
      EXPECT_EQ(s.code, EN_UPDATE);
      EXPECT_EQ(s.id, 11);
    }
    WCHAR two[2];
    EXPECT_EQ(GetDlgItemTextW(dialog, 11, two, 2), 1u);
    EXPECT_EQ(two[0], u'1');
    EXPECT_EQ(two[1], 0);
    seen.clear();
    simwin::TypeKeys(u"\b");
    EXPECT_EQ(simwin::ControlText(11), u"12");
    EXPECT_EQ(seen.size(), 1u);
    // Text set by the program ignores the limit and notifies a single-line edit only.
    seen.clear();
    SetDlgItemTextW(dialog, 11, u"98765");
    SetDlgItemTextW(dialog, 13, u"line\r\n");
    EXPECT_EQ(simwin::ControlText(11), u"98765");
    EXPECT_EQ(simwin::ControlText(13), u"line\r\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 11);
    simwin::Click(13);
    simwin::TypeKeys(u"x");
    EXPECT_EQ(simwin::ControlText(13), u"line\r\n");
    EXPECT_EQ(simwin::RefusedKeys().back(), (simwin::RefusedKey{13, u'x'}));
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  EXPECT_TRUE(simwin::TakeUserFaults().empty());
}

// The edit keeps a caret and a selection as a real one does: what the program does to them
// while the user types decides where the user's next key goes.
TEST_F(User32Test, EditsKeepACaretAndASelection) {
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    HWND edit = GetDlgItem(dialog, 12);
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    simwin::Click(12);
    simwin::TypeKeys(u"12");
    EXPECT_EQ(simwin::Selection(12), (simwin::EditSelection{2, 2}));

    // Text set by the program leaves the caret at the start: the next key goes in front.
    SetWindowTextW(edit, u"34");
    EXPECT_EQ(simwin::Selection(12), (simwin::EditSelection{0, 0}));
    simwin::TypeKeys(u"5");
    EXPECT_EQ(simwin::ControlText(12), u"534");

    // Keys move the caret, Shift selects, a key replaces the selection.
    simwin::PressKey(simwin::Key::End);
    simwin::PressKey(simwin::Key::Left, true);
    simwin::PressKey(simwin::Key::Left, true);
    EXPECT_EQ(simwin::Selection(12), (simwin::EditSelection{3, 1}));
    DWORD from = 9, to = 9;
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to)),
              static_cast<LRESULT>(1 | (3 << 16)));
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 3u);
    simwin::TypeKeys(u"9");
    EXPECT_EQ(simwin::ControlText(12), u"59");
    EXPECT_EQ(simwin::Selection(12), (simwin::EditSelection{2, 2}));

    // Backspace: the character before the caret, or the selection; nothing at the start.
    simwin::PressKey(simwin::Key::Home);
    seen.clear();
    simwin::TypeKeys(u"\b");
    EXPECT_TRUE(seen.empty());
    SendMessageW(edit, EM_SETSEL, 1, 1);
    simwin::TypeKeys(u"\b");
    EXPECT_EQ(simwin::ControlText(12), u"9");
    SendMessageW(edit, EM_SETSEL, 0, -1);
    simwin::TypeKeys(u"\b");
    EXPECT_EQ(simwin::ControlText(12), u"");

    // The limit counts what the key replaces: a full edit takes a key over a selection only.
    simwin::TypeKeys(u"1234");
    simwin::TypeKeys(u"5");
    EXPECT_EQ(simwin::ControlText(12), u"1234");
    EXPECT_EQ(simwin::RefusedKeys(), (std::vector<simwin::RefusedKey>{{12, u'5'}}));
    SendMessageW(edit, EM_SETSEL, 3, 4);
    simwin::TypeKeys(u"5");
    EXPECT_EQ(simwin::ControlText(12), u"1235");
    // EM_SETSEL: an end of -1 is the end of the text; a start of -1 drops the selection.
    SendMessageW(edit, EM_SETSEL, 2, -1);
    EXPECT_EQ(simwin::Selection(12), (simwin::EditSelection{2, 4}));
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(simwin::Selection(12), (simwin::EditSelection{4, 4}));
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  EXPECT_TRUE(simwin::TakeUserFaults().empty());
}

// The dialog manager's focus moves (Tab, WM_NEXTDLGCTL) select an edit's text; SetFocus
// leaves the caret where it was.
TEST_F(User32Test, OnlyTheDialogManagersFocusMovesSelectTheText) {
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    SetDlgItemTextW(dialog, 11, u"77");
    SetDlgItemTextW(dialog, 13, u"abc");
    SetFocus(GetDlgItem(dialog, 11));
    EXPECT_EQ(simwin::Selection(11), (simwin::EditSelection{0, 0}));

    SetFocus(GetDlgItem(dialog, 10));
    SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);  // the next tab stop after the button
    EXPECT_EQ(simwin::FocusedControl(), 11);
    EXPECT_EQ(simwin::Selection(11), (simwin::EditSelection{0, 2}));
    SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);  // 12 has no tab stop
    EXPECT_EQ(simwin::FocusedControl(), 13);
    EXPECT_EQ(simwin::Selection(13), (simwin::EditSelection{0, 3}));
    SendMessageW(dialog, WM_NEXTDLGCTL, 1, FALSE);  // backwards
    EXPECT_EQ(simwin::FocusedControl(), 11);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 12)), TRUE);
    EXPECT_EQ(simwin::FocusedControl(), 12);
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
}

TEST_F(User32Test, TabOrderSkipsWhatCannotTakeTheFocus) {
  initResult = TRUE;  // the dialog manager focuses the first tab stop
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    EXPECT_EQ(simwin::FocusedControl(), 10);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
      simwin::PressTab();
      order.push_back(simwin::FocusedControl());
    }
    // 12 has no tab stop, 17 is disabled; the order wraps.
    EXPECT_EQ(order, (std::vector<int>{11, 13, 14, 15, 16, 10}));
    simwin::PressTab();
    simwin::PressTab(true);
    EXPECT_EQ(simwin::FocusedControl(), 10);
    SetDlgItemTextW(dialog, 11, u"77");
    simwin::PressTab();
    EXPECT_EQ(simwin::FocusedControl(), 11);
    simwin::TypeKeys(u"5");  // tabbing in selects the text, so the key replaces it
    EXPECT_EQ(simwin::ControlText(11), u"5");
    // Once a radio button of the group is on, Tab reaches the group through that button
    // alone, either way; while none is on, through each.
    SendDlgItemMessageW(dialog, 16, BM_SETCHECK, BST_CHECKED, 0);
    order.clear();
    for (int i = 0; i < 5; ++i) {
      simwin::PressTab();
      order.push_back(simwin::FocusedControl());
    }
    EXPECT_EQ(order, (std::vector<int>{13, 14, 16, 10, 11}));
    simwin::PressTab(true);
    simwin::PressTab(true);
    EXPECT_EQ(simwin::FocusedControl(), 16);
    simwin::PressTab(true);
    EXPECT_EQ(simwin::FocusedControl(), 14);
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
}

// A control its template made disabled is enabled whole by EnableWindow, its style bit with
// it, as on Windows: the user can click it and Tab reaches it; disabled again, neither.
TEST_F(User32Test, EnableWindowChangesTheStyleATemplateGave) {
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    HWND off = GetDlgItem(dialog, 17);
    EXPECT_NE(GetWindowLongPtrW(off, GWL_STYLE) & WS_DISABLED, 0);
    EXPECT_TRUE(EnableWindow(off, TRUE));  // it was disabled
    EXPECT_EQ(GetWindowLongPtrW(off, GWL_STYLE) & WS_DISABLED, 0);
    EXPECT_TRUE(simwin::IsEnabled(17));
    simwin::Click(17);
    EXPECT_FALSE(EnableWindow(off, FALSE));
    EXPECT_NE(GetWindowLongPtrW(off, GWL_STYLE) & WS_DISABLED, 0);
    EXPECT_FALSE(simwin::IsEnabled(17));
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  EXPECT_EQ(seen[seen.size() - 2].id, 17);
  EXPECT_EQ(seen[seen.size() - 2].code, BN_CLICKED);
}

TEST_F(User32Test, ComboBoxesAndRadioButtons) {
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zeta")), 0);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"alpha")), 1);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_INSERTSTRING, 5, reinterpret_cast<LPARAM>(u"far")), CB_ERR);
    EXPECT_EQ(simwin::ComboItems(14), (std::vector<WideString>{u"zeta", u"alpha"}));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_SETCURSEL, 0, 0), 0);
    seen.clear();
    simwin::ChooseComboItem(14, 1);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 14, CB_GETCURSEL, 0, 0), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 14);
    EXPECT_EQ(seen[0].code, CBN_SELCHANGE);

    SendDlgItemMessageW(dialog, 15, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(simwin::IsChecked(15));
    simwin::Click(16);
    EXPECT_FALSE(simwin::IsChecked(15));
    EXPECT_TRUE(simwin::IsChecked(16));
    SendDlgItemMessageW(dialog, 10, BM_SETCHECK, BST_CHECKED, 0);  // a push button has no check
    EXPECT_FALSE(simwin::IsChecked(10));
    simwin::Click(17);  // disabled: the user cannot
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  const std::vector<std::string> faults = simwin::TakeUserFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("control 17"), std::string::npos);
}

TEST_F(User32Test, EscapeAndCloseBoxReachTheProcedure) {
  simwin::QueueUserAction([] {
    simwin::PressEscape();
    simwin::CloseBox();  // not handled: the dialog manager sends Cancel
    handleClose = true;
    simwin::CloseBox();
    EndDialog(simwin::ActiveDialog(), 3);
  });
  EXPECT_EQ(Run(101), 3);
  std::vector<std::pair<UINT, int>> got;
  for (const Seen& s : seen)
    if (s.message != WM_SETFONT && s.message != WM_INITDIALOG) got.push_back({s.message, s.id});
  const std::vector<std::pair<UINT, int>> expected = {
      {WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}, {WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}};
  EXPECT_EQ(got, expected);
}

// The window menu's Close item, greyed, greys the close box, whose click then does nothing;
// Alt+F4 still comes to the procedure as a close request, left to the dialog manager.
TEST_F(User32Test, AGreyedCloseItemGreysTheCloseBoxButNotAltF4) {
  simwin::QueueUserAction([] {
    const HMENU menu = GetSystemMenu(simwin::ActiveDialog(), FALSE);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(simwin::CloseBoxEnabled());
    simwin::CloseBox();
    simwin::PressAltF4();
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_TRUE(simwin::CloseBoxEnabled());
    EndDialog(simwin::ActiveDialog(), 3);
  });
  EXPECT_EQ(Run(101), 3);
  std::vector<std::pair<UINT, int>> got;
  for (const Seen& s : seen)
    if (s.message != WM_SETFONT && s.message != WM_INITDIALOG) got.push_back({s.message, s.id});
  const std::vector<std::pair<UINT, int>> expected = {{WM_CLOSE, 0}, {WM_COMMAND, IDCANCEL}};
  EXPECT_EQ(got, expected);
}

TEST_F(User32Test, MessageBoxesAreRecordedAndAnswered) {
  bool shown = false;
  simwin::QueueMessageBoxAnswer(IDYES, [&] { shown = true; });
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    EXPECT_EQ(MessageBoxW(dialog, u"Sure?", u"Cap", MB_ICONQUESTION | MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(dialog, u"Note", u"Cap", MB_ICONWARNING | MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(dialog, u"Again?", u"Cap", MB_YESNO), IDNO);  // nothing queued
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(Run(101), 0);
  EXPECT_TRUE(shown);
  const auto& boxes = simwin::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].ownerTemplate, 101);
  EXPECT_EQ(boxes[0].text, u"Sure?");
  EXPECT_EQ(boxes[0].caption, u"Cap");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
  EXPECT_EQ(boxes[1].answer, IDOK);
  const std::vector<std::string> faults = simwin::TakeUserFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("Again?"), std::string::npos);
}

// Keys reach the dialog, or a message box's default button, through the thread's keyboard
// hooks, newest first, each passing on what it does not drop; a dialog that leaves
// WM_QUERYENDSESSION to the dialog manager agrees, one that answers does so through
// DWLP_MSGRESULT.
std::vector<std::string> hookCalls;
LRESULT CALLBACK OlderHook(int code, WPARAM key, LPARAM flags) {
  hookCalls.push_back("older " + std::to_string(key) + ((flags & (LPARAM{1} << 30)) ? " repeat" : ""));
  return CallNextHookEx(nullptr, code, key, flags);
}
LRESULT CALLBACK NewerHook(int code, WPARAM key, LPARAM flags) {
  hookCalls.push_back("newer");
  if (key == VK_ESCAPE) return 1;
  return CallNextHookEx(nullptr, code, key, flags);
}

TEST_F(User32Test, KeysPassTheKeyboardHooksAndTheSessionEndIsAsked) {
  hookCalls.clear();
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD, OlderHook, nullptr, GetCurrentThreadId() + 1), nullptr);
    const HHOOK older = SetWindowsHookExW(WH_KEYBOARD, OlderHook, nullptr, GetCurrentThreadId());
    const HHOOK newer = SetWindowsHookExW(WH_KEYBOARD, NewerHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    simwin::PressEscape();  // dropped by the newer hook
    simwin::PressEnter(true);
    simwin::QueueMessageBoxEnter(false);
    EXPECT_EQ(MessageBoxW(dialog, u"Sure?", u"Cap", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(simwin::KeyboardHooks(), 2);
    EXPECT_TRUE(UnhookWindowsHookEx(newer));
    EXPECT_TRUE(UnhookWindowsHookEx(older));
    EXPECT_FALSE(UnhookWindowsHookEx(older));
    EXPECT_TRUE(simwin::AskToEndSession(dialog).agreed);  // RecordingProc leaves it
    EXPECT_TRUE(ShutdownBlockReasonCreate(dialog, u"Busy"));
    const simwin::SessionEndAnswer answer = simwin::AskToEndSession(dialog);
    EXPECT_TRUE(answer.hasReason);
    EXPECT_EQ(answer.reason, u"Busy");
    EXPECT_TRUE(ShutdownBlockReasonDestroy(dialog));
    EXPECT_FALSE(simwin::AskToEndSession(dialog).hasReason);
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(Run(101), 0);
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"newer", "newer", "older 13 repeat", "newer", "older 13"}));
  std::vector<int> commands;
  for (const Seen& s : seen)
    if (s.message == WM_COMMAND) commands.push_back(s.id);
  EXPECT_EQ(commands, std::vector<int>{IDOK});  // Enter, without a default button
}

// Subclasses as comctl32 6 keeps them: newest first, each handing on with DefSubclassProc;
// the keys as the system delivers them (WM_KEYDOWN, then the WM_CHAR made of it, to the edit
// that had the focus); the focus moving told to both edits; WM_NCDESTROY last, and a
// subclass left then a fault.
std::vector<std::string> subclassSeen;
std::string MessageName(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_KEYDOWN: return "keydown " + std::to_string(wParam);
    case WM_CHAR: return "char " + std::string(1, static_cast<char>(wParam));
    case WM_KILLFOCUS: return "killfocus";
    case WM_SETFOCUS: return "setfocus";
    case WM_NCDESTROY: return "ncdestroy";
    case EM_LIMITTEXT: return "limit " + std::to_string(wParam);
    default: return "";
  }
}
LRESULT CALLBACK OlderSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR data) {
  const std::string what = MessageName(message, wParam);
  if (!what.empty()) subclassSeen.push_back("older " + std::to_string(data) + " " + what);
  if (message == WM_NCDESTROY) EXPECT_TRUE(RemoveWindowSubclass(window, OlderSubclass, id));
  return DefSubclassProc(window, message, wParam, lParam);
}
// Takes the dot; at WM_NCDESTROY it stays, so the destruction is a fault.
LRESULT CALLBACK NewerSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  const std::string what = MessageName(message, wParam);
  if (!what.empty()) subclassSeen.push_back("newer " + what);
  if (message == WM_CHAR && wParam == '.') return 0;
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(User32Test, SubclassesSeeKeysFocusAndTheEndNewestFirst) {
  subclassSeen.clear();
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    HWND edit = GetDlgItem(dialog, 11);
    EXPECT_FALSE(SetWindowSubclass(dialog, OlderSubclass, 1, 0));  // a control's only
    simwin::FailCall("SetWindowSubclass", ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SetWindowSubclass(edit, OlderSubclass, 1, 5));
    EXPECT_TRUE(SetWindowSubclass(edit, OlderSubclass, 1, 5));
    EXPECT_TRUE(SetWindowSubclass(edit, NewerSubclass, 1, 0));
    EXPECT_TRUE(SetWindowSubclass(edit, OlderSubclass, 1, 6));  // the same one: new data only
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    simwin::Click(11);
    simwin::TypeKeys(u"1.");
    simwin::SetKeypadDecimalCharacter(u',');
    simwin::PressKey(simwin::Key::KeypadDecimal);
    simwin::PressKey(simwin::Key::Home);
    simwin::PressKey(simwin::Key::Delete);
    EXPECT_EQ(simwin::ControlText(11), u"");
    EXPECT_EQ(simwin::EditLimit(11), 3);
    // The dot stopped at the newer subclass; the keypad's ',' reached the edit, which refused it.
    EXPECT_EQ(simwin::RefusedKeys(), (std::vector<simwin::RefusedKey>{{11, u','}}));
    simwin::Click(12);
    EXPECT_FALSE(RemoveWindowSubclass(edit, OlderSubclass, 2));
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(Run(100), 0);
  EXPECT_EQ(subclassSeen,
            (std::vector<std::string>{
                "newer limit 3", "older 6 limit 3", "newer setfocus", "older 6 setfocus",
                "newer keydown 49", "older 6 keydown 49", "newer char 1", "older 6 char 1",
                "newer keydown 190", "older 6 keydown 190", "newer char .",
                "newer keydown 110", "older 6 keydown 110", "newer char ,", "older 6 char ,",
                "newer keydown 36", "older 6 keydown 36", "newer keydown 46", "older 6 keydown 46",
                "newer killfocus", "older 6 killfocus", "newer ncdestroy", "older 6 ncdestroy"}));
  EXPECT_EQ(simwin::TakeUserFaults(),
            std::vector<std::string>{"control 11 was destroyed with a subclass still set"});
}

// Timers fall due on the virtual clock that a program's timed waits for a child advance: a
// wait wakes for one as for input, its WM_TIMER comes from the queue, and the next one an
// elapse after it is taken. Setting an id again replaces the timer; a window's timers go
// with it.
TEST_F(User32Test, TimersFallDueOnTheVirtualClockOfTimedWaits) {
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    outcome.activePolls = 20;  // 200 ms in waits of 10
    return outcome;
  });
  std::vector<std::pair<std::uint64_t, UINT_PTR>> timers;
  simwin::QueueUserAction([&timers] {
    const HWND dialog = simwin::ActiveDialog();
    EXPECT_EQ(SetTimer(dialog, 7, 30, nullptr), 7u);
    EXPECT_EQ(SetTimer(dialog, 8, 1, nullptr), 8u);  // held to 10 ms
    SetLastError(0);
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(std::uintptr_t{0xBAD0}), 9, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(KillTimer(dialog, 9));
    WCHAR command[] = u"child";
    STARTUPINFOW startup{};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // Without QS_TIMER in its mask a wait does not wake for one.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &process.hProcess, 10, 0x0007, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    for (;;) {
      const DWORD woke = MsgWaitForMultipleObjectsEx(1, &process.hProcess, 10, QS_ALLINPUT, 0);
      if (woke != WAIT_OBJECT_0 + 1) {
        EXPECT_TRUE(woke == WAIT_OBJECT_0 || woke == WAIT_TIMEOUT) << woke;
        if (woke == WAIT_OBJECT_0) break;
        continue;
      }
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ASSERT_EQ(message.message, static_cast<UINT>(WM_TIMER));
        EXPECT_EQ(message.hwnd, dialog);
        timers.push_back({simwin::VirtualClock(), message.wParam});
        if (message.wParam == 8 && timers.size() == 2) EXPECT_TRUE(KillTimer(dialog, 8));
        if (message.wParam == 7 && simwin::VirtualClock() == 30) EXPECT_EQ(SetTimer(dialog, 7, 50, nullptr), 7u);
      }
    }
    EXPECT_TRUE(CloseHandle(process.hProcess) && CloseHandle(process.hThread));
    EXPECT_EQ(simwin::TimersSet(), 1);
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  EXPECT_EQ(timers, (std::vector<std::pair<std::uint64_t, UINT_PTR>>{
                        {10, 8}, {20, 8}, {30, 7}, {80, 7}, {130, 7}, {180, 7}}));
  EXPECT_EQ(simwin::TimersSet(), 0);  // gone with the dialog
}

TEST_F(User32Test, IconsAndBitmapsFromTheResources) {
  HICON small = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(7), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  HICON large = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(7), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(8), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  const auto& icons = simwin::LoadedIcons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_TRUE(icons[0].exactImage);
  EXPECT_EQ(icons[0].bitsPerPixel, 8);
  EXPECT_EQ(icons[1].bitsPerPixel, 4);
  simwin::QueueUserAction([&] {
    HWND dialog = simwin::ActiveDialog();
    EXPECT_EQ(SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    EXPECT_EQ(simwin::DialogIcon(ICON_SMALL), small);
    EXPECT_EQ(simwin::DialogIcon(ICON_BIG), large);
    simwin::Click(10);
  });
  EXPECT_EQ(Run(100), 42);
  EXPECT_TRUE(simwin::TakeUserFaults().empty());  // the picture's bitmap is there
}

// --- display scale ---

struct ScaleSeen {
  UINT dpi;
  RECT suggested;
};
std::vector<ScaleSeen> dpiChanges;
std::vector<UINT> appMessages;
bool takeSuggested = true;

// Takes the suggested rectangle of WM_DPICHANGED (when takeSuggested) and leaves the rest of
// the message to the dialog manager; records WM_APP messages.
INT_PTR CALLBACK ScaleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DPICHANGED) {
    const RECT r = *reinterpret_cast<const RECT*>(lParam);
    dpiChanges.push_back({LOWORD(wParam), r});
    if (takeSuggested) SetWindowPos(dialog, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    return FALSE;
  }
  if (message >= WM_APP) appMessages.push_back(message);
  if (message == WM_COMMAND && LOWORD(wParam) == 10) EndDialog(dialog, 1);
  return message == WM_INITDIALOG;
}

template <typename Function>
Function Exported(const char16_t* module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
}

RECT RectOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DisplayScale : public User32Test {
 protected:
  void SetUp() override {
    User32Test::SetUp();
    dpiChanges.clear();
    appMessages.clear();
    takeSuggested = true;
    // 100 % on the left, 150 % on the right.
    simwin::SetMonitors({{RECT{0, 0, 1024, 768}, 96}, {RECT{1024, 0, 2944, 1080}, 144}});
  }
  INT_PTR RunScaled(int templateId) {
    return DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), nullptr, ScaleProc, 0);
  }
};

TEST_F(DisplayScale, ADialogMovedToAMonitorOfAnotherScaleIsToldAndLaidOutAgain) {
  using ForWindow = UINT(WINAPI*)(HWND);
  simwin::QueueUserAction([] {
    HWND dialog = simwin::ActiveDialog();
    const auto dpiOf = Exported<ForWindow>(u"user32.dll", "GetDpiForWindow");
    ASSERT_NE(dpiOf, nullptr);
    EXPECT_EQ(dpiOf(dialog), 96u);
    const HWND made = CreateWindowExW(0, u"Static", u"", WS_CHILD, 10, 20, 30, 40, dialog, nullptr, nullptr, nullptr);
    const RECT before = RectOf(dialog);

    simwin::DragDialogTo(1100, 100);
    ASSERT_EQ(dpiChanges.size(), 1u);
    EXPECT_EQ(dpiChanges[0].dpi, 144u);
    // Top-left kept, the size grown by 144 / 96.
    const LONG width = (before.right - before.left) * 3 / 2, height = (before.bottom - before.top) * 3 / 2;
    EXPECT_TRUE(Same(dpiChanges[0].suggested, RECT{1100, 100, 1100 + width, 100 + height}));
    EXPECT_TRUE(Same(RectOf(dialog), dpiChanges[0].suggested));  // taken by the dialog
    EXPECT_EQ(dpiOf(dialog), 144u);
    EXPECT_EQ(dpiOf(made), 144u);
    EXPECT_EQ(simwin::DialogDpi(), 144u);
    // The template's controls at 144 DPI: base units 12 x 24, frame 5 and caption 33 pixels.
    const LONG clientLeft = 1100 + 5, clientTop = 100 + 5 + 33;
    EXPECT_TRUE(Same(RectOf(GetDlgItem(dialog, 10)), RECT{clientLeft + 15, clientTop + 90, clientLeft + 75, clientTop + 120}));
    RECT units = {5, 30, 25, 40};
    MapDialogRect(dialog, &units);
    EXPECT_TRUE(Same(units, RECT{15, 90, 75, 120}));
    // What the program made grew with it.
    EXPECT_TRUE(Same(RectOf(made), RECT{clientLeft + 15, clientTop + 30, clientLeft + 60, clientTop + 90}));

    // Back over the line, moved by the program: told again; a move that stays says nothing.
    MoveWindow(dialog, 100, 100, 300, 200, TRUE);
    ASSERT_EQ(dpiChanges.size(), 2u);
    EXPECT_EQ(dpiChanges[1].dpi, 96u);
    EXPECT_TRUE(Same(dpiChanges[1].suggested, RECT{100, 100, 300, 233}));
    MoveWindow(dialog, 0, 0, 200, 133, TRUE);
    EXPECT_EQ(dpiChanges.size(), 2u);
    simwin::Click(10);
  });
  EXPECT_EQ(RunScaled(100), 1);
  EXPECT_TRUE(simwin::TakeUserFaults().empty());
}

TEST_F(DisplayScale, SystemDpiMetricsAndFunctionsThatAnOlderSystemLacks) {
  using Metrics = int(WINAPI*)(int, UINT);
  simwin::SetMonitors({{RECT{0, 0, 1920, 1080}, 120}});
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 40);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
  ReleaseDC(nullptr, screen);
  const auto forDpi = Exported<Metrics>(u"user32.dll", "GetSystemMetricsForDpi");
  ASSERT_NE(forDpi, nullptr);
  EXPECT_EQ(forDpi(SM_CXSMICON, 144), 24);
  EXPECT_EQ(forDpi(SM_CXICON, 192), 64);
  simwin::HideExport("GetSystemMetricsForDpi");
  EXPECT_EQ(Exported<Metrics>(u"user32.dll", "GetSystemMetricsForDpi"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_NE(Exported<Metrics>(u"user32.dll", "GetDpiForWindow"), nullptr);
  EXPECT_EQ(Exported<Metrics>(u"comctl32.dll", "GetDpiForWindow"), nullptr);  // not comctl32's
  // Made on the primary monitor, at its DPI: 100 x 50 units at base units 10 x 20.
  simwin::QueueUserAction([] {
    const RECT r = RectOf(simwin::ActiveDialog());
    EXPECT_EQ(r.right - r.left, 250 + 2 * 4);
    EXPECT_EQ(r.bottom - r.top, 125 + 2 * 4 + 28);
    simwin::Click(10);
  });
  EXPECT_EQ(RunScaled(100), 1);
}

TEST_F(DisplayScale, IconsOfAnySizeFromTheImagesThereAre) {
  using ScaleDown = HRESULT(WINAPI*)(HINSTANCE, LPCWSTR, int, int, HICON*);
  const auto load = Exported<ScaleDown>(u"comctl32.dll", "LoadIconWithScaleDown");
  ASSERT_NE(load, nullptr);
  // Icon 7 holds 16 x 16 and 32 x 32: the size asked for, else the next larger image scaled
  // down, else the largest scaled up.
  const struct {
    int size, image;
    bool exact;
  } cases[] = {{16, 16, true}, {24, 32, false}, {32, 32, true}, {48, 32, false}};
  for (const auto& c : cases) {
    HICON icon = nullptr;
    EXPECT_EQ(load(module, MAKEINTRESOURCEW(7), c.size, c.size, &icon), S_OK);
    ASSERT_NE(icon, nullptr);
    const simwin::IconRecord& record = simwin::LoadedIcons().back();
    EXPECT_EQ(record.handle, icon);
    EXPECT_EQ(record.cx, c.size);
    EXPECT_EQ(record.imageSize, c.image) << c.size;
    EXPECT_EQ(record.exactImage, c.exact) << c.size;
  }
  HICON none = reinterpret_cast<HICON>(1);
  EXPECT_TRUE(FAILED(load(module, MAKEINTRESOURCEW(8), 16, 16, &none)));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(simwin::LoadedIcons().size(), 4u);

  // Destroyed once, and never while a window shows it.
  const HICON shown = simwin::LoadedIcons()[0].handle, spare = simwin::LoadedIcons()[1].handle;
  EXPECT_TRUE(DestroyIcon(spare));
  EXPECT_TRUE(simwin::LoadedIcons()[1].destroyed);
  EXPECT_TRUE(simwin::TakeUserFaults().empty());
  EXPECT_FALSE(DestroyIcon(spare));
  simwin::QueueUserAction([shown] {
    SendMessageW(simwin::ActiveDialog(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(shown));
    DestroyIcon(shown);
    simwin::Click(10);
  });
  RunScaled(100);
  const std::vector<std::string> faults = simwin::TakeUserFaults();
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("not a live icon"), std::string::npos);
  EXPECT_NE(faults[1].find("still shown"), std::string::npos);
}

// A bitmap static's own bitmap goes with it; one given to it stays the giver's, and the one it
// gave back is now the caller's to delete.
TEST_F(DisplayScale, StaticImagesAndWhoDeletesThem) {
  HBITMAP given = nullptr;
  simwin::QueueUserAction([&given] {
    HWND dialog = simwin::ActiveDialog();
    HWND picture = nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
      if ((GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = c;
    ASSERT_NE(picture, nullptr);
    const HANDLE own = simwin::StaticImage(picture);
    EXPECT_EQ(simwin::Bitmap(own).width, 40);
    EXPECT_EQ(RectOf(picture).right - RectOf(picture).left, 40);  // the size of its bitmap
    EXPECT_EQ(simwin::LiveBitmaps(), 0);

    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, -10, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP mine = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(mine, nullptr);
    given = mine;
    EXPECT_NE(bits, nullptr);
    const auto before = reinterpret_cast<HGDIOBJ>(
        SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(mine)));
    EXPECT_EQ(before, own);
    EXPECT_EQ(simwin::LiveBitmaps(), 2);
    EXPECT_EQ(RectOf(picture).bottom - RectOf(picture).top, 10);
    EXPECT_TRUE(DeleteObject(before));

    // A bitmap in a DC cannot be deleted; StretchBlt is recorded with the target's mode.
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HBITMAP source = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    const HGDIOBJ fromBefore = SelectObject(from, source), toBefore = SelectObject(to, mine);
    EXPECT_FALSE(DeleteObject(mine));
    EXPECT_EQ(SetStretchBltMode(to, HALFTONE), BLACKONWHITE);
    SetBrushOrgEx(to, 0, 0, nullptr);
    EXPECT_TRUE(StretchBlt(to, 0, 0, 20, 10, from, 0, 0, 20, 10, SRCCOPY));
    ASSERT_EQ(simwin::Stretches().size(), 1u);
    EXPECT_EQ(simwin::Stretches()[0].target, mine);
    EXPECT_EQ(simwin::Stretches()[0].source, source);
    EXPECT_EQ(simwin::Stretches()[0].mode, HALFTONE);
    EXPECT_TRUE(simwin::Stretches()[0].brushOriginSet);
    SelectObject(from, fromBefore);
    SelectObject(to, toBefore);
    EXPECT_TRUE(DeleteDC(from) && DeleteDC(to));
    EXPECT_TRUE(DeleteObject(source));
    EXPECT_EQ(simwin::LiveDcs(), 0);
    simwin::Click(10);
  });
  RunScaled(100);
  // The one given to the static outlives it, its giver's to delete.
  EXPECT_EQ(simwin::HeldResources(), "1 bitmap not deleted");
  EXPECT_TRUE(DeleteObject(given));
}

TEST_F(DisplayScale, PostedMessagesArriveAfterTheCurrentOneAndNotAfterTheEnd) {
  simwin::QueueUserAction([] {
    PostMessageW(simwin::ActiveDialog(), WM_APP + 1, 0, 0);
    EXPECT_TRUE(appMessages.empty());
  });
  simwin::QueueUserAction([] {
    EXPECT_EQ(appMessages, std::vector<UINT>{WM_APP + 1});
    // A program's own pump hands it on as well.
    PostMessageW(simwin::ActiveDialog(), WM_APP + 2, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_APP + 2));
    DispatchMessageW(&message);
    EXPECT_EQ(appMessages.size(), 2u);
    PostMessageW(simwin::ActiveDialog(), WM_APP + 3, 0, 0);
    simwin::Click(10);
  });
  RunScaled(100);
  EXPECT_EQ(appMessages, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
}

}  // namespace
