// The simulated dialog manager. Each modal dialog is built from the module's compiled
// resources, gets WM_SETFONT and WM_INITDIALOG like a real one, and then waits for the user,
// whose queued actions are run one at a time until the dialog ends. Controls keep what the
// suite relies on: text, limits, checks, lists, focus, enabled state and screen position.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "errors.h"
#include "machine.h"
#include "simwin/gdi_control.h"
#include "simwin/processes_control.h"
#include "simwin/resfile.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"

// Word packing and resource-name tests that the simulation needs for itself.
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define MAKELONG(l, h) \
  (static_cast<LONG>(static_cast<DWORD>((static_cast<WORD>(l)) | (static_cast<DWORD>(static_cast<WORD>(h)) << 16))))
#define MAKEWPARAM(l, h) \
  (static_cast<WPARAM>(static_cast<DWORD>((static_cast<WORD>(l)) | (static_cast<DWORD>(static_cast<WORD>(h)) << 16))))

namespace {

struct Module {
  simwin::ResFile res;
};

// A subclass of a control (comctl32's SetWindowSubclass).
struct Subclass {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR data;
};

struct Window {
  HWND handle = nullptr;
  Window* dialog = nullptr;  // the owning dialog of a control; null for a dialog
  int id = 0;
  std::u16string className;
  std::u16string text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  RECT rect = {0, 0, 0, 0};  // screen coordinates
  bool enabled = true;
  // a control of the template: its place in dialog units, from which a change of DPI lays
  // it out again
  bool fromTemplate = false;
  RECT units = {0, 0, 0, 0};
  // static: the icon or bitmap it shows; a bitmap it loaded itself is its own to delete
  HANDLE image = nullptr;
  bool ownsImage = false;
  // edit: the selection runs from anchor to caret (equal when nothing is selected); the
  // caret is where the next key goes in
  int limit = 32767;
  int anchor = 0;
  int caret = 0;
  // subclasses, oldest first, and the one each message under way is at (innermost last)
  std::vector<Subclass> subclasses;
  std::vector<std::size_t> subclassCalls;
  // button
  int check = BST_UNCHECKED;
  // combo box
  std::vector<std::u16string> items;
  int selection = CB_ERR;
  // progress bar
  int low = 0, high = 100, position = 0;
  bool marquee = false;
  // dialog
  Module* module = nullptr;
  int templateId = 0;
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  std::vector<Window*> controls;
  HICON icons[2] = {nullptr, nullptr};
  UINT dpi = 96;
  bool changingDpi = false;
  bool closeGreyed = false;  // the window menu's Close item, and the close box with it
  LONG_PTR messageResult = 0;  // DWLP_MSGRESULT
  // what ShutdownBlockReasonCreate gave it
  bool hasBlockReason = false;
  std::u16string blockReason;
};

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// An answer for a box, or a key pressed in it (key: Enter, repeat or not).
struct BoxAnswer {
  int answer;
  std::function<void()> onShow;
  bool key = false;
  bool repeat = false;
};

struct BusyAction {
  std::function<void()> action;
  simwin::Input kind;
};

struct KeyboardHook {
  HHOOK handle;
  HOOKPROC proc;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  std::uint64_t due;  // on the virtual clock
};

struct User32State {
  std::vector<simwin::Monitor> monitors = {{RECT{0, 0, 1024, 768}, 96}};
  std::set<std::string> hiddenExports;
  int baseX = 8, baseY = 16;
  std::uintptr_t nextHandle = 0x10000;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<Window*> dialogStack;
  HWND focus = nullptr;
  std::deque<std::function<void()>> userActions;
  std::deque<BoxAnswer> boxAnswers;
  std::vector<simwin::MessageBoxRecord> boxes;
  std::vector<simwin::DialogRecord> dialogs;
  std::vector<std::string> faults;
  std::vector<simwin::IconRecord> icons;
  std::vector<simwin::RefusedKey> refusedKeys;
  // The user's actions while the program pumps messages itself; a removed one waits in
  // `posted` for its dispatch, under the key the message carries.
  std::deque<BusyAction> busyActions;
  std::map<WPARAM, std::function<void()>> posted;
  WPARAM nextPosted = 1;
  bool quitPosted = false;
  int quitCode = 0;
  int cursor = 0;
  std::map<HWND, simwin::TaskbarView> taskbar;
  bool taskbarRemoved = false;
  std::deque<PostedMessage> postedMessages;
  int comStarts = 0;     // CoInitializeEx calls not yet ended by CoUninitialize
  int taskbarLists = 0;  // taskbar lists made and not yet released
  bool pointerInput = true;  // Windows 8 and later
  std::vector<KeyboardHook> hooks;  // oldest first
  std::vector<Timer> timers;        // oldest first
  std::uintptr_t nextHook = 0x70000;
  char16_t keypadDecimal = u'.';  // what the keypad's decimal key types on the layout
  bool shiftDown = false;         // while a key pressed with Shift is delivered
};

// The message that carries a busy action from PeekMessageW to its dispatch.
constexpr UINT BusyActionMessage = 0xC0DE;

// The area's state: one record, reset whole (the loaded modules below are not part of it).
User32State& State() {
  static User32State state;
  return state;
}

// The loaded resource modules stand for files on disk: they outlive every reset of the
// machine, and so does the choice of the program's own among them.
std::vector<std::unique_ptr<Module>>& Modules() {
  static std::vector<std::unique_ptr<Module>> modules;
  return modules;
}

void Fault(const std::string& what) { State().faults.push_back(what); }

// The module that GetModuleHandleW(nullptr) stands for, when a test named one.
HINSTANCE& ProgramModule() {
  static HINSTANCE module = nullptr;
  return module;
}

Module* FindModule(HINSTANCE instance) {
  if (instance != nullptr && instance == simwin::ProgramInstance()) instance = ProgramModule();
  for (auto& m : Modules())
    if (reinterpret_cast<HINSTANCE>(m.get()) == instance) return m.get();
  return nullptr;
}

Window* Find(HWND handle) {
  auto it = State().windows.find(handle);
  if (it == State().windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

Window* FindDialog(HWND handle) {
  Window* w = Find(handle);
  if (w != nullptr && w->dialog != nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return w;
}

Window* Item(Window* dialog, int id) {
  for (Window* c : dialog->controls)
    if (c->id == id) return c;
  return nullptr;
}

Window* NewWindow() {
  auto w = std::make_unique<Window>();
  State().nextHandle += 0x10;
  w->handle = reinterpret_cast<HWND>(State().nextHandle);
  Window* raw = w.get();
  State().windows[raw->handle] = std::move(w);
  return raw;
}

bool IsClass(const Window* w, const char16_t* name) { return w->className == name; }
std::uint32_t ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }
bool IsSingleLineEdit(const Window* w) { return IsClass(w, u"Edit") && !(w->style & ES_MULTILINE); }

int TextLength(const Window* w) { return static_cast<int>(w->text.size()); }
int SelectionStart(const Window* w) { return std::min(w->anchor, w->caret); }
int SelectionEnd(const Window* w) { return std::max(w->anchor, w->caret); }
void PlaceCaret(Window* edit, int at) { edit->anchor = edit->caret = at; }
void SelectAll(Window* edit) {
  edit->anchor = 0;
  edit->caret = TextLength(edit);
}

void MoveFocus(HWND to);

// The focus as the dialog manager moves it (Tab, WM_NEXTDLGCTL, the first tab stop): an
// edit entered so has its whole text selected, so that typing replaces it.
void DialogFocus(Window* control) {
  if (IsClass(control, u"Edit")) SelectAll(control);
  MoveFocus(control->handle);
}

std::string Describe(const Window* dialog) { return "dialog " + std::to_string(dialog->templateId); }

LRESULT CallDialog(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return static_cast<LRESULT>(dialog->proc(dialog->handle, message, wParam, lParam));
}

// The control's own procedure: what the real control does with a message.
LRESULT ControlProc(Window* control, UINT message, WPARAM wParam, LPARAM lParam);

// The subclass at index handles the message; the running index is kept for DefSubclassProc.
LRESULT CallSubclass(Window* control, std::size_t index, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND handle = control->handle;
  const Subclass subclass = control->subclasses[index];
  control->subclassCalls.push_back(index);
  const LRESULT result = subclass.proc(handle, message, wParam, lParam, subclass.id, subclass.data);
  // The control may be gone (a subclass that destroys it); its record then is too.
  auto it = State().windows.find(handle);
  if (it != State().windows.end() && !it->second->subclassCalls.empty()) it->second->subclassCalls.pop_back();
  return result;
}

// A message to a control, as the system sends it: through its subclasses, newest first.
LRESULT CallControl(Window* control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control->subclasses.empty()) return ControlProc(control, message, wParam, lParam);
  return CallSubclass(control, control->subclasses.size() - 1, message, wParam, lParam);
}

// The keyboard focus moves to another window (null: none): the control that had it hears
// WM_KILLFOCUS, the one that gets it WM_SETFOCUS, each with the other's handle.
void MoveFocus(HWND to) {
  const HWND from = State().focus;
  if (from == to) return;
  State().focus = to;
  auto it = State().windows.find(from);
  if (it != State().windows.end() && it->second->dialog != nullptr)
    CallControl(it->second.get(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  it = State().windows.find(to);
  if (it != State().windows.end() && it->second->dialog != nullptr && State().focus == to)
    CallControl(it->second.get(), WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

void Notify(Window* control, WORD code) {
  Window* dialog = control->dialog;
  CallDialog(dialog, WM_COMMAND, MAKEWPARAM(control->id, code),
             reinterpret_cast<LPARAM>(control->handle));
}

// What a change of an edit's text tells its dialog: EN_UPDATE, before the new text shows. A
// multi-line edit whose text is set by the program tells nothing.
void EditChanged(Window* edit, bool byProgram) {
  if (byProgram && !IsSingleLineEdit(edit)) return;
  Notify(edit, EN_UPDATE);
}

// Text set by the program replaces the whole text, past any limit, and leaves the caret at
// the start, as a real edit does.
void SetText(Window* w, const std::u16string& text) {
  w->text = text;
  if (IsClass(w, u"Edit")) {
    PlaceCaret(w, 0);
    EditChanged(w, true);
  }
}

bool Checkable(const Window* w) {
  if (!IsClass(w, u"Button")) return false;
  const std::uint32_t type = ButtonType(w);
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// The controls of w's group: from the nearest WS_GROUP control at or before it to the
// next WS_GROUP control.
std::vector<Window*> GroupOf(Window* w) {
  const auto& all = w->dialog->controls;
  std::size_t at = 0;
  while (all[at] != w) ++at;
  std::size_t first = at;
  while (first > 0 && !(all[first]->style & WS_GROUP)) --first;
  std::vector<Window*> group;
  for (std::size_t i = first; i < all.size(); ++i) {
    if (i > first && (all[i]->style & WS_GROUP)) break;
    group.push_back(all[i]);
  }
  return group;
}

// The user's click: automatic buttons change their check first.
void ClickButton(Window* button) {
  MoveFocus(button->handle);
  const std::uint32_t type = ButtonType(button);
  if (type == BS_AUTORADIOBUTTON) {
    for (Window* other : GroupOf(button))
      if (IsClass(other, u"Button") && ButtonType(other) == BS_AUTORADIOBUTTON)
        other->check = other == button ? BST_CHECKED : BST_UNCHECKED;
  } else if (type == BS_AUTOCHECKBOX) {
    button->check = button->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  }
  Notify(button, BN_CLICKED);
}

bool CanTab(const Window* c) {
  return (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && c->enabled &&
         !(c->style & WS_DISABLED);
}

Window* NextTabItem(Window* dialog, Window* from, bool backwards) {
  const auto& all = dialog->controls;
  const int n = static_cast<int>(all.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[static_cast<std::size_t>(i)] == from) at = i;
  if (at < 0) at = backwards ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    int i = ((at + (backwards ? -step : step)) % n + n) % n;
    Window* c = all[static_cast<std::size_t>(i)];
    if (CanTab(c)) return c;
  }
  return nullptr;
}

// Moves a dialog and its controls so that its top-left corner is at x, y.
void PlaceDialog(Window* dialog, int x, int y, int width, int height) {
  const LONG dx = x - dialog->rect.left;
  const LONG dy = y - dialog->rect.top;
  dialog->rect = {x, y, x + width, y + height};
  for (Window* c : dialog->controls) {
    c->rect.left += dx;
    c->rect.right += dx;
    c->rect.top += dy;
    c->rect.bottom += dy;
  }
}

// value * numerator / denominator, rounded to the nearest whole number, as MulDiv does.
LONG Scale(long long value, long long numerator, long long denominator) {
  if (denominator == 0) return 0;
  const long long product = value * numerator;
  const long long half = (denominator < 0 ? -denominator : denominator) / 2;
  return static_cast<LONG>((product + (product < 0 ? -half : half)) / denominator);
}

// The screen position of a dialog's client area.
void ClientOrigin(const Window* dialog, LONG& x, LONG& y) {
  x = dialog->rect.left + simwin::FrameWidthAt(dialog->dpi);
  y = dialog->rect.top + simwin::FrameWidthAt(dialog->dpi) +
      ((dialog->style & WS_CAPTION) == WS_CAPTION ? simwin::CaptionHeightAt(dialog->dpi) : 0);
}

// The DPI of the monitor that holds most of the rectangle (of an empty one, the monitor its
// top-left corner is on); the primary monitor's when none holds any of it.
UINT MonitorDpi(const RECT& r) {
  UINT dpi = State().monitors.front().dpi;
  long long most = 0;
  for (const simwin::Monitor& m : State().monitors) {
    const long long w = std::min(std::max(r.right, r.left + 1), m.area.right) - std::max(r.left, m.area.left);
    const long long h = std::min(std::max(r.bottom, r.top + 1), m.area.bottom) - std::max(r.top, m.area.top);
    if (w > 0 && h > 0 && w * h > most) {
      most = w * h;
      dpi = m.dpi;
    }
  }
  return dpi;
}

// A control of the template where the dialog's DPI puts it.
void LayOutControl(Window* dialog, Window* c) {
  LONG originX, originY;
  ClientOrigin(dialog, originX, originY);
  const RECT r = simwin::DialogUnitsToPixels(c->units.left, c->units.top, c->units.right, c->units.bottom, dialog->dpi);
  c->rect = {originX + r.left, originY + r.top, originX + r.right, originY + r.bottom};
}

// After a move: a dialog now on a monitor of another DPI hears of it (WM_DPICHANGED); left to
// the dialog manager, its controls are laid out for the new DPI.
void FollowMonitorDpi(Window* dialog) {
  if (dialog->changingDpi) return;
  const UINT dpi = MonitorDpi(dialog->rect);
  const UINT old = dialog->dpi;
  if (dpi == old) return;
  dialog->changingDpi = true;
  LONG oldX, oldY;
  ClientOrigin(dialog, oldX, oldY);
  RECT suggested = dialog->rect;
  suggested.right = suggested.left + Scale(dialog->rect.right - dialog->rect.left, dpi, old);
  suggested.bottom = suggested.top + Scale(dialog->rect.bottom - dialog->rect.top, dpi, old);
  dialog->dpi = dpi;
  const HWND handle = dialog->handle;
  const LRESULT handled = CallDialog(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  if (Find(handle) == nullptr) return;
  if (handled == 0) {
    // Made by the program: its place in the client area grows with the DPI.
    LONG newX, newY;
    ClientOrigin(dialog, newX, newY);
    for (Window* c : dialog->controls) {
      if (c->fromTemplate) {
        LayOutControl(dialog, c);
        continue;
      }
      const LONG left = newX + Scale(c->rect.left - oldX, dpi, old), top = newY + Scale(c->rect.top - oldY, dpi, old);
      c->rect = {left, top, left + Scale(c->rect.right - c->rect.left, dpi, old),
                 top + Scale(c->rect.bottom - c->rect.top, dpi, old)};
    }
  }
  dialog->changingDpi = false;
}

// The messages posted to dialogs that still run, in order; a dialog that has ended (or is
// gone) drops what was posted to it.
void DeliverPostedMessages() {
  while (!State().postedMessages.empty()) {
    const PostedMessage posted = State().postedMessages.front();
    State().postedMessages.pop_front();
    Window* w = Find(posted.window);
    if (w != nullptr && w->dialog == nullptr && !w->ended) CallDialog(w, posted.message, posted.wParam, posted.lParam);
  }
}

// The last message a control receives; a subclass that outlives it is the program's fault.
void SendNcDestroy(Window* control) {
  CallControl(control, WM_NCDESTROY, 0, 0);
  if (!control->subclasses.empty())
    Fault("control " + std::to_string(control->id) + " was destroyed with a subclass still set");
}

// A window's timers go with it.
void DropTimers(HWND window) {
  auto& timers = State().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
               timers.end());
}

void Destroy(Window* dialog) {
  DropTimers(dialog->handle);
  for (Window* c : dialog->controls) {
    DropTimers(c->handle);
    if (State().focus == c->handle) State().focus = nullptr;
    SendNcDestroy(c);
    // A bitmap the static loaded for itself goes with it.
    if (c->ownsImage) {
      simwin::detail::SetControlOwned(c->image, false);
      DeleteObject(c->image);
    }
    State().windows.erase(c->handle);
  }
  if (State().focus == dialog->handle) State().focus = nullptr;
  State().windows.erase(dialog->handle);
}

Window* Active() { return State().dialogStack.empty() ? nullptr : State().dialogStack.back(); }

// A key press as the thread's message loop takes it from the queue: the keyboard hooks see
// it first, newest first; false when one drops it.
bool KeyPassesHooks(WPARAM key, bool repeat) {
  if (State().hooks.empty()) return true;
  const LPARAM flags = 1 | (repeat ? LPARAM{1} << 30 : 0);
  const HOOKPROC newest = State().hooks.back().proc;
  return newest(HC_ACTION, key, flags) == 0;
}

// The active dialog's control for a user action; null (and a fault) when there is none.
Window* UserTarget(int id, const char* action) {
  Window* dialog = Active();
  if (dialog == nullptr) {
    Fault(std::string(action) + ": no dialog is shown");
    return nullptr;
  }
  Window* c = Item(dialog, id);
  if (c == nullptr) {
    Fault(std::string(action) + ": " + Describe(dialog) + " has no control " + std::to_string(id));
    return nullptr;
  }
  if (!c->enabled || (c->style & WS_DISABLED) || !(c->style & WS_VISIBLE)) {
    Fault(std::string(action) + ": control " + std::to_string(id) + " of " + Describe(dialog) +
          " cannot be used");
    return nullptr;
  }
  return c;
}

}  // namespace

namespace simwin {

HINSTANCE LoadModuleResources(const std::string& resPath, std::string& error) {
  auto module = std::make_unique<Module>();
  if (!ReadResFile(resPath, module->res, error)) return nullptr;
  Modules().push_back(std::move(module));
  return reinterpret_cast<HINSTANCE>(Modules().back().get());
}

void SetProgramModule(HINSTANCE module) { ProgramModule() = module; }

namespace detail {

void ResetUser32() { State() = User32State(); }

void ReportUser32(Report& lines) {
  const User32State& s = State();
  const auto count = [&lines](std::size_t n, const char* one, const char* many) {
    if (n > 0) lines.push_back(Counted(n, one, many));
  };
  count(s.windows.size(), "window not destroyed", "windows not destroyed");
  count(static_cast<std::size_t>(s.comStarts), "COM start not ended", "COM starts not ended");
  count(static_cast<std::size_t>(s.taskbarLists), "taskbar list not released", "taskbar lists not released");
  count(s.hooks.size(), "keyboard hook not removed", "keyboard hooks not removed");
  count(s.userActions.size(), "user action left over", "user actions left over");
  count(s.busyActions.size(), "busy action left over", "busy actions left over");
  count(s.posted.size(), "busy action taken from the queue and not dispatched",
        "busy actions taken from the queue and not dispatched");
  count(s.boxAnswers.size(), "message box answer left over", "message box answers left over");
  for (const std::string& fault : s.faults) lines.push_back("user fault: " + fault);
}

}  // namespace detail


void SetScreenSize(int width, int height) { State().monitors.front().area = {0, 0, width, height}; }

void SetDialogBaseUnits(int x, int y) {
  State().baseX = x;
  State().baseY = y;
}

RECT DialogUnitsToPixels(int x, int y, int cx, int cy, UINT dpi) {
  const LONG baseX = Scale(State().baseX, dpi, 96), baseY = Scale(State().baseY, dpi, 96);
  const LONG left = x * baseX / 4, top = y * baseY / 8;
  return {left, top, left + cx * baseX / 4, top + cy * baseY / 8};
}

int FrameWidthAt(UINT dpi) { return Scale(FrameWidth, dpi, 96); }
int CaptionHeightAt(UINT dpi) { return Scale(CaptionHeight, dpi, 96); }

void SetMonitors(const std::vector<Monitor>& monitors) {
  if (!monitors.empty()) State().monitors = monitors;
}

UINT SystemDpi() { return State().monitors.front().dpi; }

void HideExport(const std::string& name) { State().hiddenExports.insert(name); }

UINT DialogDpi() { return Active() ? Active()->dpi : 0; }

HANDLE StaticImage(HWND control) {
  Window* w = Find(control);
  return w != nullptr ? w->image : nullptr;
}

void QueueUserAction(std::function<void()> action) { State().userActions.push_back(std::move(action)); }

HWND ActiveDialog() { return Active() ? Active()->handle : nullptr; }
int ActiveTemplate() { return Active() ? Active()->templateId : 0; }

void Click(int controlId) {
  Window* c = UserTarget(controlId, "Click");
  if (c == nullptr) return;
  if (IsClass(c, u"Button")) {
    if (ButtonType(c) == BS_GROUPBOX) return;
    ClickButton(c);
  } else if (IsClass(c, u"Edit")) {
    // The user clicks after the text: the caret goes to its end.
    PlaceCaret(c, TextLength(c));
    MoveFocus(c->handle);
  } else if (IsClass(c, u"ComboBox")) {
    MoveFocus(c->handle);
  }
}

namespace {
// The edit of the shown dialog that has the focus; null and a fault when there is none.
Window* FocusedEdit(const char* action) {
  Window* edit = Find(State().focus);
  Window* dialog = Active();
  if (edit == nullptr || dialog == nullptr || edit->dialog != dialog || !IsClass(edit, u"Edit")) {
    Fault(std::string(action) + ": the focus is not in an edit of the shown dialog");
    return nullptr;
  }
  return edit;
}

void Refuse(Window* edit, char16_t key) { State().refusedKeys.push_back({edit->id, key}); }
}  // namespace

namespace {
// The virtual key of a character typed on the main keyboard of an English layout.
WPARAM VirtualKeyOf(char16_t key) {
  if (key == u'\b') return VK_BACK;
  if (key == u'.') return VK_OEM_PERIOD;
  if (key >= u'a' && key <= u'z') return static_cast<WPARAM>(key - u'a' + u'A');
  return static_cast<WPARAM>(key);
}

// A key pressed in the focused edit, as the thread's message loop takes it: past the
// keyboard hooks, WM_KEYDOWN and then, where the key types one, the WM_CHAR that
// TranslateMessage made of it, both for the edit that had the focus at the press.
void DeliverKey(Window* edit, WPARAM virtualKey, char16_t character, bool shift = false) {
  if (!KeyPassesHooks(virtualKey, false)) return;
  const HWND handle = edit->handle;
  State().shiftDown = shift;
  CallControl(edit, WM_KEYDOWN, virtualKey, 1);
  State().shiftDown = false;
  Window* still = Find(handle);
  if (character != 0 && still != nullptr) CallControl(still, WM_CHAR, character, 1);
}

// The edit's own answer to a typed character.
void EditCharacter(Window* edit, char16_t key) {
  const int from = SelectionStart(edit), to = SelectionEnd(edit);
  const auto at = static_cast<std::size_t>(from);
  const auto count = static_cast<std::size_t>(to - from);
  if (edit->style & ES_READONLY) return Refuse(edit, key);
  if (key == u'\b') {
    // Backspace deletes the selection, or else the character before the caret.
    if (count > 0) {
      edit->text.erase(at, count);
      PlaceCaret(edit, from);
    } else if (from > 0) {
      edit->text.erase(at - 1, 1);
      PlaceCaret(edit, from - 1);
    } else {
      return;  // nothing before the caret: nothing changes
    }
  } else {
    // What a real edit refuses with a beep (and, digits-only, a balloon): a non-digit in a
    // digits-only edit, a key that would take the text past the limit.
    if ((edit->style & ES_NUMBER) && (key < u'0' || key > u'9')) return Refuse(edit, key);
    if (static_cast<long long>(edit->text.size() - count) + 1 > edit->limit) return Refuse(edit, key);
    edit->text.replace(at, count, 1, key);
    PlaceCaret(edit, from + 1);
  }
  // The caret stands after the key before the dialog hears of the change; what the dialog
  // does to the text meanwhile (setting it anew puts the caret at the start) stays.
  EditChanged(edit, false);
}

// The edit's own answer to a key press: the caret keys and Delete.
void EditKeyDown(Window* edit, WPARAM key) {
  const bool shift = State().shiftDown;
  int caret = edit->caret;
  switch (key) {
    case VK_HOME: caret = 0; break;
    case VK_END: caret = TextLength(edit); break;
    case VK_LEFT:
      // Without Shift, Left from a selection goes to its start.
      caret = !shift && edit->anchor != edit->caret ? SelectionStart(edit) : std::max(0, caret - 1);
      break;
    case VK_RIGHT:
      caret = !shift && edit->anchor != edit->caret ? SelectionEnd(edit)
                                                   : std::min(TextLength(edit), caret + 1);
      break;
    case VK_DELETE: {
      // Delete removes the selection, or else the character after the caret.
      if (edit->style & ES_READONLY) return;
      const int from = SelectionStart(edit), to = SelectionEnd(edit);
      if (from == to && from >= TextLength(edit)) return;
      edit->text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(from == to ? 1 : to - from));
      PlaceCaret(edit, from);
      EditChanged(edit, false);
      return;
    }
    default:
      return;
  }
  edit->caret = caret;
  if (!shift) edit->anchor = caret;
}
}  // namespace

void TypeKeys(const std::u16string& keys) {
  for (char16_t key : keys) {
    if (key == u'\t') {
      PressTab(false);
      continue;
    }
    Window* edit = FocusedEdit("TypeKeys");
    if (edit == nullptr) return;
    DeliverKey(edit, VirtualKeyOf(key), key);
  }
}

void PressKey(Key key, bool shift) {
  Window* edit = FocusedEdit("PressKey");
  if (edit == nullptr) return;
  switch (key) {
    case Key::Home: return DeliverKey(edit, VK_HOME, 0, shift);
    case Key::End: return DeliverKey(edit, VK_END, 0, shift);
    case Key::Left: return DeliverKey(edit, VK_LEFT, 0, shift);
    case Key::Right: return DeliverKey(edit, VK_RIGHT, 0, shift);
    case Key::Delete: return DeliverKey(edit, VK_DELETE, 0, shift);
    case Key::KeypadDecimal: return DeliverKey(edit, VK_DECIMAL, State().keypadDecimal, shift);
  }
}

void SetKeypadDecimalCharacter(char16_t character) { State().keypadDecimal = character; }

void ClearEdit(int controlId) {
  Window* c = UserTarget(controlId, "ClearEdit");
  if (c == nullptr) return;
  PlaceCaret(c, 0);
  MoveFocus(c->handle);
  if (c->text.empty() || (c->style & ES_READONLY)) return;
  c->text.clear();
  EditChanged(c, false);
}

void ChooseComboItem(int controlId, int position) {
  Window* c = UserTarget(controlId, "ChooseComboItem");
  if (c == nullptr) return;
  if (position < 0 || position >= static_cast<int>(c->items.size())) {
    Fault("ChooseComboItem: list " + std::to_string(controlId) + " has no entry " + std::to_string(position));
    return;
  }
  // The drop-down list of common controls 6 shows 30 entries at once (CB_SETMINVISIBLE's
  // default); a click reaches those after them only by its scroll bar.
  constexpr int VisibleEntries = 30;
  if (position >= VisibleEntries && (c->style & WS_VSCROLL) == 0) {
    Fault("ChooseComboItem: list " + std::to_string(controlId) + " shows entry " + std::to_string(position) +
          " only with a scroll bar");
    return;
  }
  MoveFocus(c->handle);
  c->selection = position;
  Notify(c, CBN_SELCHANGE);
}

void PressEscape(bool repeat) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressEscape: no dialog is shown");
  if (!KeyPassesHooks(VK_ESCAPE, repeat)) return;
  Window* cancel = Item(dialog, IDCANCEL);
  if (cancel != nullptr && !cancel->enabled) return;
  CallDialog(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             reinterpret_cast<LPARAM>(cancel ? cancel->handle : nullptr));
}

void PressEnter(bool repeat) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressEnter: no dialog is shown");
  if (!KeyPassesHooks(VK_RETURN, repeat)) return;
  Window* focused = Find(State().focus);
  Window* target = nullptr;
  int id = IDOK;
  if (focused != nullptr && focused->dialog == dialog && IsClass(focused, u"Button") &&
      (ButtonType(focused) == BS_PUSHBUTTON || ButtonType(focused) == BS_DEFPUSHBUTTON)) {
    target = focused;
  } else {
    for (Window* c : dialog->controls)
      if (IsClass(c, u"Button") && ButtonType(c) == BS_DEFPUSHBUTTON) target = c;
    if (target == nullptr) target = Item(dialog, IDOK);
  }
  if (target != nullptr) {
    if (!target->enabled || !(target->style & WS_VISIBLE)) return;  // a beep, nothing more
    id = target->id;
  }
  CallDialog(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
             reinterpret_cast<LPARAM>(target ? target->handle : nullptr));
}

void PressTab(bool backwards) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressTab: no dialog is shown");
  Window* from = Find(State().focus);
  Window* next = NextTabItem(dialog, from != nullptr && from->dialog == dialog ? from : nullptr, backwards);
  if (next != nullptr) DialogFocus(next);
}

namespace {
// What the dialog manager does with a close request the dialog leaves to it: Cancel, when the
// Cancel button is enabled.
void RequestClose(Window* dialog) {
  if (CallDialog(dialog, WM_CLOSE, 0, 0) == 0 && Find(dialog->handle) != nullptr && !dialog->ended) {
    Window* cancel = Item(dialog, IDCANCEL);
    if (cancel == nullptr || cancel->enabled)
      CallDialog(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel ? cancel->handle : nullptr));
  }
}
}  // namespace

void CloseBox() {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("CloseBox: no dialog is shown");
  if (!dialog->closeGreyed) RequestClose(dialog);
}

void PressAltF4() {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressAltF4: no dialog is shown");
  RequestClose(dialog);
}

bool CloseBoxEnabled() { return Active() != nullptr && !Active()->closeGreyed; }

void MoveMouseOver() {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("MoveMouseOver: no dialog is shown");
  // A dialog that does not set the cursor itself gets its class cursor, the arrow.
  if (CallDialog(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog->handle), 0) == 0) State().cursor = 32512;
}

void QueueBusyAction(std::function<void()> action, Input kind) {
  State().busyActions.push_back({std::move(action), kind});
}

void SetPointerInput(bool present) { State().pointerInput = present; }
bool PointerInput() { return State().pointerInput; }
int KeyboardHooks() { return static_cast<int>(State().hooks.size()); }

int TimersSet() { return static_cast<int>(State().timers.size()); }

SessionEndAnswer AskToEndSession(HWND window, LPARAM flags) {
  Window* w = Find(window);
  if (w == nullptr || w->dialog != nullptr || w->ended) {
    Fault("AskToEndSession: no such dialog");
    return {true, false, u""};
  }
  w->messageResult = 0;
  // A procedure that leaves the message to the dialog manager agrees, as DefWindowProc does.
  const bool answered = CallDialog(w, WM_QUERYENDSESSION, 0, flags) != 0;
  const bool agreed = !answered || w->messageResult != 0;
  return {agreed, w->hasBlockReason, w->blockReason};
}

void EndSession(HWND window, bool ending, LPARAM flags) {
  Window* w = Find(window);
  if (w == nullptr || w->dialog != nullptr || w->ended) return Fault("EndSession: no such dialog");
  CallDialog(w, WM_ENDSESSION, ending ? TRUE : FALSE, flags);
}

void DragDialogTo(int x, int y) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("DragDialogTo: no dialog is shown");
  PlaceDialog(dialog, x, y, dialog->rect.right - dialog->rect.left, dialog->rect.bottom - dialog->rect.top);
  FollowMonitorDpi(dialog);
}

std::u16string ControlText(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->text : std::u16string();
}

bool IsChecked(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c != nullptr && c->check == BST_CHECKED;
}

int FocusedControl() {
  Window* dialog = Active();
  Window* f = Find(State().focus);
  return dialog != nullptr && f != nullptr && f->dialog == dialog ? f->id : 0;
}

int EditLimit(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->limit : 0;
}

EditSelection Selection(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? EditSelection{c->anchor, c->caret} : EditSelection{0, 0};
}

const std::vector<RefusedKey>& RefusedKeys() { return State().refusedKeys; }

std::vector<std::u16string> ComboItems(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->items : std::vector<std::u16string>();
}

int ComboSelection(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->selection : CB_ERR;
}

RECT DialogRect() { return Active() ? Active()->rect : RECT{0, 0, 0, 0}; }

bool IsVisible(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c != nullptr && (c->style & WS_VISIBLE);
}

bool IsEnabled(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c != nullptr && c->enabled;
}

ProgressView Progress(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? ProgressView{c->low, c->high, c->position, c->marquee} : ProgressView{0, 0, 0, false};
}

int CurrentCursor() { return State().cursor; }

TaskbarView TaskbarProgress(HWND window) {
  auto it = State().taskbar.find(window);
  return it == State().taskbar.end() ? TaskbarView{TBPF_NOPROGRESS, 0, 0} : it->second;
}

void RemoveTaskbar(bool removed) { State().taskbarRemoved = removed; }

HICON DialogIcon(int which) {
  return Active() && (which == ICON_SMALL || which == ICON_BIG) ? Active()->icons[which] : nullptr;
}

void QueueMessageBoxAnswer(int answer, std::function<void()> onShow) {
  State().boxAnswers.push_back({answer, std::move(onShow)});
}
void QueueMessageBoxEnter(bool repeat) { State().boxAnswers.push_back({0, nullptr, true, repeat}); }
const std::vector<MessageBoxRecord>& MessageBoxes() { return State().boxes; }
const std::vector<DialogRecord>& Dialogs() { return State().dialogs; }
std::vector<std::string> TakeUserFaults() { return std::exchange(State().faults, {}); }
const std::vector<IconRecord>& LoadedIcons() { return State().icons; }

}  // namespace simwin

// --- the platform side ---

namespace {
// The module of the calls for which null is the program's own (the resource calls and the
// dialog boxes); null when simwin does not know it.
Module* ModuleOrProgram(HINSTANCE instance) { return FindModule(instance != nullptr ? instance : ProgramModule()); }

// The dialog of a loaded module that p points at: its record, which FindResourceExW hands out
// as the resource's handle, or its bytes, which LoadResource and LockResource hand out. Null
// when it is neither; owner, when given, is set to the dialog's module.
enum class DialogPart { Record, Bytes };
const simwin::ResDialog* LoadedDialog(const void* p, DialogPart part, Module** owner = nullptr) {
  if (p == nullptr) return nullptr;
  for (const auto& module : Modules())
    for (const auto& [id, languages] : module->res.dialogs)
      for (const auto& [language, d] : languages) {
        const void* at = part == DialogPart::Record ? static_cast<const void*>(&d)
                                                    : static_cast<const void*>(d.bytes.data());
        if (at != p) continue;
        if (owner != nullptr) *owner = module.get();
        return &d;
      }
  return nullptr;
}

// The modal dialog of a template, its controls of the module's resources (a static's bitmap):
// what DialogBoxParamW and DialogBoxIndirectParamW do once they have their template.
INT_PTR RunDialog(Module* module, const simwin::ResDialog& t, HWND owner, DLGPROC proc, LPARAM initParam) {
  // As on Windows, and for the old versions' sake, 0 rather than -1 for an owner that is not a
  // window (Find sets ERROR_INVALID_WINDOW_HANDLE).
  if (owner != nullptr && Find(owner) == nullptr) return 0;
  const int templateId = t.id;
  Window* dialog = NewWindow();
  dialog->module = module;
  dialog->templateId = templateId;
  dialog->proc = proc;
  dialog->style = t.style;
  dialog->exStyle = t.exStyle;
  dialog->text = t.caption;
  // Made on the primary monitor, at its DPI, and placed before the first message, so the
  // dialog procedure sees it where it will show.
  const RECT screen = State().monitors.front().area;
  const UINT dpi = State().monitors.front().dpi;
  dialog->dpi = dpi;
  const RECT client = simwin::DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, dpi);
  const int width = client.right - client.left + 2 * simwin::FrameWidthAt(dpi);
  const int height = client.bottom - client.top + 2 * simwin::FrameWidthAt(dpi) +
                     ((t.style & WS_CAPTION) == WS_CAPTION ? simwin::CaptionHeightAt(dpi) : 0);
  int x = screen.left + client.left, y = screen.top + client.top;
  if (t.style & DS_CENTER) {
    x = screen.left + (screen.right - screen.left - width) / 2;
    y = screen.top + (screen.bottom - screen.top - height) / 2;
  }
  dialog->rect = {x, y, x + width, y + height};
  LONG originX, originY;
  ClientOrigin(dialog, originX, originY);
  for (const simwin::ResControl& item : t.controls) {
    Window* c = NewWindow();
    c->dialog = dialog;
    c->id = item.id;
    c->className = item.className;
    c->text = item.text;
    c->style = item.style;
    c->exStyle = item.exStyle;
    c->enabled = !(item.style & WS_DISABLED);
    c->fromTemplate = true;
    c->units = {item.x, item.y, item.cx, item.cy};
    RECT r = simwin::DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, dpi);
    c->rect = {originX + r.left, originY + r.top, originX + r.right, originY + r.bottom};
    if (IsClass(c, u"Static") && (item.style & SS_TYPEMASK) == SS_BITMAP) {
      const auto it = module->res.bitmaps.find(item.textResource);
      if (it == module->res.bitmaps.end()) {
        Fault(Describe(dialog) + ": bitmap " + std::to_string(item.textResource) + " is missing");
      } else {
        // The control loads the bitmap for itself and, like the real one, takes its size.
        const simwin::ResBitmap& bitmap = it->second;
        c->image = simwin::detail::NewBitmap(bitmap.width, bitmap.height, bitmap.bitsPerPixel);
        c->ownsImage = true;
        simwin::detail::SetControlOwned(c->image, true);
        if (!(item.style & SS_REALSIZECONTROL)) {
          c->rect.right = c->rect.left + bitmap.width;
          c->rect.bottom = c->rect.top + bitmap.height;
        }
      }
    }
    dialog->controls.push_back(c);
  }

  State().dialogStack.push_back(dialog);
  const HWND previousFocus = State().focus;
  simwin::DialogRecord record{templateId, -1, dialog->rect, dialog->rect, t.language};
  if (t.style & DS_SETFONT) CallDialog(dialog, WM_SETFONT, 0, FALSE);
  Window* first = NextTabItem(dialog, nullptr, false);
  if (!dialog->ended) {
    const LRESULT setFocus = CallDialog(dialog, WM_INITDIALOG,
                                        reinterpret_cast<WPARAM>(first ? first->handle : nullptr), initParam);
    if (setFocus != 0 && first != nullptr && !dialog->ended) DialogFocus(first);
  }
  // The dialog manager shows the dialog once it is set up.
  dialog->style |= WS_VISIBLE;
  DeliverPostedMessages();
  while (!dialog->ended) {
    if (State().userActions.empty()) {
      Fault(Describe(dialog) + " waits for the user, but no action is queued");
      dialog->ended = true;
      dialog->result = -1;
      break;
    }
    auto action = std::move(State().userActions.front());
    State().userActions.pop_front();
    action();
    DeliverPostedMessages();
  }
  record.result = dialog->result;
  record.endedAt = dialog->rect;
  State().dialogs.push_back(record);
  State().dialogStack.pop_back();
  const INT_PTR result = dialog->result;
  CallDialog(dialog, WM_DESTROY, 0, 0);
  Destroy(dialog);
  State().focus = Find(previousFocus) ? previousFocus : nullptr;
  return result;
}
}  // namespace

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  Module* module = ModuleOrProgram(instance);
  if (module == nullptr || proc == nullptr || !IS_INTRESOURCE(templateName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const int templateId = static_cast<int>(reinterpret_cast<ULONG_PTR>(templateName));
  const simwin::ResDialog* t = module->res.Dialog(templateId);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  if (simwin::detail::CallFails("DialogBoxParamW", templateId)) return -1;
  return RunDialog(module, *t, owner, proc, initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  const simwin::ResDialog* t = LoadedDialog(dialogTemplate, DialogPart::Bytes);
  if (t == nullptr) {
    Fault("DialogBoxIndirectParamW: the template is not one that LockResource gave (simwin reads no other)");
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Module* module = ModuleOrProgram(instance);
  if (module == nullptr || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (simwin::detail::CallFails("DialogBoxIndirectParamW", t->id)) return -1;
  return RunDialog(module, *t, owner, proc, initParam);
}

// --- resources ---

namespace {
constexpr int TypeDialog = 5;  // RT_DIALOG

// A resource's type or name as a number: MAKEINTRESOURCE(n), or the text "#n" in decimal.
// False for any other text, which names no resource simwin reads.
bool ResourceNumber(LPCWSTR name, int& number) {
  if (IS_INTRESOURCE(name)) {
    number = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] != u'#') return false;
  long value = 0;
  int digits = 0;
  for (const WCHAR* c = name + 1; *c != 0; ++c) {
    if (*c < u'0' || *c > u'9' || ++digits > 5) return false;
    value = value * 10 + (*c - u'0');
  }
  if (digits == 0 || value > 0xFFFF) return false;
  number = static_cast<int>(value);
  return true;
}

// The dialog that a handle of FindResourceExW stands for, when it is one of that module's;
// null with ERROR_INVALID_HANDLE otherwise, and a fault when the handle was not null.
const simwin::ResDialog* FoundDialog(const char* function, HMODULE instance, HRSRC resource) {
  Module* owner = nullptr;
  const simwin::ResDialog* d = LoadedDialog(resource, DialogPart::Record, &owner);
  if (d != nullptr && owner == ModuleOrProgram(instance)) return d;
  if (resource != nullptr)
    Fault(std::string(function) + ": not a resource that FindResourceExW found in that module");
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}
}  // namespace

HRSRC FindResourceExW(HMODULE instance, LPCWSTR type, LPCWSTR name, WORD language) {
  const Module* module = ModuleOrProgram(instance);
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  int typeId = 0, id = 0;
  if (!ResourceNumber(type, typeId) || typeId != TypeDialog) {
    Fault("FindResourceExW: simwin finds dialogs (RT_DIALOG) only");
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!ResourceNumber(name, id) || module->res.dialogs.count(id) == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const simwin::ResDialog* d = language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) ? module->res.Dialog(id)
                                                                                  : module->res.Dialog(id, language);
  if (d == nullptr) {
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
  }
  if (simwin::detail::CallFails("FindResourceExW", id)) return nullptr;
  return reinterpret_cast<HRSRC>(const_cast<simwin::ResDialog*>(d));
}

HGLOBAL LoadResource(HMODULE instance, HRSRC resource) {
  const simwin::ResDialog* d = FoundDialog("LoadResource", instance, resource);
  if (d == nullptr || simwin::detail::CallFails("LoadResource", d->id)) return nullptr;
  return const_cast<std::uint8_t*>(d->bytes.data());
}

DWORD SizeofResource(HMODULE instance, HRSRC resource) {
  const simwin::ResDialog* d = FoundDialog("SizeofResource", instance, resource);
  if (d == nullptr || simwin::detail::CallFails("SizeofResource", d->id)) return 0;
  return static_cast<DWORD>(d->bytes.size());
}

LPVOID LockResource(HGLOBAL data) {
  if (data == nullptr) return nullptr;
  const simwin::ResDialog* d = LoadedDialog(data, DialogPart::Bytes);
  if (d == nullptr) {
    Fault("LockResource: not a handle that LoadResource gave");
    return nullptr;
  }
  if (simwin::detail::CallFails("LockResource", d->id)) return nullptr;
  return data;
}

BOOL EndDialog(HWND handle, INT_PTR result) {
  Window* dialog = FindDialog(handle);
  if (dialog == nullptr || dialog->proc == nullptr) return FALSE;
  dialog->ended = true;
  dialog->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND handle, int id) {
  Window* dialog = FindDialog(handle);
  if (dialog == nullptr) return nullptr;
  Window* c = Item(dialog, id);
  if (c == nullptr) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
  }
  return c->handle;
}

HWND SetFocus(HWND handle) {
  const HWND previous = State().focus;
  if (handle != nullptr && Find(handle) == nullptr) return nullptr;
  MoveFocus(handle);
  return previous;
}

HWND GetFocus() { return State().focus; }

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* w = Find(handle);
  if (w == nullptr) return FALSE;
  const BOOL wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  if (!w->enabled && State().focus == handle) MoveFocus(nullptr);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
  Window* w = Find(handle);
  return w != nullptr && w->enabled;
}

// A dialog's window menu stands for the dialog itself: its handle is the dialog's.
HMENU GetSystemMenu(HWND handle, BOOL) {
  Window* dialog = FindDialog(handle);
  return dialog != nullptr ? reinterpret_cast<HMENU>(dialog->handle) : nullptr;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Window* dialog = FindDialog(reinterpret_cast<HWND>(menu));
  if (dialog == nullptr || (enable & MF_BYPOSITION) != 0 || item != SC_CLOSE) return -1;
  const BOOL before = dialog->closeGreyed ? MF_GRAYED : MF_ENABLED;
  dialog->closeGreyed = (enable & (MF_GRAYED | MF_DISABLED)) != 0;
  return before;
}

namespace simwin::detail {
bool WindowExists(HWND handle) { return State().windows.count(handle) != 0; }
}  // namespace simwin::detail

namespace {
// Copies at most maxCount - 1 units and a terminator; the number of units copied.
int CopyOut(const std::u16string& text, LPWSTR out, int maxCount) {
  if (out == nullptr || maxCount <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(text.size()), maxCount - 1);
  for (int i = 0; i < n; ++i) out[i] = text[static_cast<std::size_t>(i)];
  out[n] = 0;
  return n;
}

std::u16string FromText(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  HWND c = GetDlgItem(dialog, id);
  if (c == nullptr) {
    if (text != nullptr && maxCount > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, text, maxCount));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c != nullptr && SetWindowTextW(c, text);
}

int GetWindowTextW(HWND handle, LPWSTR text, int maxCount) {
  Window* w = Find(handle);
  if (w == nullptr) {
    if (text != nullptr && maxCount > 0) text[0] = 0;
    return 0;
  }
  return CopyOut(w->text, text, maxCount);
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
  Window* w = Find(handle);
  if (w == nullptr) return FALSE;
  SetText(w, FromText(text));
  return TRUE;
}

namespace {
const simwin::IconRecord* IconOf(HANDLE icon) {
  for (const simwin::IconRecord& record : State().icons)
    if (record.handle == icon && !record.destroyed) return &record;
  return nullptr;
}

// STM_SETIMAGE, and STM_SETICON as IMAGE_ICON: an icon static takes icons, a bitmap static
// bitmaps. The control takes the image's size unless it keeps its own (SS_REALSIZECONTROL)
// or centres the image (SS_CENTERIMAGE). Gives the image shown before, which the caller now
// owns, a bitmap the control loaded for itself included.
LRESULT SetStaticImage(Window* w, int type, HANDLE image) {
  const std::uint32_t kind = w->style & SS_TYPEMASK;
  if (!((type == IMAGE_ICON && kind == SS_ICON) || (type == IMAGE_BITMAP && kind == SS_BITMAP))) return 0;
  const HANDLE previous = w->image;
  if (w->ownsImage) simwin::detail::SetControlOwned(previous, false);
  w->ownsImage = false;
  w->image = image;
  LONG width = 0, height = 0;
  if (type == IMAGE_ICON) {
    if (const simwin::IconRecord* icon = IconOf(image)) {
      width = icon->cx;
      height = icon->cy;
    }
  } else {
    const simwin::BitmapView bitmap = simwin::Bitmap(image);
    width = bitmap.width;
    height = bitmap.height;
  }
  if (width > 0 && !(w->style & (SS_REALSIZECONTROL | SS_CENTERIMAGE))) {
    w->rect.right = w->rect.left + width;
    w->rect.bottom = w->rect.top + height;
  }
  return reinterpret_cast<LRESULT>(previous);
}
}  // namespace

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  // A control's messages go through its subclasses to its own procedure; the rest is the
  // dialog's.
  if (w->dialog != nullptr) return CallControl(w, message, wParam, lParam);
  if (message == WM_SETICON) {
    if (wParam > ICON_BIG) return 0;
    HICON old = w->icons[wParam];
    w->icons[wParam] = reinterpret_cast<HICON>(lParam);
    return reinterpret_cast<LRESULT>(old);
  }
  if (message == WM_NEXTDLGCTL) {
    // lParam nonzero: wParam is the control to focus; otherwise the next (wParam zero) or
    // previous tab stop after the focused control.
    Window* target = nullptr;
    if (lParam != 0) {
      target = Find(reinterpret_cast<HWND>(wParam));
      if (target != nullptr && target->dialog != w) target = nullptr;
    } else {
      Window* from = Find(State().focus);
      target = NextTabItem(w, from != nullptr && from->dialog == w ? from : nullptr, wParam != 0);
    }
    if (target != nullptr) DialogFocus(target);
    return 0;
  }
  if (message == WM_COMMAND || message == WM_CLOSE || message == WM_SETCURSOR || message >= WM_USER)
    return CallDialog(w, message, wParam, lParam);
  return 0;
}

namespace {
LRESULT ControlProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsClass(w, u"Edit")) {
    switch (message) {
      case WM_KEYDOWN:
        simwin::EditKeyDown(w, wParam);
        return 0;
      case WM_CHAR:
        simwin::EditCharacter(w, static_cast<char16_t>(wParam));
        return 0;
      case EM_LIMITTEXT:
        w->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        return 0;
      case EM_SETSEL: {
        // Start -1 drops the selection and keeps the caret; an end of -1 or past the text is
        // the text's end. The caret goes to the end position, whichever is smaller.
        const int length = TextLength(w);
        const auto clamp = [length](LONG_PTR at) {
          return at < 0 || at > length ? length : static_cast<int>(at);
        };
        if (static_cast<int>(static_cast<LONG_PTR>(wParam)) == -1) {
          w->anchor = w->caret;
        } else {
          w->anchor = clamp(static_cast<LONG_PTR>(wParam));
          w->caret = clamp(lParam);
        }
        return 0;
      }
      case EM_GETSEL: {
        const DWORD start = static_cast<DWORD>(SelectionStart(w));
        const DWORD end = static_cast<DWORD>(SelectionEnd(w));
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
        return static_cast<LRESULT>(MAKELONG(start, end));
      }
    }
  }
  if (IsClass(w, u"Static")) {
    const std::uint32_t type = w->style & SS_TYPEMASK;
    switch (message) {
      case STM_SETICON:
        return SetStaticImage(w, type == SS_ICON ? IMAGE_ICON : -1, reinterpret_cast<HANDLE>(wParam));
      case STM_SETIMAGE:
        return SetStaticImage(w, static_cast<int>(wParam), reinterpret_cast<HANDLE>(lParam));
    }
  }
  if (IsClass(w, u"Button")) {
    switch (message) {
      case BM_SETCHECK:
        if (Checkable(w)) w->check = static_cast<int>(wParam);
        return 0;
    }
  }
  if (IsClass(w, PROGRESS_CLASSW)) {
    switch (message) {
      case PBM_SETRANGE32: {
        const LRESULT old = MAKELONG(w->low, w->high);
        w->low = static_cast<int>(wParam);
        w->high = static_cast<int>(lParam);
        w->position = std::clamp(w->position, std::min(w->low, w->high), std::max(w->low, w->high));
        return old;
      }
      case PBM_SETPOS: {
        const int old = w->position;
        w->position = std::clamp(static_cast<int>(wParam), std::min(w->low, w->high), std::max(w->low, w->high));
        return old;
      }
      case PBM_GETRANGE:
        return wParam ? w->low : w->high;
      case PBM_SETMARQUEE:
        // Only a bar made with the marquee style runs one.
        w->marquee = (w->style & PBS_MARQUEE) != 0 && wParam != 0;
        return TRUE;
    }
  }
  if (IsClass(w, u"ComboBox")) {
    const auto count = static_cast<LRESULT>(w->items.size());
    switch (message) {
      case CB_INSERTSTRING: {
        // Inserts where asked, never sorting; -1 appends.
        const auto at = static_cast<LONG_PTR>(wParam) == -1 ? count : static_cast<LRESULT>(wParam);
        if (at < 0 || at > count) return CB_ERR;
        w->items.insert(w->items.begin() + at, FromText(reinterpret_cast<LPCWSTR>(lParam)));
        return at;
      }
      case CB_GETCURSEL:
        return w->selection;
      case CB_SETCURSEL: {
        const auto at = static_cast<LONG_PTR>(wParam);
        if (at < 0 || at >= count) {
          w->selection = CB_ERR;
          return CB_ERR;
        }
        w->selection = static_cast<int>(at);
        return at;
      }
    }
  }
  return 0;
}
}  // namespace

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

HWND GetWindow(HWND handle, UINT command) {
  Window* w = Find(handle);
  if (w == nullptr) return nullptr;
  if (command == GW_CHILD)
    return w->dialog == nullptr && !w->controls.empty() ? w->controls.front()->handle : nullptr;
  if (command == GW_HWNDNEXT && w->dialog != nullptr) {
    const auto& all = w->dialog->controls;
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
      if (all[i] == w) return all[i + 1]->handle;
  }
  return nullptr;
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style | (w->enabled ? 0u : static_cast<std::uint32_t>(WS_DISABLED)));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

int GetClassNameW(HWND handle, LPWSTR className, int maxCount) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  return CopyOut(w->dialog == nullptr ? std::u16string(u"#32770") : w->className, className, maxCount);
}

BOOL MapDialogRect(HWND handle, LPRECT rect) {
  Window* dialog = FindDialog(handle);
  if (dialog == nullptr || rect == nullptr) return FALSE;
  const RECT a = simwin::DialogUnitsToPixels(rect->left, rect->top, 0, 0, dialog->dpi);
  const RECT b = simwin::DialogUnitsToPixels(rect->right, rect->bottom, 0, 0, dialog->dpi);
  *rect = {a.left, a.top, b.left, b.top};
  return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  Window* w = Find(handle);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->rect;
  return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  Window* w = Find(handle);
  if (w == nullptr || point == nullptr) return FALSE;
  LONG x = w->rect.left, y = w->rect.top;
  if (w->dialog == nullptr) ClientOrigin(w, x, y);
  point->x -= x;
  point->y -= y;
  return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  Window* w = Find(handle);
  if (w == nullptr) return FALSE;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (w->dialog == nullptr) {
    PlaceDialog(w, x, y, width, height);
    FollowMonitorDpi(w);
  } else {
    LONG originX, originY;
    ClientOrigin(w->dialog, originX, originY);
    w->rect = {originX + x, originY + y, originX + x + width, originY + y + height};
  }
  return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT) {
  return MoveWindow(handle, x, y, width, height, TRUE);
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  const Module* module = FindModule(instance);
  if (module == nullptr || buffer == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const auto it = module->res.strings.find(static_cast<int>(id));
  if (it == module->res.strings.end() || it->second.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::u16string& text = it->second;
  if (bufferMax == 0) {
    // The caller receives a read-only pointer to the resource itself.
    *reinterpret_cast<const WCHAR**>(buffer) = text.c_str();
    return static_cast<int>(text.size());
  }
  // As much as fits, always terminated.
  int n = 0;
  for (; n < static_cast<int>(text.size()) && n < bufferMax - 1; ++n) buffer[n] = text[static_cast<std::size_t>(n)];
  buffer[n] = 0;
  return n;
}

namespace {
// The module behind an instance and the number of a resource it is asked for; null (with the
// error set) when either is not one.
Module* ResourceModule(HINSTANCE instance, LPCWSTR name, UINT type, int& id) {
  Module* module = FindModule(instance);
  if (module == nullptr || !IS_INTRESOURCE(name) || (type != IMAGE_ICON && type != IMAGE_BITMAP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  return module;
}

// The resource of that number in one of the module's tables; null (with the error set) when
// there is none.
template <typename Table>
const typename Table::mapped_type* Resource(const Table& table, int id) {
  const auto it = table.find(id);
  if (it == table.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return &it->second;
}

const simwin::ResIconGroup* IconGroup(HINSTANCE instance, LPCWSTR name, int& id) {
  const Module* module = ResourceModule(instance, name, IMAGE_ICON, id);
  return module == nullptr ? nullptr : Resource(module->res.iconGroups, id);
}

// The images of an icon group, from its directory: size and bits per pixel of each square one.
std::vector<std::pair<int, int>> IconImages(const simwin::ResIconGroup& group) {
  std::vector<std::pair<int, int>> images;
  for (const simwin::ResIconImage& image : group.images)
    if (image.width == image.height) images.push_back({image.width, image.bitsPerPixel});
  return images;
}

HICON NewIcon(int id, int cx, int cy, const std::vector<std::pair<int, int>>& images, int imageSize) {
  State().nextHandle += 0x10;
  simwin::IconRecord icon{reinterpret_cast<HICON>(State().nextHandle), id, cx, cy, false, 0};
  icon.imageSize = imageSize;
  for (const auto& [size, bits] : images) {
    if (size == cx && size == cy) {
      icon.exactImage = true;
      icon.bitsPerPixel = bits;
    }
  }
  State().icons.push_back(icon);
  return icon.handle;
}
}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  int id = 0;
  if (type == IMAGE_BITMAP) {
    // A bitmap of the resource's size and bits per pixel; the caller deletes it.
    const Module* module = ResourceModule(instance, name, type, id);
    const simwin::ResBitmap* bitmap = module == nullptr ? nullptr : Resource(module->res.bitmaps, id);
    if (bitmap == nullptr) return nullptr;
    return simwin::detail::NewBitmap(bitmap->width, bitmap->height, bitmap->bitsPerPixel);
  }
  const simwin::ResIconGroup* group = IconGroup(instance, name, id);
  if (group == nullptr) return nullptr;
  return NewIcon(id, cx == 0 ? 32 : cx, cy == 0 ? 32 : cy, IconImages(*group), 0);
}

namespace {
HRESULT WINAPI SimLoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int cx, int cy, HICON* icon) {
  if (icon == nullptr || cx <= 0 || cy <= 0) return E_INVALIDARG;
  *icon = nullptr;
  int id = 0;
  const simwin::ResIconGroup* group = IconGroup(instance, name, id);
  if (group == nullptr) return static_cast<HRESULT>(0x80070000u | GetLastError());
  const auto images = IconImages(*group);
  // The image of that size; else the smallest larger one, scaled down; else the largest.
  int chosen = 0;
  for (const auto& image : images)
    if (image.first >= cx && (chosen == 0 || image.first < chosen)) chosen = image.first;
  if (chosen == 0)
    for (const auto& image : images) chosen = std::max(chosen, image.first);
  if (chosen == 0) return E_FAIL;
  *icon = NewIcon(id, cx, cy, images, chosen);
  return S_OK;
}
}  // namespace

BOOL DestroyIcon(HICON icon) {
  for (simwin::IconRecord& record : State().icons) {
    if (record.handle != icon) continue;
    if (record.destroyed) break;
    for (const auto& [handle, w] : State().windows)
      if (w->icons[ICON_SMALL] == icon || w->icons[ICON_BIG] == icon || w->image == icon)
        Fault("DestroyIcon: the icon is still shown by a window");
    record.destroyed = true;
    return TRUE;
  }
  Fault("DestroyIcon: not a live icon");
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace {
// SM_CXICON and SM_CXSMICON at a DPI: 32 and 16 at 96 DPI, grown with it.
int MetricAt(int index, UINT dpi) {
  switch (index) {
    case SM_CXICON:
      return Scale(32, dpi, 96);
    case SM_CXSMICON:
      return Scale(16, dpi, 96);
    default:
      return 0;
  }
}

UINT WINAPI SimGetDpiForWindow(HWND handle) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  return w->dialog != nullptr ? w->dialog->dpi : w->dpi;
}

int WINAPI SimGetSystemMetricsForDpi(int index, UINT dpi) { return MetricAt(index, dpi); }
}  // namespace

int GetSystemMetrics(int index) { return MetricAt(index, simwin::SystemDpi()); }

namespace simwin::detail {
// The functions of user32 and comctl32 that programs look up by name (the device tool loads
// user32 itself for LoadStringW and ExitWindowsEx).
FARPROC Export(bool user32, LPCSTR name) {
  if (name == nullptr || State().hiddenExports.count(name) != 0) return nullptr;
  const std::string wanted = name;
  void* function = nullptr;
  if (user32 && wanted == "GetDpiForWindow") function = reinterpret_cast<void*>(&SimGetDpiForWindow);
  if (user32 && wanted == "GetSystemMetricsForDpi") function = reinterpret_cast<void*>(&SimGetSystemMetricsForDpi);
  if (!user32 && wanted == "LoadIconWithScaleDown") function = reinterpret_cast<void*>(&SimLoadIconWithScaleDown);
  if (user32 && wanted == "LoadStringW") function = reinterpret_cast<void*>(&LoadStringW);
  if (user32 && wanted == "ExitWindowsEx") function = reinterpret_cast<void*>(&ExitWindowsEx);
  return reinterpret_cast<FARPROC>(function);
}
}  // namespace simwin::detail

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  Window* w = owner ? Find(owner) : nullptr;
  if (owner != nullptr && w == nullptr) Fault("MessageBoxW: the owner window does not exist");
  simwin::MessageBoxRecord record{owner, w ? (w->dialog ? w->dialog->templateId : w->templateId) : 0,
                                  FromText(text), FromText(caption), type, 0};
  const UINT buttons = type & 0x0F;  // MB_TYPEMASK
  std::set<int> allowed;
  if (buttons == MB_OK) allowed = {IDOK};
  else if (buttons == MB_YESNO) allowed = {IDYES, IDNO};
  else if (buttons == MB_OKCANCEL) allowed = {IDOK, IDCANCEL};
  else allowed = {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE};
  // Keys pressed in the box: the first that no hook drops presses its default button.
  while (!State().boxAnswers.empty() && State().boxAnswers.front().key) {
    const bool repeat = State().boxAnswers.front().repeat;
    State().boxAnswers.pop_front();
    if (!KeyPassesHooks(VK_RETURN, repeat)) continue;
    static const int order[][3] = {{IDOK, 0, 0}, {IDYES, IDNO, 0}, {IDOK, IDCANCEL, 0}};
    const int(&buttonsInOrder)[3] = order[buttons == MB_YESNO ? 1 : buttons == MB_OK ? 0 : 2];
    const UINT which = (type & 0xF00) >> 8;  // MB_DEFMASK: MB_DEFBUTTON1 to 3
    int answer = which < 3 ? buttonsInOrder[which] : 0;
    if (answer == 0) answer = buttonsInOrder[0];
    record.answer = answer;
    State().boxes.push_back(record);
    return record.answer;
  }
  if (State().boxAnswers.empty()) {
    if (buttons == MB_OK) {
      record.answer = IDOK;
    } else {
      Fault("MessageBoxW: no answer queued for \"" + std::string(record.text.begin(), record.text.end()) + "\"");
      record.answer = buttons == MB_YESNO ? IDNO : IDCANCEL;
    }
  } else {
    BoxAnswer answer = std::move(State().boxAnswers.front());
    State().boxAnswers.pop_front();
    record.answer = answer.answer;
    if (allowed.count(answer.answer) == 0) Fault("MessageBoxW: the box has no button for the queued answer");
    State().boxes.push_back(record);
    if (answer.onShow) answer.onShow();
    return record.answer;
  }
  State().boxes.push_back(record);
  return record.answer;
}

// --- the thread's message queue ---

namespace {
// The timer whose WM_TIMER is waiting (the first set of those due), or null.
Timer* DueTimer() {
  for (Timer& timer : State().timers)
    if (timer.due <= simwin::VirtualClock()) return &timer;
  return nullptr;
}
}  // namespace

namespace simwin::detail {
bool UserInputPending(DWORD wakeMask) {
  if (wakeMask == 0) return false;
  if (State().quitPosted || !State().postedMessages.empty()) return true;
  if ((wakeMask & QS_TIMER) != 0 && DueTimer() != nullptr) return true;
  for (const BusyAction& busy : State().busyActions) {
    const DWORD needs = busy.kind == simwin::Input::Pointer ? 0x1000u
                        : busy.kind == simwin::Input::Touch ? 0x0800u
                                                            : 0x0007u;  // QS_KEY | QS_MOUSE
    if ((wakeMask & needs) != 0) return true;
  }
  return false;
}
DWORD KnownWakeFlags() { return State().pointerInput ? 0x1DFFu : 0x05FFu; }
}  // namespace simwin::detail

namespace {
// Runs the busy action a message carries; false for any other message.
bool RunPosted(const MSG* message) {
  if (message == nullptr || message->message != BusyActionMessage) return false;
  auto it = State().posted.find(message->wParam);
  if (it == State().posted.end()) return false;
  auto action = std::move(it->second);
  State().posted.erase(it);
  action();
  return true;
}
}  // namespace

BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return FALSE;
  *message = MSG{};
  if (State().quitPosted) {
    message->message = WM_QUIT;
    message->wParam = static_cast<WPARAM>(State().quitCode);
    if (remove & PM_REMOVE) State().quitPosted = false;
    return TRUE;
  }
  if (!State().postedMessages.empty()) {
    const PostedMessage posted = State().postedMessages.front();
    message->hwnd = posted.window;
    message->message = posted.message;
    message->wParam = posted.wParam;
    message->lParam = posted.lParam;
    if (remove & PM_REMOVE) State().postedMessages.pop_front();
    return TRUE;
  }
  if (State().busyActions.empty()) {
    Timer* timer = DueTimer();
    if (timer == nullptr) return FALSE;
    message->hwnd = timer->window;
    message->message = WM_TIMER;
    message->wParam = timer->id;
    if (remove & PM_REMOVE) timer->due = simwin::VirtualClock() + timer->elapse;
    return TRUE;
  }
  Window* dialog = Active();
  message->hwnd = dialog ? dialog->handle : nullptr;
  message->message = BusyActionMessage;
  if (remove & PM_REMOVE) {
    message->wParam = State().nextPosted++;
    State().posted[message->wParam] = std::move(State().busyActions.front().action);
    State().busyActions.pop_front();
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* message) {
  if (RunPosted(message)) return 0;
  // A message posted to a dialog goes to its procedure.
  Window* w = message != nullptr ? Find(message->hwnd) : nullptr;
  if (w == nullptr || w->dialog != nullptr || w->ended) return 0;
  return CallDialog(w, message->message, message->wParam, message->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Find(window) == nullptr) return FALSE;
  State().postedMessages.push_back({window, message, wParam, lParam});
  return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (proc != nullptr) Fault("a timer procedure was given");
  if (window == nullptr) {
    Fault("a timer without a window was set");
    return 0;
  }
  if (Find(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  const std::uint64_t due = simwin::VirtualClock() + elapse;
  for (Timer& timer : State().timers)
    if (timer.window == window && timer.id == id) {
      timer.elapse = elapse;
      timer.due = due;
      return id;
    }
  State().timers.push_back({window, id, elapse, due});
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = State().timers;
  const auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  if (FindDialog(dialog) == nullptr) return FALSE;
  return RunPosted(message) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
  State().quitPosted = true;
  State().quitCode = exitCode;
}

HWND GetAncestor(HWND handle, UINT flags) {
  Window* w = Find(handle);
  if (w == nullptr) return nullptr;
  if (flags == GA_ROOT) return w->dialog ? w->dialog->handle : w->handle;
  return w->dialog ? w->dialog->handle : nullptr;
}

// --- windows the program creates on its dialogs ---

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  Window* dialog = FindDialog(parent);
  if (dialog == nullptr || className == nullptr || IS_INTRESOURCE(className) || !(style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::u16string name = className;
  if (name != u"Static" && name != u"Button" && name != u"Edit" && name != PROGRESS_CLASSW) {
    SetLastError(ERROR_INVALID_PARAMETER);  // ERROR_CANNOT_FIND_WND_CLASS on Windows
    return nullptr;
  }
  Window* c = NewWindow();
  c->dialog = dialog;
  c->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(menu));
  c->className = name;
  c->text = FromText(windowName);
  c->style = style;
  c->exStyle = exStyle;
  c->enabled = !(style & WS_DISABLED);
  LONG originX, originY;
  ClientOrigin(dialog, originX, originY);
  c->rect = {originX + x, originY + y, originX + x + width, originY + y + height};
  dialog->controls.push_back(c);
  return c->handle;
}

BOOL DestroyWindow(HWND handle) {
  Window* w = Find(handle);
  if (w == nullptr || w->dialog == nullptr) return FALSE;  // dialogs end through EndDialog
  if (State().focus == handle) State().focus = nullptr;
  DropTimers(handle);
  SendNcDestroy(w);
  auto& controls = w->dialog->controls;
  controls.erase(std::remove(controls.begin(), controls.end(), w), controls.end());
  State().windows.erase(handle);
  return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
  Window* w = Find(handle);
  if (w == nullptr) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE) {
    w->style &= ~static_cast<std::uint32_t>(WS_VISIBLE);
    if (State().focus == handle) MoveFocus(nullptr);
  } else {
    w->style |= WS_VISIBLE;
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
  Window* w = Find(handle);
  return w != nullptr && (w->style & WS_VISIBLE) != 0;
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  if (index == DWLP_MSGRESULT && w->dialog == nullptr) return std::exchange(w->messageResult, value);
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// --- cursors ---

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The system cursor's number stands for its handle.
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(reinterpret_cast<ULONG_PTR>(name)));
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(State().cursor));
  State().cursor = static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor));
  return previous;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes) {
  return classes != nullptr && classes->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

// --- the taskbar list (ole32) ---

const CLSID CLSID_TaskbarList = {0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
const IID IID_ITaskbarList3 = {0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

namespace {
struct SimTaskbarList final : ITaskbarList3 {
  HRESULT HrInit() override { return S_OK; }
  HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) override {
    simwin::TaskbarView& view = State().taskbar[window];
    view.completed = completed;
    view.total = total;
    if (view.state == TBPF_NOPROGRESS || view.state == TBPF_INDETERMINATE) view.state = TBPF_NORMAL;
    return S_OK;
  }
  HRESULT SetProgressState(HWND window, TBPFLAG flags) override {
    State().taskbar[window].state = flags;
    return S_OK;
  }
  ULONG Release() override {
    if (State().taskbarLists > 0) --State().taskbarLists;
    delete this;
    return 0;
  }
};
}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD) { return State().comStarts++ == 0 ? S_OK : S_FALSE; }
void CoUninitialize() {
  if (State().comStarts > 0) --State().comStarts;
}

HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_FAIL;
  *object = nullptr;
  if (clsid != CLSID_TaskbarList || outer != nullptr || State().taskbarRemoved) return REGDB_E_CLASSNOTREG;
  if (iid != IID_ITaskbarList3) return E_NOINTERFACE;
  *object = static_cast<ITaskbarList3*>(new SimTaskbarList);
  ++State().taskbarLists;
  return S_OK;
}

// --- subclassed controls ---

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  if (simwin::detail::CallFails("SetWindowSubclass")) return FALSE;
  Window* w = Find(window);
  if (w == nullptr || w->dialog == nullptr || proc == nullptr) return FALSE;
  for (Subclass& subclass : w->subclasses)
    if (subclass.proc == proc && subclass.id == id) {
      subclass.data = data;
      return TRUE;
    }
  w->subclasses.push_back({proc, id, data});
  return TRUE;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  Window* w = Find(window);
  if (w == nullptr) return FALSE;
  for (std::size_t i = 0; i < w->subclasses.size(); ++i) {
    if (w->subclasses[i].proc != proc || w->subclasses[i].id != id) continue;
    w->subclasses.erase(w->subclasses.begin() + static_cast<std::ptrdiff_t>(i));
    // A message under way in a newer subclass goes on to the same older ones; one under way
    // in this one goes on to the next older.
    for (std::size_t& running : w->subclassCalls)
      if (running > i) --running;
    return TRUE;
  }
  return FALSE;
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  if (w->subclassCalls.empty()) {
    Fault("DefSubclassProc: called outside a subclass procedure");
    return 0;
  }
  const std::size_t running = w->subclassCalls.back();
  if (running > 0 && running - 1 < w->subclasses.size()) return CallSubclass(w, running - 1, message, wParam, lParam);
  return ControlProc(w, message, wParam, lParam);
}

// --- keyboard hooks ---

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  if (simwin::detail::CallFails("SetWindowsHookExW")) return nullptr;
  if (idHook != WH_KEYBOARD || proc == nullptr || module != nullptr || threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HHOOK hook = reinterpret_cast<HHOOK>(State().nextHook++);
  State().hooks.push_back({hook, proc});
  return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = State().hooks;
  for (auto it = hooks.begin(); it != hooks.end(); ++it)
    if (it->handle == hook) {
      hooks.erase(it);
      return TRUE;
    }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  // The hook that calls is the one running; the next is the one installed before it. The
  // running hook is found by the depth of the calls under way.
  auto& hooks = State().hooks;
  static std::size_t depth = 0;
  if (depth + 1 >= hooks.size()) return 0;
  const std::size_t next = hooks.size() - 2 - depth;
  ++depth;
  const LRESULT result = hooks[next].proc(code, wParam, lParam);
  --depth;
  return result;
}

// --- the end of the session ---

BOOL ShutdownBlockReasonCreate(HWND window, LPCWSTR reason) {
  if (simwin::detail::CallFails("ShutdownBlockReasonCreate")) return FALSE;
  Window* w = Find(window);
  if (w == nullptr || w->dialog != nullptr || reason == nullptr) {
    SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  w->hasBlockReason = true;
  w->blockReason = FromText(reason);
  return TRUE;
}

BOOL ShutdownBlockReasonDestroy(HWND window) {
  Window* w = Find(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->hasBlockReason = false;
  w->blockReason.clear();
  return TRUE;
}
