// Mutexes (kernel32), as far as a program uses a named one to keep a second copy of itself
// from running or to take turns with other processes, and the slim lock a process-wide
// record holds. WaitForSingleObject (simwin/processes.h) takes a mutex's handle as well.
#pragma once

#include "simwin/processes.h"  // SECURITY_ATTRIBUTES
#include "simwin/types.h"

#define SYNCHRONIZE 0x00100000L
#define WAIT_ABANDONED 0x00000080L

// A new handle to the named mutex; when the name already exists, a handle to that one with
// the last error ERROR_ALREADY_EXISTS (and no ownership), otherwise last error 0.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// A new handle to the existing named mutex; null with ERROR_FILE_NOT_FOUND when there is none
// (ERROR_INVALID_PARAMETER without a name). SYNCHRONIZE is all the access a wait and a
// release need.
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
// Gives up this process's ownership once (one release for each time it was taken); fails
// (ERROR_NOT_OWNER) when it does not own it. The mutex, and its name with it, goes when its
// last handle is closed.
BOOL ReleaseMutex(HANDLE mutex);

// A slim reader/writer lock. All zero (SRWLOCK_INIT) is an unlocked lock, so a zero-filled
// record holds a ready one; it needs no release.
struct SRWLOCK {
  void* Ptr;
};
#define SRWLOCK_INIT {nullptr}
