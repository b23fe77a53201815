// The test side of simwin: the simulated machine as a whole. Each area's own set-up and
// records are in its *_control.h (processes, mutexes, IP Helper, user32, GDI, devices);
// this header starts a fresh machine. Product code never includes these headers.
#pragma once

#include "simwin/types.h"

namespace simwin {

// A fresh machine, as every host test starts from: no windows, queued user actions, message
// box answers, records or faults; no kernel handles, mutexes, device sets, loaded system
// modules or GDI objects; no adapters, devices, classes, files or remote machines; default
// paths, process handler and driver update; one monitor of 1024 x 768 at 96 DPI; the
// virtual clock at 0; and, for the calling thread, last error 0 and code page 1252. The
// modules loaded with LoadModuleResources stay, and so does the program's own among them
// (SetProgramModule): they stand for files on disk.
void ResetMachine();

// The ANSI code page of the calling thread, as CP_THREAD_ACP resolves it: 1252 (Western
// European), 932 (Japanese Shift-JIS) or 65001 (UTF-8). Each thread starts with 1252.
void SetThreadCodePage(UINT codePage);
UINT ThreadCodePage();

// Makes the n-th WideCharToMultiByte call from now (1 = the next) fail with
// ERROR_INSUFFICIENT_BUFFER; 0 clears the injection.
void FailWideCharToMultiByteCall(int n);

}  // namespace simwin
