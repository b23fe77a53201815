// The machine as a whole: the one reset of every area, and the failures tests inject into
// any area's calls.
#include <string>
#include <vector>

#include "machine.h"
#include "simwin/control.h"
#include "simwin/simwin.h"

namespace {

struct Injection {
  std::string function;
  DWORD error;
  bool everyCall;
  int countdown;  // calls until the one that fails
  int match;      // 0: any call
  int failed;     // calls failed so far
};

struct MachineState {
  std::vector<Injection> injections;
  int ownCalls = 0;
};

// The area's state: one record, reset whole.
MachineState& State() {
  static MachineState state;
  return state;
}

}  // namespace

namespace simwin {

void ResetMachine() {
  detail::ResetUser32();
  detail::ResetGdi();
  detail::ResetProcesses();
  detail::ResetMutexes();
  detail::ResetIpHelper();
  detail::ResetDevices();
  State() = MachineState();
  // The calling thread's own state, as a new thread starts.
  SetLastError(0);
  SetThreadCodePage(1252);
}

void FailCall(const std::string& function, DWORD error, int occurrence, int when) {
  State().injections.push_back({function, error, occurrence == EveryCall, occurrence, when, 0});
}

namespace detail {

bool CallFails(const char* function, int match) {
  MachineState& s = State();
  if (s.ownCalls > 0) return false;
  // Every injection counts the call from its own FailCall on; the first one due decides the
  // error, and each one due is used up.
  bool fails = false;
  DWORD error = 0;
  for (auto it = s.injections.begin(); it != s.injections.end();) {
    if (it->function != function || (it->match != 0 && it->match != match)) {
      ++it;
      continue;
    }
    const bool due = it->everyCall || --it->countdown == 0;
    if (due && !fails) {
      fails = true;
      error = it->error;
    }
    if (due) ++it->failed;
    if (due && !it->everyCall) {
      it = s.injections.erase(it);
    } else {
      ++it;
    }
  }
  if (fails) SetLastError(error);
  return fails;
}

OwnCalls::OwnCalls() { ++State().ownCalls; }
OwnCalls::~OwnCalls() { --State().ownCalls; }

}  // namespace detail
}  // namespace simwin
