// The test side of the known folders: where ProgramData is, whether the shell knows it, and
// whether shell32.dll is there with its function. The report of what is held names the paths
// not freed with CoTaskMemFree and the bad frees (simwin/control.h).
#pragma once

#include <string>

#include "simwin/types.h"

namespace simwin {

// The path SHGetKnownFolderPath gives for FOLDERID_ProgramData: C:\ProgramData until set, and
// after ResetMachine. A folder there is made, as Windows sets ProgramData up
// (ProgramDataDescriptor of simwin/files_control.h), when there is none yet.
void SetProgramDataPath(const std::u16string& path);
// The shell has no path for the folder: SHGetKnownFolderPath fails with result (E_FAIL, as its
// page says for a folder without a path; or another HRESULT).
void SetProgramDataUnknown(HRESULT result);

// shell32.dll as a program loads it: there with SHGetKnownFolderPath (until set, and after
// ResetMachine), there without it (a system before Windows Vista: GetProcAddress fails with
// ERROR_PROC_NOT_FOUND), or not there at all (LoadLibraryExW fails with ERROR_MOD_NOT_FOUND).
enum class Shell32 { Present, WithoutKnownFolderPath, Missing };
void SetShell32(Shell32 state);

// Task memory blocks given and not yet freed.
int TaskMemoryHeld();

}  // namespace simwin
