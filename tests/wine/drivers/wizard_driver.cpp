// Drives the running wizard as a user would, through real window messages, from a script.
//
//   wizard_driver SCRIPT SHOTDIR
//
// SCRIPT is UTF-8, one command per line ('#' starts a comment line); texts may hold \r\n.
//   page ID              wait until the wizard shows page ID (129, 130, 137, 138)
//   click ID             click the page's button ID (BM_CLICK, posted)
//   set ID TEXT          set the page's edit ID to TEXT (WM_SETTEXT: EN_UPDATE follows)
//   choose ID POS        choose entry POS of the page's list ID (CB_SETCURSEL, CBN_SELCHANGE)
//   choose-text ID TEXT  choose the entry that reads exactly TEXT
//   expect ID TEXT       wait until the page's control ID shows exactly TEXT
//   checked ID 0|1       the page's button ID is (not) checked
//   focus ID             the wizard's keyboard focus is on the page's control ID
//   box BUTTON TEXT      wait for a message box with exactly TEXT and press BUTTON (1 OK, 6 Yes, 7 No)
//   drag X Y             move the page's window to X, Y
//   rect                 print the page's window rectangle
//   at X Y               the page's window has its top-left corner at X, Y
//   centred              the page's window is centred on the screen (or its work area)
//   close                the page's close box (WM_CLOSE)
//   escape               the Esc key on the page (IDCANCEL)
//   shot NAME            ask the Linux side for a screenshot: writes SHOTDIR\NAME.req and
//                        waits for SHOTDIR\NAME.png
//   gone                 wait until the wizard has no window left
//   patience SECONDS     how long the waits after it wait (20 s to begin with)
// A wait that runs out fails the script. Exit code 0 when the whole script passed, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t Caption[] = L"Add/Remove IP Address Wizard";
DWORD WaitMs = 20000;
std::wstring shotDir;
int lineNumber = 0;

[[noreturn]] void Fail(const std::wstring& what) {
  fwprintf(stderr, L"wizard_driver: line %d: %ls\n", lineNumber, what.c_str());
  fflush(stderr);
  ExitProcess(1);
}

struct Found {
  HWND page = nullptr;
  HWND box = nullptr;
};

BOOL CALLBACK Collect(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<Found*>(context);
  wchar_t cls[32] = {};
  wchar_t text[128] = {};
  GetClassNameW(window, cls, 32);
  GetWindowTextW(window, text, 128);
  if (lstrcmpW(cls, L"#32770") != 0 || lstrcmpW(text, Caption) != 0 || !IsWindowVisible(window))
    return TRUE;
  if (GetDlgItem(window, 0xFFFF) != nullptr) found->box = window;
  else if (GetDlgItem(window, 1000) != nullptr) found->page = window;
  return TRUE;
}

Found Windows() {
  Found found;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

int PageId(HWND page) {
  if (GetDlgItem(page, 1026)) return 130;
  if (GetDlgItem(page, 1004)) return 137;
  if (GetDlgItem(page, 1028)) return 138;
  return 129;
}

template <typename Test>
bool WaitFor(Test test) {
  const ULONGLONG deadline = GetTickCount64() + WaitMs;
  while (GetTickCount64() < deadline) {
    if (test()) return true;
    Sleep(50);
  }
  return false;
}

HWND Page() {
  Found found = Windows();
  if (found.page == nullptr) Fail(L"no wizard page is shown");
  return found.page;
}

HWND Control(int id) {
  HWND control = GetDlgItem(Page(), id);
  if (control == nullptr) Fail(L"the page has no control " + std::to_wstring(id));
  return control;
}

std::wstring Text(HWND window) {
  wchar_t buffer[20000];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 20000, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &length))
    return L"<no answer>";
  return std::wstring(buffer, length);
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      wchar_t e = text[++i];
      out += e == L'r' ? L'\r' : e == L'n' ? L'\n' : e;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::wstring Escape(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) out += c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : std::wstring(1, c);
  return out;
}

void Run(const std::wstring& command, const std::wstring& a, const std::wstring& b) {
  const int id = _wtoi(a.c_str());
  if (command == L"page") {
    if (!WaitFor([&] {
          Found f = Windows();
          return f.box == nullptr && f.page != nullptr && IsWindowEnabled(f.page) && PageId(f.page) == id;
        }))
      Fail(L"page " + a + L" did not show");
    Sleep(300);  // let it paint
  } else if (command == L"click") {
    PostMessageW(Control(id), BM_CLICK, 0, 0);
  } else if (command == L"set") {
    const std::wstring text = Unescape(b);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, 5000, &result))
      Fail(L"the edit did not take its text");
  } else if (command == L"choose") {
    HWND list = Control(id);
    SendMessageW(list, CB_SETCURSEL, _wtoi(b.c_str()), 0);
    PostMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  } else if (command == L"choose-text") {
    HWND list = Control(id);
    const LRESULT at = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(b.c_str()));
    if (at == CB_ERR) Fail(L"the list has no entry \"" + b + L"\"");
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    PostMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  } else if (command == L"expect") {
    const std::wstring want = Unescape(b);
    if (!WaitFor([&] { return Text(Control(id)) == want; }))
      Fail(L"control " + a + L" shows \"" + Escape(Text(Control(id))) + L"\", not \"" + b + L"\"");
  } else if (command == L"checked") {
    const LRESULT state = SendMessageW(Control(id), BM_GETCHECK, 0, 0);
    if ((state == BST_CHECKED) != (b == L"1")) Fail(L"button " + a + L" check is " + std::to_wstring(state));
  } else if (command == L"focus") {
    HWND page = Page();
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!WaitFor([&] {
          return GetGUIThreadInfo(GetWindowThreadProcessId(page, nullptr), &info) &&
                 info.hwndFocus == GetDlgItem(page, id);
        }))
      Fail(L"the focus is on control " + std::to_wstring(GetDlgCtrlID(info.hwndFocus)) + L", not " + a);
  } else if (command == L"box") {
    const std::wstring want = Unescape(b);
    HWND box = nullptr;
    if (!WaitFor([&] {
          box = Windows().box;
          return box != nullptr && Text(GetDlgItem(box, 0xFFFF)) == want;
        }))
      Fail(L"no message box \"" + b + L"\"" +
           (box ? L" (shown: \"" + Escape(Text(GetDlgItem(box, 0xFFFF))) + L"\")" : L""));
    Sleep(200);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    if (!WaitFor([&] { return !IsWindow(box); })) Fail(L"the message box stayed");
  } else if (command == L"drag") {
    SetWindowPos(Page(), nullptr, id, _wtoi(b.c_str()), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (command == L"rect") {
    RECT r;
    GetWindowRect(Page(), &r);
    wprintf(L"rect %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    fflush(stdout);
  } else if (command == L"at") {
    RECT r;
    GetWindowRect(Page(), &r);
    if (r.left != id || r.top != _wtoi(b.c_str()))
      Fail(L"the page is at " + std::to_wstring(r.left) + L", " + std::to_wstring(r.top));
  } else if (command == L"centred") {
    RECT r, work;
    GetWindowRect(Page(), &r);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    auto centredIn = [&r](const RECT& area) {
      const long dx = (r.left - area.left) - (area.right - r.right);
      const long dy = (r.top - area.top) - (area.bottom - r.bottom);
      return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
    };
    if (!centredIn(screen) && !centredIn(work))
      Fail(L"the page at " + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L" is not centred");
  } else if (command == L"close") {
    PostMessageW(Page(), WM_CLOSE, 0, 0);
  } else if (command == L"escape") {
    PostMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  } else if (command == L"shot") {
    const std::wstring base = shotDir + L"\\" + a;
    HANDLE request = CreateFileW((base + L".req").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (request == INVALID_HANDLE_VALUE) Fail(L"cannot ask for screenshot " + a);
    CloseHandle(request);
    if (!WaitFor([&] { return GetFileAttributesW((base + L".png").c_str()) != INVALID_FILE_ATTRIBUTES; }))
      Fail(L"screenshot " + a + L" was not taken");
  } else if (command == L"patience") {
    WaitMs = static_cast<DWORD>(id) * 1000;
  } else if (command == L"gone") {
    if (!WaitFor([] {
          Found f = Windows();
          return f.page == nullptr && f.box == nullptr;
        }))
      Fail(L"the wizard is still shown");
  } else {
    Fail(L"unknown command " + command);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fwprintf(stderr, L"usage: wizard_driver SCRIPT SHOTDIR\n");
    return 2;
  }
  shotDir = argv[2];
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(L"cannot open the script");
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got != 0) bytes.append(chunk, got);
  CloseHandle(file);
  std::wstring script(bytes.size() + 1, L'\0');
  script.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &script[0],
                          static_cast<int>(script.size()))));
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find(L'\n', start);
    if (end == std::wstring::npos) end = script.size();
    std::wstring line = script.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty() || line[0] == L'#') continue;
    // command, first argument, and the rest of the line as the second
    const std::size_t s1 = line.find(L' ');
    const std::wstring command = line.substr(0, s1);
    std::wstring a, b;
    if (s1 != std::wstring::npos) {
      const std::size_t s2 = line.find(L' ', s1 + 1);
      a = line.substr(s1 + 1, s2 == std::wstring::npos ? std::wstring::npos : s2 - s1 - 1);
      if (s2 != std::wstring::npos) b = line.substr(s2 + 1);
    }
    wprintf(L"> %ls\n", line.c_str());
    fflush(stdout);
    Run(command, a, b);
  }
  return 0;
}
