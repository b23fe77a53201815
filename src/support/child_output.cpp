// A child whose standard output and error come back to us through an anonymous pipe.
#include "support/child_process.h"

#include <memory>
#include <new>

namespace {

// What Windows is asked to hold for the child before we read it; netsh's messages are a few
// lines, and a longer output only makes the child wait for the next wake.
constexpr DWORD PipeBytes = 16384;

// The exit code of a child that the runner ended at its time limit.
constexpr UINT EndedAtLimitExitCode = ERROR_TIMEOUT;
// How long an ended child is given to be gone before its last output is read.
constexpr DWORD EndingMs = 5000;

struct PipeReader {
  HANDLE pipe;
  ChildOutput* output;
  ULONGLONG deadline;  // GetTickCount64
  bool overLimit;
};

// Takes what is waiting in the pipe, never more: a ReadFile on an empty pipe would block
// while any write end is open (a grandchild may hold one after the child has ended).
void ReadPipe(PipeReader& reader) {
  ChildOutput& output = *reader.output;
  for (;;) {
    DWORD waiting = 0;
    // Fails with ERROR_BROKEN_PIPE once the pipe is empty and every write end is closed.
    if (!PeekNamedPipe(reader.pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return;
    char dropped[512];
    char* into = dropped;
    DWORD room = sizeof dropped;
    if (output.kept < ChildOutputBytes) {
      into = output.bytes + output.kept;
      room = ChildOutputBytes - output.kept;
    }
    DWORD read = 0;
    if (!ReadFile(reader.pipe, into, waiting < room ? waiting : room, &read, nullptr) || read == 0) return;
    if (into == dropped) output.cut = true;
    else output.kept += read;
  }
}

// On every wake: what came, then whether the time is up.
bool ReadWaiting(void* context) {
  PipeReader& reader = *static_cast<PipeReader*>(context);
  ReadPipe(reader);
  if (GetTickCount64() >= reader.deadline) reader.overLimit = true;
  return !reader.overLimit;
}

// The start-up record's list of what the child inherits: the one handle. handle must stay
// alive, at its address, until the child is started.
struct InheritedList {
  std::unique_ptr<unsigned char[]> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST list = nullptr;
  ~InheritedList() {
    if (list != nullptr) DeleteProcThreadAttributeList(list);
  }
  bool Make(HANDLE* handle) {
    SIZE_T size = 0;
    // The first call only tells the size; it fails with ERROR_INSUFFICIENT_BUFFER.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (size == 0) return false;
    storage.reset(new (std::nothrow) unsigned char[size]);
    if (!storage) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    const auto made = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
    if (!InitializeProcThreadAttributeList(made, 1, 0, &size)) return false;
    list = made;
    return UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle, sizeof *handle, nullptr,
                                     nullptr) != FALSE;
  }
};

// Closes the pipe and leaves the error of the step that failed as the last error.
ChildRun Failed(UniqueHandle& reading, UniqueHandle& writing) {
  const DWORD error = GetLastError();
  reading.Reset();
  writing.Reset();
  SetLastError(error);
  return ChildRun{false, false, 0};
}

}  // namespace

ChildRun RunChildReadingOutput(const WCHAR* program, WCHAR* commandLine, DWORD creationFlags,
                               ChildWaitWaking wait, DWORD longestWaitMs, ChildOutput& output, ULONGLONG limitMs) {
  output.kept = 0;
  output.cut = false;
  ChildRun run = {false, false, 0};
  // Neither end is inheritable as made; the write end becomes so for the start, and the list
  // of handles keeps the child to it whatever else of the process is inheritable.
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, PipeBytes)) return run;
  UniqueHandle reading(readEnd);
  UniqueHandle writing(writeEnd);
  if (!SetHandleInformation(writing.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return Failed(reading, writing);
  HANDLE inherited = writing.Get();
  InheritedList handles;
  if (!handles.Make(&inherited)) return Failed(reading, writing);

  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nullptr;  // netsh reads nothing; a read fails at once
  startup.StartupInfo.hStdOutput = writing.Get();
  startup.StartupInfo.hStdError = writing.Get();
  startup.lpAttributeList = handles.list;
  ChildProcess child;
  if (!StartChildWith(program, commandLine, creationFlags | DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, TRUE,
                      startup.StartupInfo, child))
    return Failed(reading, writing);
  // Once the child's copy is the only one, the pipe breaks when the child ends.
  writing.Reset();
  run.started = true;

  const ULONGLONG started = GetTickCount64();
  PipeReader reader = {reading.Get(), &output, limitMs == INFINITE ? ~0ull : started + limitMs, false};
  bool ended = wait(child.process.Get(), longestWaitMs, WaitWake{ReadWaiting, &reader});
  if (!ended && reader.overLimit) {
    // The child may have ended as the time ran out: then it finished, and is not called hung.
    // TerminateProcess fails for a process that has already ended, so whatever it answers,
    // a look at the process decides.
    ended = ChildHasEnded(child.process.Get());
    if (!ended && TerminateProcess(child.process.Get(), EndedAtLimitExitCode)) {
      // TerminateProcess only begins the end: a process cannot go until its pending I/O is
      // done or cancelled, which is where a hung child may be. Its going is waited for, a
      // little, as the child was, so the window keeps answering; then what it wrote last is
      // read.
      run.overLimit = true;
      reader.deadline = GetTickCount64() + EndingMs;
      reader.overLimit = false;
      wait(child.process.Get(), longestWaitMs, WaitWake{ReadWaiting, &reader});
    } else if (!ended) {
      ended = ChildHasEnded(child.process.Get());
      run.overLimit = !ended;
    }
  }
  if (ended && GetExitCodeProcess(child.process.Get(), &run.exitCode)) run.exitCodeRead = true;
  // What the child wrote just before its end.
  ReadPipe(reader);
  return run;
}
