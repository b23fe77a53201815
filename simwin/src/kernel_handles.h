// Inside simwin: the one table of kernel handles, shared by every area that hands handles
// out (processes, mutexes), so that CloseHandle and the test's counts cover them all.
// ResetMachine forgets every handle in it.
#pragma once

#include <cstdint>
#include <string>

#include "simwin/types.h"

namespace simwin::detail {

// A new handle, never reused, for object number (1-based) of a kind such as "process", with
// the access it was opened with (every right unless said).
HANDLE OpenKernelHandle(const char* kind, int number, DWORD access = 0xFFFFFFFF);
// The same for a handle the process has from its start (a standard handle): it need not be
// closed, so HeldResources does not name it while it is open.
HANDLE OpenStartupHandle(const char* kind, int number);
// The object number behind an open handle of that kind, or 0.
int OpenKernelObject(HANDLE handle, const char* kind);
// The access an open handle was opened with; 0 for a handle that is not open.
DWORD KernelHandleAccess(HANDLE handle);
// The kind of object behind an open handle ("mutex"), or null.
const char* KernelHandleKind(HANDLE handle);
// Whether any handle to object number of that kind is still open.
bool KernelObjectOpen(const char* kind, int number);
// A handle to a mutex was closed: the mutex goes with its last one.
void MutexHandleClosed(int number);
// WaitForSingleObject on an open handle to a mutex or an event (mutexes.cpp); false, having
// done nothing, for a handle to anything else.
bool WaitForSynchronization(HANDLE handle, DWORD milliseconds, DWORD& result);
// The virtual clock, and a wait that advanced it by milliseconds: the test's watcher looks.
std::uint64_t VirtualNow();
void AdvanceClock(std::uint64_t milliseconds);
// Appends one entry to KernelCalls().
void LogKernelCall(const std::string& call);
// The user acted with input that wakeMask names (or a message or quit was posted) and the
// program has not taken it from its queue.
bool UserInputPending(DWORD wakeMask);
// The QS_ flags the simulated system knows: with QS_TOUCH and QS_POINTER from Windows 8.
DWORD KnownWakeFlags();

}  // namespace simwin::detail
