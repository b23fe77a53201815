// Files and folders (kernel32): one file system of the simulated machine, drive C:, its
// folders, files and junctions each with a security descriptor that every opening is checked
// against for the account the process runs as (simwin/security_control.h); handles to them,
// reads and writes, the atomic replacement of a file by another, deletion, listings by a
// pattern; and the machine's time (simwin/files_control.h sets both up and reads them).
//
// Paths are absolute ("C:\\folder\\file.json", "\\\\?\\C:\\..."), "/" stands for "\\", and
// names compare without regard to the case of ASCII letters, as NTFS compares them. A path in
// any other form fails with ERROR_PATH_NOT_FOUND, a name with a character Windows does not
// allow in one (<>:"|?* and the control characters) with ERROR_INVALID_NAME. A junction in
// the middle of a path leads to its target; at the end of a path, to its target too, but for
// the calls that work on the name itself (GetFileAttributesW, DeleteFileW, MoveFileExW, the
// listing of its folder, CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT). The traverse check
// is bypassed, as a process's token lets it be: only the object's own DACL counts, and its
// parent's for what it adds to it (FILE_ADD_FILE, FILE_ADD_SUBDIRECTORY) or deletes from it
// (FILE_DELETE_CHILD, in place of the object's DELETE).
#pragma once

#include "simwin/processes.h"  // SECURITY_ATTRIBUTES
#include "simwin/types.h"

#define ERROR_INVALID_FUNCTION 1L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_DISK_FULL 112L
#define ERROR_INVALID_NAME 123L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_DIRECTORY 267L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define IO_REPARSE_TAG_MOUNT_POINT 0xA0000003L

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;  // the reparse tag of a reparse point
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

enum FINDEX_INFO_LEVELS { FindExInfoStandard, FindExInfoBasic, FindExInfoMaxInfoLevel };
enum FINDEX_SEARCH_OPS { FindExSearchNameMatch, FindExSearchLimitToDirectories, FindExSearchLimitToDevices };
#define FIND_FIRST_EX_CASE_SENSITIVE 0x00000001
#define FIND_FIRST_EX_LARGE_FETCH 0x00000002

// --- folders ---

// A new folder. Its descriptor: the one the attributes carry (made by
// ConvertStringSecurityDescriptorToSecurityDescriptorW; any other pointer fails with
// ERROR_INVALID_SECURITY_DESCR and is a fault of the report), its own entries first and,
// unless its DACL is protected (P), the parent's inheritable ones after them; without one,
// the parent's inheritable entries (OI, CI, NP, IO by the rules of inheritance, marked
// inherited, CREATOR OWNER made the owner). Its owner: the descriptor's, which must be the
// token's user or the Administrators group of an elevated token (ERROR_INVALID_OWNER
// otherwise), or the token's default owner (the Administrators group for an elevated
// administrator, SYSTEM for SYSTEM, the user for a standard user). Fails with
// ERROR_ALREADY_EXISTS for a path that is there (a folder, a file or a junction),
// ERROR_PATH_NOT_FOUND when the parent is not, ERROR_ACCESS_DENIED when the parent does not
// grant FILE_ADD_SUBDIRECTORY.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);

// --- files and handles ---

// A handle ("file" among the kernel handles, closed with CloseHandle) to a file, or with
// FILE_FLAG_BACKUP_SEMANTICS to a folder (without it a folder fails with
// ERROR_ACCESS_DENIED); with FILE_FLAG_OPEN_REPARSE_POINT to a junction itself rather than
// its target. access: GENERIC_READ, GENERIC_WRITE (mapped as for a file), DELETE,
// READ_CONTROL and the FILE_ rights, 0 for none; CreateFileW asks SYNCHRONIZE and
// FILE_READ_ATTRIBUTES besides, as Windows' does. An existing object is opened only when its
// DACL grants this process's account all of it (ERROR_ACCESS_DENIED); a new file is made
// when its folder grants FILE_ADD_FILE (ERROR_ACCESS_DENIED), with its descriptor as
// CreateDirectoryW makes a folder's, and the handle has the access asked whatever its DACL
// says, as the creator's has. share: FILE_SHARE_READ, _WRITE and _DELETE; an opening fails
// with ERROR_SHARING_VIOLATION when an open handle does not share what it asks (reading,
// writing, deleting) or it does not share what an open handle has. disposition: CREATE_NEW
// (ERROR_FILE_EXISTS when there is one), CREATE_ALWAYS (an existing one emptied, and the
// last error ERROR_ALREADY_EXISTS), OPEN_EXISTING (ERROR_FILE_NOT_FOUND, or
// ERROR_PATH_NOT_FOUND when its folder is not there), OPEN_ALWAYS (ERROR_ALREADY_EXISTS when
// it was there), TRUNCATE_EXISTING (needs GENERIC_WRITE). flags: the FILE_ATTRIBUTE_ values
// (a new file is FILE_ATTRIBUTE_ARCHIVE with them) and the FILE_FLAG_ values above; template
// must be null. INVALID_HANDLE_VALUE on failure, ERROR_INVALID_PARAMETER for a disposition
// or flag simwin does not know.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// ReadFile and WriteFile (simwin/processes.h, simwin/console.h) take a file's handle too:
// synchronous, at the handle's position, which they move on. A read needs FILE_READ_DATA of
// the handle, a write FILE_WRITE_DATA (ERROR_ACCESS_DENIED); a read at the end gives 0 bytes
// and TRUE. On a folder's handle both fail with ERROR_INVALID_FUNCTION.
// The size of the file in bytes; a folder's is 0.
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Writes are on the disk at once in simwin: this checks the handle, which needs
// FILE_WRITE_DATA (ERROR_ACCESS_DENIED).
BOOL FlushFileBuffers(HANDLE file);
// The attributes (FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_REPARSE_POINT for a
// junction opened itself, FILE_ATTRIBUTE_ARCHIVE for a file), the times of creation, access
// and writing, the size, one link and the file's index on volume 0x5EC0DE01.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
// The attributes of a path's file, folder or junction (not its target); INVALID_FILE_ATTRIBUTES
// with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when there is none.
DWORD GetFileAttributesW(LPCWSTR path);

// Renames a file, a folder or a junction, in one step: to a name that is not there, or with
// MOVEFILE_REPLACE_EXISTING over a file that is (never over a folder: ERROR_ACCESS_DENIED);
// the writer's atomic replacement of a file by a temporary one written and flushed beside
// it. It keeps its descriptor. Fails with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND) for a
// source that is not there, ERROR_PATH_NOT_FOUND for a target folder that is not,
// ERROR_ALREADY_EXISTS for a target there without MOVEFILE_REPLACE_EXISTING,
// ERROR_NOT_SAME_DEVICE never (one drive), ERROR_ACCESS_DENIED when the source's DACL does not
// grant DELETE (nor its folder FILE_DELETE_CHILD), the target's folder FILE_ADD_FILE (a
// folder: FILE_ADD_SUBDIRECTORY), or a replaced target DELETE, or when the target is open;
// ERROR_SHARING_VIOLATION when the source is open by a handle that does not share deleting.
// flags: MOVEFILE_REPLACE_EXISTING, MOVEFILE_WRITE_THROUGH, MOVEFILE_COPY_ALLOWED; any
// other: ERROR_INVALID_PARAMETER.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// Deletes a file (or a junction to a folder, never the folder it leads to): ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED for a folder or when neither its DACL grants DELETE
// nor its folder's FILE_DELETE_CHILD, ERROR_SHARING_VIOLATION while a handle open on it does
// not share deleting. A file open with FILE_SHARE_DELETE is gone from its folder at once, as
// on Windows 10 and later; its handles stay usable until closed.
BOOL DeleteFileW(LPCWSTR path);

// --- listings ---

// A listing of the names in a folder that match the last part of pattern ("folder\\*",
// "folder\\*.json", "folder\\run-????.json"): "*" any run of characters, "?" any one, without
// regard to case; "*.*" is "*". A folder (but the root of the drive) lists "." and ".."
// first, then its entries in order of their names. info: FindExInfoStandard or
// FindExInfoBasic (no short names in either: simwin has none); search: FindExSearchNameMatch;
// filter null; flags 0, FIND_FIRST_EX_LARGE_FETCH or FIND_FIRST_EX_CASE_SENSITIVE. The handle
// is closed with FindClose (CloseHandle is no way to close it). INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when the folder is not
// there, ERROR_ACCESS_DENIED when its DACL does not grant FILE_LIST_DIRECTORY,
// ERROR_INVALID_PARAMETER for anything else asked. The names are those the folder held at
// this call.
HANDLE FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS info, LPVOID data, FINDEX_SEARCH_OPS search,
                        LPVOID filter, DWORD flags);
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// The next name; FALSE with ERROR_NO_MORE_FILES after the last, ERROR_INVALID_HANDLE for a
// handle that is no open listing.
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
// FALSE with ERROR_INVALID_HANDLE for a handle that is no open listing (a bad FindClose call
// of the report).
BOOL FindClose(HANDLE find);

// --- the machine's time ---

// The time now in UTC: the test's (simwin/files_control.h), moving on with the virtual clock.
void GetSystemTimeAsFileTime(LPFILETIME time);
void GetSystemTime(LPSYSTEMTIME time);
// FALSE with ERROR_INVALID_PARAMETER for a time from 30828 on (the high bit set) or a null
// pointer.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// FALSE with ERROR_INVALID_PARAMETER for a field out of its range (the day of the week is not
// read) or a null pointer.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);

// The simulated process's identifier.
DWORD GetCurrentProcessId();
