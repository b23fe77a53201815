// Runs the rest of its own command line as a command line, waits for it and prints its whole
// exit code as the last line of its standard output: a shell sees only the low byte of a
// Windows program's exit code under Wine (1618 arrives as 82).
//
//   exit_code PROGRAM [ARGUMENTS...]      PROGRAM best as a full path
//
// The rest is passed on exactly as this program received it (Wine quotes the arguments it
// is given from a Linux shell, so that the child splits them back into the same ones). The
// child shares the standard input, output and error. Ends with 0 once the code is printed,
// with 1 when the child cannot be started or waited for (why on standard error), with 2
// when there is no command.
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

// What follows the program's own name on its command line, from the first character of the
// next argument; the name is split as CommandLineToArgvW splits it (quoted, or up to white
// space).
wchar_t* AfterProgramName(wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != 0 && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != 0 && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

// An inheritable copy of a standard handle, or null when there is none.
HANDLE InheritableCopy(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

int Failed(const char* what) {
  std::fprintf(stderr, "exit_code: %s failed with error %lu\n", what, GetLastError());
  return 1;
}

}  // namespace

int wmain() {
  wchar_t* command = AfterProgramName(GetCommandLineW());
  if (*command == 0) {
    std::fprintf(stderr, "usage: exit_code PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableCopy(STD_INPUT_HANDLE);
  startup.hStdOutput = InheritableCopy(STD_OUTPUT_HANDLE);
  startup.hStdError = InheritableCopy(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  for (HANDLE copy : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    if (copy != nullptr) CloseHandle(copy);
  if (!started) return Failed("CreateProcessW");
  CloseHandle(process.hThread);
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &code);
  if (!ended) {
    const int status = Failed("the wait for the child");
    CloseHandle(process.hProcess);
    return status;
  }
  CloseHandle(process.hProcess);
  std::printf("%lu\n", code);
  std::fflush(stdout);
  return 0;
}
