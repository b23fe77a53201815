#include "support/system_library.h"

#include "support/program_path.h"

namespace {

// The LOAD_LIBRARY_SEARCH_ flags came with the update that brought AddDllDirectory (Windows 8
// and later, and Windows 7 with KB2533623); where kernel32 exports it, they are understood.
bool SearchFlagsKnown() {
  const HMODULE kernel = GetModuleHandleW(TEXT("kernel32.dll"));
  return kernel != nullptr && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

}  // namespace

UniqueModule LoadSystemLibrary(const WCHAR* fileName) {
  if (SearchFlagsKnown()) return UniqueModule(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  UniqueModule module;
  WCHAR path[MAX_PATH];
  if (SystemProgramPath(fileName, path, MAX_PATH))
    module.Reset(LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return module;
}
