/*
 * Takes the run lock by passing its fixed name to TakeMachineLock.
 */
#include "engine/run_lock.h"

RunLock TakeAddressRunLock(DWORD waitMs, HANDLE stopEvent) {
  return TakeMachineLock(AddressRunLockName, waitMs, stopEvent);
}
