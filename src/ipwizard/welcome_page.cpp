// The welcome page (129): the picture, what the wizard does, Next and Cancel. It is the only
// page with the centring style, so its very first message takes the rectangle that every
// later page is moved to.
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  CaptureFirstRect(ProcessWizardState(), page, PageWindowOps());
  switch (message) {
    case WM_INITDIALOG:
      PreparePage(page);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_NEXT) {
        LeavePage(page, PageNext);
        return TRUE;
      }
      return HandleBackOrCancel(page, LOWORD(wParam));
    case WM_CLOSE:
      ConfirmStop(page);
      return TRUE;
    default:
      return FALSE;
  }
}
