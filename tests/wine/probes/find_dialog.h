// How the probes find a program's dialog: the visible dialog window (class #32770) with the
// given caption that has the child control childId; null when none is shown now. The caption
// is read with a timed WM_GETTEXT, so that a busy program does not hold the probe up.
#pragma once

#include <windows.h>

#include <cwchar>

namespace find_dialog {

struct Search {
  const wchar_t* caption;
  int childId;
  HWND found;
};

inline BOOL CALLBACK Match(HWND window, LPARAM context) {
  Search& search = *reinterpret_cast<Search*>(context);
  wchar_t className[16] = L"";
  wchar_t title[256] = L"";
  GetClassNameW(window, className, 16);
  if (std::wcscmp(className, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  if (SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG, 1000,
                          nullptr) == 0 ||
      std::wcscmp(title, search.caption) != 0 || GetDlgItem(window, search.childId) == nullptr)
    return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace find_dialog

inline HWND FindDialogWithChild(const wchar_t* caption, int childId) {
  find_dialog::Search search = {caption, childId, nullptr};
  EnumWindows(find_dialog::Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
