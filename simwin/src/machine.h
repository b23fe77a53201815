// Inside simwin: each area's part of the reset of the whole machine, and the one table of
// failures that tests inject (simwin/control.h).
#pragma once

#include "simwin/types.h"

namespace simwin::detail {

// Each area back to its start state; only ResetMachine calls them, all together.
void ResetProcesses();
void ResetMutexes();
void ResetIpHelper();
void ResetGdi();
void ResetUser32();
void ResetDevices();

// Whether this call of function is to fail, as FailCall asked: true with the last error set
// to the injected error. match is the call's value that an injection may be limited to (the
// template id of DialogBoxParamW), 0 for a function without one.
bool CallFails(const char* function, int match = 0);

// While one lives, the calls made are simwin's own (a function of one area using another's):
// they never fail by injection and do not count as the program's calls.
class OwnCalls {
 public:
  OwnCalls();
  ~OwnCalls();
  OwnCalls(const OwnCalls&) = delete;
  OwnCalls& operator=(const OwnCalls&) = delete;
};

}  // namespace simwin::detail
