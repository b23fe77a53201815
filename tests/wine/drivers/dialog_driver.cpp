// Drives a running program's dialogs as a user would, through real window messages, from a
// script; used by the Wine scenarios of the suite's windowed programs.
//
//   dialog_driver SCRIPT SHOTDIR
//
// SCRIPT is UTF-8, one command per line; a line starting with '#' is a comment. TEXT and
// CAPTION are the rest of the line, exactly (TEXT may be empty); in them \r, \n and \\ stand
// for a carriage return, a line feed and a backslash. The whole script is read and checked
// before its first command runs.
//
// The dialog is the visible dialog window (class #32770) with the caption named by 'window',
// found again by every command, so that a program showing one dialog after another (the
// pages of a wizard) is followed. Message boxes are dialogs with the static text 0xFFFF;
// they have the dialog's caption unless 'boxcaption' names another.
//
// The dialog
//   window CAPTION       the dialog's caption; waits until such a dialog is shown
//   page ID...           wait until the dialog takes input (enabled, no message box shown) and
//                        has every control ID listed and none listed as -ID; then let it paint
//   settle               wait until the dialog's thread handles messages again
//   gone                 wait until neither the dialog nor a message box is shown
//   escape               the Esc key on the dialog (IDCANCEL)
//   close                the dialog's close box (WM_CLOSE)
//   drag X Y             move the dialog to X, Y
//   at X Y               the dialog has its top-left corner at X, Y
//   centred              the dialog is centred on the screen or on its work area
//   rect                 print the dialog's rectangle: "rect LEFT TOP RIGHT BOTTOM"
// Its controls
//   expect ID TEXT       wait until control ID shows exactly TEXT
//   enabled ID 0|1       wait until control ID is disabled (0) or enabled (1)
//   checked ID 0|1       wait until button ID is not checked (0) or checked (1)
//   focus ID             wait until the keyboard focus is on control ID
//   click ID             click button ID (BM_CLICK, sent with a limit of 100 ms: a box it
//                        opens does not block us), then give the click 200 ms
//   set ID TEXT          set edit ID to TEXT (WM_SETTEXT: EN_UPDATE and EN_CHANGE follow)
//   choose ID POS        choose entry POS (from 0) of combo box ID (CB_SETCURSEL, then
//                        CBN_SELCHANGE to the dialog)
//   choose-text ID TEXT  choose the entry of combo box ID that reads exactly TEXT
// Message boxes
//   boxcaption [CAPTION] the caption of the boxes that later commands look for; without
//                        CAPTION, the dialog's caption again
//   seebox               wait until a box is shown (to take its picture before answering)
//   box BUTTON TEXT      wait for a box showing exactly TEXT and press its BUTTON
//                        (1 OK, 2 Cancel, 6 Yes, 7 No)
//   nobox                no box is shown now
// Other
//   shot NAME            ask the Linux side for a screenshot: writes SHOTDIR\NAME.req and
//                        waits for SHOTDIR\NAME.png
//   patience SECONDS     how long the waits after it wait (30 s to begin with)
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
  Optional,  // CAPTION or nothing
  Name,      // NAME: a file name without a folder
  Id,        // ID
  IdText,    // ID TEXT
  IdFlag,    // ID 0|1
  IdNumber,  // ID POS
  Point,     // X Y
  Ids,       // ID... , each may be -ID
  Seconds,   // SECONDS
};

// What a command acts on: a script that uses it before naming that is refused before it runs.
enum class Needs { Nothing, Dialog, Box };

struct Step {
  int line = 0;
  std::wstring source;       // the line as written
  std::wstring text;         // CAPTION, NAME or TEXT, unescaped
  std::vector<int> numbers;  // ID and the number after it, X and Y, or the ids of 'page'
  std::vector<bool> lacks;   // for 'page': whether the dialog must lack numbers[i]
  void (*run)(const Step&) = nullptr;
};

DWORD patienceMs = 30000;
std::wstring dialogCaption;
std::wstring boxCaption;  // empty: the dialog's caption
std::wstring shotDir;
int currentLine = 0;

void Print(FILE* stream, const std::wstring& text) {
  // UTF-8 whatever the C runtime's locale: the scripts hold Japanese texts.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
  bytes += '\n';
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

// Polls until test() holds or the patience runs out.
template <typename Test>
bool WaitFor(Test test) {
  const ULONGLONG deadline = GetTickCount64() + patienceMs;
  for (;;) {
    if (test()) return true;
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
  if (control == nullptr) Fail(L"the dialog has no control " + std::to_wstring(id));
  return control;
}

// The dialog's window rectangle.
RECT Place() {
  RECT r{};
  GetWindowRect(Dialog(), &r);
  return r;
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
             std::to_wstring(step.numbers[i]);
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

void Escape(const Step&) {
  PostMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void Close(const Step&) { PostMessageW(Dialog(), WM_CLOSE, 0, 0); }

void Drag(const Step& step) {
  SetWindowPos(Dialog(), nullptr, step.numbers[0], step.numbers[1], 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  std::wstring seen;
  if (!WaitFor([&] { return (seen = Text(Control(step.numbers[0]))) == step.text; }))
    Fail(L"control " + std::to_wstring(step.numbers[0]) + L" shows " + Quoted(seen) + L", not " +
         Quoted(step.text));
}

void Enabled(const Step& step) {
  const bool want = step.numbers[1] != 0;
  if (!WaitFor([&] { return (IsWindowEnabled(Control(step.numbers[0])) != 0) == want; }))
    Fail(L"control " + std::to_wstring(step.numbers[0]) +
         (want ? L" stays disabled" : L" stays enabled"));
}

void Checked(const Step& step) {
  const bool want = step.numbers[1] != 0;
  DWORD_PTR state = 0;
  if (!WaitFor([&] {
        return Ask(Control(step.numbers[0]), BM_GETCHECK, 0, 0, &state) &&
               (state == BST_CHECKED) == want;
      }))
    Fail(L"button " + std::to_wstring(step.numbers[0]) + L" has the check state " +
         std::to_wstring(state));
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
    Fail(L"the focus is on control " + std::to_wstring(focus ? GetDlgCtrlID(focus) : 0) +
         L", not " + std::to_wstring(step.numbers[0]));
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
    Fail(L"edit " + std::to_wstring(step.numbers[0]) + L" did not take its text");
}

// Selects entry `at` of combo box `id` and tells the dialog, as a user's choice does.
void Select(int id, WPARAM at, const std::wstring& entry) {
  HWND list = Control(id);
  DWORD_PTR result = 0;
  if (!Ask(list, CB_SETCURSEL, at, 0, &result) || static_cast<LRESULT>(result) == CB_ERR)
    Fail(L"list " + std::to_wstring(id) + L" has no entry " + entry);
  PostMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void Choose(const Step& step) {
  Select(step.numbers[0], static_cast<WPARAM>(step.numbers[1]), std::to_wstring(step.numbers[1]));
}

void ChooseText(const Step& step) {
  DWORD_PTR at = 0;
  if (!Ask(Control(step.numbers[0]), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
           reinterpret_cast<LPARAM>(step.text.c_str()), &at) ||
      static_cast<LRESULT>(at) == CB_ERR)
    Fail(L"list " + std::to_wstring(step.numbers[0]) + L" has no entry " + Quoted(step.text));
  Select(step.numbers[0], at, Quoted(step.text));
}

void BoxCaptionIs(const Step& step) { boxCaption = step.text; }

void SeeBox(const Step&) {
  if (!WaitFor([] { return FindBox() != nullptr; }))
    Fail(L"no message box " + Quoted(BoxCaption()) + L" is shown");
}

void Box(const Step& step) {
  HWND box = nullptr;
  std::wstring seen;
  if (!WaitFor([&] {
        box = FindBox();
        return box != nullptr && (seen = Text(GetDlgItem(box, 0xFFFF))) == step.text;
      }))
    Fail(box ? L"the message box shows " + Quoted(seen) + L", not " + Quoted(step.text)
             : L"no message box " + Quoted(BoxCaption()) + L" is shown");
  HWND button = GetDlgItem(box, step.numbers[0]);
  if (button == nullptr) Fail(L"the message box has no button " + std::to_wstring(step.numbers[0]));
  Sleep(200);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(step.numbers[0], BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  if (!WaitFor([&] { return !IsWindow(box); })) Fail(L"the message box stays open");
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

struct Command {
  const wchar_t* name;
  Args args;
  Needs needs;
  void (*run)(const Step&);
};

const Command Commands[] = {
    {L"window", Args::Caption, Needs::Nothing, Window},
    {L"page", Args::Ids, Needs::Dialog, Page},
    {L"settle", Args::None, Needs::Dialog, Settle},
    {L"gone", Args::None, Needs::Dialog, Gone},
    {L"escape", Args::None, Needs::Dialog, Escape},
    {L"close", Args::None, Needs::Dialog, Close},
    {L"drag", Args::Point, Needs::Dialog, Drag},
    {L"at", Args::Point, Needs::Dialog, At},
    {L"centred", Args::None, Needs::Dialog, Centred},
    {L"rect", Args::None, Needs::Dialog, Rect},
    {L"expect", Args::IdText, Needs::Dialog, Expect},
    {L"enabled", Args::IdFlag, Needs::Dialog, Enabled},
    {L"checked", Args::IdFlag, Needs::Dialog, Checked},
    {L"focus", Args::Id, Needs::Dialog, Focus},
    {L"click", Args::Id, Needs::Dialog, Click},
    {L"set", Args::IdText, Needs::Dialog, Set},
    {L"choose", Args::IdNumber, Needs::Dialog, Choose},
    {L"choose-text", Args::IdText, Needs::Dialog, ChooseText},
    {L"boxcaption", Args::Optional, Needs::Nothing, BoxCaptionIs},
    {L"seebox", Args::None, Needs::Box, SeeBox},
    {L"box", Args::IdText, Needs::Box, Box},
    {L"nobox", Args::None, Needs::Box, NoBox},
    {L"shot", Args::Name, Needs::Nothing, Shot},
    {L"patience", Args::Seconds, Needs::Nothing, Patience},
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

constexpr int MaxId = 0xFFFF;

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
      break;
    case Args::Name:
      if (rest.empty() || rest.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        Mistake(name + L" takes a NAME without a folder");
      step.text = rest;
      break;
    case Args::Id:
      count(1, L"an ID");
      step.numbers = {Number(words[0], 0, MaxId, L"ID")};
      break;
    case Args::IdText:
      if (words.empty()) Mistake(name + L" takes an ID and a TEXT");
      step.numbers = {Number(words[0], 0, MaxId, L"ID")};
      if (space != std::wstring::npos) step.text = Unescape(rest.substr(space + 1));
      break;
    case Args::IdFlag:
      count(2, L"an ID and 0 or 1");
      step.numbers = {Number(words[0], 0, MaxId, L"ID"), Flag(words[1])};
      break;
    case Args::IdNumber:
      count(2, L"an ID and a POS");
      step.numbers = {Number(words[0], 0, MaxId, L"ID"), Number(words[1], 0, 0x7FFF, L"POS")};
      break;
    case Args::Point:
      count(2, L"X and Y");
      step.numbers = {Number(words[0], -32768, 32767, L"X"), Number(words[1], -32768, 32767, L"Y")};
      break;
    case Args::Ids:
      if (words.empty()) Mistake(name + L" takes one ID or more");
      for (const std::wstring& word : words) {
        const bool lacks = !word.empty() && word[0] == L'-';
        step.numbers.push_back(Number(lacks ? word.substr(1) : word, 0, MaxId, L"ID"));
        step.lacks.push_back(lacks);
      }
      break;
    case Args::Seconds:
      count(1, L"SECONDS");
      step.numbers = {Number(words[0], 1, 86400, L"SECONDS")};
      break;
  }
  return step;
}

std::vector<Step> ReadScript(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Mistake(L"cannot open the script " + std::wstring(path));
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got != 0) bytes.append(chunk, got);
  CloseHandle(file);
  if (bytes.size() > 1 << 24) Mistake(L"the script is larger than 16 MB");
  std::wstring script;
  if (!bytes.empty()) {
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), nullptr, 0);
    if (units <= 0) Mistake(L"the script is not UTF-8");
    script.resize(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &script[0],
                        units);
  }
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
