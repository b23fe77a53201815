// Inside simwin: each area's part of the reset of the whole machine (simwin/control.h).
#pragma once

namespace simwin::detail {

// Each area back to its start state; only ResetMachine calls them, all together.
void ResetProcesses();
void ResetMutexes();
void ResetIpHelper();
void ResetGdi();
void ResetUser32();
void ResetDevices();

}  // namespace simwin::detail
