#include "support/program_path.h"

#include "support/bounded_text.h"


bool JoinPath(const WCHAR* directory, const WCHAR* fileName, WCHAR* out, std::size_t capacity) {
  if (capacity == 0) return false;
  TextBuilder path = StartText(out, capacity);
  AppendText(path, directory);
  if (path.length == 0) return false;
  if (path.text[path.length - 1] != TEXT('\\')) AppendText(path, TEXT("\\"));
  AppendText(path, fileName);
  if (path.overflow) {
    out[0] = 0;
    return false;
  }
  return true;
}

bool SystemProgramPath(const WCHAR* fileName, WCHAR* out, std::size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  WCHAR directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  // 0 is a failure; a result of MAX_PATH or more is the size a longer directory would need.
  if (length == 0 || length >= MAX_PATH) return false;
  return JoinPath(directory, fileName, out, capacity);
}

bool SiblingPath(const WCHAR* path, const WCHAR* fileName, WCHAR* out, std::size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  const std::size_t length = BoundedLength(path, capacity);
  std::size_t folder = length;  // the folder part, its last backslash included
  while (folder > 0 && path[folder - 1] != TEXT('\\')) --folder;
  if (folder == 0 || length == capacity) return false;
  TextBuilder builder = StartText(out, capacity);
  AppendText(builder, path, folder);
  AppendText(builder, fileName);
  if (builder.overflow) {
    out[0] = 0;
    return false;
  }
  return true;
}

const WCHAR* OwnProgramPath() {
  // The longest path the platform accepts; kept off the stack, and not allocated, so that
  // the windowless programs that link this file need no C++ allocation (and its exception
  // machinery). The programs have one thread.
  constexpr DWORD LongestPath = 32768;
  static WCHAR own[LongestPath];
  const DWORD length = GetModuleFileNameW(nullptr, own, LongestPath);
  // A path that filled the buffer may have been cut short: never use it.
  if (length == 0 || length >= LongestPath) return nullptr;
  return own;
}

bool BesideProgramPath(const WCHAR* fileName, WCHAR* out, std::size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  const WCHAR* own = OwnProgramPath();
  if (own == nullptr) return false;
  return SiblingPath(own, fileName, out, capacity);
}
