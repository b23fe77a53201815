// The registry (advapi32), as far as a program reads a value of a key of the local machine:
// keys opened and closed, values read whole by their type.
#pragma once

#include "simwin/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;
using PVOID = void*;

// The predefined key of the local machine's settings, open in every process.
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

// Access rights of a key.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019L  // READ_CONTROL, KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS, KEY_NOTIFY

// Types of values.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// The types RegGetValueW accepts.
#define RRF_RT_REG_NONE 0x00000001
#define RRF_RT_REG_SZ 0x00000002
#define RRF_RT_REG_EXPAND_SZ 0x00000004
#define RRF_RT_REG_BINARY 0x00000008
#define RRF_RT_REG_DWORD 0x00000010
#define RRF_RT_REG_MULTI_SZ 0x00000020
#define RRF_RT_REG_QWORD 0x00000040
#define RRF_RT_DWORD (RRF_RT_REG_BINARY | RRF_RT_REG_DWORD)
#define RRF_RT_ANY 0x0000ffff

#define ERROR_MORE_DATA 234L
#define ERROR_UNSUPPORTED_TYPE 1630L

// Opens subKey (a path of names separated by backslashes, in any letter case; null or empty:
// key itself again) of key, HKEY_LOCAL_MACHINE or a key this process opened, with the access
// asked for (KEY_WOW64_64KEY and KEY_WOW64_32KEY choose a view and grant nothing; simwin has
// one view). The handle in *result, to be closed with RegCloseKey. Returns ERROR_SUCCESS, or:
// ERROR_FILE_NOT_FOUND when there is no such key; ERROR_INVALID_HANDLE for any other key;
// ERROR_INVALID_PARAMETER for a null result or options other than 0; ERROR_ACCESS_DENIED for a
// key that the test made unreadable (simwin::DenyRegistryKey).
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Closes a key this process opened: ERROR_SUCCESS; ERROR_INVALID_HANDLE for any other handle (a
// bad close, which HeldResources names). A predefined key needs no close; closing it succeeds.
LSTATUS RegCloseKey(HKEY key);
// Reads the value named value (null or empty: the key's default value) of subKey of key (null
// or empty: key itself), which must have been opened with KEY_QUERY_VALUE. flags names the
// types the caller takes (RRF_RT_*; at least one). Its type in *type when type is not null;
// its data in data, of *size bytes, when data is not null; with data null and size not null,
// the size it needs. A string (REG_SZ, REG_EXPAND_SZ) comes with its terminator, counted in
// the size. Returns ERROR_SUCCESS, or: ERROR_FILE_NOT_FOUND for no such key or value;
// ERROR_UNSUPPORTED_TYPE for a value of a type that flags does not name; ERROR_MORE_DATA, with
// the size needed in *size, when data is too small; ERROR_ACCESS_DENIED for a key opened
// without KEY_QUERY_VALUE; ERROR_INVALID_HANDLE for a key neither predefined nor open;
// ERROR_INVALID_PARAMETER when flags names no type, or data is given without size.
LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type, PVOID data, LPDWORD size);
