// Whether the device tool is changing the loopback adapter right now, in any session: a
// front end asks before it offers a change of its own.
#pragma once

// True while some process holds the lock of a device change (loopctl64/device_lock.h), or
// when the lock exists but may not be looked at. A lock that nobody holds is taken and given
// back at once, without a wait.
bool DeviceChangeAtWork();
