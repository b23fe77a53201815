#include "standins.h"

#include "simwin/setupapi_control.h"

namespace {
WideString windowsDirectory = TEXT("C:\\Windows");
}  // namespace

void SetWindowsDirectoryForTest(const WideString& path) { windowsDirectory = path; }

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  if (windowsDirectory.size() + 1 > size) return static_cast<UINT>(windowsDirectory.size() + 1);
  for (std::size_t i = 0; i < windowsDirectory.size(); ++i) buffer[i] = windowsDirectory[i];
  buffer[windowsDirectory.size()] = 0;
  return static_cast<UINT>(windowsDirectory.size());
}

BOOL CloseHandle(HANDLE handle) { return simwin::CloseTokenHandle(handle) ? TRUE : FALSE; }
