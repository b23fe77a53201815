// The test side of simwin: what a host test sets up on the simulated machine and what it
// reads back. Product code never includes this header.
#pragma once

#include "simwin/types.h"

namespace simwin {

// The ANSI code page of the calling thread, as CP_THREAD_ACP resolves it: 1252 (Western
// European), 932 (Japanese Shift-JIS) or 65001 (UTF-8). Each thread starts with 1252.
void SetThreadCodePage(UINT codePage);
UINT ThreadCodePage();

// Makes the n-th WideCharToMultiByte call from now (1 = the next) fail with
// ERROR_INSUFFICIENT_BUFFER; 0 clears the injection.
void FailWideCharToMultiByteCall(int n);

}  // namespace simwin
