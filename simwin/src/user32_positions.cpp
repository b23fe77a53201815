// Where dialogs and their controls stand: the screen and its monitors, dialog units, moves and
// drags, and the new layout that a monitor of another DPI brings (WM_DPICHANGED).
#include <algorithm>

#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin::user32_detail {

// value * numerator / denominator, rounded to the nearest whole number, as MulDiv does.
LONG Scale(long long value, long long numerator, long long denominator) {
  if (denominator == 0) return 0;
  const long long product = value * numerator;
  const long long half = (denominator < 0 ? -denominator : denominator) / 2;
  return static_cast<LONG>((product + (product < 0 ? -half : half)) / denominator);
}

// The screen position of a dialog's client area.
void ClientOrigin(const Window* dialog, LONG& x, LONG& y) {
  x = dialog->rect.left + simwin::FrameWidthAt(dialog->dpi);
  y = dialog->rect.top + simwin::FrameWidthAt(dialog->dpi) +
      ((dialog->style & WS_CAPTION) == WS_CAPTION ? simwin::CaptionHeightAt(dialog->dpi) : 0);
}

}  // namespace simwin::user32_detail

namespace {

// Moves a dialog and its controls so that its top-left corner is at x, y.
void PlaceDialog(Window* dialog, int x, int y, int width, int height) {
  const LONG dx = x - dialog->rect.left;
  const LONG dy = y - dialog->rect.top;
  dialog->rect = {x, y, x + width, y + height};
  for (Window* c : dialog->controls) {
    c->rect.left += dx;
    c->rect.right += dx;
    c->rect.top += dy;
    c->rect.bottom += dy;
  }
}

// The DPI of the monitor that holds most of the rectangle (of an empty one, the monitor its
// top-left corner is on); the primary monitor's when none holds any of it.
UINT MonitorDpi(const RECT& r) {
  UINT dpi = State().monitors.front().dpi;
  long long most = 0;
  for (const simwin::Monitor& m : State().monitors) {
    const long long w = std::min(std::max(r.right, r.left + 1), m.area.right) - std::max(r.left, m.area.left);
    const long long h = std::min(std::max(r.bottom, r.top + 1), m.area.bottom) - std::max(r.top, m.area.top);
    if (w > 0 && h > 0 && w * h > most) {
      most = w * h;
      dpi = m.dpi;
    }
  }
  return dpi;
}

// A control of the template where the dialog's DPI puts it.
void LayOutControl(Window* dialog, Window* c) {
  LONG originX, originY;
  ClientOrigin(dialog, originX, originY);
  const RECT r = simwin::DialogUnitsToPixels(c->units.left, c->units.top, c->units.right, c->units.bottom, dialog->dpi);
  c->rect = {originX + r.left, originY + r.top, originX + r.right, originY + r.bottom};
}

// After a move: a dialog now on a monitor of another DPI hears of it (WM_DPICHANGED); left to
// the dialog manager, its controls are laid out for the new DPI.
void FollowMonitorDpi(Window* dialog) {
  if (dialog->changingDpi) return;
  const UINT dpi = MonitorDpi(dialog->rect);
  const UINT old = dialog->dpi;
  if (dpi == old) return;
  dialog->changingDpi = true;
  LONG oldX, oldY;
  ClientOrigin(dialog, oldX, oldY);
  RECT suggested = dialog->rect;
  suggested.right = suggested.left + Scale(dialog->rect.right - dialog->rect.left, dpi, old);
  suggested.bottom = suggested.top + Scale(dialog->rect.bottom - dialog->rect.top, dpi, old);
  dialog->dpi = dpi;
  const HWND handle = dialog->handle;
  const LRESULT handled = CallDialog(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  if (Find(handle) == nullptr) return;
  if (handled == 0) {
    // Made by the program: its place in the client area grows with the DPI.
    LONG newX, newY;
    ClientOrigin(dialog, newX, newY);
    for (Window* c : dialog->controls) {
      if (c->fromTemplate) {
        LayOutControl(dialog, c);
        continue;
      }
      const LONG left = newX + Scale(c->rect.left - oldX, dpi, old), top = newY + Scale(c->rect.top - oldY, dpi, old);
      c->rect = {left, top, left + Scale(c->rect.right - c->rect.left, dpi, old),
                 top + Scale(c->rect.bottom - c->rect.top, dpi, old)};
    }
  }
  dialog->changingDpi = false;
}

}  // namespace

namespace simwin {

void SetScreenSize(int width, int height) { State().monitors.front().area = {0, 0, width, height}; }

void SetDialogBaseUnits(int x, int y) {
  State().baseX = x;
  State().baseY = y;
}

RECT DialogUnitsToPixels(int x, int y, int cx, int cy, UINT dpi) {
  const LONG baseX = Scale(State().baseX, dpi, 96), baseY = Scale(State().baseY, dpi, 96);
  const LONG left = x * baseX / 4, top = y * baseY / 8;
  return {left, top, left + cx * baseX / 4, top + cy * baseY / 8};
}

int FrameWidthAt(UINT dpi) { return Scale(FrameWidth, dpi, 96); }
int CaptionHeightAt(UINT dpi) { return Scale(CaptionHeight, dpi, 96); }

void SetMonitors(const std::vector<Monitor>& monitors) {
  if (!monitors.empty()) State().monitors = monitors;
}

UINT SystemDpi() { return State().monitors.front().dpi; }

UINT DialogDpi() { return Active() ? Active()->dpi : 0; }

void DragDialogTo(int x, int y) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("DragDialogTo: no dialog is shown");
  PlaceDialog(dialog, x, y, dialog->rect.right - dialog->rect.left, dialog->rect.bottom - dialog->rect.top);
  FollowMonitorDpi(dialog);
}

RECT DialogRect() { return Active() ? Active()->rect : RECT{0, 0, 0, 0}; }

}  // namespace simwin

BOOL MapDialogRect(HWND handle, LPRECT rect) {
  Window* dialog = FindDialog(handle);
  if (dialog == nullptr || rect == nullptr) return FALSE;
  const RECT a = simwin::DialogUnitsToPixels(rect->left, rect->top, 0, 0, dialog->dpi);
  const RECT b = simwin::DialogUnitsToPixels(rect->right, rect->bottom, 0, 0, dialog->dpi);
  *rect = {a.left, a.top, b.left, b.top};
  return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  Window* w = Find(handle);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->rect;
  return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  Window* w = Find(handle);
  if (w == nullptr || point == nullptr) return FALSE;
  LONG x = w->rect.left, y = w->rect.top;
  if (w->dialog == nullptr) ClientOrigin(w, x, y);
  point->x -= x;
  point->y -= y;
  return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  Window* w = Find(handle);
  if (w == nullptr) return FALSE;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (w->dialog == nullptr) {
    PlaceDialog(w, x, y, width, height);
    FollowMonitorDpi(w);
  } else {
    LONG originX, originY;
    ClientOrigin(w->dialog, originX, originY);
    w->rect = {originX + x, originY + y, originX + x + width, originY + y + height};
  }
  return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT) {
  return MoveWindow(handle, x, y, width, height, TRUE);
}
