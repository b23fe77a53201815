#include "standins.h"

#include "devicetool/resource.h"
#include "simwin/setupapi_control.h"

namespace {
WideString windowsDirectory = TEXT("C:\\Windows");
bool stringsPresent = true;
}  // namespace

void SetWindowsDirectoryForTest(const WideString& path) { windowsDirectory = path; }
void SetStringsPresentForTest(bool present) { stringsPresent = present; }

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  if (windowsDirectory.size() + 1 > size) return static_cast<UINT>(windowsDirectory.size() + 1);
  for (std::size_t i = 0; i < windowsDirectory.size(); ++i) buffer[i] = windowsDirectory[i];
  buffer[windowsDirectory.size()] = 0;
  return static_cast<UINT>(windowsDirectory.size());
}

BOOL CloseHandle(HANDLE handle) { return simwin::CloseTokenHandle(handle) ? TRUE : FALSE; }

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  const WCHAR* text = nullptr;
  if (id == IDS_REMOVED) text = TEXT("Removed");
  if (id == IDS_REMOVED_ON_REBOOT) text = TEXT("Removed on reboot");
  if (id == IDS_REMOVE_FAILED) text = TEXT("Remove failed");
  if (!stringsPresent || text == nullptr || bufferMax <= 0) return 0;
  int n = 0;
  for (; text[n] != 0 && n < bufferMax - 1; ++n) buffer[n] = text[n];
  buffer[n] = 0;
  return n;
}
