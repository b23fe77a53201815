// The paths a program reads of itself and of the system: its own executable, the system and
// Windows directories (kernel32).
#include <cstring>
#include <string>

#include "errors.h"
#include "machine.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"

namespace {

const char16_t DefaultModulePath[] = u"C:\\Program Files\\Network Setup\\program.exe";
const char16_t DefaultSystemDirectory[] = u"C:\\Windows\\System32";
const char16_t DefaultWindowsDirectory[] = u"C:\\Windows";

struct PathsState {
  std::u16string modulePath = DefaultModulePath;
  std::u16string systemDirectory = DefaultSystemDirectory;
  std::u16string windowsDirectory = DefaultWindowsDirectory;
  std::u16string sessionWindowsDirectory;  // empty: the shared one
};

// The area's state: one record, reset whole.
PathsState& State() {
  static PathsState state;
  return state;
}

// Copies a directory path the way GetSystemDirectoryW and GetWindowsDirectoryW do.
UINT CopyDirectory(const std::u16string& path, LPWSTR buffer, UINT size) {
  // The length counts UTF-16 units without the terminator; what the caller gets back depends on
  // whether the copy fits.
  const auto length = static_cast<UINT>(path.size());
  // A buffer that is too small stays untouched and the result counts the terminator, while success
  // leaves it out. For C:\Windows, ten characters long, a size of 10 returns 11, and a size of 11
  // copies the path and returns 10.
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, path.data(), length * sizeof(WCHAR));
  buffer[length] = 0;
  return length;
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  const PathsState& m = State();
  // An injected failure comes before the argument checks, so a test that asks for one gets it
  // whatever it passes.
  if (simwin::detail::CallFails("GetModuleFileNameW")) return 0;
  // Null and the value of ProgramInstance both stand for the program itself; no other module is
  // known here.
  if (module != nullptr && module != simwin::ProgramInstance()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // Refusing size 0 here also keeps size - 1 below from wrapping around.
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const auto length = static_cast<DWORD>(m.modulePath.size());
  // Strictly less, because the terminator needs one more place than the characters.
  if (length < size) {
    std::memcpy(fileName, m.modulePath.data(), length * sizeof(WCHAR));
    fileName[length] = 0;
    return length;
  }
  std::memcpy(fileName, m.modulePath.data(), (size - 1) * sizeof(WCHAR));
  fileName[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  if (simwin::detail::CallFails("GetSystemDirectoryW")) return 0;
  return CopyDirectory(State().systemDirectory, buffer, size);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  if (simwin::detail::CallFails("GetWindowsDirectoryW")) return 0;
  const PathsState& m = State();
  // A session directory, once set, hides the shared one from this call, while
  // GetSystemWindowsDirectoryW goes on reporting the shared one.
  return CopyDirectory(m.sessionWindowsDirectory.empty() ? m.windowsDirectory : m.sessionWindowsDirectory,
                       buffer, size);
}

UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
  if (simwin::detail::CallFails("GetSystemWindowsDirectoryW")) return 0;
  return CopyDirectory(State().windowsDirectory, buffer, size);
}

namespace simwin {

void SetModuleFileName(const std::u16string& path) { State().modulePath = path; }
HINSTANCE ProgramInstance() {
  // A fixed fake address like a real image base; never dereferenced.
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x140000000ull));
}
void SetSystemDirectory(const std::u16string& path) { State().systemDirectory = path; }
void SetWindowsDirectory(const std::u16string& path) { State().windowsDirectory = path; }
void SetSessionWindowsDirectory(const std::u16string& path) { State().sessionWindowsDirectory = path; }

}  // namespace simwin

namespace simwin::detail {

// Assigning a fresh record brings the defaults back and empties the session directory.
void ResetPaths() { State() = PathsState(); }

}  // namespace simwin::detail
