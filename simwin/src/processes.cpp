#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "errors.h"
#include "file_system.h"
#include "kernel_handles.h"
#include "process_attributes.h"
#include "machine.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"

namespace {

struct Child {
  simwin::ProcessOutcome outcome;
  unsigned pollsLeft;
  bool terminated = false;     // ended by TerminateProcess
  std::uint64_t terminatedAt = 0;  // virtual clock
  std::uint64_t startedAt = 0; // virtual clock
  int pipe = 0;                // the pipe its standard output reaches (1-based), 0: none
  std::size_t nextChunk = 0;   // of outcome.output
  std::size_t chunkOffset = 0; // bytes of that chunk already written
};

struct Pipe {
  std::size_t capacity;
  std::string waiting;  // written, not yet read
  int childWriters = 0; // running children that hold the write end
};

struct HandleEntry {
  const char* kind;
  int number;
  bool open;
  bool inheritable = false;
  DWORD access = 0xFFFFFFFF;  // as it was opened
  bool held = true;  // the program obtained it and is to close it (not a standard handle)
};

// How many waits in a row may find a child stuck on a full pipe that is never read before
// simwin calls it a deadlock (a real wait would never end).
constexpr int DeadlockWaits = 1000;
// How long a program may wait on a child that never ends before simwin calls that a deadlock.
constexpr std::uint64_t HungChildWaitMs = 3600000;

// Handles are encoded as small fake addresses, never dereferenced; index i is handle
// HandleBase + 4 * i, so a handle can be checked without a map.
constexpr std::uintptr_t HandleBase = 0x10000;

struct ProcessesState {
  simwin::ProcessHandler handler;
  std::vector<simwin::ProcessStart> starts;
  std::vector<Child> children;
  std::vector<Pipe> pipes;
  std::size_t largestPipeFill = 0;
  int stuckWaits = 0;
  std::vector<std::string> calls;
  std::vector<HandleEntry> handles;
  int badCloses = 0;
  std::uint64_t clock = 0;
  std::function<void(std::uint64_t)> clockWatcher;
  std::vector<DWORD> wakeMasks;
  DWORD refusedWakeMaskError = ERROR_INVALID_PARAMETER;
  int untakenInputWakes = 0;  // input wakes in a row with no message taken from the queue
  bool spun = false;          // a waiter was woken for input it never took, again and again
};

// The area's state: one record, reset whole.
ProcessesState& State() {
  static ProcessesState state;
  return state;
}

HandleEntry* FindHandle(HANDLE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value < HandleBase || (value - HandleBase) % 4 != 0) return nullptr;
  const std::size_t index = (value - HandleBase) / 4;
  return index < State().handles.size() ? &State().handles[index] : nullptr;
}

std::string Numbered(const char* what, int number) {
  return std::string(what) + " #" + std::to_string(number);
}

// The child behind an open process or thread handle, or null.
Child* ChildOf(HANDLE handle, int* number) {
  *number = simwin::detail::OpenKernelObject(handle, "process");
  if (*number == 0) *number = simwin::detail::OpenKernelObject(handle, "thread");
  return *number == 0 ? nullptr : &State().children[static_cast<std::size_t>(*number - 1)];
}

bool AllZeroAfterSize(const STARTUPINFOW& info) {
  STARTUPINFOW zero;
  std::memset(&zero, 0, sizeof zero);
  zero.cb = info.cb;
  return std::memcmp(&zero, &info, sizeof info) == 0;
}

std::string HandleName(HANDLE handle) {
  if (handle == nullptr) return "null";
  const HandleEntry* entry = FindHandle(handle);
  if (entry == nullptr || !entry->open) return "invalid";
  return Numbered(entry->kind, entry->number);
}

bool PipeWriteOpen(int pipe) {
  return simwin::detail::KernelObjectOpen("pipe write", pipe) ||
         State().pipes[static_cast<std::size_t>(pipe - 1)].childWriters > 0;
}

// The child writes what the pipe has room for: up to the end of its current chunk, or (once
// it has nothing left to do but write) all of it.
void WriteOutput(Child& child, bool all) {
  const std::vector<std::string>& chunks = child.outcome.output;
  while (child.nextChunk < chunks.size()) {
    const std::string& chunk = chunks[child.nextChunk];
    if (child.pipe != 0) {
      Pipe& pipe = State().pipes[static_cast<std::size_t>(child.pipe - 1)];
      const std::size_t room = pipe.capacity - std::min(pipe.capacity, pipe.waiting.size());
      const std::size_t part = std::min(room, chunk.size() - child.chunkOffset);
      pipe.waiting.append(chunk, child.chunkOffset, part);
      State().largestPipeFill = std::max(State().largestPipeFill, pipe.waiting.size());
      child.chunkOffset += part;
      if (child.chunkOffset < chunk.size()) return;  // the pipe is full: it waits
    }
    ++child.nextChunk;
    child.chunkOffset = 0;
    if (!all) return;
  }
}

bool OutputWritten(const Child& child) { return child.nextChunk >= child.outcome.output.size(); }

// Its end of the pipe closes with it.
void LeavePipe(Child& child) {
  if (child.pipe == 0) return;
  Pipe& pipe = State().pipes[static_cast<std::size_t>(child.pipe - 1)];
  if (pipe.childWriters > 0) --pipe.childWriters;
  child.pipe = 0;
}

// The child has done its work: it writes the rest and ends once that is in the pipe.
bool Ended(Child& child) {
  const std::uint64_t now = State().clock;
  if (child.terminated) return now - child.terminatedAt >= child.outcome.goesAfterTerminateMs;
  const bool timeUp = child.outcome.endsAfterMs != 0 && now - child.startedAt >= child.outcome.endsAfterMs;
  if (!timeUp && (child.outcome.neverEnds || child.pollsLeft > 0)) return false;
  WriteOutput(child, true);
  if (!OutputWritten(child)) return false;
  LeavePipe(child);
  return true;
}

// One wait that found the child running: it gets on with its work.
void Progress(Child& child) {
  if (child.pollsLeft > 0 && !child.outcome.neverEnds) --child.pollsLeft;
  WriteOutput(child, false);
}

// A wait of milliseconds that ran out with the child still running: the child gets on, the
// clock advances and the test's watcher looks. The call is logged as line.
DWORD TimedOut(Child& child, DWORD milliseconds, std::string line) {
  Progress(child);
  State().calls.push_back(std::move(line));
  simwin::detail::AdvanceClock(milliseconds);
  return WAIT_TIMEOUT;
}

// The handles a start's record names for the child to inherit; false (and the start fails
// with ERROR_INVALID_PARAMETER) when the record is not a list made here, or names a handle
// that is not open and inheritable.
bool HandleListOf(const STARTUPINFOW& startup, bool& hasList, std::vector<const HandleEntry*>& named) {
  hasList = false;
  if (startup.cb != sizeof(STARTUPINFOEXW)) return false;
  const auto* list = reinterpret_cast<const simwin::detail::AttributeList*>(
      reinterpret_cast<const STARTUPINFOEXW&>(startup).lpAttributeList);
  if (list == nullptr || list->mark != simwin::detail::AttributeListMark) return false;
  if (!list->hasHandles) return true;
  hasList = true;
  for (std::size_t i = 0; i < list->handleCount; ++i) {
    const HandleEntry* entry = FindHandle(list->handles[i]);
    if (entry == nullptr || !entry->open || !entry->inheritable) return false;
    named.push_back(entry);
  }
  return true;
}

// A wait with no handle: for the thread's input, or the time.
// A wake for input: the waiter is to take it from the queue. One that never does would be
// woken again at once, for good, at full speed; after DeadlockWaits such wakes in a row the
// wait fails instead (ERROR_IO_PENDING) and the report names it, so that a test fails in
// moments rather than hang.
bool InputWakeSpins(const std::string& call) {
  if (++State().untakenInputWakes < DeadlockWaits) return false;
  State().spun = true;
  State().calls.push_back(call + "spins");
  SetLastError(ERROR_IO_PENDING);
  return true;
}

DWORD WaitForInputAlone(DWORD milliseconds, DWORD wakeMask) {
  State().wakeMasks.push_back(wakeMask);
  if ((wakeMask & ~simwin::detail::KnownWakeFlags()) != 0) {
    State().calls.push_back("MsgWait refused");
    SetLastError(State().refusedWakeMaskError);
    return WAIT_FAILED;
  }
  if (simwin::detail::UserInputPending(wakeMask)) {
    if (InputWakeSpins("MsgWait ")) return WAIT_FAILED;
    State().calls.push_back("MsgWait input");
    return WAIT_OBJECT_0;
  }
  if (milliseconds == INFINITE) {
    State().calls.push_back("MsgWait deadlock");
    SetLastError(ERROR_IO_PENDING);
    return WAIT_FAILED;
  }
  State().calls.push_back("MsgWait " + std::to_string(milliseconds) + " timeout");
  simwin::detail::AdvanceClock(milliseconds);
  return WAIT_TIMEOUT;
}

}  // namespace

namespace simwin::detail {

HANDLE OpenKernelHandle(const char* kind, int number, DWORD access) {
  State().handles.push_back(HandleEntry{kind, number, true, false, access});
  return reinterpret_cast<HANDLE>(HandleBase + 4 * (State().handles.size() - 1));
}

HANDLE OpenStartupHandle(const char* kind, int number) {
  const HANDLE handle = OpenKernelHandle(kind, number);
  FindHandle(handle)->held = false;
  return handle;
}

DWORD KernelHandleAccess(HANDLE handle) {
  const HandleEntry* entry = FindHandle(handle);
  return entry == nullptr || !entry->open ? 0 : entry->access;
}

const char* KernelHandleKind(HANDLE handle) {
  const HandleEntry* entry = FindHandle(handle);
  return entry == nullptr || !entry->open ? nullptr : entry->kind;
}

int OpenKernelObject(HANDLE handle, const char* kind) {
  const HandleEntry* entry = FindHandle(handle);
  if (entry == nullptr || !entry->open || std::strcmp(entry->kind, kind) != 0) return 0;
  return entry->number;
}

bool KernelObjectOpen(const char* kind, int number) {
  for (const HandleEntry& entry : State().handles)
    if (entry.open && entry.number == number && std::strcmp(entry.kind, kind) == 0) return true;
  return false;
}

void LogKernelCall(const std::string& call) { State().calls.push_back(call); }

std::uint64_t VirtualNow() { return State().clock; }

void AdvanceClock(std::uint64_t milliseconds) {
  State().clock += milliseconds;
  if (State().clockWatcher) State().clockWatcher(State().clock);
}

}  // namespace simwin::detail

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                    DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation) {
  ProcessesState& m = State();
  simwin::ProcessStart start{};
  start.hasApplicationName = applicationName != nullptr;
  if (applicationName != nullptr) start.applicationName = applicationName;
  start.hasCommandLine = commandLine != nullptr;
  if (commandLine != nullptr) start.commandLine = commandLine;
  start.processAttributes = processAttributes != nullptr;
  start.threadAttributes = threadAttributes != nullptr;
  start.inheritHandles = inheritHandles;
  start.creationFlags = creationFlags;
  start.environment = environment != nullptr;
  start.currentDirectory = currentDirectory != nullptr;
  start.startupInfoSize = startupInfo != nullptr ? startupInfo->cb : 0;
  start.startupInfoRestZero = startupInfo != nullptr && AllZeroAfterSize(*startupInfo);
  start.processInformation = processInformation != nullptr;
  start.startupFlags = startupInfo != nullptr ? startupInfo->dwFlags : 0;
  if (startupInfo != nullptr && (startupInfo->dwFlags & STARTF_USESTDHANDLES) != 0) {
    start.standardInput = HandleName(startupInfo->hStdInput);
    start.standardOutput = HandleName(startupInfo->hStdOutput);
    start.standardError = HandleName(startupInfo->hStdError);
  }
  bool listValid = true;
  std::vector<const HandleEntry*> listed;
  if (startupInfo != nullptr && (creationFlags & EXTENDED_STARTUPINFO_PRESENT) != 0)
    listValid = HandleListOf(*startupInfo, start.handleList, listed);
  if (inheritHandles && start.handleList) {
    for (const HandleEntry* entry : listed) start.inheritedHandles.push_back(Numbered(entry->kind, entry->number));
  } else if (inheritHandles) {
    for (const HandleEntry& entry : m.handles)
      if (entry.open && entry.inheritable) start.inheritedHandles.push_back(Numbered(entry.kind, entry.number));
  }
  start.startedAt = m.clock;
  m.starts.push_back(start);

  // An injected failure, then what Windows itself refuses, before any child exists.
  bool failed = simwin::detail::CallFails("CreateProcessW");
  DWORD error = failed ? GetLastError() : 0;
  if (!failed && (startupInfo == nullptr || processInformation == nullptr ||
                  (applicationName == nullptr && commandLine == nullptr) || !listValid)) {
    failed = true;
    error = ERROR_INVALID_PARAMETER;
  }
  simwin::ProcessOutcome outcome;
  if (!failed) {
    // A copy: a handler that starts a process itself must not see its record move.
    const simwin::ProcessStart recorded = m.starts.back();
    outcome = m.handler ? m.handler(recorded) : simwin::ProcessOutcome{};
    error = outcome.startError;
    failed = error != 0;
  }
  if (failed) {
    m.calls.push_back("CreateProcessW failed " + std::to_string(error));
    SetLastError(error);
    return FALSE;
  }
  // A child that never ends is never done with its work.
  Child child{outcome, outcome.neverEnds ? ~0u : outcome.activePolls};
  child.startedAt = m.clock;
  // Its output reaches a pipe only through an inherited write end named as its standard
  // output; otherwise it is lost.
  if (inheritHandles && (startupInfo->dwFlags & STARTF_USESTDHANDLES) != 0) {
    const HandleEntry* out = FindHandle(startupInfo->hStdOutput);
    const bool inherited = out != nullptr && out->open && out->inheritable &&
                           (!start.handleList || std::find(listed.begin(), listed.end(), out) != listed.end());
    if (inherited && std::strcmp(out->kind, "pipe write") == 0) {
      child.pipe = out->number;
      ++m.pipes[static_cast<std::size_t>(out->number - 1)].childWriters;
    }
  }
  WriteOutput(child, false);
  m.children.push_back(child);
  const int number = static_cast<int>(m.children.size());
  processInformation->hProcess = simwin::detail::OpenKernelHandle("process", number);
  processInformation->hThread = simwin::detail::OpenKernelHandle("thread", number);
  processInformation->dwProcessId = static_cast<DWORD>(4 * number + 1000);
  processInformation->dwThreadId = static_cast<DWORD>(4 * number + 1002);
  m.calls.push_back(Numbered("CreateProcessW", number));
  return TRUE;
}

DWORD GetCurrentThreadId() { return 0x1F4; }

ULONGLONG GetTickCount64() { return 3600000 + State().clock; }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  if (simwin::detail::CallFails("WaitForSingleObject")) {
    State().calls.push_back("WaitForSingleObject failed " + std::to_string(GetLastError()));
    return WAIT_FAILED;
  }
  DWORD synchronized = WAIT_FAILED;
  if (simwin::detail::WaitForSynchronization(handle, milliseconds, synchronized)) return synchronized;
  int number = 0;
  Child* child = ChildOf(handle, &number);
  if (child == nullptr) {
    State().calls.push_back("WaitForSingleObject invalid");
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  std::string call = Numbered("WaitForSingleObject", number) + " ";
  if (milliseconds == INFINITE) {
    child->pollsLeft = 0;
    if (!Ended(*child)) {
      State().calls.push_back(call + "deadlock");
      SetLastError(ERROR_IO_PENDING);
      return WAIT_FAILED;
    }
    State().calls.push_back(call + "INFINITE");
    return WAIT_OBJECT_0;
  }
  call += std::to_string(milliseconds);
  if (!Ended(*child)) return TimedOut(*child, milliseconds, call + " timeout");
  State().calls.push_back(call);
  return WAIT_OBJECT_0;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  const int number = simwin::detail::OpenKernelObject(process, "process");
  if (number == 0 || exitCode == nullptr) {
    State().calls.push_back("GetExitCodeProcess invalid");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Child& child = State().children[static_cast<std::size_t>(number - 1)];
  const bool ended = Ended(child);
  if (ended && child.outcome.exitCodeUnreadable) {
    State().calls.push_back(Numbered("GetExitCodeProcess", number) + " failed");
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!ended) {
    Progress(child);
    *exitCode = STILL_ACTIVE;
  } else {
    *exitCode = child.outcome.exitCode;
  }
  State().calls.push_back(Numbered("GetExitCodeProcess", number) + " " +
                          std::to_string(*exitCode));
  return TRUE;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags) {
  if (count == 0) return WaitForInputAlone(milliseconds, wakeMask);
  int number = 0;
  Child* child = count == 1 && handles != nullptr ? ChildOf(handles[0], &number) : nullptr;
  if (child == nullptr) {
    State().calls.push_back("MsgWait invalid");
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  const std::string call = Numbered("MsgWait", number) + " ";
  State().wakeMasks.push_back(wakeMask);
  if ((wakeMask & ~simwin::detail::KnownWakeFlags()) != 0) {
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%x", static_cast<unsigned>(wakeMask));
    State().calls.push_back(call + "refused " + mask);
    SetLastError(State().refusedWakeMaskError);
    return WAIT_FAILED;
  }
  // A signalled handle comes first, as on Windows: the lowest index wins.
  if (Ended(*child)) {
    State().stuckWaits = 0;
    State().calls.push_back(call + "ended");
    return WAIT_OBJECT_0;
  }
  if (simwin::detail::UserInputPending(wakeMask)) {
    if (InputWakeSpins(call)) return WAIT_FAILED;
    State().calls.push_back(call + "input");
    return WAIT_OBJECT_0 + 1;
  }
  if (milliseconds == INFINITE) child->pollsLeft = 0;
  // A program that waits an hour on a child that never ends would wait for good.
  const bool waitedForGood = child->outcome.neverEnds &&
                             State().clock - child->startedAt >= HungChildWaitMs;
  if (child->pollsLeft == 0 || milliseconds == INFINITE || waitedForGood) {
    // Its work is done but its output does not fit the pipe: only a read lets it end.
    if (Ended(*child)) {
      State().calls.push_back(call + "ended");
      return WAIT_OBJECT_0;
    }
    if (milliseconds == INFINITE || waitedForGood || ++State().stuckWaits >= DeadlockWaits) {
      State().calls.push_back(call + "deadlock");
      SetLastError(ERROR_IO_PENDING);
      return WAIT_FAILED;
    }
  }
  return TimedOut(*child, milliseconds, call + std::to_string(milliseconds) + " timeout");
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  const int number = simwin::detail::OpenKernelObject(process, "process");
  if (number == 0) {
    State().calls.push_back("TerminateProcess invalid");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Child& child = State().children[static_cast<std::size_t>(number - 1)];
  if (Ended(child)) {
    State().calls.push_back(Numbered("TerminateProcess", number) + " ended");
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  child.terminated = true;
  child.terminatedAt = State().clock;
  child.outcome.exitCode = exitCode;
  child.outcome.exitCodeUnreadable = false;
  LeavePipe(child);
  State().calls.push_back(Numbered("TerminateProcess", number) + " " + std::to_string(exitCode));
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  HandleEntry* entry = FindHandle(handle);
  if (entry == nullptr || !entry->open) {
    ++State().badCloses;
    State().calls.push_back("CloseHandle invalid");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  entry->open = false;
  State().calls.push_back(std::string("CloseHandle ") + Numbered(entry->kind, entry->number));
  if (std::strcmp(entry->kind, "mutex") == 0) simwin::detail::MutexHandleClosed(entry->number);
  if (std::strcmp(entry->kind, "file") == 0) simwin::detail::FileHandleClosed(entry->number);
  return TRUE;
}

BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size) {
  if (simwin::detail::CallFails("CreatePipe")) return FALSE;
  if (readPipe == nullptr || writePipe == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ProcessesState& m = State();
  m.pipes.push_back(Pipe{size == 0 ? 4096u : size, {}, 0});
  const int number = static_cast<int>(m.pipes.size());
  const bool inheritable = attributes != nullptr && attributes->bInheritHandle;
  *readPipe = simwin::detail::OpenKernelHandle("pipe read", number);
  *writePipe = simwin::detail::OpenKernelHandle("pipe write", number);
  FindHandle(*readPipe)->inheritable = inheritable;
  FindHandle(*writePipe)->inheritable = inheritable;
  m.calls.push_back(Numbered("CreatePipe", number));
  return TRUE;
}

BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead,
                   LPDWORD totalBytesAvailable, LPDWORD bytesLeftThisMessage) {
  if (simwin::detail::CallFails("PeekNamedPipe")) return FALSE;
  const int number = simwin::detail::OpenKernelObject(pipe, "pipe read");
  if (number == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const Pipe& p = State().pipes[static_cast<std::size_t>(number - 1)];
  if (p.waiting.empty() && !PipeWriteOpen(number)) {
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  const auto copied = static_cast<DWORD>(std::min<std::size_t>(buffer == nullptr ? 0 : bufferSize, p.waiting.size()));
  if (copied > 0) std::memcpy(buffer, p.waiting.data(), copied);
  if (bytesRead != nullptr) *bytesRead = copied;
  if (totalBytesAvailable != nullptr) *totalBytesAvailable = static_cast<DWORD>(p.waiting.size());
  if (bytesLeftThisMessage != nullptr) *bytesLeftThisMessage = 0;
  return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD bytesRead, LPVOID overlapped) {
  if (simwin::detail::CallFails("ReadFile")) return FALSE;
  if (simwin::detail::IsFileHandle(file)) return simwin::detail::FileRead(file, buffer, size, bytesRead, overlapped);
  const int number = simwin::detail::OpenKernelObject(file, "pipe read");
  if (number == 0 || overlapped != nullptr || (buffer == nullptr && size > 0)) {
    State().calls.push_back("ReadFile invalid");
    SetLastError(number == 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bytesRead != nullptr) *bytesRead = 0;
  Pipe& p = State().pipes[static_cast<std::size_t>(number - 1)];
  const std::string call = Numbered("ReadFile pipe read", number) + " ";
  if (p.waiting.empty()) {
    const bool open = PipeWriteOpen(number);
    State().calls.push_back(call + (open ? "blocks" : "broken"));
    SetLastError(open ? ERROR_IO_PENDING : ERROR_BROKEN_PIPE);
    return FALSE;
  }
  const std::size_t taken = std::min<std::size_t>(size, p.waiting.size());
  std::memcpy(buffer, p.waiting.data(), taken);
  p.waiting.erase(0, taken);
  State().stuckWaits = 0;
  if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(taken);
  State().calls.push_back(call + std::to_string(taken));
  return TRUE;
}

BOOL SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags) {
  if (simwin::detail::CallFails("SetHandleInformation")) return FALSE;
  HandleEntry* entry = FindHandle(handle);
  if (entry == nullptr || !entry->open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if ((mask & HANDLE_FLAG_INHERIT) != 0) entry->inheritable = (flags & HANDLE_FLAG_INHERIT) != 0;
  return TRUE;
}

namespace simwin {

void SetProcessHandler(ProcessHandler handler) { State().handler = std::move(handler); }

const std::vector<ProcessStart>& ProcessStarts() { return State().starts; }

const std::vector<std::string>& KernelCalls() { return State().calls; }
const std::vector<DWORD>& WakeMasks() { return State().wakeMasks; }
void SetRefusedWakeMaskError(DWORD error) { State().refusedWakeMaskError = error; }

std::uint64_t VirtualClock() { return State().clock; }

void SetClockWatcher(std::function<void(std::uint64_t)> watcher) { State().clockWatcher = std::move(watcher); }

std::size_t LargestPipeFill() { return State().largestPipeFill; }

int KernelHandlesOpened() { return static_cast<int>(State().handles.size()); }

}  // namespace simwin

namespace simwin::detail {

void ResetProcesses() {
  State() = ProcessesState();
  ResetPaths();
}

void ReportKernelHandles(Report& lines, const std::vector<int>& keptMutexes) {
  std::vector<int> kept = keptMutexes;
  std::string open;
  std::size_t count = 0;
  for (const HandleEntry& entry : State().handles) {
    if (!entry.open || !entry.held) continue;
    const auto keep = std::find(kept.begin(), kept.end(), entry.number);
    if (std::strcmp(entry.kind, "mutex") == 0 && keep != kept.end()) {
      kept.erase(keep);
      continue;
    }
    open += (count++ == 0 ? ": " : ", ") + Numbered(entry.kind, entry.number);
  }
  if (count > 0) lines.push_back(Counted(count, "kernel handle open", "kernel handles open") + open);
  const auto bad = static_cast<std::size_t>(State().badCloses);
  if (bad > 0) lines.push_back(Counted(bad, "bad CloseHandle call", "bad CloseHandle calls"));
  if (State().spun) lines.push_back("a wait woken again and again for input that nobody took");
}

void InputTaken() { State().untakenInputWakes = 0; }

void AdvanceClockTo(std::uint64_t to) {
  if (to <= State().clock) return;
  State().clock = to;
  if (State().clockWatcher) State().clockWatcher(State().clock);
}

}  // namespace simwin::detail
