// Drives a running program's dialogs as a user would, from a script; used by the Wine
// scenarios of the suite's windowed programs. A user's own actions (keys, typing, mouse
// clicks, dragging) are real input that the Linux side sends through the X server of the
// virtual display, so that they pass through Wine's keyboard and mouse handling, the focus
// and the dialog manager; window messages serve to watch the program and to set up steps
// that a scenario is not about.
//
//   dialog_driver SCRIPT SHOTDIR
//
// SCRIPT is UTF-8, one command per line; a line starting with '#' is a comment. TEXT and
// CAPTION are the rest of the line, exactly (TEXT may be empty); in them \r, \n and \\ stand
// for a carriage return, a line feed and a backslash. The whole script is read and checked
// before its first command runs.
//
// An ID is a control id: a name that 'ids' has read, a message box button's Windows name
// (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO) or a number that has no name.
//
// The dialog is the visible dialog window (class #32770) with the caption named by 'window',
// found again by every command, so that a program showing one dialog after another (the
// pages of a wizard) is followed. Message boxes are dialogs with the static text 0xFFFF;
// they have the dialog's caption unless 'boxcaption' names another.
//
// Names
//   ids PATH             read the '#define NAME NUMBER' lines of the program's resource.h
//                        (a Windows path; Z:\ is the Linux root) when the script is read
// The dialog
//   window CAPTION       the dialog's caption; waits until such a dialog is shown
//   page ID...           wait until the dialog takes input (enabled, no message box shown) and
//                        has every control ID listed and none listed as -ID; then let it paint
//   settle               wait until the dialog's thread handles messages again
//   gone                 wait until neither the dialog nor a message box is shown
//   drag X Y             drag the dialog by its caption with the mouse until its top-left
//                        corner is at X, Y
//   closebox             click the close box of the dialog's caption with the mouse
//   at X Y               the dialog has its top-left corner at X, Y
//   centred              the dialog is centred on the screen or on its work area
//   rect                 print the dialog's rectangle: "rect LEFT TOP RIGHT BOTTOM"
// Its controls
//   expect ID TEXT       wait until control ID is there and shows exactly TEXT (WM_GETTEXT)
//   enabled ID 0|1       wait until control ID is disabled (0) or enabled (1)
//   checked ID 0|1       wait until button ID is not checked (0) or checked (1)
//   focus ID             wait until the keyboard focus is on control ID
//   mouse ID             click the middle of control ID with the mouse
//   click ID             click button ID (BM_CLICK, sent with a limit of 100 ms: a box it
//                        opens does not block us), then give the click 200 ms
//   set ID TEXT          set edit ID to TEXT (WM_SETTEXT: EN_UPDATE and EN_CHANGE follow)
//   choose ID POS        choose entry POS (from 0) of combo box ID (CB_SETCURSEL, then
//                        CBN_SELCHANGE sent to the dialog, handled before the next step)
//   choose-text ID TEXT  choose the entry of combo box ID that reads exactly TEXT
// The keyboard, to whichever window has the focus
//   keys KEY...          press each KEY in turn: an X key name, with modifiers joined by
//                        '+' (Tab, space, Return, Escape, Down, BackSpace, shift+Tab, alt+F4)
//   type TEXT            type TEXT (printable ASCII) key by key
//   hold KEY MS          hold KEY (an X key name, no modifiers) down for MS milliseconds
//                        (100 to 10000) with the X server's auto-repeat on (after 400 ms,
//                        30 a second), as a person who keeps a key pressed: the program gets
//                        one press and then its repeats
// Message boxes
//   boxcaption [CAPTION] the caption of the boxes that later commands look for; without
//                        CAPTION, the dialog's caption again
//   seebox [TEXT]        wait until a box is shown, showing exactly TEXT when one is given
//   box BUTTON TEXT      wait for a box showing exactly TEXT and press its BUTTON (a posted
//                        command)
//   boxmouse BUTTON      click button BUTTON of the box that is shown with the mouse
//   nobox                no box is shown now
// Other
//   shot NAME            ask the Linux side for a screenshot: writes SHOTDIR\NAME.req and
//                        waits for SHOTDIR\NAME.png
//   patience SECONDS     how long the waits after it wait (30 s to begin with)
//   clock                print when the step before it was done, in milliseconds of a steady
//                        clock: "clock MS", where a wait was met (a page or box first seen) or
//                        a box's button pressed, before the pauses the step then makes; for
//                        timing the program between two steps without the driver's own
//                        start-up and pauses
//
// Real input is asked of the Linux side as screenshots are: the driver writes a request,
// SHOTDIR\input-PID-N.input, one word per line ("key" and the keys; "type" and the text;
// "hold" KEY MS; "click" X Y; "drag" X1 Y1 X2 Y2, in screen coordinates of the Wine
// desktop), and waits for
// SHOTDIR\input-PID-N.done, which reads "ok" once the input has been sent, or says why not.
// The program handles input in its own time: a script follows input with a wait (expect,
// focus, page, seebox, gone) before it relies on the result. click, set, choose, choose-text
// and box act through window messages instead: they are for set-up steps that a scenario is
// not about.
//
// Each command is echoed to standard output ("> LINE") as it starts. Exit code 0 when the
// whole script passed; 1 when a command failed (a wait that runs out fails), 2 when the
// script cannot be read or has a mistake, before any command runs; the reason, with its line
// number, on standard error.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The shapes of a command's arguments.
enum class Args {
  None,      // nothing
  Caption,   // CAPTION, not empty
  Optional,  // CAPTION, TEXT or nothing
  Name,      // NAME: a file name without a folder
  Path,      // PATH, not empty
  Id,        // ID
  IdText,    // ID TEXT
  IdFlag,    // ID 0|1
  IdNumber,  // ID POS
  Point,     // X Y
  Ids,       // ID... , each may be -ID
  Seconds,   // SECONDS
  Keys,      // KEY...
  Held,      // KEY MS: a key name without modifiers, milliseconds
  Typed,     // TEXT of printable ASCII, not empty
};

// What a command acts on: a script that uses it before naming that is refused before it runs.
enum class Needs { Nothing, Dialog, Box };

struct Step {
  int line = 0;
  std::wstring source;             // the line as written
  std::wstring text;               // CAPTION, NAME, PATH or TEXT, unescaped
  bool hasText = false;            // whether an optional TEXT was given
  std::vector<int> numbers;        // ID and the number after it, X and Y, or the ids of 'page'
  std::vector<bool> lacks;         // for 'page': whether the dialog must lack numbers[i]
  std::vector<std::wstring> keys;  // for 'keys'
  void (*run)(const Step&) = nullptr;
};

struct IdName {
  std::wstring name;
  int value;
};

DWORD patienceMs = 30000;
std::wstring dialogCaption;
std::wstring boxCaption;  // empty: the dialog's caption
std::wstring shotDir;
int currentLine = 0;
// The message box buttons by their Windows names, then what 'ids' reads.
std::vector<IdName> idNames = {
    {L"IDOK", IDOK},         {L"IDCANCEL", IDCANCEL}, {L"IDABORT", IDABORT}, {L"IDRETRY", IDRETRY},
    {L"IDIGNORE", IDIGNORE}, {L"IDYES", IDYES},       {L"IDNO", IDNO}};

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
  return bytes;
}

// The text of UTF-8 bytes; false when they are not UTF-8.
bool FromUtf8(const std::string& bytes, std::wstring* text) {
  text->clear();
  if (bytes.empty()) return true;
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), nullptr, 0);
  if (units <= 0) return false;
  text->resize(static_cast<size_t>(units));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &(*text)[0], units);
  return true;
}

void Print(FILE* stream, const std::wstring& text) {
  // UTF-8 whatever the C runtime's locale: the scripts hold Japanese texts.
  const std::string bytes = Utf8(text) + '\n';
  fwrite(bytes.data(), 1, bytes.size(), stream);
  fflush(stream);
}

[[noreturn]] void Stop(int code, const std::wstring& what) {
  Print(stderr, L"dialog_driver: " +
                    (currentLine > 0 ? L"line " + std::to_wstring(currentLine) + L": " : L"") +
                    what);
  ExitProcess(static_cast<UINT>(code));
}

[[noreturn]] void Fail(const std::wstring& what) { Stop(1, what); }

std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text)
    out += c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : c == L'\\' ? L"\\\\" : std::wstring(1, c);
  return out + L"\"";
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
    if (text[i] == L'\\' && (next == L'r' || next == L'n' || next == L'\\')) {
      out += next == L'r' ? L'\r' : next == L'n' ? L'\n' : L'\\';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A control id as the script would name it: its name when it has one.
std::wstring IdText(int id) {
  for (auto at = idNames.rbegin(); at != idNames.rend(); ++at)
    if (at->value == id) return at->name;
  return std::to_wstring(id);
}

// The whole of a file, or false when it cannot be read. Reading stops once there is more than
// `limit` bytes.
bool ReadBytes(const std::wstring& path, size_t limit, std::string* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char chunk[4096];
  DWORD got = 0;
  bool ok = true;
  while (bytes->size() <= limit) {
    ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0;
    if (!ok || got == 0) break;
    bytes->append(chunk, got);
  }
  CloseHandle(file);
  return ok;
}

// Milliseconds of the performance counter.
long long SteadyMs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return now.QuadPart * 1000 / frequency.QuadPart;
}

// When the last wait was met, or the last box button pressed: what 'clock' prints.
long long stepDoneMs = 0;

// Polls until test() holds or the patience runs out.
template <typename Test>
bool WaitFor(Test test) {
  const ULONGLONG deadline = GetTickCount64() + patienceMs;
  for (;;) {
    if (test()) {
      stepDoneMs = SteadyMs();
      return true;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(50);
  }
}

// A timed send: a dialog busy in a handler must not hang the driver.
bool Ask(HWND window, UINT message, WPARAM w, LPARAM l, DWORD_PTR* result) {
  return SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, 5000, result) != 0;
}

std::wstring Text(HWND window) {
  DWORD_PTR length = 0;
  if (!Ask(window, WM_GETTEXTLENGTH, 0, 0, &length)) return L"<no answer>";
  std::vector<wchar_t> buffer(length + 1);
  DWORD_PTR got = 0;
  if (!Ask(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &got))
    return L"<no answer>";
  return std::wstring(buffer.data(), got < buffer.size() ? got : buffer.size() - 1);
}

// Real input, sent by the Linux side through the X server: the request's words, one a line.
void RealInput(const std::vector<std::wstring>& words) {
  static unsigned serial = 0;
  const std::wstring base = shotDir + L"\\input-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++serial);
  const std::wstring partial = base + L".tmp", request = base + L".input", answer = base + L".done";
  std::wstring lines;
  for (const std::wstring& word : words) lines += word + L"\n";
  const std::string bytes = Utf8(lines);
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD wrote = 0;
  const bool written =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
      wrote == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // Renamed into place whole, so that the Linux side never reads half a request.
  if (!written || !MoveFileExW(partial.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
    Fail(L"cannot ask for real input in " + shotDir);
  if (!WaitFor([&] { return GetFileAttributesW(answer.c_str()) != INVALID_FILE_ATTRIBUTES; }))
    Fail(L"the real input was not sent: no answer from the Linux side");
  std::string said;
  std::wstring text;
  if (!ReadBytes(answer, 4096, &said) || !FromUtf8(said, &text)) text = L"<unreadable answer>";
  DeleteFileW(answer.c_str());
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  if (text != L"ok") Fail(L"the real input was not sent: " + text);
}

// Finding the dialog and the boxes

struct Search {
  const std::wstring* caption;
  bool box;
  HWND found;
};

BOOL CALLBACK Collect(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  const int length = GetWindowTextLengthW(window);
  if (length != static_cast<int>(search->caption->size())) return TRUE;
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  GetWindowTextW(window, text.data(), length + 1);
  if (*search->caption != text.data()) return TRUE;
  if ((GetDlgItem(window, 0xFFFF) != nullptr) == search->box) search->found = window;
  return TRUE;
}

HWND Find(const std::wstring& caption, bool box) {
  Search search{&caption, box, nullptr};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

const std::wstring& BoxCaption() { return boxCaption.empty() ? dialogCaption : boxCaption; }

HWND FindBox() { return Find(BoxCaption(), true); }

HWND Dialog() {
  HWND dialog = Find(dialogCaption, false);
  if (dialog == nullptr) Fail(L"no dialog " + Quoted(dialogCaption) + L" is shown");
  return dialog;
}

HWND Control(int id) {
  HWND control = GetDlgItem(Dialog(), id);
  if (control == nullptr) Fail(L"the dialog has no control " + IdText(id));
  return control;
}

// The dialog's window rectangle.
RECT Place() {
  RECT r{};
  GetWindowRect(Dialog(), &r);
  return r;
}

// Waits for a box showing exactly `text` (any text when `any`); the box, or a failure.
HWND WaitForBox(const std::wstring& text, bool any) {
  HWND box = nullptr;
  std::wstring seen;
  if (!WaitFor([&] {
        box = FindBox();
        return box != nullptr && (any || (seen = Text(GetDlgItem(box, 0xFFFF))) == text);
      }))
    Fail(box ? L"the message box shows " + Quoted(seen) + L", not " + Quoted(text)
             : L"no message box " + Quoted(BoxCaption()) + L" is shown");
  return box;
}

// Clicks the middle of `target` with the mouse. The window must be the one there, not hidden
// by another; a disabled one gives its place to its parent.
void ClickOn(HWND target, const std::wstring& what) {
  RECT r{};
  GetWindowRect(target, &r);
  const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const HWND there = WindowFromPoint(middle);
  if (there != target && !(!IsWindowEnabled(target) && there == GetParent(target)))
    Fail(what + L" is covered at " + std::to_wstring(middle.x) + L", " + std::to_wstring(middle.y));
  RealInput({L"click", std::to_wstring(middle.x), std::to_wstring(middle.y)});
}

// The middle of the stretch of the dialog's caption bar, along its middle line, where
// WM_NCHITTEST gives `part` (HTCAPTION: the first such stretch from the left; HTCLOSE: the last).
POINT CaptionPart(HWND dialog, LRESULT part, const wchar_t* what) {
  TITLEBARINFO bar{};
  bar.cbSize = sizeof bar;
  if (!GetTitleBarInfo(dialog, &bar) || bar.rcTitleBar.bottom <= bar.rcTitleBar.top)
    Fail(L"the dialog has no caption");
  const RECT& r = bar.rcTitleBar;
  const long y = (r.top + r.bottom) / 2;
  long first = -1, last = -1;
  const bool fromRight = part == HTCLOSE;
  for (long step = 0; step < r.right - r.left; step += 2) {
    const long x = fromRight ? r.right - 1 - step : r.left + step;
    DWORD_PTR hit = HTNOWHERE;
    const bool on =
        Ask(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y), &hit) && static_cast<LRESULT>(hit) == part;
    if (on) {
      if (first < 0) first = x;
      last = x;
    } else if (first >= 0) {
      break;
    }
  }
  if (first < 0) Fail(std::wstring(L"the dialog's caption has no ") + what);
  return {(first + last) / 2, y};
}

// The commands

void Window(const Step& step) {
  dialogCaption = step.text;
  if (!WaitFor([] { return Find(dialogCaption, false) != nullptr; }))
    Fail(L"no dialog " + Quoted(dialogCaption) + L" is shown");
}

// What keeps the dialog from being the page that step asks for; empty when it is that page.
std::wstring PageMismatch(const Step& step) {
  HWND dialog = Find(dialogCaption, false);
  if (dialog == nullptr) return L"no dialog " + Quoted(dialogCaption) + L" is shown";
  if (HWND box = FindBox()) return L"a message box shows " + Quoted(Text(GetDlgItem(box, 0xFFFF)));
  if (!IsWindowEnabled(dialog)) return L"the dialog is disabled";
  for (size_t i = 0; i < step.numbers.size(); ++i) {
    const bool has = GetDlgItem(dialog, step.numbers[i]) != nullptr;
    if (has == step.lacks[i])
      return L"the dialog " + std::wstring(has ? L"has" : L"lacks") + L" control " +
             IdText(step.numbers[i]);
  }
  return L"";
}

void Page(const Step& step) {
  std::wstring why;
  if (!WaitFor([&] { return (why = PageMismatch(step)).empty(); }))
    Fail(L"not the page asked for: " + why);
  Sleep(300);  // let it paint
}

void Settle(const Step&) {
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(Dialog(), WM_NULL, 0, 0, SMTO_NORMAL, patienceMs, &ignored))
    Fail(L"the dialog stays busy");
}

void Gone(const Step&) {
  if (!WaitFor([] { return Find(dialogCaption, false) == nullptr && FindBox() == nullptr; }))
    Fail(FindBox() ? L"a message box is still shown" : L"the dialog is still shown");
}

void Drag(const Step& step) {
  const RECT r = Place();
  const POINT from = CaptionPart(Dialog(), HTCAPTION, L"place to hold it by");
  const long dx = step.numbers[0] - r.left, dy = step.numbers[1] - r.top;
  RealInput({L"drag", std::to_wstring(from.x), std::to_wstring(from.y),
             std::to_wstring(from.x + dx), std::to_wstring(from.y + dy)});
  RECT now{};
  if (!WaitFor([&] {
        now = Place();
        return now.left == step.numbers[0] && now.top == step.numbers[1];
      }))
    Fail(L"the dragged dialog is at " + std::to_wstring(now.left) + L", " +
         std::to_wstring(now.top));
}

void CloseBox(const Step&) {
  HWND dialog = Dialog();
  const POINT at = CaptionPart(dialog, HTCLOSE, L"close box");
  RealInput({L"click", std::to_wstring(at.x), std::to_wstring(at.y)});
}

void At(const Step& step) {
  const RECT r = Place();
  if (r.left != step.numbers[0] || r.top != step.numbers[1])
    Fail(L"the dialog is at " + std::to_wstring(r.left) + L", " + std::to_wstring(r.top));
}

void Centred(const Step&) {
  const RECT r = Place();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  auto centredIn = [&r](const RECT& area) {
    const long dx = (r.left - area.left) - (area.right - r.right);
    const long dy = (r.top - area.top) - (area.bottom - r.bottom);
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
  };
  if (!centredIn(screen) && !centredIn(work))
    Fail(L"the dialog at " + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) +
         L" is not centred");
}

void Rect(const Step&) {
  const RECT r = Place();
  Print(stdout, L"rect " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
                    std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom));
}

void Expect(const Step& step) {
  // A control the program makes in answer to input (the run's status line) may not be there
  // yet: it is waited for as its text is.
  std::wstring seen = L"<no such control>";
  if (!WaitFor([&] {
        const HWND control = GetDlgItem(Dialog(), step.numbers[0]);
        return control != nullptr && (seen = Text(control)) == step.text;
      }))
    Fail(L"control " + IdText(step.numbers[0]) + L" shows " + Quoted(seen) + L", not " +
         Quoted(step.text));
}

void Enabled(const Step& step) {
  const bool want = step.numbers[1] != 0;
  if (!WaitFor([&] { return (IsWindowEnabled(Control(step.numbers[0])) != 0) == want; }))
    Fail(L"control " + IdText(step.numbers[0]) + (want ? L" stays disabled" : L" stays enabled"));
}

void Checked(const Step& step) {
  const bool want = step.numbers[1] != 0;
  DWORD_PTR state = 0;
  if (!WaitFor([&] {
        return Ask(Control(step.numbers[0]), BM_GETCHECK, 0, 0, &state) &&
               (state == BST_CHECKED) == want;
      }))
    Fail(L"button " + IdText(step.numbers[0]) + L" has the check state " + std::to_wstring(state));
}

void Focus(const Step& step) {
  Control(step.numbers[0]);
  HWND focus = nullptr;
  if (!WaitFor([&] {
        HWND dialog = Dialog();
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        focus = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) ? info.hwndFocus
                                                                                   : nullptr;
        return focus != nullptr && focus == GetDlgItem(dialog, step.numbers[0]);
      }))
    Fail(focus ? L"the focus is on control " + IdText(GetDlgCtrlID(focus)) + L", not " +
                     IdText(step.numbers[0])
               : L"no control has the focus, not " + IdText(step.numbers[0]));
}

void Mouse(const Step& step) {
  ClickOn(Control(step.numbers[0]), L"control " + IdText(step.numbers[0]));
}

void Click(const Step& step) {
  // Sent, not posted: a message that a later command sends (settle's WM_NULL) then reaches
  // the dialog's thread after the click, never before it. The short limit lets the driver
  // go on while the click's handler runs or shows a box; the click itself stays delivered.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(Control(step.numbers[0]), BM_CLICK, 0, 0, SMTO_NORMAL, 100, &ignored);
  Sleep(200);
}

void Set(const Step& step) {
  DWORD_PTR ignored = 0;
  if (!Ask(Control(step.numbers[0]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.text.c_str()),
           &ignored))
    Fail(L"edit " + IdText(step.numbers[0]) + L" did not take its text");
}

// Selects entry `at` of combo box `id` and tells the dialog, as a user's choice does.
void Select(int id, WPARAM at, const std::wstring& entry) {
  HWND list = Control(id);
  DWORD_PTR result = 0;
  if (!Ask(list, CB_SETCURSEL, at, 0, &result) || static_cast<LRESULT>(result) == CB_ERR)
    Fail(L"list " + IdText(id) + L" has no entry " + entry);
  // Sent, not posted: a posted notice would wait behind a click that the next step sends,
  // and the page would leave with the entry chosen before.
  if (!Ask(Dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list), &result))
    Fail(L"the dialog did not take the choice of " + entry + L" in list " + IdText(id));
}

void Choose(const Step& step) {
  Select(step.numbers[0], static_cast<WPARAM>(step.numbers[1]), std::to_wstring(step.numbers[1]));
}

void ChooseText(const Step& step) {
  DWORD_PTR at = 0;
  if (!Ask(Control(step.numbers[0]), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
           reinterpret_cast<LPARAM>(step.text.c_str()), &at) ||
      static_cast<LRESULT>(at) == CB_ERR)
    Fail(L"list " + IdText(step.numbers[0]) + L" has no entry " + Quoted(step.text));
  Select(step.numbers[0], at, Quoted(step.text));
}

void Keys(const Step& step) {
  std::vector<std::wstring> request = {L"key"};
  request.insert(request.end(), step.keys.begin(), step.keys.end());
  RealInput(request);
}

void Type(const Step& step) { RealInput({L"type", step.text}); }

void Hold(const Step& step) { RealInput({L"hold", step.keys[0], std::to_wstring(step.numbers[0])}); }

void BoxCaptionIs(const Step& step) { boxCaption = step.text; }

void SeeBox(const Step& step) { WaitForBox(step.text, !step.hasText); }

void Box(const Step& step) {
  HWND box = WaitForBox(step.text, false);
  HWND button = GetDlgItem(box, step.numbers[0]);
  if (button == nullptr) Fail(L"the message box has no button " + IdText(step.numbers[0]));
  Sleep(200);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(step.numbers[0], BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  const long long pressedMs = SteadyMs();
  if (!WaitFor([&] { return !IsWindow(box); })) Fail(L"the message box stays open");
  stepDoneMs = pressedMs;
}

void BoxMouse(const Step& step) {
  HWND box = WaitForBox(L"", true);
  HWND button = GetDlgItem(box, step.numbers[0]);
  if (button == nullptr) Fail(L"the message box has no button " + IdText(step.numbers[0]));
  ClickOn(button, L"button " + IdText(step.numbers[0]) + L" of the message box");
}

void NoBox(const Step&) {
  if (HWND box = FindBox()) Fail(L"a message box shows " + Quoted(Text(GetDlgItem(box, 0xFFFF))));
}

void Shot(const Step& step) {
  const std::wstring base = shotDir + L"\\" + step.text;
  HANDLE request = CreateFileW((base + L".req").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (request == INVALID_HANDLE_VALUE) Fail(L"cannot ask for screenshot " + step.text);
  CloseHandle(request);
  if (!WaitFor(
          [&] { return GetFileAttributesW((base + L".png").c_str()) != INVALID_FILE_ATTRIBUTES; }))
    Fail(L"screenshot " + step.text + L" was not taken");
}

void Patience(const Step& step) { patienceMs = static_cast<DWORD>(step.numbers[0]) * 1000; }

void Clock(const Step&) { Print(stdout, L"clock " + std::to_wstring(stepDoneMs)); }

// 'ids' does its work while the script is read; nothing is left to do when it runs.
void Ids(const Step&) {}

struct Command {
  const wchar_t* name;
  Args args;
  Needs needs;
  void (*run)(const Step&);
};

const Command Commands[] = {
    {L"ids", Args::Path, Needs::Nothing, Ids},
    {L"window", Args::Caption, Needs::Nothing, Window},
    {L"page", Args::Ids, Needs::Dialog, Page},
    {L"settle", Args::None, Needs::Dialog, Settle},
    {L"gone", Args::None, Needs::Dialog, Gone},
    {L"drag", Args::Point, Needs::Dialog, Drag},
    {L"closebox", Args::None, Needs::Dialog, CloseBox},
    {L"at", Args::Point, Needs::Dialog, At},
    {L"centred", Args::None, Needs::Dialog, Centred},
    {L"rect", Args::None, Needs::Dialog, Rect},
    {L"expect", Args::IdText, Needs::Dialog, Expect},
    {L"enabled", Args::IdFlag, Needs::Dialog, Enabled},
    {L"checked", Args::IdFlag, Needs::Dialog, Checked},
    {L"focus", Args::Id, Needs::Dialog, Focus},
    {L"mouse", Args::Id, Needs::Dialog, Mouse},
    {L"click", Args::Id, Needs::Dialog, Click},
    {L"set", Args::IdText, Needs::Dialog, Set},
    {L"choose", Args::IdNumber, Needs::Dialog, Choose},
    {L"choose-text", Args::IdText, Needs::Dialog, ChooseText},
    {L"keys", Args::Keys, Needs::Nothing, Keys},
    {L"type", Args::Typed, Needs::Nothing, Type},
    {L"hold", Args::Held, Needs::Nothing, Hold},
    {L"boxcaption", Args::Optional, Needs::Nothing, BoxCaptionIs},
    {L"seebox", Args::Optional, Needs::Box, SeeBox},
    {L"box", Args::IdText, Needs::Box, Box},
    {L"boxmouse", Args::Id, Needs::Box, BoxMouse},
    {L"nobox", Args::None, Needs::Box, NoBox},
    {L"shot", Args::Name, Needs::Nothing, Shot},
    {L"patience", Args::Seconds, Needs::Nothing, Patience},
    {L"clock", Args::None, Needs::Nothing, Clock},
};

// Reading the script

[[noreturn]] void Mistake(const std::wstring& what) { Stop(2, what); }

// A whole decimal number within [low, high], or a mistake of the script.
int Number(const std::wstring& word, int low, int high, const wchar_t* what) {
  size_t i = word.size() > 1 && word[0] == L'-' ? 1 : 0;
  long long value = 0;
  bool digits = i < word.size();
  for (; i < word.size() && digits; ++i) {
    digits = word[i] >= L'0' && word[i] <= L'9';
    if (value <= 1000000000) value = value * 10 + (word[i] - L'0');  // beyond: out of range anyway
  }
  if (!digits) Mistake(Quoted(word) + L" is not a number (" + what + L")");
  if (word[0] == L'-') value = -value;
  if (value < low || value > high)
    Mistake(std::wstring(what) + L" " + word + L" is not within " + std::to_wstring(low) + L" to " +
            std::to_wstring(high));
  return static_cast<int>(value);
}

bool Flag(const std::wstring& word) {
  if (word != L"0" && word != L"1") Mistake(Quoted(word) + L" is not 0 or 1");
  return word == L"1";
}

bool NameStart(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
}

bool NamePart(wchar_t c) { return NameStart(c) || (c >= L'0' && c <= L'9'); }

bool IsName(const std::wstring& word) {
  if (word.empty() || !NameStart(word[0])) return false;
  for (wchar_t c : word)
    if (!NamePart(c)) return false;
  return true;
}

// The number that a #define gives: decimal, possibly negative and in parentheses, or
// hexadecimal; false for anything else.
bool DefinedNumber(std::wstring word, long long* value) {
  if (word.size() > 2 && word.front() == L'(' && word.back() == L')')
    word = word.substr(1, word.size() - 2);
  if (word.empty() || word.size() > 10) return false;
  const bool hex = word.size() > 2 && word[0] == L'0' && (word[1] == L'x' || word[1] == L'X');
  const bool negative = !hex && word[0] == L'-';
  size_t i = hex ? 2 : negative ? 1 : 0;
  if (i >= word.size()) return false;
  for (*value = 0; i < word.size(); ++i) {
    const wchar_t c = word[i];
    int digit = c >= L'0' && c <= L'9' ? c - L'0' : -1;
    if (hex && digit < 0)
      digit = c >= L'a' && c <= L'f' ? c - L'a' + 10 : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
    if (digit < 0) return false;
    *value = *value * (hex ? 16 : 10) + digit;
  }
  if (negative) *value = -*value;
  return *value >= -0x7FFFFFFFLL && *value <= 0x7FFFFFFFLL;
}

constexpr int MaxId = 0xFFFF;

// An ID: a name, or a number that has none (the script must say IDC_NEXT, not 1000).
int Id(const std::wstring& word) {
  if (IsName(word)) {
    for (const IdName& known : idNames) {
      if (known.name != word) continue;
      if (known.value < 0 || known.value > MaxId)
        Mistake(word + L" is " + std::to_wstring(known.value) + L", not a control ID");
      return known.value;
    }
    Mistake(L"unknown ID " + Quoted(word));
  }
  const int id = Number(word, 0, MaxId, L"ID");
  if (IdText(id) != std::to_wstring(id)) Mistake(L"ID " + word + L" has a name: " + IdText(id));
  return id;
}

// A key as X names it, with modifiers: words of letters, digits and '_' joined by '+'.
bool KeyName(const std::wstring& key) {
  bool wordStarted = false;
  for (wchar_t c : key) {
    if (c == L'+') {
      if (!wordStarted) return false;
      wordStarted = false;
    } else if (NamePart(c)) {
      wordStarted = true;
    } else {
      return false;
    }
  }
  return wordStarted;
}

std::vector<std::wstring> Words(const std::wstring& text) {
  std::vector<std::wstring> words;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t space = text.find(L' ', at);
    const size_t end = space == std::wstring::npos ? text.size() : space;
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Reads the '#define NAME NUMBER' lines of a resource header (NUMBER decimal, possibly negative
// and in parentheses, or hexadecimal); other lines are passed over.
void ReadIds(const std::wstring& path) {
  std::string bytes;
  if (!ReadBytes(path, 1 << 20, &bytes)) Mistake(L"cannot read the ids " + path);
  if (bytes.size() > 1 << 20) Mistake(L"the ids " + path + L" are larger than 1 MB");
  std::wstring text;
  if (!FromUtf8(bytes, &text)) Mistake(L"the ids " + path + L" are not UTF-8");
  size_t found = 0, at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(at, end - at);
    at = end + 1;
    for (wchar_t& c : line)
      if (c == L'\t' || c == L'\r') c = L' ';
    std::vector<std::wstring> words;
    for (const std::wstring& word : Words(line))
      if (!word.empty()) words.push_back(word);
    long long value = 0;
    if (words.size() < 3 || words[0] != L"#define" || !IsName(words[1]) ||
        !DefinedNumber(words[2], &value))
      continue;
    for (const IdName& known : idNames)
      if (known.name == words[1] && known.value != value)
        Mistake(words[1] + L" is " + std::to_wstring(known.value) + L" and " +
                std::to_wstring(value) + L" in " + path);
    idNames.push_back({words[1], static_cast<int>(value)});
    ++found;
  }
  if (found == 0) Mistake(L"the ids " + path + L" define no number");
}

Step Parse(const Command& command, const std::wstring& rest, bool hasRest) {
  Step step;
  step.run = command.run;
  const std::wstring name = command.name;
  const std::vector<std::wstring> words = hasRest ? Words(rest) : std::vector<std::wstring>{};
  auto count = [&](size_t n, const wchar_t* usage) {
    if (words.size() != n) Mistake(name + L" takes " + usage);
  };
  const size_t space = rest.find(L' ');
  switch (command.args) {
    case Args::None:
      count(0, L"nothing");
      break;
    case Args::Caption:
      if (rest.empty()) Mistake(name + L" takes a CAPTION");
      step.text = Unescape(rest);
      break;
    case Args::Optional:
      step.text = Unescape(rest);
      step.hasText = hasRest;
      break;
    case Args::Name:
      if (rest.empty() || rest.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        Mistake(name + L" takes a NAME without a folder");
      step.text = rest;
      break;
    case Args::Path:
      if (rest.empty()) Mistake(name + L" takes a PATH");
      step.text = rest;
      break;
    case Args::Id:
      count(1, L"an ID");
      step.numbers = {Id(words[0])};
      break;
    case Args::IdText:
      if (words.empty()) Mistake(name + L" takes an ID and a TEXT");
      step.numbers = {Id(words[0])};
      if (space != std::wstring::npos) step.text = Unescape(rest.substr(space + 1));
      break;
    case Args::IdFlag:
      count(2, L"an ID and 0 or 1");
      step.numbers = {Id(words[0]), Flag(words[1])};
      break;
    case Args::IdNumber:
      count(2, L"an ID and a POS");
      step.numbers = {Id(words[0]), Number(words[1], 0, 0x7FFF, L"POS")};
      break;
    case Args::Point:
      count(2, L"X and Y");
      step.numbers = {Number(words[0], -32768, 32767, L"X"), Number(words[1], -32768, 32767, L"Y")};
      break;
    case Args::Ids:
      if (words.empty()) Mistake(name + L" takes one ID or more");
      for (const std::wstring& word : words) {
        const bool lacks = !word.empty() && word[0] == L'-';
        step.numbers.push_back(Id(lacks ? word.substr(1) : word));
        step.lacks.push_back(lacks);
      }
      break;
    case Args::Seconds:
      count(1, L"SECONDS");
      step.numbers = {Number(words[0], 1, 86400, L"SECONDS")};
      break;
    case Args::Keys:
      if (words.empty()) Mistake(name + L" takes one KEY or more");
      for (const std::wstring& word : words)
        if (!KeyName(word)) Mistake(Quoted(word) + L" is not a KEY");
      step.keys = words;
      break;
    case Args::Held:
      count(2, L"KEY MS");
      if (!KeyName(words[0]) || words[0].find(L'+') != std::wstring::npos)
        Mistake(Quoted(words[0]) + L" is not a KEY without modifiers");
      step.keys = {words[0]};
      step.numbers.push_back(Number(words[1], 100, 10000, L"MS"));
      break;
    case Args::Typed:
      if (rest.empty()) Mistake(name + L" takes a TEXT");
      for (wchar_t c : rest)
        if (c < 0x20 || c > 0x7E) Mistake(name + L" takes printable ASCII, not " + Quoted(rest));
      step.text = rest;
      break;
  }
  return step;
}

std::vector<Step> ReadScript(const wchar_t* path) {
  std::string bytes;
  if (!ReadBytes(path, 1 << 24, &bytes)) Mistake(L"cannot open the script " + std::wstring(path));
  if (bytes.size() > 1 << 24) Mistake(L"the script is larger than 16 MB");
  std::wstring script;
  if (!FromUtf8(bytes, &script)) Mistake(L"the script is not UTF-8");
  if (!script.empty() && script[0] == 0xFEFF) script.erase(0, 1);

  std::vector<Step> steps;
  bool dialogNamed = false, boxNamed = false;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find(L'\n', at);
    if (end == std::wstring::npos) end = script.size();
    std::wstring line = script.substr(at, end - at);
    at = end + 1;
    ++currentLine;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty() || line[0] == L'#') continue;
    const size_t space = line.find(L' ');
    const std::wstring name = line.substr(0, space);
    const std::wstring rest = space == std::wstring::npos ? L"" : line.substr(space + 1);
    const Command* command = nullptr;
    for (const Command& known : Commands)
      if (name == known.name) command = &known;
    if (command == nullptr) Mistake(L"unknown command " + Quoted(name));
    if (command->needs == Needs::Dialog && !dialogNamed)
      Mistake(name + L" comes before any 'window CAPTION'");
    if (command->needs == Needs::Box && !dialogNamed && !boxNamed)
      Mistake(name + L" comes before any 'window CAPTION' or 'boxcaption CAPTION'");
    Step step = Parse(*command, rest, space != std::wstring::npos);
    step.line = currentLine;
    step.source = line;
    if (command->run == Window) dialogNamed = true;
    if (command->run == BoxCaptionIs) boxNamed = !step.text.empty();
    // The names must be known before the lines that use them are read.
    if (command->run == Ids) ReadIds(step.text);
    steps.push_back(step);
  }
  currentLine = 0;
  if (steps.empty()) Mistake(L"the script has no commands");
  return steps;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    Print(stderr, L"usage: dialog_driver SCRIPT SHOTDIR");
    return 2;
  }
  shotDir = argv[2];
  const std::vector<Step> steps = ReadScript(argv[1]);
  for (const Step& step : steps) {
    currentLine = step.line;
    Print(stdout, L"> " + step.source);
    step.run(step);
  }
  return 0;
}
