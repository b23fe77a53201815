// The yardstick of the wizard's change run: only the operating-system work that one address
// costs, done for each address of a run, with nothing else around it: the adapters queried
// with GetAdaptersAddresses (the size, then the list) and the adapter found by its
// description, the netsh command started from the system directory as the wizard starts
// it (without a console, its standard output and error the write end of a pipe that is read
// to its end), waited for and its exit code read. With "console" after the mask each netsh
// gets a hidden console of its own instead, and its output goes there: the cost of one.
//
//   address_floor DESCRIPTION FIRST_ADDRESS COUNT MASK [console]
//
// Prints "address_floor N addresses M ms" and ends with 0, or with 1 when the adapter is
// not found or a netsh could not be started. A netsh that could not be started is passed
// over, as the programs it stands beside go on to the next address.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

bool AdapterPresent(const wchar_t* description) {
  ULONG size = 0;
  GetAdaptersAddresses(AF_INET, 0, nullptr, nullptr, &size);
  std::vector<unsigned long long> storage(size / 8 + 1);
  auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.data());
  if (GetAdaptersAddresses(AF_INET, 0, nullptr, first, &size) != NO_ERROR) return false;
  for (const IP_ADAPTER_ADDRESSES* a = first; a != nullptr; a = a->Next)
    if (a->Description != nullptr && std::wcscmp(a->Description, description) == 0) return true;
  return false;
}

unsigned long ParseAddress(const wchar_t* text) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  swscanf(text, L"%u.%u.%u.%u", &a, &b, &c, &d);
  return (a << 24) | (b << 16) | (c << 8) | d;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5 && !(argc == 6 && std::wcscmp(argv[5], L"console") == 0)) {
    std::fprintf(stderr, "usage: address_floor DESCRIPTION FIRST_ADDRESS COUNT MASK [console]\n");
    return 2;
  }
  const bool console = argc == 6;
  const wchar_t* description = argv[1];
  const unsigned long first = ParseAddress(argv[2]);
  const int count = _wtoi(argv[3]);
  wchar_t netsh[MAX_PATH];
  const UINT length = GetSystemDirectoryW(netsh, MAX_PATH);
  if (length == 0 || length > MAX_PATH - 12) return 1;
  wcscat(netsh, L"\\netsh.exe");
  bool allStarted = true;
  LARGE_INTEGER frequency, started, ended;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  for (int i = 0; i < count; ++i) {
    if (!AdapterPresent(description)) return 1;
    const unsigned long address = first + static_cast<unsigned long>(i);
    wchar_t command[512];
    swprintf(command, 512, L"netsh interface ip add address name=\"%ls\" addr=%lu.%lu.%lu.%lu mask=%ls",
             description, address >> 24, (address >> 16) & 255, (address >> 8) & 255, address & 255, argv[4]);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (console) {
      if (!CreateProcessW(netsh, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                          nullptr, nullptr, &startup, &process)) {
        allStarted = false;
        continue;
      }
    } else {
      SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
      HANDLE readEnd = nullptr, writeEnd = nullptr;
      if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 16384)) return 1;
      SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = startup.hStdError = writeEnd;
      const BOOL started = CreateProcessW(netsh, command, nullptr, nullptr, TRUE,
                                          DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                                          &process);
      CloseHandle(writeEnd);
      if (!started) {
        CloseHandle(readEnd);
        allStarted = false;
        continue;
      }
      // No window to keep answering here: a blocking read to the pipe's end.
      char output[4096];
      DWORD read = 0;
      while (ReadFile(readEnd, output, sizeof output, &read, nullptr) && read > 0) {
      }
      CloseHandle(readEnd);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  QueryPerformanceCounter(&ended);
  std::printf("address_floor %d addresses %.0f ms\n", count,
              1000.0 * static_cast<double>(ended.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart));
  return allStarted ? 0 : 1;
}
