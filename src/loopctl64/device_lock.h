// The machine-wide lock of a device change: loopctl64's install and remove hold it for their
// whole work, so that two changes of the loopback adapter never run side by side, whoever
// started them (a front end of any session, a script). A front end reads it to tell that a
// change is at work before it offers one.
#pragma once

#include "platform/win.h"
#include "support/handles.h"

// In the global namespace: one lock for every session of the machine.
inline constexpr WCHAR DeviceChangeLockName[] = TEXT("Global\\Loopback adapter change (Q.Varnel)");
// How long a change waits for one under way before it gives up (ExitFailed): as long as the
// front end waits for the tool itself, so that only a change that is stuck makes it fail.
constexpr DWORD DeviceChangeLockWaitMs = 10 * 60 * 1000;

// Takes the lock for a device change (a machine-wide lock, support/machine_lock.h, open to
// SYSTEM and the Administrators group whichever of them made it), waiting up to
// DeviceChangeLockWaitMs for a change under way; a change that died mid-way leaves it to the
// next. The owner returned releases and closes it when it goes. Not valid when the lock cannot
// be had in that time or at all: the command then fails without touching a device.
UniqueOwnedMutex TakeDeviceChangeLock();
