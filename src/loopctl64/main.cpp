// loopctl64's entry. The command line is split by SplitCommandLine (command_line.h) as
// CommandLineToArgvW would split it, so that no argument is ever expanded as a wildcard.
#include "loopctl64/command_line.h"
#include "loopctl64/commands.h"
#include "loopctl64/exit_codes.h"
#include "support/program_path.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
  CommandArguments arguments;
  // The path names the program only when the line is empty; read only then.
  const WCHAR* line = GetCommandLineW();
  const WCHAR* programPath = line == nullptr || line[0] == 0 ? OwnProgramPath() : nullptr;
  if (!SplitCommandLine(line, programPath, arguments)) return ExitFailed;
  return RunToolCommandLine(arguments.argc, arguments.argv.get());
}
