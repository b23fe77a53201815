// Lists the visible top-level windows of the prefix's desktop, other than its own, one per
// line: process id, class name and title. Ends with 0 when there are none, 1 when there are
// some, and 2 when it could not see its own visible window, the control that shows the
// listing itself works.
#include <windows.h>

#include <cstdio>

namespace {

struct Listing {
  HWND own;
  bool sawOwn;
  int others;
};

BOOL CALLBACK ListWindow(HWND window, LPARAM context) {
  Listing& listing = *reinterpret_cast<Listing*>(context);
  if (!IsWindowVisible(window)) return TRUE;
  if (window == listing.own) {
    listing.sawOwn = true;
    return TRUE;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[128] = L"";
  wchar_t title[256] = L"";
  GetClassNameW(window, className, 128);
  GetWindowTextW(window, title, 256);
  std::printf("%lu\t%ls\t%ls\n", static_cast<unsigned long>(process), className, title);
  ++listing.others;
  return TRUE;
}

}  // namespace

int wmain() {
  Listing listing{nullptr, false, 0};
  listing.own = CreateWindowExW(0, L"STATIC", L"visible-windows control",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (listing.own == nullptr) return 2;
  EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&listing));
  DestroyWindow(listing.own);
  std::fflush(stdout);
  if (!listing.sawOwn) return 2;
  return listing.others == 0 ? 0 : 1;
}
