// The windows of the simulated user32: the area's state, the records of dialogs and controls
// behind their handles, their texts and styles, and the controls a program makes.
#include <algorithm>
#include <string>
#include <utility>

#include "simwin/processes_control.h"
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin::user32_detail {

// The area's state: one record, reset whole (the loaded modules below are not part of it).
User32State& State() {
  // A function-local static is built at the first call, so the state is ready whichever source
  // file asks first.
  static User32State state;
  return state;
}

// The loaded resource modules stand for files on disk: they outlive every reset of the
// machine, and so does the choice of the program's own among them.
std::vector<std::unique_ptr<Module>>& Modules() {
  // A module's address serves as its HINSTANCE, so each is held by pointer: growth of the vector
  // must not move it.
  static std::vector<std::unique_ptr<Module>> modules;
  return modules;
}

// A fault is only recorded and the caller carries on; it surfaces through TakeUserFaults or as a
// "user fault" line of ReportUser32.
void Fault(const std::string& what) { State().faults.push_back(what); }

// The module that GetModuleHandleW(nullptr) stands for, when a test named one.
HINSTANCE& ProgramModule() {
  static HINSTANCE module = nullptr;
  return module;
}

Module* FindModule(HINSTANCE instance) {
  // With no ProgramModule named, the program's own instance becomes null here, which matches no
  // loaded module.
  if (instance != nullptr && instance == simwin::ProgramInstance()) instance = ProgramModule();
  for (auto& m : Modules())
    if (reinterpret_cast<HINSTANCE>(m.get()) == instance) return m.get();
  return nullptr;
}

// The map owns the record, so the pointer holds only until the window is erased or the state
// reset; look the handle up again after running a program's procedure. A dialog already marked
// ended can still be found.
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
  // A null dialog field marks a dialog itself. A control's handle is refused with the same error
  // as an unknown one.
  if (w != nullptr && w->dialog != nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return w;
}

Window* Item(Window* dialog, int id) {
  // When two controls share an id, the earlier in the list wins.
  for (Window* c : dialog->controls)
    if (c->id == id) return c;
  return nullptr;
}

Window* NewWindow() {
  auto w = std::make_unique<Window>();
  State().nextHandle += 0x10;
  w->handle = reinterpret_cast<HWND>(State().nextHandle);
  // Taken before the move below, which leaves w empty.
  Window* raw = w.get();
  State().windows[raw->handle] = std::move(w);
  return raw;
}

std::string Describe(const Window* dialog) { return "dialog " + std::to_string(dialog->templateId); }

// Returns the procedure's own answer, whether it handled the message. The message's result travels
// apart, in messageResult, which the procedure sets through SetWindowLongPtrW with DWLP_MSGRESULT.
LRESULT CallDialog(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return static_cast<LRESULT>(dialog->proc(dialog->handle, message, wParam, lParam));
}

void Notify(Window* control, WORD code) {
  Window* dialog = control->dialog;
  // The id goes in the low word and the code in the high one: EN_CHANGE (0x0300) from control 100
  // gives 0x03000064. Only the low 16 bits of the id get through.
  CallDialog(dialog, WM_COMMAND, MAKEWPARAM(control->id, code),
             reinterpret_cast<LPARAM>(control->handle));
}

// The last message a control receives; a subclass that outlives it is the program's fault.
void SendNcDestroy(Window* control) {
  // The control must still be in the map here, because DefSubclassProc and RemoveWindowSubclass
  // look it up by handle. A subclass has this message as its last chance to remove itself before
  // the check below.
  CallControl(control, WM_NCDESTROY, 0, 0);
  if (!control->subclasses.empty())
    Fault("control " + std::to_string(control->id) + " was destroyed with a subclass still set");
}

std::u16string FromText(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// The end of the subclass chain: CallControl comes straight here when there are no subclasses,
// DefSubclassProc after the oldest one.
LRESULT ControlProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsClass(w, u"Edit")) return EditProc(w, message, wParam, lParam);
  if (IsClass(w, u"Static")) return StaticProc(w, message, wParam, lParam);
  if (IsClass(w, u"Button")) return ButtonProc(w, message, wParam, lParam);
  if (IsClass(w, PROGRESS_CLASSW)) return ProgressProc(w, message, wParam, lParam);
  if (IsClass(w, u"ComboBox")) return ComboProc(w, message, wParam, lParam);
  return 0;
}

}  // namespace simwin::user32_detail

namespace {
// Text set by the program replaces the whole text, past any limit, and leaves the caret at
// the start, as a real edit does.
void SetText(Window* w, const std::u16string& text) {
  w->text = text;
  if (IsClass(w, u"Edit")) {
    PlaceCaret(w, 0);
    EditChanged(w, true);
  }
}

// Copies at most maxCount - 1 units and a terminator; the number of units copied.
int CopyOut(const std::u16string& text, LPWSTR out, int maxCount) {
  if (out == nullptr || maxCount <= 0) return 0;
  // maxCount includes the terminator: "Hello" with maxCount 4 copies "Hel", puts the zero in
  // out[3] and returns 3. With maxCount 1 only the terminator is written.
  const int n = std::min<int>(static_cast<int>(text.size()), maxCount - 1);
  for (int i = 0; i < n; ++i) out[i] = text[static_cast<std::size_t>(i)];
  out[n] = 0;
  return n;
}
}  // namespace

namespace simwin {

namespace detail {

// Assigning a fresh record frees every Window, so pointers from before are dead. Handle numbering
// starts over too, so an old handle may come to name a new window.
void ResetUser32() { State() = User32State(); }

void ReportUser32(Report& lines) {
  const User32State& s = State();
  const auto count = [&lines](std::size_t n, const char* one, const char* many) {
    if (n > 0) lines.push_back(Counted(n, one, many));
  };
  // The map holds controls as well as dialogs: a dialog left with two controls made by
  // CreateWindowExW counts as three windows.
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

// An empty result does not tell an empty text from a missing control or from there being no active
// dialog.
std::u16string ControlText(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->text : std::u16string();
}

bool IsVisible(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  // Only the control's own style bit counts; whether its dialog is shown is not asked.
  return c != nullptr && (c->style & WS_VISIBLE);
}

bool IsEnabled(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c != nullptr && c->enabled;
}

// Taking the faults empties the list, so a later ReportUser32 does not repeat them.
std::vector<std::string> TakeUserFaults() { return std::exchange(State().faults, {}); }

}  // namespace simwin

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* w = Find(handle);
  if (w == nullptr) return FALSE;
  // Read before the change, since the caller gets the former state. FALSE therefore means either
  // "was enabled" or "no such window".
  const BOOL wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  // The style bit is the state, as on Windows: a control its template made disabled is
  // enabled whole.
  if (w->enabled) w->style &= ~static_cast<std::uint32_t>(WS_DISABLED);
  else w->style |= static_cast<std::uint32_t>(WS_DISABLED);
  // The focus leaves only after the state has changed, so whatever runs during the move already
  // sees the window disabled.
  if (!w->enabled && State().focus == handle) MoveFocus(nullptr);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
  Window* w = Find(handle);
  return w != nullptr && w->enabled;
}

namespace simwin::detail {
// Asks the map directly instead of calling Find, which would overwrite the thread's last error for
// a window that is gone.
bool WindowExists(HWND handle) { return State().windows.count(handle) != 0; }
}  // namespace simwin::detail

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  HWND c = GetDlgItem(dialog, id);
  if (c == nullptr) {
    // The buffer is made empty even on failure, so a caller that ignores the 0 does not read old
    // contents.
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

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

HWND GetWindow(HWND handle, UINT command) {
  Window* w = Find(handle);
  if (w == nullptr) return nullptr;
  if (command == GW_OWNER) return w->dialog == nullptr ? w->owner : nullptr;
  if (command == GW_CHILD)
    return w->dialog == nullptr && !w->controls.empty() ? w->controls.front()->handle : nullptr;
  // GW_CHILD followed by repeated GW_HWNDNEXT walks the controls in list order; the last one, like
  // any dialog, falls through to null.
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
      // WS_DISABLED is added from the enabled field, so the answer is right even where the stored
      // style lacks the bit.
      return static_cast<LONG_PTR>(w->style | (w->enabled ? 0u : static_cast<std::uint32_t>(WS_DISABLED)));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC visit, LPARAM context) {
  if (thread != GetCurrentThreadId()) {
    Fault("EnumThreadWindows: a thread simwin does not know");
    return FALSE;
  }
  // The top-level windows as they stand now; what the visit ends or makes is not revisited.
  std::vector<HWND> topLevel;
  // Handles are collected, not pointers or iterators, because a visit may erase windows while the
  // loop below runs; each is looked up again before its turn.
  for (const auto& [handle, w] : State().windows)
    if (w->dialog == nullptr && !w->ended) topLevel.push_back(handle);
  for (const HWND handle : topLevel)
    if (Find(handle) != nullptr && !visit(handle, context)) return FALSE;
  return topLevel.empty() ? FALSE : TRUE;
}

// Unlike GetWindowTextW, an unknown handle leaves the buffer untouched.
int GetClassNameW(HWND handle, LPWSTR className, int maxCount) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  return CopyOut(w->dialog == nullptr ? std::u16string(u"#32770") : w->className, className, maxCount);
}

HWND GetAncestor(HWND handle, UINT flags) {
  Window* w = Find(handle);
  if (w == nullptr) return nullptr;
  // Controls sit directly on a dialog, so one step up reaches the root. Every other flag is
  // answered with the parent, which a dialog does not have; its owner is not followed.
  if (flags == GA_ROOT) return w->dialog ? w->dialog->handle : w->handle;
  return w->dialog ? w->dialog->handle : nullptr;
}

// --- windows the program creates on its dialogs ---

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  Window* dialog = FindDialog(parent);
  // IS_INTRESOURCE has to be tested before className is read as text: a class atom is a small
  // number in a pointer's place, not an address.
  if (dialog == nullptr || className == nullptr || IS_INTRESOURCE(className) || !(style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::u16string name = className;
  // The comparison is exact, so "EDIT" is refused, as is "ComboBox", although ControlProc handles
  // that class.
  if (name != u"Static" && name != u"Button" && name != u"Edit" && name != PROGRESS_CLASSW) {
    SetLastError(ERROR_INVALID_PARAMETER);  // ERROR_CANNOT_FIND_WND_CLASS on Windows
    return nullptr;
  }
  Window* c = NewWindow();
  c->dialog = dialog;
  // For a child window the menu argument carries the control id.
  c->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(menu));
  c->className = name;
  c->text = FromText(windowName);
  c->style = style;
  c->exStyle = exStyle;
  c->enabled = !(style & WS_DISABLED);
  LONG originX, originY;
  ClientOrigin(dialog, originX, originY);
  // The rectangle is stored relative to the same origin as the dialog's client area. With that
  // origin at (100, 50), x 10, y 20, width 80 and height 25 give {110, 70, 190, 95}.
  c->rect = {originX + x, originY + y, originX + x + width, originY + y + height};
  dialog->controls.push_back(c);
  return c->handle;
}

BOOL DestroyWindow(HWND handle) {
  Window* w = Find(handle);
  if (w == nullptr || w->dialog == nullptr) return FALSE;  // dialogs end through EndDialog
  if (State().focus == handle) State().focus = nullptr;
  DropTimers(handle);
  // The order matters: the last message needs the control still recorded, and the dialog's list
  // must drop its plain pointer before the erase below frees the record.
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
  // SW_HIDE is the only command told apart; any other makes the window visible. Hiding the focused
  // window also takes the focus from it.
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
  // Only a dialog's message result can be set, and its former value is returned. A 0 may thus be
  // that value or a failure.
  if (index == DWLP_MSGRESULT && w->dialog == nullptr) return std::exchange(w->messageResult, value);
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes) {
  // Only the structure's size is checked. The requested classes are not recorded, and
  // CreateWindowExW does not depend on this call.
  return classes != nullptr && classes->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
