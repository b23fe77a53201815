// Built with the stack protector and linked as the shipped programs are (suite_protected_image):
//   stack_probe               checks its guard is set, starts itself twice with "guard" and
//                             once with "overrun", and ends with 0 when all is as it should be:
//                             each process has a guard of its own, and an overrun stack ends
//                             its process with STATUS_STACK_BUFFER_OVERRUN; 1, 3 or 4 otherwise
//                             (2 for an argument it does not know)
//   stack_probe guard         ends with a digest of its guard
//   stack_probe overrun       writes past a stack buffer; ends with 5 if it comes back
// The same source built without the protector is the image check_program.sh must refuse.
#include <windows.h>

#include <cstdint>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

volatile std::size_t overrunLength = 64;

__attribute__((noinline)) void Fill(char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) bytes[i] = 'x';
}

__attribute__((noinline)) int Overrun() {
  char buffer[16];
  Fill(buffer, overrunLength);
  return buffer[3];
}

DWORD Digest() {
  return static_cast<DWORD>(__stack_chk_guard ^ (__stack_chk_guard >> 32)) | 1u;
}

// Runs this program with the argument; its exit code, or 0 when it cannot be run.
DWORD RunSelf(const wchar_t* argument) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 0;
  wchar_t line[MAX_PATH + 32];
  wsprintfW(line, L"\"%s\" %s", path, argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 0;
  }
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code)) {
    code = 0;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  if (lstrcmpW(commandLine, L"guard") == 0) return static_cast<int>(Digest());
  if (lstrcmpW(commandLine, L"overrun") == 0) return Overrun() == 'x' ? 5 : 6;
  if (commandLine[0] != 0) return 2;
  if (__stack_chk_guard == 0) return 1;
  const DWORD first = RunSelf(L"guard");
  const DWORD second = RunSelf(L"guard");
  if (first == 0 || second == 0 || first == second || first == Digest()) return 3;
  if (RunSelf(L"overrun") != STATUS_STACK_BUFFER_OVERRUN) return 4;
  return 0;
}
