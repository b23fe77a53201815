// Full paths, run-time modules, token privileges and restart requests of the simulated machine.
// newdev.dll, ole32.dll, shell32.dll, iphlpapi.dll and user32.dll are the modules that can be loaded
// (user32.dll and comctl32.dll are also always there, for the functions programs look up by
// name); a restart is recorded, never done.
#include <algorithm>
#include <cstring>

#include "device_machine.h"
#include "errors.h"
#include "kernel_handles.h"
#include "machine.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"

namespace simwin {

using namespace devices;

namespace {

enum class SystemDll { User32 = 1, Comctl32, Ole32, NewDev, IpHlpApi, Kernel32, Shell32 };

// The handle of a system DLL: a fixed fake address like the program's own, never
// dereferenced.
HMODULE Handle(SystemDll dll) {
  return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7FFA00000000ull + 0x10000000ull * static_cast<unsigned>(dll)));
}

// What GetProcAddress gives for AddDllDirectory: a function to tell by its address only; it
// is never called through it.
void* AddDllDirectoryStandIn(LPCWSTR) { return nullptr; }

bool IsOpenToken(HANDLE token) { return detail::OpenKernelObject(token, "token") != 0; }

}  // namespace

void AddInfFile(const std::u16string& path, const GUID& classGuid, const std::u16string& className) {
  AddFile(path);
  State().infFiles[Fold(path)] = {classGuid, className};
}

void SetNewDev(NewDev state) { State().newDev = state; }

void SetDriverUpdate(bool succeeds, bool rebootRequired, DWORD error) {
  State().updateSucceeds = succeeds;
  State().updateNeedsReboot = rebootRequired;
  State().updateError = error;
}


}  // namespace simwin

using namespace simwin;
using namespace simwin::devices;

// --- paths ---

DWORD GetFullPathNameW(LPCWSTR path, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  if (detail::CallFails("GetFullPathNameW")) return 0;
  if (path == nullptr || path[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A relative path is taken from the root of drive C:; "." and ".." parts are resolved.
  std::u16string in = path;
  std::u16string root = u"C:";
  if (in.size() >= 2 && in[1] == u':') {
    root = in.substr(0, 2);
    in = in.substr(2);
  }
  std::vector<std::u16string> parts;
  std::u16string part;
  auto flush = [&] {
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (WCHAR c : in) {
    if (c == u'\\' || c == u'/') {
      flush();
    } else {
      part.push_back(c);
    }
  }
  flush();
  std::u16string full = root;
  for (const std::u16string& p : parts) full += u"\\" + p;
  if (parts.empty()) full += u"\\";
  if (full.size() + 1 > bufferLength || buffer == nullptr) {
    return static_cast<DWORD>(full.size() + 1);
  }
  std::copy(full.begin(), full.end(), buffer);
  buffer[full.size()] = 0;
  if (filePart != nullptr) {
    *filePart = parts.empty() ? nullptr : buffer + full.size() - parts.back().size();
  }
  return static_cast<DWORD>(full.size());
}

// --- modules ---

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags) {
  DevicesState& s = State();
  s.record.moduleLoads.push_back({FromWide(name), flags});
  if (detail::CallFails("LoadLibraryExW")) return nullptr;
  const std::u16string folded = Fold(FromWide(name));
  WCHAR system[MAX_PATH];
  UINT length = 0;
  {
    const detail::OwnCalls own;
    length = GetSystemDirectoryW(system, MAX_PATH);
  }
  const std::u16string folder = length > 0 && length < MAX_PATH ? Fold(std::u16string(system) + u"\\") : std::u16string();
  if (s.newDev == NewDev::WithoutSecureSearch && (flags & 0xFFFFFF00) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The bare name is found by the search, in the system folder; a full path only there.
  const auto named = [&](const std::u16string& file) { return folded == file || (!folder.empty() && folded == folder + file); };
  if (named(u"ole32.dll")) {
    ++s.liveOle32;
    return Handle(SystemDll::Ole32);
  }
  if (named(u"user32.dll")) {
    ++s.liveUser32;
    return Handle(SystemDll::User32);
  }
  if (named(u"shell32.dll")) {
    if (!detail::Shell32Loads()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    ++s.liveShell32;
    return Handle(SystemDll::Shell32);
  }
  if (named(u"iphlpapi.dll")) {
    if (detail::LoadIpHelper()) return Handle(SystemDll::IpHlpApi);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!named(u"newdev.dll") || s.newDev == NewDev::Missing) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++s.liveNewDev;
  return Handle(SystemDll::NewDev);
}

BOOL FreeLibrary(HMODULE module) {
  DevicesState& s = State();
  if (module == Handle(SystemDll::Ole32) && s.liveOle32 > 0) {
    --s.liveOle32;
    return TRUE;
  }
  if (module == Handle(SystemDll::User32) && s.liveUser32 > 0) {
    --s.liveUser32;
    return TRUE;
  }
  if (module == Handle(SystemDll::Shell32) && s.liveShell32 > 0) {
    --s.liveShell32;
    return TRUE;
  }
  if (module == Handle(SystemDll::IpHlpApi) && detail::FreeIpHelper()) return TRUE;
  if (module != Handle(SystemDll::NewDev) || s.liveNewDev == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --s.liveNewDev;
  ++s.record.modulesFreed;
  return TRUE;
}

namespace simwin::detail {
FARPROC Export(bool user32, LPCSTR name);  // user32_resources.cpp
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module == Handle(SystemDll::User32) || module == Handle(SystemDll::Comctl32)) {
    const FARPROC proc = simwin::detail::Export(module == Handle(SystemDll::User32), name);
    if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
  }
  if (module == Handle(SystemDll::IpHlpApi)) {
    const FARPROC proc = detail::IpHelperExport(name);
    if (proc == nullptr) SetLastError(detail::LiveIpHelperModules() > 0 ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return proc;
  }
  DevicesState& s = State();
  // kernel32 is looked at for the secure-loading update only.
  if (module == Handle(SystemDll::Kernel32)) {
    if (name != nullptr && std::strcmp(name, "AddDllDirectory") == 0 && s.newDev != NewDev::WithoutSecureSearch)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&AddDllDirectoryStandIn));
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (module == Handle(SystemDll::Ole32) && s.liveOle32 > 0 && name != nullptr) {
    if (std::strcmp(name, "CoInitializeEx") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CoInitializeEx));
    if (std::strcmp(name, "CoUninitialize") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CoUninitialize));
    if (std::strcmp(name, "CoCreateInstance") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CoCreateInstance));
    if (const FARPROC proc = detail::TaskMemoryExport(name)) return proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (module == Handle(SystemDll::Shell32) && s.liveShell32 > 0) {
    const FARPROC proc = detail::Shell32Export(name);
    if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
  }
  if (module != Handle(SystemDll::NewDev) || s.liveNewDev == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (name == nullptr || std::strcmp(name, "UpdateDriverForPlugAndPlayDevicesW") != 0 ||
      s.newDev == NewDev::WithoutUpdateFunction) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&UpdateDriverForPlugAndPlayDevicesW));
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return simwin::ProgramInstance();
  if (Fold(FromWide(name)) == u"user32.dll") return Handle(SystemDll::User32);
  if (Fold(FromWide(name)) == u"comctl32.dll") return Handle(SystemDll::Comctl32);
  if (Fold(FromWide(name)) == u"kernel32.dll") return Handle(SystemDll::Kernel32);
  if (Fold(FromWide(name)) == u"newdev.dll" && State().liveNewDev > 0) {
    return Handle(SystemDll::NewDev);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// --- token privileges ---

HANDLE GetCurrentProcess() { return INVALID_HANDLE_VALUE; }  // the pseudo handle (-1)

BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (detail::CallFails("OpenProcessToken")) return FALSE;
  DevicesState& s = State();
  if (process != GetCurrentProcess() || token == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = detail::OpenKernelHandle("token", ++s.record.tokensOpened, access);
  s.record.tokenAccess = access;
  return TRUE;
}

BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, PLUID luid) {
  if (detail::CallFails("LookupPrivilegeValueW")) return FALSE;
  State().record.privilegeLookups.push_back({systemName == nullptr, FromWide(name)});
  if (name == nullptr || luid == nullptr || Fold(name) != u"seshutdownprivilege") {
    SetLastError(1313);  // no such privilege
    return FALSE;
  }
  luid->LowPart = 19;
  luid->HighPart = 0;
  return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState,
                           DWORD bufferLength, PTOKEN_PRIVILEGES previousState,
                           DWORD* returnLength) {
  DevicesState& s = State();
  if (!IsOpenToken(token) || newState == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s.record.privilegeAdjustments.push_back({disableAll, newState->PrivilegeCount,
                                           newState->Privileges[0].Luid,
                                           newState->Privileges[0].Attributes, bufferLength,
                                           previousState != nullptr});
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// --- restart ---

BOOL ExitWindowsEx(UINT flags, DWORD reason) {
  State().record.restarts.push_back({flags, reason});
  return TRUE;
}
