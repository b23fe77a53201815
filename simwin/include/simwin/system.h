// kernel32 and advapi32 services of the device tool: files, run-time modules, the access
// token's privileges and the restart request. A restart is only recorded.
#pragma once

#include "simwin/types.h"

// --- files ---
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_NORMAL 0x00000080

DWORD GetFileAttributesW(LPCWSTR path);
DWORD GetFullPathNameW(LPCWSTR path, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);

// --- modules ---
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800

using FARPROC = INT_PTR (*)();
// newdev.dll, ole32.dll, iphlpapi.dll and user32.dll, by name or by their path in the system
// folder; each load is recorded and must be freed.
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The program's own module (the processes area's ProgramInstance) when name is null.
HMODULE GetModuleHandleW(LPCWSTR name);

// --- token privileges (advapi32) ---
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define SE_PRIVILEGE_ENABLED 0x00000002
#define SE_SHUTDOWN_NAME TEXT("SeShutdownPrivilege")

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};
struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};
struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
};
using PTOKEN_PRIVILEGES = TOKEN_PRIVILEGES*;
using PHANDLE = HANDLE*;
using PLUID = LUID*;

HANDLE GetCurrentProcess();
BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, PLUID luid);
BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState,
                           DWORD bufferLength, PTOKEN_PRIVILEGES previousState,
                           DWORD* returnLength);

// --- restart (user32) ---
#define EWX_REBOOT 0x00000002
#define SHTDN_REASON_FLAG_PLANNED 0x80000000
#define SHTDN_REASON_MAJOR_HARDWARE 0x00010000
#define SHTDN_REASON_MINOR_INSTALLATION 0x00000002

BOOL ExitWindowsEx(UINT flags, DWORD reason);

// --- resources (kernel32) ---
// A language: the primary language in the low 10 bits, the sublanguage above them.
#define MAKELANGID(primary, sub) (static_cast<WORD>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define PRIMARYLANGID(language) (static_cast<WORD>(static_cast<WORD>(language) & 0x3FF))
#define SUBLANGID(language) (static_cast<WORD>(static_cast<WORD>(language) >> 10))
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_JAPANESE_JAPAN 0x01

// Dialog templates only (type RT_DIALOG, by number or as "#5"; the name by number or as
// "#n"). module null is the program's own. language MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)
// is the thread's language, US English here, with the fallbacks Windows takes (English
// without a sublanguage, neutral, then any); any other language is matched exactly. Null on
// failure: ERROR_RESOURCE_TYPE_NOT_FOUND for another type (which simwin also records as a
// fault: it does not say whether Windows would find one), ERROR_RESOURCE_NAME_NOT_FOUND for
// no dialog of that name, ERROR_RESOURCE_LANG_NOT_FOUND for none in that language,
// ERROR_INVALID_HANDLE for a module simwin does not know.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The handle of the resource's data; null, with ERROR_INVALID_HANDLE, for a resource
// FindResourceExW did not give for that module (a fault of the program, which simwin records).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The first byte of the data, valid as long as the module is loaded; nothing to free or
// unlock. Null for null, and for anything but what LoadResource gave (a recorded fault).
LPVOID LockResource(HGLOBAL data);
// The size of the resource in bytes; 0 on failure, as LoadResource fails.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// --- string tables (user32) ---
// Copies string id of module's string table into buffer (at most bufferMax - 1 units and a
// terminator); returns its length, 0 when the string is missing.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
