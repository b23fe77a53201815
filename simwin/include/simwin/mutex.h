// Mutexes (kernel32), as far as a program uses a named one to keep a second copy of itself
// from running or to take turns with other processes, unnamed events as a program's other
// threads set them (a console's control handler), the waits on them, and the slim lock a
// process-wide record holds. WaitForSingleObject (simwin/processes.h) takes a mutex's or an
// event's handle as well.
#pragma once

#include "simwin/processes.h"  // SECURITY_ATTRIBUTES
#include "simwin/types.h"

#define SYNCHRONIZE 0x00100000L
// The mutex's own right, which ReleaseMutex needs of a handle.
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS 0x001F0001
#define EVENT_MODIFY_STATE 0x0002
#define CREATE_MUTEX_INITIAL_OWNER 0x00000001
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define MAXIMUM_WAIT_OBJECTS 64

// A new handle to the named mutex, with all access (MUTEX_ALL_ACCESS). A new mutex gets the
// attributes' security descriptor (one that ConvertStringSecurityDescriptorToSecurityDescriptorW
// made; any other fails with ERROR_INVALID_SECURITY_DESCR and is a fault of the report), or
// none, which simwin takes as every right to everyone. When the name already exists: a handle
// to that one with the last error ERROR_ALREADY_EXISTS (and no ownership, whatever
// initialOwner says), or null with ERROR_ACCESS_DENIED when its DACL does not grant this
// process's account (simwin/security_control.h) all access; otherwise last error 0.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// The same with the access asked for: the handle has desiredAccess (generic rights mapped as
// for a mutex), and an existing mutex is opened only when its DACL grants this process that
// much (ERROR_ACCESS_DENIED otherwise). flags: 0 or CREATE_MUTEX_INITIAL_OWNER (any other bit:
// ERROR_INVALID_PARAMETER).
HANDLE CreateMutexExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD desiredAccess);
// A new handle to the existing named mutex, with desiredAccess; null with ERROR_FILE_NOT_FOUND
// when there is none (ERROR_INVALID_PARAMETER without a name), with ERROR_ACCESS_DENIED when
// its DACL does not grant this process's account desiredAccess. A wait needs SYNCHRONIZE of
// the handle, a release MUTEX_MODIFY_STATE.
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
// Gives up this process's ownership once (one release for each time it was taken); fails
// with ERROR_ACCESS_DENIED for a handle without MUTEX_MODIFY_STATE, and (ERROR_NOT_OWNER) when
// this process does not own it. The mutex, and its name with it, goes when its last handle is
// closed.
BOOL ReleaseMutex(HANDLE mutex);

// An unnamed event, its handle with all access: manualReset, it stays set until reset;
// otherwise the wait it satisfies resets it. A name is more than simwin models: null with
// ERROR_INVALID_PARAMETER.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
// Sets the event (its handle needs EVENT_MODIFY_STATE).
BOOL SetEvent(HANDLE event);

// Waits for any one of count (1 to MAXIMUM_WAIT_OBJECTS) handles to mutexes and events, each
// with SYNCHRONIZE and each once, on the virtual clock: WAIT_OBJECT_0 + i for the handle that
// satisfied the wait, the lowest index among those ready at the same time (a mutex is then
// this process's, an event that resets itself reset; the others are left as they are);
// WAIT_ABANDONED_0 + i for a mutex whose owner ended without a release; WAIT_TIMEOUT after the
// time limit (the clock advances by it). WAIT_FAILED with ERROR_INVALID_PARAMETER for a count
// out of range, a handle given twice or waitAll (a wait for all of them is more than simwin
// models), ERROR_INVALID_HANDLE for a handle to anything else, ERROR_ACCESS_DENIED for one
// without SYNCHRONIZE.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A slim reader/writer lock. All zero (SRWLOCK_INIT) is an unlocked lock, so a zero-filled
// record holds a ready one; it needs no release.
struct SRWLOCK {
  void* Ptr;
};
#define SRWLOCK_INIT {nullptr}
