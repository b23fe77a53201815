/*
 * Shows whether the loopback adapter is installed and lets the user change that, with each query
 * or change made by a blocking run of the device tool. Opening the dialog queries once; a press of
 * either button runs the change and then queries again, so text and buttons follow what the tool
 * reports, not what was asked for.
 */
#include "loopctl/front_end.h"

#include "devicetool/exit_codes.h"
#include "loopctl/device_tool.h"
#include "loopctl/loopctl_core.h"
#include "loopctl/resource.h"
#include "support/catalog.h"

// Has to be set before the dialog opens, because WM_INITDIALOG loads the icons from this module.
HINSTANCE frontEndInstance = nullptr;

namespace {

void EnableChangeButtons(HWND install, HWND remove, BOOL installEnabled, BOOL removeEnabled) {
  EnableWindow(install, installEnabled);
  EnableWindow(remove, removeEnabled);
}

void SetDialogIcons(HWND dialog) {
  // Loaded once per dialog and never freed, like every icon of the suite.
  const auto smallIcon = static_cast<HICON>(
      LoadImageW(frontEndInstance, MAKEINTRESOURCEW(IDI_LOOPBACK), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  const auto bigIcon = static_cast<HICON>(
      LoadImageW(frontEndInstance, MAKEINTRESOURCEW(IDI_LOOPBACK), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
}

void ShowCompleted(HWND dialog) {
  WCHAR caption[CaptionChars];
  FormatMessageCaption(CompletedMessageId, caption);
  MessageBoxW(dialog, MessageProc::Text(CompletedMessageId), caption, MB_ICONINFORMATION | MB_OK);
}

}  // namespace

void RefreshAdapterState(HWND dialog) {
  const HWND install = GetDlgItem(dialog, IDC_INSTALL);
  const HWND remove = GetDlgItem(dialog, IDC_REMOVE);
  // A failed start gives -1, which comes back with changes false: the buttons then stay as the
  // caller left them, and both callers here disable them first.
  const AdapterView view = AdapterViewForGetResult(RunDeviceTool(dialog, Get));
  if (!view.changes) return;
  SetDlgItemTextW(dialog, IDC_STATE, MessageProc::Text(view.stateMessageId));
  EnableChangeButtons(install, remove, view.installEnabled, view.removeEnabled);
}

INT_PTR CALLBACK LoopbackDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  const HWND install = GetDlgItem(dialog, IDC_INSTALL);
  const HWND remove = GetDlgItem(dialog, IDC_REMOVE);
  switch (message) {
    case WM_INITDIALOG:
      EnableChangeButtons(install, remove, FALSE, FALSE);
      SetDialogIcons(dialog);
      SetDlgItemTextW(dialog, IDC_INTRO, MessageProc::Text(IntroMessageId));
      RefreshAdapterState(dialog);
      return FALSE;  // no default focus
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:  // Close, Esc and the close box
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_INSTALL:
        case IDC_REMOVE: {
          // Grey before the run, which blocks until the tool has ended; the refresh afterwards
          // enables the button that fits the state found.
          EnableChangeButtons(install, remove, FALSE, FALSE);
          const std::int32_t result = RunDeviceTool(dialog, LOWORD(wParam) == IDC_INSTALL ? Install : Remove);
          RefreshAdapterState(dialog);
          // The result tested is the change's, not the query's in between. The box is modal, so
          // the refresh comes first and the dialog behind it already shows the new state.
          if (result == ExitDone) ShowCompleted(dialog);
          return TRUE;
        }
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
