// The completion page (138): the adapter's addresses after the change, and Close.
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "support/run_guard.h"

INT_PTR CALLBACK CompletionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerSessionEnd(page, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      PreparePage(page);
      ShowAddressListing(page, IDC_RESULT_LISTING);
      return FALSE;  // no focus: the listing is there to be read
    case WM_COMMAND:
      if (LOWORD(wParam) != IDC_NEXT) return FALSE;
      LeavePage(page, PageNext);
      return TRUE;
    case WM_CLOSE:
      // The work is done and nothing is left to stop: the close box ends the wizard as
      // Close does. Esc (IDCANCEL) still does nothing, as on every page.
      LeavePage(page, PageNext);
      return TRUE;
    case WM_DPICHANGED:
    case ScaleSettledMessage:
      FollowPageScale(page, message, lParam);
      return message == ScaleSettledMessage;
    default:
      return FALSE;
  }
}
