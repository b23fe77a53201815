// kernel32 and advapi32 services of the device tool: full paths, run-time modules, the access
// token's privileges and the restart request. A restart is only recorded.
#pragma once

#include "simwin/types.h"

// --- paths (files themselves: simwin/files.h) ---
DWORD GetFullPathNameW(LPCWSTR path, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);

// --- modules ---
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800

using FARPROC = INT_PTR (*)();
// newdev.dll, ole32.dll, shell32.dll, iphlpapi.dll and user32.dll, by name or by their path
// in the system folder; each load is recorded and must be freed. ole32.dll gives
// CoInitializeEx, CoUninitialize, CoCreateInstance and CoTaskMemFree, shell32.dll
// SHGetKnownFolderPath (simwin/known_folders.h).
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

// --- group membership of the access token (advapi32) ---
#define ERROR_NO_IMPERSONATION_TOKEN 1309L
#define ERROR_INVALID_SID 1337L

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
using PSID_IDENTIFIER_AUTHORITY = SID_IDENTIFIER_AUTHORITY*;
using PSID = void*;
using PBOOL = BOOL*;
#define SECURITY_NULL_SID_AUTHORITY {{0, 0, 0, 0, 0, 0}}
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}
#define SECURITY_WORLD_RID 0x00000000L
#define SECURITY_INTERACTIVE_RID 0x00000004L
#define SECURITY_AUTHENTICATED_USER_RID 0x0000000BL
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012L
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020L
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220L
#define DOMAIN_ALIAS_RID_USERS 0x00000221L

// A SID of authority and subAuthorityCount (1 to 8) of the sub-authorities, laid out as
// Windows lays it out, into *sid; it is to be freed with FreeSid. Fails with
// ERROR_INVALID_PARAMETER for a count outside 1 to 8 or a null pointer (the count's limits
// are documented, the error is simwin's).
BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount, DWORD subAuthority0,
                              DWORD subAuthority1, DWORD subAuthority2, DWORD subAuthority3, DWORD subAuthority4,
                              DWORD subAuthority5, DWORD subAuthority6, DWORD subAuthority7, PSID* sid);
// Null once freed; the SID itself for one that AllocateAndInitializeSid did not give or that
// is already freed (a bad FreeSid call, which HeldResources names).
PSID FreeSid(PSID sid);
// Whether sid is an enabled group of the process's token (token null: the calling thread's,
// which does not impersonate). Everyone, Users, Interactive and Authenticated Users are; the
// Administrators group is when the process runs elevated, and is there for deny only, so not
// enabled, in the filtered token of an administrator who does not
// (simwin/security_control.h). Fails with ERROR_NO_IMPERSONATION_TOKEN for a process token
// (OpenProcessToken gives a primary token), ERROR_INVALID_HANDLE for any other handle,
// ERROR_INVALID_SID for a SID that is not well formed or already freed (which HeldResources
// names), ERROR_INVALID_PARAMETER without isMember.
BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember);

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
