/*
 * Takes the named machine-wide lock and moves its mutex out to the caller.
 */
#include "loopctl64/device_lock.h"

#include <utility>

#include "support/machine_lock.h"

UniqueOwnedMutex TakeDeviceChangeLock() {
  MachineLock lock = TakeMachineLock(DeviceChangeLockName, DeviceChangeLockWaitMs);
  return std::move(lock.mutex);
}
