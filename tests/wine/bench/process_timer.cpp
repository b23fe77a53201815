// Times whole Windows processes, for the Wine benchmarks.
//
//   process_timer window ROUNDS COMMAND...   from the start of each command until its process
//                                            shows its first dialog (a visible top-level
//                                            window of class #32770); the process is then ended
//   process_timer exit ROUNDS COMMAND...     from the start of each command until its process
//                                            has ended
//
// Each COMMAND is one argument holding a whole command line ("C:\bench\tool.exe get"). One
// untimed round comes first (file cache, server), then ROUNDS rounds that take the commands in
// turn, so that a change in the machine's load touches all of them alike. Prints one line per
// command, tab-separated: the command line, the median, the fastest and the slowest time in
// milliseconds, the dialog's caption (window) or the exit code (exit; "varies" when the
// runs did not agree), and every timed run's milliseconds in round order, separated by spaces,
// so that the runs of one round can be compared with each other. Exit code 0 when every run showed its dialog or ended, 1 otherwise,
// 2 for a bad command line; the reason goes to stderr. The commands' standard input, output
// and error are NUL: what a console program writes would otherwise go into these lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const DWORD LimitMs = 60000;

struct Timing {
  std::wstring command;
  std::vector<double> ms;
  std::wstring outcome;
  bool agreed = true;
};

struct Search {
  DWORD process;
  HWND dialog;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM context) {
  Search& search = *reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.process || !IsWindowVisible(window)) return TRUE;
  wchar_t className[16] = L"";
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") != 0) return TRUE;
  search.dialog = window;
  return FALSE;
}

void Print(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                        bytes, nullptr, nullptr);
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

[[noreturn]] void Fail(const std::wstring& command, const wchar_t* what) {
  std::fwprintf(stderr, L"process_timer: %ls: %ls\n", command.c_str(), what);
  std::fflush(stderr);
  ExitProcess(1);
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

// The NUL device, inheritable: the standard handles of every command run.
HANDLE NulDevice() {
  static HANDLE device = INVALID_HANDLE_VALUE;
  if (device == INVALID_HANDLE_VALUE) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) Fail(L"NUL", L"cannot be opened");
  }
  return device;
}

// One run: the time in milliseconds; the caption or exit code in outcome.
double RunOnce(bool untilDialog, const std::wstring& command, std::wstring& outcome) {
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = NulDevice();
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency, started, finished;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    Fail(command, L"cannot be started");
  }
  CloseHandle(process.hThread);
  if (untilDialog) {
    Search search{process.dwProcessId, nullptr};
    for (;;) {
      EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
      QueryPerformanceCounter(&finished);
      if (search.dialog != nullptr) break;
      if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
        Fail(command, L"ended without showing a dialog");
      }
      if (Milliseconds(started, finished, frequency) > LimitMs) {
        TerminateProcess(process.hProcess, 1);
        Fail(command, L"showed no dialog within a minute");
      }
      Sleep(1);
    }
    wchar_t caption[256] = L"";
    GetWindowTextW(search.dialog, caption, 256);
    outcome = caption;
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, LimitMs);
  } else {
    if (WaitForSingleObject(process.hProcess, LimitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 1);
      Fail(command, L"did not end within a minute");
    }
    QueryPerformanceCounter(&finished);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome = std::to_wstring(code);
  }
  CloseHandle(process.hProcess);
  return Milliseconds(started, finished, frequency);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool untilDialog = argc > 1 && lstrcmpW(argv[1], L"window") == 0;
  const bool untilExit = argc > 1 && lstrcmpW(argv[1], L"exit") == 0;
  wchar_t* end = nullptr;
  const long rounds = argc > 2 ? std::wcstol(argv[2], &end, 10) : 0;
  if ((!untilDialog && !untilExit) || argc < 4 || *end != L'\0' || rounds < 1 || rounds > 1000) {
    std::fwprintf(stderr, L"usage: process_timer window|exit ROUNDS COMMAND...\n");
    return 2;
  }
  std::vector<Timing> timings;
  for (int i = 3; i < argc; ++i) timings.push_back(Timing{argv[i], {}, L"", true});

  for (long round = 0; round <= rounds; ++round) {
    for (Timing& timing : timings) {
      std::wstring outcome;
      const double ms = RunOnce(untilDialog, timing.command, outcome);
      if (round == 0) {
        timing.outcome = outcome;
        continue;
      }
      timing.ms.push_back(ms);
      if (outcome != timing.outcome) timing.agreed = false;
    }
  }

  for (Timing& timing : timings) {
    std::wstring runs;
    for (const double ms : timing.ms) {
      wchar_t run[32];
      std::swprintf(run, 32, runs.empty() ? L"%.1f" : L" %.1f", ms);
      runs += run;
    }
    std::sort(timing.ms.begin(), timing.ms.end());
    const size_t n = timing.ms.size();
    const double median = n % 2 ? timing.ms[n / 2] : (timing.ms[n / 2 - 1] + timing.ms[n / 2]) / 2;
    wchar_t figures[96];
    std::swprintf(figures, 96, L"\t%.1f\t%.1f\t%.1f\t", median, timing.ms.front(), timing.ms.back());
    Print(timing.command + figures + (timing.agreed ? timing.outcome : L"varies") + L"\t" + runs +
          L"\n");
  }
  std::fflush(stdout);
  return 0;
}
