// Full paths of the programs the suite starts, so that a child is always run from where it
// belongs and never from a file planted in the current directory.
#pragma once

#include <cstddef>

#include "platform/win.h"

// directory, one backslash (unless directory already ends with one) and fileName into out
// (capacity units, terminator included). False, with an empty out, for an empty directory
// or a path that does not fit.
bool JoinPath(const WCHAR* directory, const WCHAR* fileName, WCHAR* out, std::size_t capacity);

// fileName in the Windows system directory. False, with an empty out, when the directory
// cannot be read or the path does not fit.
bool SystemProgramPath(const WCHAR* fileName, WCHAR* out, std::size_t capacity);
