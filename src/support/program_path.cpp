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
