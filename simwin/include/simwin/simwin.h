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
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_NO_SYSTEM_RESOURCES 1450L
#define ERROR_TIMEOUT 1460L
#define ERROR_INVALID_FLAGS 1004L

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

// --- standard handles and the console (kernel32) ---
#include "simwin/console.h"

// --- named mutexes and events (kernel32) ---
#include "simwin/mutex.h"

// --- security descriptors (advapi32) and local memory (kernel32) ---
#include "simwin/security.h"

// --- the registry (advapi32) ---
#include "simwin/registry.h"

// --- SetupAPI ---
using HDEVINFO = void*;
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// --- strings (kernel32 and shlwapi) ---
int lstrlenW(LPCWSTR text);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3
// Code unit by code unit; a count of -1 reads up to the terminator. simwin folds the case of
// ASCII letters only. 0 with ERROR_INVALID_PARAMETER for a null text or a count below -1.
int CompareStringOrdinal(LPCWSTR a, int countA, LPCWSTR b, int countB, BOOL ignoreCase);
int StrCmpW(LPCWSTR a, LPCWSTR b);
// Windows declares StrStrW as taking and returning non-const text.
LPWSTR StrStrW(LPCWSTR text, LPCWSTR search);
int StrToIntW(LPCWSTR text);

// --- code pages (kernel32) ---
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define ERROR_NO_UNICODE_TRANSLATION 1113L

// The code pages simwin carries: 1252, 932, 437 and UTF-8 (65001), and CP_ACP, CP_OEMCP and
// CP_THREAD_ACP as the machine and the thread resolve them; any other fails with
// ERROR_INVALID_PARAMETER, as a code page Windows lacks. Flags: WC_ERR_INVALID_CHARS with
// UTF-8 only (a lone surrogate then fails with ERROR_NO_UNICODE_TRANSLATION instead of
// becoming U+FFFD), WC_NO_BEST_FIT_CHARS with the others; any other flag fails with
// ERROR_INVALID_FLAGS. simwin has no best-fit mappings: a character the code page lacks
// always becomes the default character (defaultChar, or "?"), as with WC_NO_BEST_FIT_CHARS,
// and sets *usedDefault. A buffer too small for the result gets the whole characters that fit,
// and the call fails with ERROR_INSUFFICIENT_BUFFER.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                        LPSTR bytes, int byteCount, LPCSTR defaultChar, LPBOOL usedDefault);
// The same code pages. Flags: MB_ERR_INVALID_CHARS (a sequence the code page does not define
// then fails with ERROR_NO_UNICODE_TRANSLATION instead of becoming U+FFFD), and
// MB_PRECOMPOSED with any code page but UTF-8; any other flag fails with ERROR_INVALID_FLAGS.
// A buffer too small gets the units that fit, and the call fails with
// ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCount);
// The system's ANSI and OEM code pages (simwin::SetSystemCodePage, simwin::SetOemCodePage).
UINT GetACP();
UINT GetOEMCP();

// --- locales (kernel32) ---
#define LOCALE_NAME_MAX_LENGTH 85
// The user's default locale as a name ("en-US", "ja-JP"); its length with the terminator,
// or 0 with ERROR_INSUFFICIENT_BUFFER when it does not fit.
int GetUserDefaultLocaleName(LPWSTR name, int nameChars);

// --- system messages (kernel32) ---
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
// Only the system's own texts of an error code, into the caller's buffer, with no inserts:
// flags must be FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, source and
// arguments null. The text ends with "\r\n" as Windows' does. 0 with
// ERROR_MR_MID_NOT_FOUND for a code without a text, ERROR_INSUFFICIENT_BUFFER when it does
// not fit.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments);

// --- user32: dialogs, controls, message boxes, icons ---
#include "simwin/user32.h"

// --- GDI: device contexts and bitmaps ---
#include "simwin/gdi.h"

// --- the taskbar button's progress (ole32, shell) ---
#include "simwin/taskbar.h"

// --- IP Helper ---
#include "simwin/iphlpapi.h"

// --- devices, modules, privileges and restarts ---
#include "simwin/setupapi.h"
#include "simwin/system.h"

// --- files, folders, listings and the machine's time (kernel32) ---
#include "simwin/files.h"

// --- the event log (advapi32) ---
#include "simwin/eventlog.h"

// --- known folders (shell32) and task memory (ole32) ---
#include "simwin/known_folders.h"
