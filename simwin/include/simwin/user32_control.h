// The test side of simwin's user32: the program's resources, the simulated screen, the user
// who acts on the dialogs while their modal loops run, and the message boxes' answers.
//
// A modal dialog runs WM_INITDIALOG and then, each time it waits for input, takes the next
// queued user action and runs it; the actions act on the dialog shown at that moment
// (click, type, choose, press Esc, close, drag). A dialog that waits with no action queued
// is a fault of the test: it is recorded and the dialog ends with -1. Message boxes are
// answered from their own queue; an OK-only box with nothing queued is answered IDOK.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simwin/types.h"
#include "simwin/user32.h"

namespace simwin {

// Loads the program's compiled resources (the .res file that windres makes from its .rc, the
// one the Windows build links); the handle stands for the program's module. Null, with the
// reason in error, when the file cannot be read or is not well formed.
HINSTANCE LoadModuleResources(const std::string& resPath, std::string& error);

// Makes a loaded module the program's own: LoadStringW with GetModuleHandleW(nullptr) reads
// its string table. Null forgets it. It stays across ResetMachine, as the modules do.
void SetProgramModule(HINSTANCE module);

// The screen and the dialog base units (pixels per 4 horizontal and 8 vertical dialog
// units). Defaults: 1024 x 768, 8 x 16. A dialog's frame adds FrameWidth on each side and
// CaptionHeight above the client area. All of these are at 96 DPI and grow with the DPI of
// the dialog's monitor (each rounded to the nearest pixel, as MulDiv does).
void SetScreenSize(int width, int height);
constexpr int FrameWidth = 3;
constexpr int CaptionHeight = 22;
void SetDialogBaseUnits(int x, int y);
RECT DialogUnitsToPixels(int x, int y, int cx, int cy, UINT dpi = 96);
int FrameWidthAt(UINT dpi);
int CaptionHeightAt(UINT dpi);

// Monitors side by side, each with its own DPI; the first is the primary one, where dialogs
// are made and centred, and its DPI is the system DPI. A dialog has the DPI of the monitor
// that holds most of it. When a move (MoveWindow, SetWindowPos or the user's drag) takes it
// to a monitor of another DPI, the dialog gets WM_DPICHANGED with the new DPI and a
// suggested rectangle (its top-left corner kept, its size scaled by new / old DPI). The
// dialog itself is not resized: taking the rectangle is the program's part. When the
// dialog procedure leaves the message to the dialog manager (returns FALSE), its controls
// are laid out again from the template at the new DPI, and the controls the program made
// scaled with it, as the dialog manager of per-monitor (v2) aware programs does.
struct Monitor {
  RECT area;
  UINT dpi;
};
void SetMonitors(const std::vector<Monitor>& monitors);
UINT SystemDpi();
// A function that GetProcAddress then does not find in user32 or comctl32, as on a system
// without it (Windows 7 and 8.1 have no GetDpiForWindow); until ResetMachine.
void HideExport(const std::string& name);
// The active dialog's DPI; 0 when none is shown.
UINT DialogDpi();

// --- the user ---
void QueueUserAction(std::function<void()> action);

HWND ActiveDialog();     // the dialog whose loop runs, null when none
int ActiveTemplate();    // its template id, 0 when none
void Click(int controlId);         // a button; an auto radio button checks itself first
// Into the focused edit, key by key: a character goes in at the caret and replaces the
// selection; \b is Backspace, \t is Tab. Each key but Tab reaches the edit as the system
// delivers it, after the thread's keyboard hooks: WM_KEYDOWN with its virtual key (the
// main keyboard's: '.' is VK_OEM_PERIOD), then WM_CHAR with the character, both to the edit
// that had the focus at the key press, through its subclasses. A key the edit refuses
// changes nothing and is recorded (RefusedKeys).
void TypeKeys(const std::u16string& keys);
// Left, Right, Home and End move the focused edit's caret, Shift selects; Delete deletes the
// selection or the character after the caret (the keypad's decimal key with NumLock off is
// this key); KeypadDecimal is that key with NumLock on: WM_KEYDOWN VK_DECIMAL, then WM_CHAR
// with the character of the keyboard layout (SetKeypadDecimalCharacter). All as WM_KEYDOWN
// to the focused edit, through its subclasses.
enum class Key { Left, Right, Home, End, Delete, KeypadDecimal };
void PressKey(Key key, bool shift = false);
// The character the keypad's decimal key types: '.' (the default, as on an English layout)
// or ',' (as on a German one). Until ResetMachine.
void SetKeypadDecimalCharacter(char16_t character);
void ClearEdit(int controlId);     // selects the edit's text and deletes it
// A click on the entry in the list's drop-down, which shows 30 entries at once; one further
// down is reached through its scroll bar, and without one is a user fault.
void ChooseComboItem(int controlId, int position);
// Esc and Enter pass the thread's keyboard hooks first (user32.h), as a fresh press or,
// with repeat, as an auto-repeat of a held key (bit 30 of the keystroke flags set); a key a
// hook drops does nothing.
void PressEscape(bool repeat = false);
// Enter: a focused push button is pressed; otherwise the default push button, or IDOK when
// there is none, unless that control is disabled.
void PressEnter(bool repeat = false);
void PressTab(bool backwards = false);  // the dialog manager's move: an edit's text is selected
void CloseBox();                   // the caption's close box; nothing when it is greyed
// Alt+F4: a close request to the dialog whatever its window menu shows, left to the dialog
// manager (Cancel, when the Cancel button is enabled) unless the dialog takes it.
void PressAltF4();
bool CloseBoxEnabled();            // the active dialog's close box is not greyed
void DragDialogTo(int x, int y);   // the user moves the window
void MoveMouseOver();              // the pointer moves over the dialog (WM_SETCURSOR)

// An action of the user that takes place while the program waits for a child and handles
// its messages itself (PeekMessageW and DispatchMessageW or IsDialogMessageW, after
// MsgWaitForMultipleObjectsEx reported input). Actions queued with QueueUserAction are for
// the dialogs' own loops and are never taken there.
// kind is the input it stands for: a wait wakes for it only when its wake mask names it
// (pointer and touch input need QS_POINTER and QS_TOUCH, of Windows 8 and later).
enum class Input { KeyOrMouse, Pointer, Touch };
void QueueBusyAction(std::function<void()> action, Input kind = Input::KeyOrMouse);

// The system's input: with pointer and touch input (Windows 8 and later, the default) or
// without (Windows 7: a wait whose wake mask names them fails). Until ResetMachine.
void SetPointerInput(bool present);
bool PointerInput();

// Keyboard hooks set and not yet removed (HeldResources names them).
int KeyboardHooks();

// Timers set and neither killed nor gone with their window.
int TimersSet();
// A user action: the person waits while the dialog's own loop runs. The virtual clock
// advances by milliseconds, and each timer that falls due meanwhile sends its WM_TIMER to
// its dialog, in the order they fall due, as the loop would dispatch them.
void UserWaits(std::uint64_t milliseconds);

// --- the end of the session ---
// What a window answers when Windows asks whether the session may end (WM_QUERYENDSESSION,
// lParam flags, as at log-off), and the reason it gave with ShutdownBlockReasonCreate.
struct SessionEndAnswer {
  bool agreed;
  bool hasReason;
  std::u16string reason;
};
SessionEndAnswer AskToEndSession(HWND window, LPARAM flags = ENDSESSION_LOGOFF);
// WM_ENDSESSION: ending TRUE when the session ends (whatever the window answered before).
void EndSession(HWND window, bool ending, LPARAM flags = ENDSESSION_LOGOFF);
// An installer that replaces files in use asks their programs to close through the Restart
// Manager: WM_QUERYENDSESSION with ENDSESSION_CLOSEAPP; when the window agrees,
// WM_ENDSESSION (TRUE, ENDSESSION_CLOSEAPP); then WM_CLOSE to a dialog that has not ended.
struct InstallerClose {
  bool agreed;
  bool endedAtEndSession;  // the dialog ended in its WM_ENDSESSION
  bool closeSent;          // it had not, and WM_CLOSE followed
  bool endedAtClose;       // it ended in that WM_CLOSE
};
InstallerClose CloseForInstaller(HWND window);

// --- what the user sees on the active dialog ---
std::u16string ControlText(int controlId);
bool IsChecked(int controlId);
int FocusedControl();  // id of the focused control, 0 when none of the dialog's has it
int EditLimit(int controlId);
// An edit's selection: from anchor to caret, equal when nothing is selected.
struct EditSelection {
  int anchor;
  int caret;
  bool operator==(const EditSelection& o) const { return anchor == o.anchor && caret == o.caret; }
};
EditSelection Selection(int controlId);
// Keys the edits refused (a non-digit in a digits-only edit, a key past the limit, any key
// in a read-only edit), in order.
struct RefusedKey {
  int controlId;
  char16_t key;
  bool operator==(const RefusedKey& o) const { return controlId == o.controlId && key == o.key; }
};
const std::vector<RefusedKey>& RefusedKeys();
std::vector<std::u16string> ComboItems(int controlId);
int ComboSelection(int controlId);
RECT DialogRect();
bool IsVisible(int controlId);
bool IsEnabled(int controlId);
// A progress bar's position and range; marquee when it shows work of unknown length.
struct ProgressView {
  int low, high, position;
  bool marquee;
};
ProgressView Progress(int controlId);
// The cursor the program last set: the resource number of a system cursor (32512 the arrow,
// 32650 the arrow with the working sign), 0 before any.
int CurrentCursor();

// The taskbar button's progress of a window, as the program last set it.
struct TaskbarView {
  int state;  // TBPF_ flags
  ULONGLONG completed, total;
};
TaskbarView TaskbarProgress(HWND window);
// Without a taskbar (as on a server without the shell): creating the taskbar list fails.
void RemoveTaskbar(bool removed);
HICON DialogIcon(int which);  // ICON_SMALL or ICON_BIG

// --- message boxes ---
struct MessageBoxRecord {
  HWND owner;
  int ownerTemplate;  // template of the owning dialog, 0 when none
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};
// The next box is answered with answer; onShow, when given, runs while it is shown.
void QueueMessageBoxAnswer(int answer, std::function<void()> onShow = nullptr);
// The next box is left open: nobody answers it. While it is open (a top-level window of class
// "#32770" owned by the box's owner) whileOpen runs, as Windows' messages would reach the
// program meanwhile; the box then answers what EndDialog gave it, or is a fault (a box that
// would have stayed open for good).
void QueueMessageBoxLeftOpen(std::function<void()> whileOpen);
// Enter pressed in the next box, before the answers queued after this: unless a keyboard hook
// drops it, it answers the box with its default button (MB_DEFBUTTON1 to 3; the first when
// none is named). A dropped key leaves the box to the next entry of the queue.
void QueueMessageBoxEnter(bool repeat);
const std::vector<MessageBoxRecord>& MessageBoxes();

// --- the record of the session ---
struct DialogRecord {
  int templateId;
  INT_PTR result;
  RECT createdAt;  // where the dialog manager placed it
  RECT endedAt;    // where it was when it ended
  int language;    // of the template it was made from (a LANGID: 0x0409, 0x0411)
};
const std::vector<DialogRecord>& Dialogs();
// Faults of the test script or of the program's use of user32 (a dialog left waiting, a
// message to a destroyed window, a missing resource), in order, taken away: a test that
// expects one takes it; HeldResources reports those not taken.
std::vector<std::string> TakeUserFaults();

// Icons handed out by LoadImageW and LoadIconWithScaleDown, in order.
struct IconRecord {
  HICON handle;
  int resourceId;
  int cx, cy;
  bool exactImage;  // the .ico holds an image of that size
  int bitsPerPixel; // of that image, 0 when none
  int imageSize = 0;       // the image it was made from (LoadIconWithScaleDown), 0 otherwise
  bool destroyed = false;  // by DestroyIcon
};
const std::vector<IconRecord>& LoadedIcons();
// The icon or bitmap a static control shows (STM_SETICON, STM_SETIMAGE, or the bitmap it
// loaded from the template), by window.
HANDLE StaticImage(HWND control);

}  // namespace simwin
