#include "loopctl64/device_lock.h"

UniqueOwnedMutex TakeDeviceChangeLock() {
  // Made without an owner: who holds it is settled by the wait alone. In the global
  // namespace a mutex needs no privilege (only file mappings and symbolic links do).
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, DeviceChangeLockName));
  // An existing one that its maker's rights keep us from opening with all access (a change
  // run by a service, say) is opened with the one right that a wait and a release need.
  if (!mutex.Valid() && GetLastError() == ERROR_ACCESS_DENIED) {
    mutex.Reset(OpenMutexW(SYNCHRONIZE, FALSE, DeviceChangeLockName));
  }
  if (!mutex.Valid()) return UniqueOwnedMutex();
  const DWORD waited = WaitForSingleObject(mutex.Get(), DeviceChangeLockWaitMs);
  // Abandoned: the change before ended mid-way with its process. The lock is ours; the
  // command reads the devices as they are now, whatever that change left.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return UniqueOwnedMutex();
  return UniqueOwnedMutex(mutex.Release());
}
