// Loading a library of the system at run time: from the system folder only, so that a DLL
// planted beside the program or in the current folder never loads into an elevated process.
#pragma once

#include "platform/win.h"
#include "support/handles.h"

// fileName (such as "newdev.dll") from the system folder; an invalid module when it cannot
// be loaded. Windows 7 without the secure-loading update does not know the search flag
// (kernel32 then has no AddDllDirectory, as the loader's reference page says to test); there
// the library is named by its full path in the system folder, and its own imports are
// looked up from that folder. It is never loaded by a bare name through the default search.
UniqueModule LoadSystemLibrary(const WCHAR* fileName);

// A function of a loaded library by name, as the type it is called by; null when the library
// has none of that name.
template <typename Function>
Function LibraryFunction(const UniqueModule& library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library.Get(), name)));
}
