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

// fileName in the folder of path (everything up to its last backslash). False, with an
// empty out, when path has no folder or the result does not fit. path is read up to its
// terminator or capacity units, whichever comes first.
bool SiblingPath(const WCHAR* path, const WCHAR* fileName, WCHAR* out, std::size_t capacity);

// The running program's own path, whole, in a buffer of this file's that the next call
// rewrites; null when it cannot be read or may have been cut short.
const WCHAR* OwnProgramPath();

// fileName beside the running program's own executable. False, with an empty out, when the
// program's path cannot be read whole or the result does not fit.
bool BesideProgramPath(const WCHAR* fileName, WCHAR* out, std::size_t capacity);
