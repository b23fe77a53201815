// The display scale of the windowed programs. Where Windows offers per-monitor v2 awareness
// (10 1703 on) they declare it, so each window has the DPI of the monitor it is on, draws
// itself for it, and hears of a change through WM_DPICHANGED. Elsewhere they are system
// aware: every window has the system DPI, which does not change while they run, and no
// WM_DPICHANGED comes. Windows 10's per-window functions are looked up at run time, so that
// the programs still start on Windows 7 and 8.1; where they are missing the system DPI stands
// for every window, as it does for a system-aware process where they exist.
#pragma once

#include "platform/win.h"

constexpr UINT DefaultDpi = 96;

// A message that a window posts to itself from WM_DPICHANGED: when it arrives the dialog
// manager has laid the window out for the new DPI, and what depends on the layout (icons,
// pictures) can follow.
constexpr UINT ScaleSettledMessage = WM_APP + 0x51;

UINT SystemDpi();
UINT WindowDpi(HWND window);
// The system's small and large icon sizes at dpi (16 and 32 pixels at 96 DPI).
int SmallIconSize(UINT dpi);
int LargeIconSize(UINT dpi);

// One icon resource at the small and large sizes of one DPI.
struct ScaledIcons {
  HICON small = nullptr;
  HICON large = nullptr;
  UINT dpi = 0;  // 0: none loaded
};

// Loads icon iconId at the sizes of dpi: the image of that size, or a larger one scaled down.
// False, with icons left as they were, when either cannot be loaded.
bool LoadScaledIcons(HINSTANCE instance, int iconId, UINT dpi, ScaledIcons& icons);
// Gives window its caption icons.
void SetCaptionIcons(HWND window, const ScaledIcons& icons);
// Destroys both icons; no window may show them any more.
void ReleaseScaledIcons(ScaledIcons& icons);

// WM_DPICHANGED (lParam: the rectangle Windows suggests for the new DPI): the window takes the
// rectangle, then posts ScaleSettledMessage to itself.
void FollowDpiChange(HWND window, LPARAM suggestedRect);

// The largest rectangle with the proportions of a width x height picture that fits in area,
// centred in it; area itself for a picture without a size or an empty area.
RECT FitInside(const RECT& area, LONG width, LONG height);
