// Drives a running program's dialog as a user would, through real window messages, from a
// script; used by the Wine scenarios of the suite's windowed programs.
//
//   dialog_driver SCRIPT SHOTDIR
//
// SCRIPT is UTF-8, one command per line ('#' starts a comment line); texts may hold \r\n.
//   window CAPTION       wait for the visible dialog with that caption; later commands act on it
//   expect ID TEXT       wait until its control ID shows exactly TEXT (empty TEXT allowed)
//   enabled ID 0|1       wait until its control ID is disabled (0) or enabled (1)
//   click ID             click its button ID (BM_CLICK, posted: a box it opens does not block us)
//   settle               wait until the dialog's thread handles messages again
//   boxcaption CAPTION   the caption of the message boxes that later 'box' commands look for
//   seebox               wait until such a box is shown (to take its picture before answering)
//   box BUTTON TEXT      wait for such a box showing exactly TEXT and press BUTTON (1 OK, 6 Yes, 7 No)
//   nobox                no such box is shown now
//   escape               the Esc key on the dialog (IDCANCEL)
//   close                the dialog's close box (WM_CLOSE)
//   shot NAME            ask the Linux side for a screenshot: writes SHOTDIR\NAME.req and waits
//                        for SHOTDIR\NAME.png
//   gone                 wait until the dialog has no window left
// Every wait gives up after 30 s. Exit code 0 when the whole script passed, 1 otherwise,
// with the failing line on standard error.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD WaitMs = 30000;
std::wstring dialogCaption;
std::wstring boxCaption;
std::wstring shotDir;
int lineNumber = 0;

[[noreturn]] void Fail(const std::wstring& what) {
  fwprintf(stderr, L"dialog_driver: line %d: %ls\n", lineNumber, what.c_str());
  fflush(stderr);
  ExitProcess(1);
}

struct Search {
  const std::wstring* caption;
  bool box;  // a message box (it has the static text 0xFFFF) or a dialog
  HWND found;
};

BOOL CALLBACK Collect(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t cls[32] = {};
  wchar_t text[256] = {};
  GetClassNameW(window, cls, 32);
  GetWindowTextW(window, text, 256);
  if (lstrcmpW(cls, L"#32770") != 0 || *search->caption != text || !IsWindowVisible(window)) return TRUE;
  const bool isBox = GetDlgItem(window, 0xFFFF) != nullptr;
  if (isBox == search->box) search->found = window;
  return TRUE;
}

HWND Find(const std::wstring& caption, bool box) {
  Search search{&caption, box, nullptr};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls until test() holds or the time is up.
template <typename Test>
bool WaitFor(Test test) {
  const DWORD start = GetTickCount();
  while (!test()) {
    if (GetTickCount() - start > WaitMs) return false;
    Sleep(50);
  }
  return true;
}

HWND Dialog() {
  HWND dialog = Find(dialogCaption, false);
  if (dialog == nullptr) Fail(L"no dialog \"" + dialogCaption + L"\"");
  return dialog;
}

std::wstring TextOf(HWND window) {
  // A timed send: a dialog busy in a handler must not hang the driver.
  wchar_t text[4096] = {};
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           2000, &ignored)) {
    return L"<busy>";
  }
  return text;
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'r' || text[i + 1] == L'n')) {
      out += text[i + 1] == L'r' ? L'\r' : L'\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void Run(const std::wstring& line) {
  const size_t space = line.find(L' ');
  const std::wstring command = line.substr(0, space);
  const std::wstring rest = space == std::wstring::npos ? L"" : line.substr(space + 1);
  const size_t second = rest.find(L' ');
  const int id = _wtoi(rest.c_str());
  const std::wstring tail = second == std::wstring::npos ? L"" : Unescape(rest.substr(second + 1));

  if (command == L"window") {
    dialogCaption = rest;
    if (!WaitFor([] { return Find(dialogCaption, false) != nullptr; })) Fail(L"no dialog \"" + rest + L"\"");
  } else if (command == L"expect") {
    std::wstring seen;
    if (!WaitFor([&] { return (seen = TextOf(GetDlgItem(Dialog(), id))) == tail; })) {
      Fail(L"control " + std::to_wstring(id) + L" shows \"" + seen + L"\", not \"" + tail + L"\"");
    }
  } else if (command == L"enabled") {
    const bool want = _wtoi(tail.c_str()) != 0;
    if (!WaitFor([&] { return (IsWindowEnabled(GetDlgItem(Dialog(), id)) != 0) == want; })) {
      Fail(L"control " + std::to_wstring(id) + (want ? L" stays disabled" : L" stays enabled"));
    }
  } else if (command == L"click") {
    HWND control = GetDlgItem(Dialog(), id);
    if (control == nullptr) Fail(L"no control " + std::to_wstring(id));
    PostMessageW(control, BM_CLICK, 0, 0);
    Sleep(200);
  } else if (command == L"settle") {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(Dialog(), WM_NULL, 0, 0, SMTO_NORMAL, WaitMs, &ignored)) Fail(L"dialog stays busy");
  } else if (command == L"boxcaption") {
    boxCaption = rest;
  } else if (command == L"box") {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = Find(boxCaption, true)) != nullptr; })) Fail(L"no box \"" + boxCaption + L"\"");
    const std::wstring text = TextOf(GetDlgItem(box, 0xFFFF));
    if (text != tail) Fail(L"box shows \"" + text + L"\", not \"" + tail + L"\"");
    PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0);
    if (!WaitFor([&] { return !IsWindow(box); })) Fail(L"box stays open");
  } else if (command == L"seebox") {
    if (!WaitFor([] { return Find(boxCaption, true) != nullptr; })) Fail(L"no box \"" + boxCaption + L"\"");
  } else if (command == L"nobox") {
    if (Find(boxCaption, true) != nullptr) Fail(L"a box \"" + boxCaption + L"\" is shown");
  } else if (command == L"escape") {
    PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
  } else if (command == L"close") {
    PostMessageW(Dialog(), WM_CLOSE, 0, 0);
  } else if (command == L"shot") {
    const std::wstring base = shotDir + L"\\" + rest;
    HANDLE request = CreateFileW((base + L".req").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (request == INVALID_HANDLE_VALUE) Fail(L"cannot ask for a screenshot");
    CloseHandle(request);
    if (!WaitFor([&] { return GetFileAttributesW((base + L".png").c_str()) != INVALID_FILE_ATTRIBUTES; })) {
      Fail(L"no screenshot " + rest);
    }
  } else if (command == L"gone") {
    if (!WaitFor([] { return Find(dialogCaption, false) == nullptr; })) Fail(L"the dialog stays open");
  } else {
    Fail(L"unknown command " + command);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fwprintf(stderr, L"usage: dialog_driver SCRIPT SHOTDIR\n");
    return 2;
  }
  shotDir = argv[2];
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring script(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &script[0], units);

  size_t at = 0;
  while (at <= script.size()) {
    size_t end = script.find(L'\n', at);
    if (end == std::wstring::npos) end = script.size();
    std::wstring line = script.substr(at, end - at);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    ++lineNumber;
    if (!line.empty() && line[0] != L'#') Run(line);
    at = end + 1;
  }
  return 0;
}
