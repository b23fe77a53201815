// ipctl's entry: a console program. The command line is split by SplitCommandLine as
// CommandLineToArgvW would split it, so that no argument is ever expanded as a wildcard.
#include "ipctl/ipctl_report.h"
#include "ipctl/ipctl_run.h"
#include "support/command_line_split.h"
#include "support/program_path.h"

int wmain(int, wchar_t**) {
  CommandArguments arguments;
  const WCHAR* line = GetCommandLineW();
  const WCHAR* programPath = line == nullptr || line[0] == 0 ? OwnProgramPath() : nullptr;
  if (!SplitCommandLine(line, programPath, arguments)) return ExitIncomplete;
  return RunIpctl(arguments.argc, arguments.argv.get());
}
