// Mutexes: named ones in one namespace per machine, and unnamed ones. Handles come from the
// shared kernel handle table, so CloseHandle and the test's handle counts cover them; a wait
// on one comes here from WaitForSingleObject (processes.cpp) and runs on the virtual clock.
// Another process's part is what the test says: a handle it keeps, its ownership, and when it
// lets go (a release, or an end without one).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "errors.h"
#include "kernel_handles.h"
#include "machine.h"
#include "simwin/mutex_control.h"
#include "simwin/simwin.h"

namespace {

constexpr std::uint64_t Never = UINT64_MAX;

struct Mutex {
  int number = 0;                // as in its handles' "mutex #n"
  std::u16string name;           // empty: unnamed
  int ownedHere = 0;             // times this process took it and has not released it since
  bool elsewhere = false;        // another process keeps a handle to it
  bool ownedElsewhere = false;   // ... and owns it
  std::uint64_t lettingGoAt = Never;  // when that owner gives it up (virtual clock)
  bool abandonsIt = false;       // ... by ending without a release
  bool abandoned = false;        // its last owner ended without releasing it
};

struct MutexState {
  std::map<int, Mutex> byNumber;
  std::map<std::u16string, int> numberOfName;
  // Mutexes whose last handle was closed while this process owned them.
  std::vector<std::u16string> closedWhileOwned;
  int created = 0;
};

// The area's state: one record, reset whole.
MutexState& State() {
  static MutexState state;
  return state;
}

Mutex* Named(const std::u16string& name) {
  const auto it = State().numberOfName.find(name);
  return it == State().numberOfName.end() ? nullptr : &State().byNumber[it->second];
}

Mutex* Numbered(int number) {
  const auto it = State().byNumber.find(number);
  return it == State().byNumber.end() ? nullptr : &it->second;
}

// A new mutex, named unless name is empty.
Mutex& Create(const std::u16string& name) {
  const int number = ++State().created;
  Mutex& mutex = State().byNumber[number];
  mutex.number = number;
  mutex.name = name;
  if (!name.empty()) State().numberOfName[name] = number;
  return mutex;
}

std::string Called(const char* function, int number) {
  return std::string(function) + " mutex #" + std::to_string(number);
}

// The other owner's hold as the virtual clock stands now.
void Settle(Mutex& mutex) {
  if (!mutex.ownedElsewhere || simwin::detail::VirtualNow() < mutex.lettingGoAt) return;
  mutex.ownedElsewhere = false;
  mutex.abandoned = mutex.abandonsIt;
  mutex.lettingGoAt = Never;
}

void HoldElsewhere(const std::u16string& name, std::uint64_t lettingGoAt, bool abandonsIt) {
  Mutex* mutex = Named(name);
  if (mutex == nullptr) mutex = &Create(name);
  mutex->elsewhere = true;
  mutex->ownedElsewhere = true;
  mutex->lettingGoAt = lettingGoAt;
  mutex->abandonsIt = abandonsIt;
  mutex->abandoned = false;
  Settle(*mutex);
}

}  // namespace

namespace simwin {
void HoldMutexElsewhere(const std::u16string& name) { HoldElsewhere(name, Never, false); }
void HoldMutexElsewhereUntil(const std::u16string& name, std::uint64_t releasedAt) {
  HoldElsewhere(name, releasedAt, false);
}
void AbandonMutexElsewhereAt(const std::u16string& name, std::uint64_t endsAt) {
  HoldElsewhere(name, endsAt, true);
}
void OpenMutexElsewhere(const std::u16string& name) {
  Mutex* mutex = Named(name);
  if (mutex == nullptr) mutex = &Create(name);
  mutex->elsewhere = true;
}
bool MutexExists(const std::u16string& name) { return Named(name) != nullptr; }
bool MutexOwnedHere(const std::u16string& name) {
  const Mutex* mutex = Named(name);
  return mutex != nullptr && mutex->ownedHere > 0;
}
}  // namespace simwin

namespace simwin::detail {

void ResetMutexes() { State() = MutexState(); }

void ReportMutexes(Report& lines, const std::vector<std::u16string>& kept) {
  std::string owned;
  std::size_t count = 0;
  for (const auto& [number, mutex] : State().byNumber) {
    if (mutex.ownedHere == 0 || std::find(kept.begin(), kept.end(), mutex.name) != kept.end()) continue;
    owned += (count++ == 0 ? ": " : ", ") + (mutex.name.empty() ? "(unnamed)" : Narrow(mutex.name));
  }
  if (count > 0) lines.push_back(Counted(count, "mutex owned", "mutexes owned") + owned);
  std::string closed;
  for (std::size_t i = 0; i < State().closedWhileOwned.size(); ++i) {
    const std::u16string& name = State().closedWhileOwned[i];
    closed += (i == 0 ? ": " : ", ") + (name.empty() ? "(unnamed)" : Narrow(name));
  }
  if (!closed.empty()) {
    lines.push_back(Counted(State().closedWhileOwned.size(), "mutex closed while owned",
                            "mutexes closed while owned") + closed);
  }
}

void MutexHandleClosed(int number) {
  if (KernelObjectOpen("mutex", number)) return;
  const auto it = State().byNumber.find(number);
  if (it == State().byNumber.end()) return;
  // Another process's handle keeps it, and this process's ownership with it.
  if (it->second.elsewhere) return;
  // With its last handle it goes; owned, it goes abandoned, which a program must not leave.
  if (it->second.ownedHere > 0) State().closedWhileOwned.push_back(it->second.name);
  if (!it->second.name.empty()) State().numberOfName.erase(it->second.name);
  State().byNumber.erase(it);
}

int MutexNumber(const std::u16string& name) {
  const Mutex* mutex = Named(name);
  return mutex == nullptr ? 0 : mutex->number;
}

DWORD WaitForMutex(int number, DWORD milliseconds) {
  // An open handle keeps its mutex.
  Mutex& mutex = *Numbered(number);
  const std::string call = Called("WaitForSingleObject", number) + " " +
                           (milliseconds == INFINITE ? "INFINITE" : std::to_string(milliseconds));
  // Taken again by its owner: one more release is due.
  if (mutex.ownedHere > 0) {
    ++mutex.ownedHere;
    LogKernelCall(call);
    return WAIT_OBJECT_0;
  }
  Settle(mutex);
  if (mutex.ownedElsewhere) {
    const std::uint64_t now = VirtualNow();
    const bool letGoInTime = mutex.lettingGoAt != Never &&
                             (milliseconds == INFINITE || mutex.lettingGoAt - now <= milliseconds);
    if (!letGoInTime && milliseconds == INFINITE) {
      LogKernelCall(call + " deadlock");
      SetLastError(ERROR_IO_PENDING);
      return WAIT_FAILED;
    }
    if (!letGoInTime) {
      LogKernelCall(call + " timeout");
      AdvanceClock(milliseconds);
      return WAIT_TIMEOUT;
    }
    AdvanceClock(mutex.lettingGoAt - now);
    Settle(mutex);
  }
  mutex.ownedHere = 1;
  if (mutex.abandoned) {
    mutex.abandoned = false;
    LogKernelCall(call + " abandoned");
    return WAIT_ABANDONED;
  }
  LogKernelCall(call);
  return WAIT_OBJECT_0;
}

}  // namespace simwin::detail

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
  if (simwin::detail::CallFails("CreateMutexW")) {
    simwin::detail::LogKernelCall("CreateMutexW failed " + std::to_string(GetLastError()));
    return nullptr;
  }
  Mutex* mutex = name != nullptr ? Named(name) : nullptr;
  if (mutex != nullptr) {
    // The existing one; asking for ownership does not take it.
    HANDLE handle = simwin::detail::OpenKernelHandle("mutex", mutex->number);
    simwin::detail::LogKernelCall(Called("CreateMutexW", mutex->number) + " exists");
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  mutex = &Create(name != nullptr ? name : u"");
  mutex->ownedHere = initialOwner != FALSE ? 1 : 0;
  simwin::detail::LogKernelCall(Called("CreateMutexW", mutex->number));
  SetLastError(0);
  return simwin::detail::OpenKernelHandle("mutex", mutex->number);
}

HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name) {
  if (simwin::detail::CallFails("OpenMutexW")) {
    simwin::detail::LogKernelCall("OpenMutexW failed " + std::to_string(GetLastError()));
    return nullptr;
  }
  Mutex* mutex = name != nullptr ? Named(name) : nullptr;
  if (mutex == nullptr) {
    const DWORD error = name == nullptr ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND;
    simwin::detail::LogKernelCall("OpenMutexW failed " + std::to_string(error));
    SetLastError(error);
    return nullptr;
  }
  char access[16];
  std::snprintf(access, sizeof access, "0x%x", static_cast<unsigned>(desiredAccess));
  simwin::detail::LogKernelCall(Called("OpenMutexW", mutex->number) + " " + access);
  HANDLE handle = simwin::detail::OpenKernelHandle("mutex", mutex->number);
  if (inheritHandle) {
    const simwin::detail::OwnCalls own;
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
  if (simwin::detail::CallFails("ReleaseMutex")) {
    simwin::detail::LogKernelCall("ReleaseMutex failed " + std::to_string(GetLastError()));
    return FALSE;
  }
  const int number = simwin::detail::OpenKernelObject(mutex, "mutex");
  if (number == 0) {
    simwin::detail::LogKernelCall("ReleaseMutex invalid");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Mutex& held = *Numbered(number);
  if (held.ownedHere == 0) {
    simwin::detail::LogKernelCall(Called("ReleaseMutex", number) + " not owner");
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  --held.ownedHere;
  simwin::detail::LogKernelCall(Called("ReleaseMutex", number));
  return TRUE;
}
