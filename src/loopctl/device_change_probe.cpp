#include "loopctl/device_change_probe.h"

#include "loopctl64/device_lock.h"
#include "platform/win.h"
#include "support/handles.h"
#include "support/machine_lock.h"

bool DeviceChangeAtWork() {
  // Opened with the rights of a holder: a lock found free is taken, which needs the wait's
  // right, and given back at once, which needs the release's.
  const UniqueHandle mutex(OpenMutexW(MachineLockAccess, FALSE, DeviceChangeLockName));
  if (!mutex.Valid()) {
    // Absent: no change holds or awaits it. Present but closed to us (a change run by an
    // account whose rights exclude ours): it exists only while a change holds or awaits it.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  const DWORD waited = WaitForSingleObject(mutex.Get(), 0);
  if (waited == WAIT_TIMEOUT) return true;
  // Taken (abandoned by a change that died counts too): give it back before anyone waits.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex.Get());
  return false;
}
