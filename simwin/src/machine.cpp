// The machine as a whole: the one reset of every area.
#include "machine.h"
#include "simwin/control.h"
#include "simwin/simwin.h"

namespace simwin {

void ResetMachine() {
  detail::ResetUser32();
  detail::ResetGdi();
  detail::ResetProcesses();
  detail::ResetMutexes();
  detail::ResetIpHelper();
  detail::ResetDevices();
  // The calling thread's own state, as a new thread starts.
  SetLastError(0);
  SetThreadCodePage(1252);
  FailWideCharToMultiByteCall(0);
}

}  // namespace simwin
