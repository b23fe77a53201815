// icon_spy.dll: a window-procedure hook that scale_probe puts on a running program's thread,
// so that the icon sizes are read where the icons live: an icon handle of another process
// cannot be looked into. On the registered message "SuiteIconSpy", whose first parameter is
// a global atom naming a file, it writes to that file one line per icon, "NAME WIDTH HEIGHT":
// small and big (the dialog's WM_GETICON icons), static (the image of its first icon static)
// and static-window (that static's window size, which a real-size icon static takes from its
// image).
#include <windows.h>

#include <cstdio>

namespace {

bool IconSize(HICON icon, int& width, int& height) {
  ICONINFO info;
  if (icon == nullptr || !GetIconInfo(icon, &info)) return false;
  BITMAP mask = {};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  width = mask.bmWidth;
  // A monochrome icon keeps its image and its mask one above the other in the mask bitmap.
  height = info.hbmColor != nullptr ? mask.bmHeight : mask.bmHeight / 2;
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return true;
}

void WriteIcon(FILE* file, const char* name, HICON icon) {
  int width = 0, height = 0;
  if (IconSize(icon, width, height)) fprintf(file, "%s %d %d\n", name, width, height);
}

void WriteSizes(HWND dialog, const wchar_t* path) {
  FILE* file = _wfopen(path, L"w");
  if (file == nullptr) return;
  WriteIcon(file, "small", reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0)));
  WriteIcon(file, "big", reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)));
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0 || (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
      continue;
    WriteIcon(file, "static", reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)));
    RECT rect;
    GetWindowRect(child, &rect);
    fprintf(file, "static-window %ld %ld\n", rect.right - rect.left, rect.bottom - rect.top);
    break;
  }
  fclose(file);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK IconSpyHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT request = RegisterWindowMessageW(L"SuiteIconSpy");
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call != nullptr && call->message == request) {
    wchar_t path[MAX_PATH];
    if (GlobalGetAtomNameW(static_cast<ATOM>(call->wParam), path, MAX_PATH) > 0) WriteSizes(call->hwnd, path);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
