#include "loopctl/loopback_dialog.h"

#include "loopctl/device_change_probe.h"
#include "loopctl/loopctl_core.h"
#include "loopctl/resource.h"
#include "loopctl/tool_runner.h"
#include "loopctl64/exit_codes.h"
#include "support/catalog.h"
#include "support/display_scale.h"
#include "support/run_guard.h"
#include "support/taskbar_progress.h"

HINSTANCE frontEndInstance = nullptr;

namespace {

// Nothing closes the dialog while the tool runs: an install or a removal cannot be broken
// off, its outcome is shown when it ends, and a window gone while its process still waits
// for the tool would leave a copy running unseen, which keeps a new start from showing
// anything. So Close and the close box are greyed meanwhile (Alt+F4 and Esc come to Close).
void SetCloseAvailable(HWND dialog, bool available) {
  EnableWindow(GetDlgItem(dialog, IDCANCEL), available ? TRUE : FALSE);
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | (available ? MF_ENABLED : MF_GRAYED));
}

// How often the dialog looks whether a change it waits for has ended.
constexpr UINT ChangeWatchMs = 1000;
constexpr UINT_PTR ChangeWatchTimer = 1;

// An install or removal of this dialog's that was still at work at the front end's limit:
// Close is given back, and the dialog watches the change until it ends; meanwhile the end of
// the session is still refused with the reason, since the change goes on.
bool changePastLimit = false;

// Runs the tool as a guarded run: a held key's repeats do nothing, and while an install or a
// removal is at work on a visible dialog the session does not end under it (Windows shows
// why, in the dialog's language). Reading the state changes nothing and is never a reason to
// keep a session; nor is anything done before the dialog shows, where Windows would not
// heed a refusal anyway. While the tool runs the dialog keeps answering: a marquee bar stands
// in the state field's place, the pointer shows the working sign over the dialog, the
// taskbar button shows work going on. Before the dialog shows (the first query) there is
// nobody to tell, and the start is not slowed by it. The tool's result, as RunDeviceTool
// gives it.
std::int32_t RunToolShowingWork(HWND dialog, ToolCommand command) {
  // Once the session ends, no tool starts: read as a failed start that showed its box.
  if (SessionEnded()) return -1;
  const bool visible = IsWindowVisible(dialog) != FALSE;
  const GuardedRunScope guard(
      dialog, visible && command != ToolCommand::Get ? MessageProc::Text(RunReasonMessageId(command)) : nullptr);
  if (!visible) return RunDeviceTool(dialog, command);
  const HWND state = GetDlgItem(dialog, IDC_STATE);
  RECT place;
  GetWindowRect(state, &place);
  POINT corner = {place.left, place.top};
  ScreenToClient(dialog, &corner);
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  const HWND marquee = CreateWindowExW(0, PROGRESS_CLASSW, TEXT(""), WS_CHILD | WS_VISIBLE | PBS_MARQUEE, corner.x,
                                       corner.y, place.right - place.left, place.bottom - place.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WORKING)),
                                       frontEndInstance, nullptr);
  if (marquee != nullptr) {
    ShowWindow(state, SW_HIDE);
    SendMessageW(marquee, PBM_SETMARQUEE, TRUE, 0);
  }
  TaskbarProgress taskbar;
  StartTaskbarProgress(taskbar, dialog);
  SetTaskbarWorking(taskbar);
  SetCloseAvailable(dialog, false);
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
  const std::int32_t result = RunDeviceTool(dialog, command);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  SetCloseAvailable(dialog, true);
  if (marquee != nullptr) {
    DestroyWindow(marquee);
    ShowWindow(state, SW_SHOW);
  }
  return result;
}

void EnableChangeButtons(HWND install, HWND remove, BOOL installEnabled, BOOL removeEnabled) {
  EnableWindow(install, installEnabled);
  EnableWindow(remove, removeEnabled);
}

// The dialog's icons, at the sizes of its DPI: the caption's small and large ones, and the
// large one in the icon static beside the introduction.
ScaledIcons dialogIcons;

void ShowIconInStatic(HWND dialog, HICON icon) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    // The control shows the icon at its real size. What it showed before is the icon it
    // loaded from the template, which the system shares and nobody destroys, or one of ours.
    SendMessageW(child, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    return;
  }
}

// Loaded for the dialog's DPI, and again when it moves to a monitor of another scale; the
// icons of the scale it left are destroyed once nothing shows them. The last ones live as
// long as the process, like every icon of the suite.
void ShowDialogIcons(HWND dialog) {
  const UINT dpi = WindowDpi(dialog);
  ScaledIcons fresh;
  if (dpi == dialogIcons.dpi || !LoadScaledIcons(frontEndInstance, IDI_LOOPBACK, dpi, fresh)) {
    SetCaptionIcons(dialog, dialogIcons);
    ShowIconInStatic(dialog, dialogIcons.large);
    return;
  }
  SetCaptionIcons(dialog, fresh);
  ShowIconInStatic(dialog, fresh.large);
  ReleaseScaledIcons(dialogIcons);
  dialogIcons = fresh;
}

// After an install or removal: what came of it, unless the tool could not be started (its
// own box has said so).
void ShowOutcome(HWND dialog, std::int32_t result) {
  const OutcomeBox box = OutcomeBoxForChangeResult(result);
  if (!box.shown) return;
  WCHAR caption[CaptionChars];
  FormatMessageCaption(box.messageId, caption);
  WCHAR text[OutcomeTextChars];
  FormatOutcomeText(box, result, text);
  MessageBoxW(dialog, text, caption, box.icon | MB_OK);
}

// The change of another process is at work: the dialog says so, offers no button, and looks
// again every ChangeWatchMs; the state is read once it has ended.
void WaitForChangeAtWork(HWND dialog) {
  SetDlgItemTextW(dialog, IDC_STATE, MessageProc::Text(ChangeAtWorkMessageId));
  EnableChangeButtons(GetDlgItem(dialog, IDC_INSTALL), GetDlgItem(dialog, IDC_REMOVE), FALSE, FALSE);
  // Without a timer the dialog cannot look again: it reads the state now, as it always did.
  if (SetTimer(dialog, ChangeWatchTimer, ChangeWatchMs, nullptr) == 0) RefreshAdapterState(dialog, true);
}

// This dialog's change past its limit has ended, or the dialog goes: the refusal goes with it.
void LetChangeGo(HWND dialog) {
  if (!changePastLimit) return;
  changePastLimit = false;
  EndGuardedRun();
  KillTimer(dialog, ChangeWatchTimer);
}

void ChangeWatched(HWND dialog) {
  if (DeviceChangeAtWork()) return;
  KillTimer(dialog, ChangeWatchTimer);
  LetChangeGo(dialog);
  RefreshAdapterState(dialog);
}

}  // namespace

void RefreshAdapterState(HWND dialog, bool whateverIsAtWork) {
  const HWND install = GetDlgItem(dialog, IDC_INSTALL);
  const HWND remove = GetDlgItem(dialog, IDC_REMOVE);
  // A device change under way (another copy's, a script's) is not raced: nothing is offered
  // until it has ended.
  if (!whateverIsAtWork && !SessionEnded() && DeviceChangeAtWork()) {
    WaitForChangeAtWork(dialog);
    return;
  }
  const AdapterView view = AdapterViewForGetResult(RunToolShowingWork(dialog, ToolCommand::Get));
  if (!view.changes) return;
  SetDlgItemTextW(dialog, IDC_STATE, MessageProc::Text(view.stateMessageId));
  EnableChangeButtons(install, remove, view.installEnabled, view.removeEnabled);
}

INT_PTR CALLBACK LoopbackDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND install = GetDlgItem(dialog, IDC_INSTALL);
  const HWND remove = GetDlgItem(dialog, IDC_REMOVE);
  switch (message) {
    case WM_INITDIALOG:
      dialogIcons = ScaledIcons();  // a dialog before this one took its icons with it
      changePastLimit = false;
      EnableChangeButtons(install, remove, FALSE, FALSE);
      ShowDialogIcons(dialog);
      SetDlgItemTextW(dialog, IDC_INTRO, MessageProc::Text(IntroMessageId));
      RefreshAdapterState(dialog);
      if (SessionEnded()) EndDialog(dialog, 0);
      return FALSE;  // no default focus
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:  // Close, Esc, the close box and Alt+F4
          // All of them greyed or coming to a greyed Close while the tool runs; one that
          // comes anyway ends nothing.
          if (GuardedRunUnderWay() && !changePastLimit) return TRUE;
          LetChangeGo(dialog);
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_INSTALL:
        case IDC_REMOVE: {
          if (GuardedRunUnderWay() || changePastLimit) return TRUE;  // one run at a time
          const HWND focus = GetFocus();
          const bool keyboardHere = focus != nullptr && GetAncestor(focus, GA_ROOT) == dialog;
          EnableChangeButtons(install, remove, FALSE, FALSE);
          const std::int32_t result =
              RunToolShowingWork(dialog, LOWORD(wParam) == IDC_INSTALL ? ToolCommand::Install : ToolCommand::Remove);
          // A tool still at work is not asked anything more, and no second change is offered
          // while it may still make its own; Close is available again, but the session end is
          // still refused for the change, until it ends.
          if (result == ToolStillRunning) {
            SetDlgItemTextW(dialog, IDC_STATE, MessageProc::Text(NotFinishedMessageId));
            BeginGuardedRun(dialog, MessageProc::Text(RunReasonMessageId(LOWORD(wParam) == IDC_INSTALL
                                                                                 ? ToolCommand::Install
                                                                                 : ToolCommand::Remove)));
            changePastLimit = true;
            SetTimer(dialog, ChangeWatchTimer, ChangeWatchMs, nullptr);
          } else {
            RefreshAdapterState(dialog);
          }
          // The session ended while the tool ran: the program ends without telling more.
          if (SessionEnded()) {
            EndDialog(dialog, 0);
            return TRUE;
          }
          // The pressed button, and Close meanwhile, went grey with the focus: the keyboard
          // goes on from Close, also when the tool failed and no box follows to hand the
          // focus back.
          const HWND now = GetFocus();
          if (keyboardHere && (now == nullptr || !IsWindowEnabled(now)))
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)), TRUE);
          ShowOutcome(dialog, result);
          return TRUE;
        }
        default:
          return FALSE;
      }
    case WM_DPICHANGED:
      FollowDpiChange(dialog, lParam);
      return FALSE;  // the dialog manager lays the dialog out for the new DPI
    case ScaleSettledMessage:
      ShowDialogIcons(dialog);
      return TRUE;
    case WM_TIMER:
      if (wParam == ChangeWatchTimer) ChangeWatched(dialog);
      return TRUE;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      AnswerSessionEnd(dialog, message, wParam, lParam);
      // A change past its limit has no run of this dialog's left to stop: the dialog goes,
      // the change goes on.
      if (message == WM_ENDSESSION && SessionEnded() && changePastLimit) {
        LetChangeGo(dialog);
        EndDialog(dialog, 0);
      }
      return TRUE;
    case WM_SETCURSOR:
      if (!GuardedRunUnderWay()) return FALSE;
      SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}
