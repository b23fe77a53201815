// A child whose standard output and error come back to us through an anonymous pipe.
#include "support/child_process.h"

namespace {

// What Windows is asked to hold for the child before we read it; netsh's messages are a few
// lines, and a longer output only makes the child wait for the next wake.
constexpr DWORD PipeBytes = 16384;

struct PipeReader {
  HANDLE pipe;
  ChildOutput* output;
};

// Takes what is waiting in the pipe, never more: a ReadFile on an empty pipe would block
// while any write end is open (a grandchild may hold one after the child has ended).
void ReadWaiting(void* context) {
  PipeReader& reader = *static_cast<PipeReader*>(context);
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
                               ChildWaitWaking wait, DWORD longestWaitMs, ChildOutput& output) {
  output.kept = 0;
  output.cut = false;
  ChildRun run = {false, false, 0};
  // Both ends are made inheritable and ours is taken back at once: the child is to get only
  // the write end. This thread starts no other child meanwhile, and the program makes no
  // other inheritable handle, so nothing else reaches it.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, PipeBytes)) return run;
  UniqueHandle reading(readEnd);
  UniqueHandle writing(writeEnd);
  if (!SetHandleInformation(reading.Get(), HANDLE_FLAG_INHERIT, 0)) return Failed(reading, writing);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;  // netsh reads nothing; a read fails at once
  startup.hStdOutput = writing.Get();
  startup.hStdError = writing.Get();
  ChildProcess child;
  if (!StartChildWith(program, commandLine, creationFlags | DETACHED_PROCESS, TRUE, startup, child))
    return Failed(reading, writing);
  // Once the child's copy is the only one, the pipe breaks when the child ends.
  writing.Reset();
  run.started = true;

  PipeReader reader = {reading.Get(), &output};
  if (wait(child.process.Get(), longestWaitMs, WaitWake{ReadWaiting, &reader}) &&
      GetExitCodeProcess(child.process.Get(), &run.exitCode))
    run.exitCodeRead = true;
  // What the child wrote just before its end.
  ReadWaiting(&reader);
  return run;
}
