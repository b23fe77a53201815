// user32 as the suite uses it: modal dialogs built from the program's compiled resources,
// their controls, message boxes and icons. Windows exist only while their dialog runs;
// the test acts as the user through simwin/user32_control.h.
#pragma once

#include "simwin/types.h"

using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))

// --- window messages ---
#define WM_DESTROY 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ENDSESSION 0x0016
#define WM_SETCURSOR 0x0020
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_SETICON 0x0080
#define WM_NCDESTROY 0x0082
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_DPICHANGED 0x02E0
#define WM_USER 0x0400
#define WM_APP 0x8000

#define ICON_SMALL 0
#define ICON_BIG 1

// --- edit controls ---
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
#define EN_UPDATE 0x0400

// --- buttons ---
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BN_CLICKED 0
#define MAKEWPARAM(l, h) \
  (static_cast<WPARAM>(static_cast<DWORD>((static_cast<WORD>(l)) | (static_cast<DWORD>(static_cast<WORD>(h)) << 16))))

// --- combo boxes ---
#define CB_ERR (-1)
#define CB_GETCURSEL 0x0147
#define CB_INSERTSTRING 0x014A
#define CB_SETCURSEL 0x014E
#define CBN_SELCHANGE 1

// --- message boxes ---
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L

// --- images ---
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x00000000
#define LR_CREATEDIBSECTION 0x00002000
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_INVALID_HOOK_HANDLE 1404L

// Runs one modal dialog from the module's template (instance null: the program's own module)
// in the thread's language (FindResourceExW); the code given to EndDialog, 0 when the owner
// is not a window (ERROR_INVALID_WINDOW_HANDLE), or -1 when the dialog cannot be created.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);

#define RT_DIALOG MAKEINTRESOURCEW(5)
// A dialog template in memory; simwin reads only those that LockResource gave.
struct DLGTEMPLATE;
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;
// DialogBoxParamW for a template of a module's resources, as FindResourceExW, LoadResource
// and LockResource hand it out (any language); the dialog's controls are of instance's
// module. Any other template pointer: -1 with ERROR_INVALID_PARAMETER, and a fault recorded,
// since simwin cannot read a template the program built itself.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

#define GW_HWNDNEXT 2
#define GW_OWNER 4
#define GW_CHILD 5
#define GWL_STYLE (-16)
// A dialog's controls in template order: the first child, then each one's next sibling.
HWND GetWindow(HWND window, UINT command);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
int GetClassNameW(HWND window, LPWSTR className, int maxCount);
// The thread's top-level windows: its dialogs and the message boxes left open for a test
// (simwin::QueueMessageBoxLeftOpen), in the order they were made. Only the calling thread.
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM context);
BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC visit, LPARAM context);
// Dialog units of the dialog's template to pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);

BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
// Moves and sizes as MoveWindow does; the flags above change nothing more here.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// --- the thread's message queue ---
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;
#define PM_REMOVE 0x0001
// As MinGW-w64 defines it for Windows 7 (_WIN32_WINNT 0x0601): without QS_TOUCH and
// QS_POINTER, which it leaves undefined there.
#define QS_ALLINPUT 0x04FF
#define MWMO_INPUTAVAILABLE 0x0004
// What the user did while the program handles its messages outside a dialog's own loop (a
// program waiting for a child): see simwin::QueueBusyAction.
BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
BOOL IsDialogMessageW(HWND dialog, LPMSG message);
void PostQuitMessage(int exitCode);
// A message for a dialog, handled after the current message: by the dialog's own loop before
// the user's next action, or by a program's message pump.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define GA_ROOT 2
HWND GetAncestor(HWND window, UINT flags);

// --- timers ---
// A timer of a dialog or control: once the virtual clock (simwin/processes_control.h) has
// reached its time, PeekMessageW takes WM_TIMER (wParam the id) for the window, after every
// posted message and the user's input, and the next one an elapse later. One WM_TIMER at a
// time is waiting, however long ago it fell due. elapse is held to 10 ms
// (USER_TIMER_MINIMUM) at least. Setting a window's id again replaces its timer. A window's
// timers go with it; a handle that names no window fails (ERROR_INVALID_WINDOW_HANDLE).
// Timer procedures and timers without a window are not simulated (a fault).
#define WM_TIMER 0x0113
#define QS_TIMER 0x0010
#define USER_TIMER_MINIMUM 0x0000000A
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
// FALSE when the window has no timer of that id.
BOOL KillTimer(HWND window, UINT_PTR id);

// --- keystrokes and the thread's keyboard hooks ---
// A key the user presses (simwin::PressEnter, PressEscape, TypeKeys, PressKey, a message
// box's keys) passes the thread's WH_KEYBOARD hooks first, newest first, as a WM_KEYDOWN
// taken from the queue (HC_ACTION, the virtual key, the keystroke flags: repeat count 1, bit
// 30 set for an auto-repeat); a nonzero result drops it. Only hooks of the calling thread are taken
// (module null, thread GetCurrentThreadId()); others fail with ERROR_INVALID_PARAMETER.
#define WM_KEYDOWN 0x0100
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define VK_BACK 0x08
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_DECIMAL 0x6E
#define VK_OEM_PERIOD 0xBE
#define WH_KEYBOARD 2
#define HC_ACTION 0
#define HC_NOREMOVE 3
struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM wParam, LPARAM lParam);
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// The next older hook's answer; 0 when there is none. The hook argument is not looked at, as
// on Windows.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// --- subclassed controls (comctl32 6) ---
// A control's messages (those the program sends it, the user's keys, the focus moving,
// WM_NCDESTROY when it goes) pass its subclass procedures first, newest first; each hands a
// message on with DefSubclassProc, to the next older one and at last to the control's own
// procedure. A procedure and id name one subclass: setting it again changes only its data.
// A subclass still set when the control is destroyed is a fault of the program (it removes
// its subclass at WM_NCDESTROY). Only controls of the thread's dialogs can be subclassed.
using SUBCLASSPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- the end of the session ---
// A dialog answers WM_QUERYENDSESSION through DWLP_MSGRESULT (when its procedure returns
// TRUE); a procedure that leaves it to the dialog manager agrees. See simwin::AskToEndSession.
#define ENDSESSION_CLOSEAPP 0x00000001
#define ENDSESSION_CRITICAL 0x40000000
#define ENDSESSION_LOGOFF 0x80000000
// The text Windows shows for a window that refuses the end; one per window, replaced by a
// later call, gone with ShutdownBlockReasonDestroy or the window.
BOOL ShutdownBlockReasonCreate(HWND window, LPCWSTR reason);
BOOL ShutdownBlockReasonDestroy(HWND window);

// --- windows the program creates on its dialogs ---
#define SW_HIDE 0
#define SW_SHOW 5
#define DWLP_MSGRESULT 0
// A control on a dialog: parent is the dialog, menu the control id, x and y in pixels from
// the dialog's client area.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// --- the window menu ---
// A dialog's window menu holds its Close item; greyed, the caption's close box is greyed with
// it and a click on it does nothing.
#define SC_CLOSE 0xF060
#define MF_BYCOMMAND 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_BYPOSITION 0x00000400L
HMENU GetSystemMenu(HWND window, BOOL revert);
// The item's state before, or -1 when the menu has no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);

// --- cursors ---
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);

// --- progress bars (comctl32) ---
#define PROGRESS_CLASSW u"msctls_progress32"
#define PBS_MARQUEE 0x08
#define PBM_SETPOS (WM_USER + 2)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_SETMARQUEE (WM_USER + 10)
#define ICC_PROGRESS_CLASS 0x00000020
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes);

// --- static controls' images ---
#define STM_SETICON 0x0170
#define STM_SETIMAGE 0x0172

// --- display scale ---
// Every window has the DPI of the monitor it is on (simwin::SetMonitors); the system DPI is
// the first monitor's. GetDpiForWindow and GetSystemMetricsForDpi (user32, Windows 10) and
// LoadIconWithScaleDown (comctl32 6) are not declared here: the programs look them up by
// name, GetProcAddress(GetModuleHandleW(u"user32.dll") or u"comctl32.dll", ...), and simwin
// answers unless a test hid them (simwin::HideExport):
//   UINT GetDpiForWindow(HWND window);  0 for a window that does not exist
//   int GetSystemMetricsForDpi(int index, UINT dpi);
//   HRESULT LoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int cx, int cy, HICON* icon);
//     the icon of that size, or failing that the next larger image scaled down (or the
//     largest smaller one scaled up); the caller destroys it
#define SM_CXICON 11
#define SM_CXSMICON 49
// At the system DPI.
int GetSystemMetrics(int index);

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON icon);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
