// Known folders (shell32) and the task memory their paths come in (ole32), as a program
// reaches them at run time: shell32.dll and ole32.dll loaded from the system folder
// (LoadLibraryExW), SHGetKnownFolderPath and CoTaskMemFree by GetProcAddress
// (simwin/known_folders_control.h sets them up).
#pragma once

#include "simwin/taskbar.h"  // HRESULT values, GUID references
#include "simwin/types.h"

using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;
using PWSTR = WCHAR*;

// {62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}: the folder of programs' data for all users,
// C:\ProgramData by default.
extern const KNOWNFOLDERID FOLDERID_ProgramData;

#define KF_FLAG_DEFAULT 0x00000000
#define KF_FLAG_CREATE 0x00008000
#define KF_FLAG_DONT_VERIFY 0x00004000

// The known folder's path without a backslash at its end ("C:\ProgramData") in task memory
// the caller frees with CoTaskMemFree, whether the call succeeds or not (*path is null when
// it fails). S_OK; E_FAIL (or the result the test chose) when the folder has no path;
// E_INVALIDARG for a known folder simwin does not carry (every one but FOLDERID_ProgramData),
// a token (simwin carries the caller's own only: null), a null path, or a flag other than
// those above.
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);

// Frees task memory simwin gave (a known folder's path); null is ignored. Any other pointer,
// or a block freed already, is a bad free of the report.
void CoTaskMemFree(LPVOID memory);
