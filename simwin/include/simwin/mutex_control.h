// The test side of simwin's mutexes and events: what other processes do with a named mutex,
// and what another thread does with an event. Each of the mutex calls makes the mutex when it
// does not exist, and the other process keeps a handle to it until ResetMachine, so it stays
// when the program closes its own. Times are of the virtual clock (VirtualClock,
// simwin/processes_control.h); one already reached is already so.
// The program's calls are logged in KernelCalls:
//   "CreateMutexW mutex #1"   "CreateMutexW mutex #1 exists"   "CreateMutexW failed 5"
//   "CreateMutexW mutex #1 denied" (its DACL refuses all access to this process's account)
//   "CreateMutexExW mutex #1 0x100001" (the access asked for)   "CreateMutexExW mutex #1 0x100001 exists"
//   "CreateMutexExW mutex #1 0x100001 denied"   "CreateMutexExW failed 87"
//   "OpenMutexW mutex #1 0x100000" (the access asked for)   "OpenMutexW mutex #1 0x100001 denied"
//   "OpenMutexW failed 2"
//   "WaitForSingleObject mutex #1 600000" (taken)   "WaitForSingleObject mutex #1 0 timeout"
//   "WaitForSingleObject mutex #1 600000 abandoned"   "WaitForSingleObject mutex #1 INFINITE deadlock"
//   "WaitForSingleObject mutex #1 0 denied" (a handle without SYNCHRONIZE)
//   "WaitForMultipleObjects event #1, mutex #1 600000 mutex #1" (the handle that satisfied it,
//   "... mutex #1 abandoned" when abandoned)   "WaitForMultipleObjects event #1, mutex #1 0 timeout"
//   "WaitForMultipleObjects failed 87"
//   "ReleaseMutex mutex #1"   "ReleaseMutex mutex #1 not owner"   "ReleaseMutex mutex #1 denied"
//   "ReleaseMutex failed 5"
//   "CreateEventW event #1"   "SetEvent event #1"
#pragma once

#include <cstdint>
#include <string>

#include "simwin/security_control.h"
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
// Made by another process with the security descriptor sddl (read as
// ConvertStringSecurityDescriptorToSecurityDescriptorW reads it) and open there: this
// process's calls are checked against its DACL. The calls above, before or after, keep it.
// False, making nothing, for a text outside what simwin reads. A mutex made elsewhere
// without it has no DACL: every right to everyone.
bool MakeMutexElsewhere(const std::u16string& name, const std::u16string& sddl);

bool MutexExists(const std::u16string& name);
// Ownership taken by this process (at its creation or by a wait) and not released.
bool MutexOwnedHere(const std::u16string& name);
// The rights the named mutex's DACL grants account, as MutexRightsGranted reads them (every
// right for a mutex without a DACL); 0 when there is no such mutex.
DWORD MutexRightsOf(const std::u16string& name, Account account);

// Another thread of the program sets the event when the virtual clock reaches at (a console's
// control handler when the person presses Ctrl+C): a wait under way then ends for it.
void SetEventAt(HANDLE event, std::uint64_t at);

}  // namespace simwin
