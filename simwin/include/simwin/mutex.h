// Named mutexes (kernel32), as far as a program uses one to keep a second copy of itself
// from running, and the slim lock a process-wide record holds.
#pragma once

#include "simwin/processes.h"  // SECURITY_ATTRIBUTES
#include "simwin/types.h"

// A new handle to the named mutex; when the name already exists, a handle to that one with
// the last error ERROR_ALREADY_EXISTS (and no ownership), otherwise last error 0.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// Gives up this process's ownership; fails (ERROR_NOT_OWNER) when it does not own it. The
// mutex, and its name with it, goes when its last handle is closed.
BOOL ReleaseMutex(HANDLE mutex);

// A slim reader/writer lock. All zero (SRWLOCK_INIT) is an unlocked lock, so a zero-filled
// record holds a ready one; it needs no release.
struct SRWLOCK {
  void* Ptr;
};
#define SRWLOCK_INIT {nullptr}
