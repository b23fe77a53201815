// A lock that every process of the machine takes turns with, whatever its session or account:
// a named mutex in the global namespace ("Global\..."). Its descriptor gives SYSTEM and the
// Administrators group exactly the rights that a holder needs, a wait and a release, and
// nobody else any, so that a lock made by a service running as SYSTEM is open to an
// administrator's program and the other way round.
#pragma once

#include "platform/win.h"
#include "support/handles.h"

// What a handle to such a lock is opened with, and all it is: SYNCHRONIZE for the wait,
// MUTEX_MODIFY_STATE for ReleaseMutex (a handle with SYNCHRONIZE alone can take the lock but
// never give it back).
constexpr DWORD MachineLockAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;

enum class MachineLockResult {
  Taken,   // ours until the owner goes (a holder that died mid-way left it to us)
  Busy,    // another holder kept it past the wait, or the stop event ended the wait
  Failed,  // it could be neither made nor opened, or the wait failed: error says why
};

struct MachineLock {
  // Taken: released and closed when it goes. Otherwise empty.
  UniqueOwnedMutex mutex;
  MachineLockResult result = MachineLockResult::Failed;
  DWORD error = 0;  // Failed: the system's error
};

// Takes the lock named name, making it when no process has it, and waiting up to waitMs
// (0: only looks; INFINITE: for good) while another process holds it. stopEvent, when not
// null, ends the wait early with Busy; a stop already set when the wait begins wins over a
// free lock.
MachineLock TakeMachineLock(const WCHAR* name, DWORD waitMs, HANDLE stopEvent = nullptr);
