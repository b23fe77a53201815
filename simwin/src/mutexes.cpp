// Mutexes and events: named mutexes in one namespace per machine, unnamed ones, and unnamed
// events. Handles come from the shared kernel handle table, so CloseHandle and the test's
// handle counts cover them, with the access each was opened with; a wait on them comes here
// from WaitForSingleObject (processes.cpp) or WaitForMultipleObjects and runs on the virtual
// clock. A mutex carries the DACL it was made with, against which this process's account is
// checked when it opens one. Another process's part is what the test says: a handle it keeps,
// its ownership, and when it lets go (a release, or an end without one); another thread's,
// when it sets an event.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "errors.h"
#include "kernel_handles.h"
#include "machine.h"
#include "security.h"
#include "simwin/mutex_control.h"
#include "simwin/simwin.h"

namespace {

constexpr std::uint64_t Never = UINT64_MAX;

struct Mutex {
  int number = 0;                // as in its handles' "mutex #n"
  std::u16string name;           // empty: unnamed
  simwin::detail::Dacl dacl;     // none: every right to everyone
  int ownedHere = 0;             // times this process took it and has not released it since
  bool elsewhere = false;        // another process keeps a handle to it
  bool ownedElsewhere = false;   // ... and owns it
  std::uint64_t lettingGoAt = Never;  // when that owner gives it up (virtual clock)
  bool abandonsIt = false;       // ... by ending without a release
  bool abandoned = false;        // its last owner ended without releasing it
};

struct Event {
  bool manualReset = false;
  bool set = false;
  std::uint64_t setAt = Never;  // when another thread sets it (virtual clock)
};

struct MutexState {
  std::map<int, Mutex> byNumber;
  std::map<std::u16string, int> numberOfName;
  // Mutexes whose last handle was closed while this process owned them.
  std::vector<std::u16string> closedWhileOwned;
  int created = 0;
  std::map<int, Event> events;  // by number, as in their handles' "event #n"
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

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

// The other owner's hold as the virtual clock stands now.
void Settle(Mutex& mutex) {
  if (!mutex.ownedElsewhere || simwin::detail::VirtualNow() < mutex.lettingGoAt) return;
  mutex.ownedElsewhere = false;
  mutex.abandoned = mutex.abandonsIt;
  mutex.lettingGoAt = Never;
}

// The other thread's setting of the event as the virtual clock stands now.
void Settle(Event& event) {
  if (event.setAt == Never || simwin::detail::VirtualNow() < event.setAt) return;
  event.set = true;
  event.setAt = Never;
}

Mutex& MadeElsewhere(const std::u16string& name) {
  Mutex* mutex = Named(name);
  if (mutex == nullptr) mutex = &Create(name);
  mutex->elsewhere = true;
  return *mutex;
}

void HoldElsewhere(const std::u16string& name, std::uint64_t lettingGoAt, bool abandonsIt) {
  Mutex& mutex = MadeElsewhere(name);
  mutex.ownedElsewhere = true;
  mutex.lettingGoAt = lettingGoAt;
  mutex.abandonsIt = abandonsIt;
  mutex.abandoned = false;
  Settle(mutex);
}

// The DACL a new object gets from attributes: false (ERROR_INVALID_SECURITY_DESCR) for a
// descriptor that simwin did not make.
bool SecurityOf(const LPSECURITY_ATTRIBUTES attributes, simwin::detail::Dacl& dacl) {
  dacl = simwin::detail::Dacl();
  if (attributes == nullptr || attributes->lpSecurityDescriptor == nullptr) return true;
  if (simwin::detail::LiveDescriptorDacl(attributes->lpSecurityDescriptor, dacl)) return true;
  SetLastError(ERROR_INVALID_SECURITY_DESCR);
  return false;
}

bool Inheritable(const LPSECURITY_ATTRIBUTES attributes) {
  return attributes != nullptr && attributes->bInheritHandle != FALSE;
}

HANDLE OpenHandle(const char* kind, int number, DWORD access, bool inheritable) {
  HANDLE handle = simwin::detail::OpenKernelHandle(kind, number, access);
  if (inheritable) {
    const simwin::detail::OwnCalls own;
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

// CreateMutexW and CreateMutexExW: access is what the handle is to have, and what an existing
// mutex's DACL must grant.
HANDLE CreateOrOpenMutex(const char* function, const std::string& asked, LPSECURITY_ATTRIBUTES attributes,
                         bool initialOwner, LPCWSTR name, DWORD access) {
  Mutex* mutex = name != nullptr ? Named(name) : nullptr;
  if (mutex != nullptr) {
    if ((simwin::detail::MutexRightsHere(mutex->dacl) & access) != access) {
      simwin::detail::LogKernelCall(Called(function, mutex->number) + asked + " denied");
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // The existing one; asking for ownership does not take it, and its descriptor stays.
    HANDLE handle = OpenHandle("mutex", mutex->number, access, Inheritable(attributes));
    simwin::detail::LogKernelCall(Called(function, mutex->number) + asked + " exists");
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  simwin::detail::Dacl dacl;
  if (!SecurityOf(attributes, dacl)) {
    simwin::detail::LogKernelCall(std::string(function) + " failed " + std::to_string(GetLastError()));
    return nullptr;
  }
  mutex = &Create(name != nullptr ? name : u"");
  mutex->dacl = dacl;
  mutex->ownedHere = initialOwner ? 1 : 0;
  simwin::detail::LogKernelCall(Called(function, mutex->number) + asked);
  SetLastError(0);
  return OpenHandle("mutex", mutex->number, access, Inheritable(attributes));
}

// One handle of a wait: a mutex or an event, by its number.
struct Waited {
  bool mutex;
  int number;
  std::string Name() const { return (mutex ? "mutex #" : "event #") + std::to_string(number); }
};

// When the object can satisfy a wait that begins now: now, a time to come, or Never.
std::uint64_t ReadyAt(const Waited& waited) {
  const std::uint64_t now = simwin::detail::VirtualNow();
  if (waited.mutex) {
    Mutex& mutex = *Numbered(waited.number);
    if (mutex.ownedHere > 0) return now;
    Settle(mutex);
    return mutex.ownedElsewhere ? mutex.lettingGoAt : now;
  }
  Event& event = State().events[waited.number];
  Settle(event);
  return event.set ? now : event.setAt;
}

// The object satisfies the wait: a mutex is this process's (once more), an event that resets
// itself is reset. True for a mutex its owner abandoned.
bool Satisfy(const Waited& waited) {
  if (!waited.mutex) {
    Event& event = State().events[waited.number];
    Settle(event);
    if (!event.manualReset) event.set = false;
    return false;
  }
  Mutex& mutex = *Numbered(waited.number);
  if (mutex.ownedHere > 0) {
    ++mutex.ownedHere;
    return false;
  }
  Settle(mutex);
  mutex.ownedHere = 1;
  const bool abandoned = mutex.abandoned;
  mutex.abandoned = false;
  return abandoned;
}

// A wait for any one of objects, logged as call and, for more than one, the object that
// satisfied it. The earliest ready wins, the lowest index among those ready at once.
DWORD WaitForAny(const std::string& call, const std::vector<Waited>& objects, DWORD milliseconds) {
  const std::uint64_t now = simwin::detail::VirtualNow();
  std::uint64_t earliest = Never;
  std::size_t index = objects.size();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::uint64_t ready = ReadyAt(objects[i]);
    if (ready < earliest) {
      earliest = ready;
      index = i;
    }
  }
  const bool inTime = index < objects.size() && (milliseconds == INFINITE || earliest - now <= milliseconds);
  if (!inTime && milliseconds == INFINITE) {
    simwin::detail::LogKernelCall(call + " deadlock");
    SetLastError(ERROR_IO_PENDING);
    return WAIT_FAILED;
  }
  if (!inTime) {
    simwin::detail::LogKernelCall(call + " timeout");
    simwin::detail::AdvanceClock(milliseconds);
    return WAIT_TIMEOUT;
  }
  if (earliest > now) simwin::detail::AdvanceClock(earliest - now);
  const bool abandoned = Satisfy(objects[index]);
  const std::string which = objects.size() > 1 ? " " + objects[index].Name() : "";
  simwin::detail::LogKernelCall(call + which + (abandoned ? " abandoned" : ""));
  return static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + index);
}

// The mutex or event behind an open handle; false for anything else.
bool WaitedOf(HANDLE handle, Waited& waited) {
  const int mutex = simwin::detail::OpenKernelObject(handle, "mutex");
  const int event = simwin::detail::OpenKernelObject(handle, "event");
  waited = Waited{mutex != 0, mutex != 0 ? mutex : event};
  return waited.number != 0;
}

std::string TimeText(DWORD milliseconds) {
  return milliseconds == INFINITE ? "INFINITE" : std::to_string(milliseconds);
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
void OpenMutexElsewhere(const std::u16string& name) { MadeElsewhere(name); }
bool MakeMutexElsewhere(const std::u16string& name, const std::u16string& sddl) {
  detail::Dacl dacl;
  ULONG size = 0;
  if (!detail::ReadDescriptorText(sddl, dacl, size)) return false;
  MadeElsewhere(name).dacl = dacl;
  return true;
}
bool MutexExists(const std::u16string& name) { return Named(name) != nullptr; }
bool MutexOwnedHere(const std::u16string& name) {
  const Mutex* mutex = Named(name);
  return mutex != nullptr && mutex->ownedHere > 0;
}
DWORD MutexRightsOf(const std::u16string& name, Account account) {
  const Mutex* mutex = Named(name);
  return mutex == nullptr ? 0 : detail::MutexRightsFor(mutex->dacl, account);
}
void SetEventAt(HANDLE event, std::uint64_t at) {
  const int number = detail::OpenKernelObject(event, "event");
  if (number == 0) return;
  State().events[number].setAt = at;
  Settle(State().events[number]);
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

bool WaitForSynchronization(HANDLE handle, DWORD milliseconds, DWORD& result) {
  Waited waited{};
  if (!WaitedOf(handle, waited)) return false;
  const std::string call = "WaitForSingleObject " + waited.Name() + " " + TimeText(milliseconds);
  if ((KernelHandleAccess(handle) & SYNCHRONIZE) == 0) {
    LogKernelCall(call + " denied");
    SetLastError(ERROR_ACCESS_DENIED);
    result = WAIT_FAILED;
    return true;
  }
  result = WaitForAny(call, {waited}, milliseconds);
  return true;
}

}  // namespace simwin::detail

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
  if (simwin::detail::CallFails("CreateMutexW")) {
    simwin::detail::LogKernelCall("CreateMutexW failed " + std::to_string(GetLastError()));
    return nullptr;
  }
  return CreateOrOpenMutex("CreateMutexW", "", attributes, initialOwner != FALSE, name, MUTEX_ALL_ACCESS);
}

HANDLE CreateMutexExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD desiredAccess) {
  if (simwin::detail::CallFails("CreateMutexExW")) {
    simwin::detail::LogKernelCall("CreateMutexExW failed " + std::to_string(GetLastError()));
    return nullptr;
  }
  if ((flags & ~static_cast<DWORD>(CREATE_MUTEX_INITIAL_OWNER)) != 0) {
    simwin::detail::LogKernelCall("CreateMutexExW failed " + std::to_string(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateOrOpenMutex("CreateMutexExW", " " + Hex(desiredAccess), attributes,
                           (flags & CREATE_MUTEX_INITIAL_OWNER) != 0, name,
                           simwin::detail::MapMutexRights(desiredAccess));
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
  const DWORD access = simwin::detail::MapMutexRights(desiredAccess);
  const std::string call = Called("OpenMutexW", mutex->number) + " " + Hex(desiredAccess);
  if ((simwin::detail::MutexRightsHere(mutex->dacl) & access) != access) {
    simwin::detail::LogKernelCall(call + " denied");
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  simwin::detail::LogKernelCall(call);
  return OpenHandle("mutex", mutex->number, access, inheritHandle != FALSE);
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
  if ((simwin::detail::KernelHandleAccess(mutex) & MUTEX_MODIFY_STATE) == 0) {
    simwin::detail::LogKernelCall(Called("ReleaseMutex", number) + " denied");
    SetLastError(ERROR_ACCESS_DENIED);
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

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (simwin::detail::CallFails("CreateEventW")) {
    simwin::detail::LogKernelCall("CreateEventW failed " + std::to_string(GetLastError()));
    return nullptr;
  }
  if (name != nullptr) {
    simwin::detail::LogKernelCall("CreateEventW failed " + std::to_string(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int number = static_cast<int>(State().events.size()) + 1;
  Event& event = State().events[number];
  event.manualReset = manualReset != FALSE;
  event.set = initialState != FALSE;
  simwin::detail::LogKernelCall("CreateEventW event #" + std::to_string(number));
  SetLastError(0);
  return OpenHandle("event", number, 0xFFFFFFFF, Inheritable(attributes));
}

BOOL SetEvent(HANDLE event) {
  if (simwin::detail::CallFails("SetEvent")) return FALSE;
  const int number = simwin::detail::OpenKernelObject(event, "event");
  if (number == 0 || (simwin::detail::KernelHandleAccess(event) & EVENT_MODIFY_STATE) == 0) {
    SetLastError(number == 0 ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  State().events[number].set = true;
  simwin::detail::LogKernelCall("SetEvent event #" + std::to_string(number));
  return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  const auto fail = [](DWORD error) {
    simwin::detail::LogKernelCall("WaitForMultipleObjects failed " + std::to_string(error));
    SetLastError(error);
    return static_cast<DWORD>(WAIT_FAILED);
  };
  if (simwin::detail::CallFails("WaitForMultipleObjects")) return fail(GetLastError());
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr || waitAll != FALSE)
    return fail(ERROR_INVALID_PARAMETER);
  std::vector<Waited> objects;
  std::string names;
  for (DWORD i = 0; i < count; ++i) {
    Waited waited{};
    if (!WaitedOf(handles[i], waited)) return fail(ERROR_INVALID_HANDLE);
    if (std::find(handles, handles + i, handles[i]) != handles + i) return fail(ERROR_INVALID_PARAMETER);
    if ((simwin::detail::KernelHandleAccess(handles[i]) & SYNCHRONIZE) == 0) return fail(ERROR_ACCESS_DENIED);
    objects.push_back(waited);
    names += (i == 0 ? "" : ", ") + waited.Name();
  }
  return WaitForAny("WaitForMultipleObjects " + names + " " + TimeText(milliseconds), objects, milliseconds);
}
