// Named mutexes: one namespace per simulated machine. Handles come from the shared kernel
// handle table, so CloseHandle and the test's handle counts cover them.
#include <algorithm>
#include <map>

#include "errors.h"
#include "kernel_handles.h"
#include "machine.h"
#include "simwin/mutex_control.h"
#include "simwin/simwin.h"

namespace {

struct Mutex {
  int number;
  bool ownedHere;
  bool elsewhere;  // held by another process
};

struct MutexState {
  std::map<std::u16string, Mutex> byName;
  int created = 0;
};

// The area's state: one record, reset whole.
MutexState& State() {
  static MutexState state;
  return state;
}

}  // namespace

namespace simwin {
void HoldMutexElsewhere(const std::u16string& name) {
  State().byName[name] = {++State().created, false, true};
}
bool MutexExists(const std::u16string& name) { return State().byName.count(name) != 0; }
bool MutexOwnedHere(const std::u16string& name) {
  auto it = State().byName.find(name);
  return it != State().byName.end() && it->second.ownedHere;
}
}  // namespace simwin

namespace simwin::detail {

void ResetMutexes() { State() = MutexState(); }

void ReportMutexes(Report& lines, const std::vector<std::u16string>& kept) {
  std::string owned;
  std::size_t count = 0;
  for (const auto& [name, mutex] : State().byName) {
    if (!mutex.ownedHere || std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
    owned += (count++ == 0 ? ": " : ", ") + Narrow(name);
  }
  if (count > 0) lines.push_back(Counted(count, "mutex owned", "mutexes owned") + owned);
}

void MutexHandleClosed(int number) {
  if (KernelObjectOpen("mutex", number)) return;
  for (auto it = State().byName.begin(); it != State().byName.end(); ++it) {
    if (it->second.number != number) continue;
    // Another process's handle keeps it.
    if (!it->second.elsewhere) State().byName.erase(it);
    return;
  }
}

int MutexNumber(const std::u16string& name) {
  const auto it = State().byName.find(name);
  return it == State().byName.end() ? 0 : it->second.number;
}

}  // namespace simwin::detail

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
  if (simwin::detail::CallFails("CreateMutexW")) return nullptr;
  if (name == nullptr) {
    SetLastError(0);
    return simwin::detail::OpenKernelHandle("mutex", ++State().created);
  }
  auto it = State().byName.find(name);
  if (it != State().byName.end()) {
    // The existing one; asking for ownership does not take it.
    HANDLE handle = simwin::detail::OpenKernelHandle("mutex", it->second.number);
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  const int number = ++State().created;
  State().byName[name] = {number, initialOwner != FALSE, false};
  SetLastError(0);
  return simwin::detail::OpenKernelHandle("mutex", number);
}

BOOL ReleaseMutex(HANDLE mutex) {
  const int number = simwin::detail::OpenKernelObject(mutex, "mutex");
  if (number == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (auto& [name, held] : State().byName) {
    if (held.number != number || !held.ownedHere) continue;
    held.ownedHere = false;
    return TRUE;
  }
  SetLastError(ERROR_NOT_OWNER);
  return FALSE;
}
