// simwin: a simulated Windows for the host build. Every function keeps the contract of the
// Windows function of the same name as far as the suite relies on it; where the real one
// depends on the user's locale (StrCmpW, lstrcmpW), simwin compares code units.
#pragma once

#include "simwin/types.h"
#include "simwin/styles.h"

// --- errors (kernel32) ---
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_NOT_OWNER 288L
#define ERROR_NO_DATA 232L

DWORD GetLastError();
// The program's own use: keeping an error across the clean-up that follows a failure.
void SetLastError(DWORD error);

// --- kernel objects and modules (kernel32) ---
// Defined by the simwin area that hands such handles out (processes, mutexes, modules).
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
BOOL CloseHandle(HANDLE handle);
BOOL FreeLibrary(HMODULE module);

// --- processes, waits, own and system paths (kernel32) ---
#include "simwin/processes.h"

// --- named mutexes (kernel32) ---
#include "simwin/mutex.h"

// --- SetupAPI ---
using HDEVINFO = void*;
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// --- strings (kernel32 and shlwapi) ---
int lstrlenW(LPCWSTR text);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int StrCmpW(LPCWSTR a, LPCWSTR b);
// Windows declares StrStrW as taking and returning non-const text.
LPWSTR StrStrW(LPCWSTR text, LPCWSTR search);
int StrToIntW(LPCWSTR text);

// --- code pages (kernel32) ---
#define CP_ACP 0
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                        LPSTR bytes, int byteCount, LPCSTR defaultChar, LPBOOL usedDefault);
// Bytes that the code page lacks become U+FFFD, as with Windows without MB_ERR_INVALID_CHARS.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCount);

// --- user32: dialogs, controls, message boxes, icons ---
#include "simwin/user32.h"

// --- GDI: device contexts and bitmaps ---
#include "simwin/gdi.h"

// --- the taskbar button's progress (ole32, shell) ---
#include "simwin/taskbar.h"

// --- IP Helper ---
#include "simwin/iphlpapi.h"

// --- devices, files, modules, privileges and restarts ---
#include "simwin/setupapi.h"
#include "simwin/system.h"
