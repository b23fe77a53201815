// loopctl64's entry. The command line is split by CommandLineToArgvW, the platform's usual
// rules, so that no argument is ever expanded as a wildcard.
#include "loopctl64/commands.h"
#include "loopctl64/exit_codes.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return ExitFailed;
  const int result = RunToolCommandLine(argc, argv);
  LocalFree(argv);
  return result;
}
