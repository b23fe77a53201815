#include "support/system_library.h"

#include "support/program_path.h"

UniqueModule LoadSystemLibrary(const WCHAR* fileName) {
  UniqueModule module(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (module.Valid() || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  WCHAR path[MAX_PATH];
  if (SystemProgramPath(fileName, path, MAX_PATH))
    module.Reset(LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return module;
}
