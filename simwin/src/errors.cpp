#include "errors.h"
#include "simwin/simwin.h"

namespace {
// Like the real last-error value, it belongs to the calling thread.
thread_local DWORD lastError = 0;
}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }
