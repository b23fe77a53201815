// The welcome page (129): the picture, what the wizard does, Next and Cancel. It is the only
// page with the centring style, so its very first message takes the rectangle that every
// later page is moved to.
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"

namespace {

// The picture's place in the template, in dialog units.
constexpr RECT PictureArea = {7, 7, 7 + 145, 7 + 109};

// A bitmap static takes the size of its bitmap, which with the template's font can reach
// over the text below it. Back to its template area, the picture is cut at the edges
// instead of hiding the explanation.
void FitPicture(HWND page) {
  RECT area = PictureArea;
  if (!MapDialogRect(page, &area)) return;
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR className[8];
    if (GetClassNameW(child, className, 8) == 6 && lstrcmpW(className, TEXT("Static")) == 0 &&
        (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
      MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  }
}

}  // namespace

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  CaptureFirstRect(ProcessWizardState(), page, PageWindowOps());
  switch (message) {
    case WM_INITDIALOG:
      PreparePage(page);
      FitPicture(page);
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
