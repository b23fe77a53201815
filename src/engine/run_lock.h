// The machine-wide lock of an address run: only one run may be under way on the machine,
// whoever started it (the wizard or the console program, in any session, as any user, SYSTEM
// included). A front end takes it before its first netsh and holds it until the run and its
// read-back have ended; a run that cannot have it runs nothing.
#pragma once

#include "platform/win.h"
#include "support/machine_lock.h"

// In the global namespace: one lock for every session of the machine.
inline constexpr WCHAR AddressRunLockName[] = TEXT("Global\\IPv4 address change (Q.Varnel)");

// Taken, Busy (another run holds it) or Failed (with the system's error).
using RunLockResult = MachineLockResult;
// The lock and how taking it went: its mutex, released and closed when it goes, is valid when
// Taken.
using RunLock = MachineLock;

// Waits up to waitMs for a run under way (0: only looks); stopEvent, when not null, ends the
// wait early (a Ctrl+C in the console program) with Busy. A run whose process died mid-way
// left the lock abandoned: that counts as Taken.
RunLock TakeAddressRunLock(DWORD waitMs, HANDLE stopEvent = nullptr);
