// The welcome page (129): the picture, what the wizard does, Next and Cancel. It is the only
// page with the centring style, so its very first message takes the rectangle that every
// later page is moved to.
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "support/run_guard.h"
#include "support/display_scale.h"
#include "support/handles.h"

namespace {

// The picture as the page shows it, made for the page's scale; deleted when the page goes or
// a new one takes its place.
HBITMAP shownPicture = nullptr;

HWND PictureControl(HWND page) {
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsStaticControl(child) && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
      return child;
  }
  return nullptr;
}

// The welcome picture drawn with halftone filtering at the largest size that fits in area in
// its proportions, and that size's place, centred in area; null when it cannot be made. A
// 24-bit bitmap: the common controls 6 static would make a copy of a 32-bit one.
HBITMAP ScaledPicture(HINSTANCE instance, const RECT& area, RECT& place) {
  const UniqueGdiObject source(
      LoadImageW(instance, MAKEINTRESOURCEW(IDB_WELCOME), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  BITMAP from;
  if (!source.Valid() || GetObjectW(source.Get(), sizeof from, &from) != sizeof from) return nullptr;
  place = FitInside(area, from.bmWidth, from.bmHeight);
  const LONG width = place.right - place.left, height = place.bottom - place.top;
  if (width <= 0 || height <= 0) return nullptr;
  const UniqueScreenDc screen(GetDC(nullptr));
  const UniqueMemoryDc sourceDc(CreateCompatibleDC(screen.Get()));
  const UniqueMemoryDc targetDc(CreateCompatibleDC(screen.Get()));
  if (!screen.Valid() || !sourceDc.Valid() || !targetDc.Valid()) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdiObject scaled(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!scaled.Valid()) return nullptr;
  const HGDIOBJ sourceBefore = SelectObject(sourceDc.Get(), source.Get());
  const HGDIOBJ targetBefore = SelectObject(targetDc.Get(), scaled.Get());
  // HALFTONE averages the source pixels that fall on each target pixel; it asks for the
  // brush origin to be set after the mode.
  SetStretchBltMode(targetDc.Get(), HALFTONE);
  SetBrushOrgEx(targetDc.Get(), 0, 0, nullptr);
  const BOOL drawn = StretchBlt(targetDc.Get(), 0, 0, width, height, sourceDc.Get(), 0, 0, from.bmWidth,
                                from.bmHeight, SRCCOPY);
  SelectObject(targetDc.Get(), targetBefore);
  SelectObject(sourceDc.Get(), sourceBefore);
  return drawn ? static_cast<HBITMAP>(scaled.Release()) : nullptr;
}

// The picture fills its place in the template at the page's scale, whole and in its
// proportions, centred. Where it cannot be scaled, the picture the control shows keeps to
// that place, cut at its edges, rather than hiding the explanation below it.
void FitPicture(HWND page) {
  const HWND control = PictureControl(page);
  RECT area = ThePageLayout().picture;
  if (control == nullptr || !MapDialogRect(page, &area)) return;
  RECT place = area;
  const HBITMAP scaled = ScaledPicture(ProcessWizardState().instance, area, place);
  if (scaled != nullptr) {
    // The image shown before is ours to delete: the one made for the last scale, or the one
    // the control loaded for itself.
    const auto before = reinterpret_cast<HGDIOBJ>(
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled)));
    if (before != nullptr && before != scaled) DeleteObject(before);
    shownPicture = scaled;
  } else {
    place = area;
  }
  MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void ReleasePicture(HWND page) {
  const HWND control = PictureControl(page);
  if (control != nullptr) SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, 0);
  if (shownPicture != nullptr) DeleteObject(shownPicture);
  shownPicture = nullptr;
}

}  // namespace

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  CaptureFirstRect(ProcessWizardState(), page, PageWindowOps());
  if (AnswerSessionEnd(page, message, wParam, lParam)) return TRUE;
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
    case WM_DPICHANGED:
      FollowPageScale(page, message, lParam);
      return FALSE;
    case ScaleSettledMessage:
      FollowPageScale(page, message, lParam);
      FitPicture(page);
      return TRUE;
    case WM_DESTROY:
      ReleasePicture(page);
      return FALSE;
    default:
      return FALSE;
  }
}
