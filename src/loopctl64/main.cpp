// loopctl64's entry. The command line is split by SplitCommandLine (command_line.h), the
// platform's rules for C and C++ programs, so that no argument is ever expanded as a wildcard.
#include "loopctl64/command_line.h"
#include "loopctl64/commands.h"
#include "loopctl64/exit_codes.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
  CommandArguments arguments;
  if (!SplitCommandLine(GetCommandLineW(), arguments)) return ExitFailed;
  return RunToolCommandLine(arguments.argc, arguments.argv.get());
}
