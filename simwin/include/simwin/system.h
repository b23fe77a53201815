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

// --- string tables (user32) ---
// Copies string id of module's string table into buffer (at most bufferMax - 1 units and a
// terminator); returns its length, 0 when the string is missing.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
