#include "support/display_scale.h"

namespace {

const WCHAR User32[] = TEXT("user32.dll");

// A function of a loaded system module, or null where the system has none.
template <typename Function>
Function SystemFunction(const WCHAR* module, const char* name) {
  const HMODULE loaded = GetModuleHandleW(module);
  if (loaded == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name)));
}

// One size of the icon: LoadIconWithScaleDown of common controls 6 (which the manifest asks
// for) takes the image of that size or scales a larger one down; without it, LoadImageW
// takes the nearest image.
HICON LoadIconAtSize(HINSTANCE instance, int iconId, int size) {
  using ScaleDown = HRESULT(WINAPI*)(HINSTANCE, LPCWSTR, int, int, HICON*);
  const ScaleDown scaleDown = SystemFunction<ScaleDown>(TEXT("comctl32.dll"), "LoadIconWithScaleDown");
  if (scaleDown != nullptr) {
    HICON icon = nullptr;
    return SUCCEEDED(scaleDown(instance, MAKEINTRESOURCEW(iconId), size, size, &icon)) ? icon : nullptr;
  }
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

int IconMetric(int index, UINT dpi) {
  using ForDpi = int(WINAPI*)(int, UINT);
  const ForDpi forDpi = SystemFunction<ForDpi>(User32, "GetSystemMetricsForDpi");
  if (forDpi != nullptr) return forDpi(index, dpi);
  // Before Windows 10 the metrics are the system DPI's: scaled from there, to the nearest pixel.
  const long long system = SystemDpi();
  return static_cast<int>((GetSystemMetrics(index) * 2LL * dpi + system) / (2 * system));
}

}  // namespace

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr) return DefaultDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : DefaultDpi;
}

UINT WindowDpi(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  const ForWindow forWindow = SystemFunction<ForWindow>(User32, "GetDpiForWindow");
  const UINT dpi = forWindow != nullptr ? forWindow(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

int SmallIconSize(UINT dpi) { return IconMetric(SM_CXSMICON, dpi); }
int LargeIconSize(UINT dpi) { return IconMetric(SM_CXICON, dpi); }

bool LoadScaledIcons(HINSTANCE instance, int iconId, UINT dpi, ScaledIcons& icons) {
  const HICON small = LoadIconAtSize(instance, iconId, SmallIconSize(dpi));
  if (small == nullptr) return false;
  const HICON large = LoadIconAtSize(instance, iconId, LargeIconSize(dpi));
  if (large == nullptr) {
    DestroyIcon(small);
    return false;
  }
  icons.small = small;
  icons.large = large;
  icons.dpi = dpi;
  return true;
}

void SetCaptionIcons(HWND window, const ScaledIcons& icons) {
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.large));
}

void ReleaseScaledIcons(ScaledIcons& icons) {
  if (icons.small != nullptr) DestroyIcon(icons.small);
  if (icons.large != nullptr) DestroyIcon(icons.large);
  icons = ScaledIcons();
}

void FollowDpiChange(HWND window, LPARAM suggestedRect) {
  const auto* suggested = reinterpret_cast<const RECT*>(suggestedRect);
  if (suggested != nullptr)
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  PostMessageW(window, ScaleSettledMessage, 0, 0);
}

RECT FitInside(const RECT& area, LONG width, LONG height) {
  const long long areaWidth = static_cast<long long>(area.right) - area.left;
  const long long areaHeight = static_cast<long long>(area.bottom) - area.top;
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return area;
  // As wide as the area, unless that makes it too tall; each side rounded to the nearest pixel.
  long long fitWidth = areaWidth;
  long long fitHeight = (areaWidth * height * 2 + width) / (2LL * width);
  if (fitHeight > areaHeight) {
    fitHeight = areaHeight;
    fitWidth = (areaHeight * width * 2 + height) / (2LL * height);
  }
  const long long left = area.left + (areaWidth - fitWidth) / 2;
  const long long top = area.top + (areaHeight - fitHeight) / 2;
  return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + fitWidth),
              static_cast<LONG>(top + fitHeight)};
}
