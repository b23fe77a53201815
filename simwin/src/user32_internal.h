// Inside simwin's user32: the window records and the area's one state record, and the
// helpers that its files (dialogs, edits, buttons, queue, resources, ...) share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "errors.h"
#include "machine.h"
#include "simwin/resfile.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"

// The simulated dialog manager. Each modal dialog is built from the module's compiled
// resources, gets WM_SETFONT and WM_INITDIALOG like a real one, and then waits for the user,
// whose queued actions are run one at a time until the dialog ends. Controls keep what the
// suite relies on: text, limits, checks, lists, focus, enabled state and screen position.

// Word packing and resource-name tests that the simulation needs for itself.
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define MAKELONG(l, h) \
  (static_cast<LONG>(static_cast<DWORD>((static_cast<WORD>(l)) | (static_cast<DWORD>(static_cast<WORD>(h)) << 16))))

namespace simwin::user32_detail {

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
  HWND owner = nullptr;      // a dialog's or a message box's owner window
  bool messageBox = false;   // a message box left open for the test (its answer not queued)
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
  bool leftOpen = false;  // nobody answers: onShow runs while the box is a window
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

// --- user32_windows.cpp: the area's state, the windows, the loaded modules ---
User32State& State();
std::vector<std::unique_ptr<Module>>& Modules();
void Fault(const std::string& what);
HINSTANCE& ProgramModule();
Module* FindModule(HINSTANCE instance);
Window* Find(HWND handle);
Window* FindDialog(HWND handle);
Window* Item(Window* dialog, int id);
Window* NewWindow();
std::string Describe(const Window* dialog);
LRESULT CallDialog(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The control's own procedure: what the real control does with a message.
LRESULT ControlProc(Window* control, UINT message, WPARAM wParam, LPARAM lParam);
void Notify(Window* control, WORD code);
void SendNcDestroy(Window* control);
std::u16string FromText(LPCWSTR text);

// The kind of a window; an edit's text, caret and selection.
inline bool IsClass(const Window* w, const char16_t* name) { return w->className == name; }
inline std::uint32_t ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }
inline bool IsSingleLineEdit(const Window* w) { return IsClass(w, u"Edit") && !(w->style & ES_MULTILINE); }

inline int TextLength(const Window* w) { return static_cast<int>(w->text.size()); }
inline int SelectionStart(const Window* w) { return std::min(w->anchor, w->caret); }
inline int SelectionEnd(const Window* w) { return std::max(w->anchor, w->caret); }
inline void PlaceCaret(Window* edit, int at) { edit->anchor = edit->caret = at; }
inline void SelectAll(Window* edit) {
  edit->anchor = 0;
  edit->caret = TextLength(edit);
}

// --- user32_dialogs.cpp: the dialog manager and the focus ---
Window* Active();
void MoveFocus(HWND to);
void DialogFocus(Window* control);
Window* UserTarget(int id, const char* action);

// --- user32_positions.cpp: where dialogs and controls stand ---
LONG Scale(long long value, long long numerator, long long denominator);
void ClientOrigin(const Window* dialog, LONG& x, LONG& y);

// --- the controls: user32_edit.cpp, user32_buttons.cpp, user32_combo.cpp ---
void EditChanged(Window* edit, bool byProgram);
// Each class's part of ControlProc: its answer to a message, 0 for one it does not know.
LRESULT EditProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// A radio button that is off while another of its group is on: the Tab key passes it, and
// reaches the group through the button that is on.
bool TabPassesRadio(Window* w);
LRESULT ProgressProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

// --- user32_queue.cpp: the message queue and the timers ---
void DropTimers(HWND window);

// --- user32_subclass_hooks.cpp: subclasses and keyboard hooks ---
LRESULT CallControl(Window* control, UINT message, WPARAM wParam, LPARAM lParam);
bool KeyPassesHooks(WPARAM key, bool repeat);

// --- user32_resources.cpp: the modules' resources ---
// The module of the calls for which null is the program's own (the resource calls and the
// dialog boxes); null when simwin does not know it.
Module* ModuleOrProgram(HINSTANCE instance);
// The dialog of a loaded module that p points at: its record, which FindResourceExW hands out
// as the resource's handle, or its bytes, which LoadResource and LockResource hand out. Null
// when it is neither; owner, when given, is set to the dialog's module.
enum class DialogPart { Record, Bytes };
const simwin::ResDialog* LoadedDialog(const void* p, DialogPart part, Module** owner = nullptr);

}  // namespace simwin::user32_detail
