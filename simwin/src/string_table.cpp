// LoadStringW over the program's own string table, read from the very .rc file the real
// program is built from.
#include <map>

#include "simwin/rcfile.h"
#include "simwin/setupapi_control.h"
#include "simwin/simwin.h"

namespace simwin {

namespace {
std::map<int, std::u16string>& ProgramStrings() {
  static std::map<int, std::u16string> strings;
  return strings;
}
}  // namespace

bool LoadProgramStrings(const std::string& rcPath, const std::vector<std::string>& includeDirs,
                        std::string& error) {
  RcFile file;
  ProgramStrings().clear();
  if (!ReadRcFile(rcPath, includeDirs, file, error)) return false;
  ProgramStrings() = file.strings;
  error.clear();
  return true;
}

}  // namespace simwin

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  const auto& strings = simwin::ProgramStrings();
  const auto it = strings.find(static_cast<int>(id));
  if (instance != GetModuleHandleW(nullptr) || it == strings.end() || buffer == nullptr ||
      it->second.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::u16string& text = it->second;
  if (bufferMax == 0) {
    // The caller receives a read-only pointer to the resource itself.
    *reinterpret_cast<const WCHAR**>(buffer) = text.c_str();
    return static_cast<int>(text.size());
  }
  // As much as fits, always terminated.
  int n = 0;
  for (; n < static_cast<int>(text.size()) && n < bufferMax - 1; ++n) buffer[n] = text[static_cast<std::size_t>(n)];
  buffer[n] = 0;
  return n;
}
