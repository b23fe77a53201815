// The test side of simwin's mutexes: what other processes do with a named one. Each of
// these makes the mutex when it does not exist, and the other process keeps a handle to it
// until ResetMachine, so it stays when the program closes its own. Times are of the virtual
// clock (VirtualClock, simwin/processes_control.h); one already reached is already so.
// The program's calls are logged in KernelCalls:
//   "CreateMutexW mutex #1"   "CreateMutexW mutex #1 exists"   "CreateMutexW failed 5"
//   "OpenMutexW mutex #1 0x100000" (the access asked for)   "OpenMutexW failed 2"
//   "WaitForSingleObject mutex #1 600000" (taken)   "WaitForSingleObject mutex #1 0 timeout"
//   "WaitForSingleObject mutex #1 600000 abandoned"   "WaitForSingleObject mutex #1 INFINITE deadlock"
//   "ReleaseMutex mutex #1"   "ReleaseMutex mutex #1 not owner"   "ReleaseMutex failed 5"
#pragma once

#include <cstdint>
#include <string>

#include "simwin/types.h"

namespace simwin {

// Owned by another process for good, as when another copy of a program runs.
void HoldMutexElsewhere(const std::u16string& name);
// Owned by another process until the virtual clock reaches releasedAt, which it then
// releases: a wait under way then takes it.
void HoldMutexElsewhereUntil(const std::u16string& name, std::uint64_t releasedAt);
// Owned by another process that ends at endsAt without releasing it: the wait that takes it
// next gives WAIT_ABANDONED.
void AbandonMutexElsewhereAt(const std::u16string& name, std::uint64_t endsAt);
// Open in another process, owned by nobody.
void OpenMutexElsewhere(const std::u16string& name);

bool MutexExists(const std::u16string& name);
// Ownership taken by this process (at its creation or by a wait) and not released.
bool MutexOwnedHere(const std::u16string& name);

}  // namespace simwin
