// Named mutexes: one namespace per simulated machine. Handles come from the shared kernel
// handle table, so CloseHandle and the test's handle counts cover them.
#include <map>

#include "kernel_handles.h"
#include "simwin/mutex_control.h"
#include "simwin/simwin.h"

namespace {

struct Mutex {
  int number;
  bool ownedHere;
  bool elsewhere;  // held by another process
};

struct Mutexes {
  std::map<std::u16string, Mutex> byName;
  int created = 0;
  DWORD failNext = 0;
};

Mutexes& M() {
  static Mutexes m;
  return m;
}

}  // namespace

namespace simwin {
void HoldMutexElsewhere(const std::u16string& name) {
  M().byName[name] = {++M().created, false, true};
}
void FailCreateMutex(DWORD error) { M().failNext = error; }
bool MutexExists(const std::u16string& name) { return M().byName.count(name) != 0; }
bool MutexOwnedHere(const std::u16string& name) {
  auto it = M().byName.find(name);
  return it != M().byName.end() && it->second.ownedHere;
}
void ResetMutexes() { M() = Mutexes(); }
}  // namespace simwin

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
  if (M().failNext != 0) {
    SetLastError(M().failNext);
    M().failNext = 0;
    return nullptr;
  }
  if (name == nullptr) {
    SetLastError(0);
    return simwin::detail::OpenKernelHandle("mutex", ++M().created);
  }
  auto it = M().byName.find(name);
  if (it != M().byName.end()) {
    // The existing one; asking for ownership does not take it.
    HANDLE handle = simwin::detail::OpenKernelHandle("mutex", it->second.number);
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  const int number = ++M().created;
  M().byName[name] = {number, initialOwner != FALSE, false};
  SetLastError(0);
  return simwin::detail::OpenKernelHandle("mutex", number);
}
