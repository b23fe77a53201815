// Inside simwin: the calling thread's last error, as each simulated call sets it for the
// program to read with GetLastError.
#pragma once

#include "simwin/types.h"

void SetLastError(DWORD error);
