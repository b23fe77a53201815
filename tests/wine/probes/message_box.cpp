// Prints the text of the visible message box with the caption given as its one argument, as
// UTF-8 on one line, without touching the box: message_box CAPTION. A message box is a
// dialog (class #32770) whose text is the static control 0xFFFF. Ends with 0 when such a box
// is shown, 1 when none is, 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", argv[1])) != nullptr) {
    if (IsWindowVisible(box) && GetDlgItem(box, 0xFFFF) != nullptr) break;
  }
  if (box == nullptr) return 1;
  // Another process's control: WM_GETTEXT, as GetWindowTextW would not ask the control.
  HWND text = GetDlgItem(box, 0xFFFF);
  const LRESULT length = SendMessageW(text, WM_GETTEXTLENGTH, 0, 0);
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(text, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(&wide[0]));
  wide.resize(static_cast<std::size_t>(lstrlenW(wide.c_str())));
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], size, nullptr, nullptr);
  std::printf("%s\n", utf8.c_str());
  return 0;
}
