// Tries to start the program named by its first argument (a full path, used as the
// application name) hidden, and waits for it. Prints "started" or "failed <error>" and ends
// with 0 or 1, so that a scenario can show that a program really can, or cannot, be started
// in its prefix.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  wchar_t command[] = L"probe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    std::printf("failed %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("started\n");
  return 0;
}
