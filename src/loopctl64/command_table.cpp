#include "loopctl64/commands.h"

const CommandEntry CommandTable[] = {
    {TEXT("get"), CommandGet},
    {TEXT("install"), CommandInstall},
    {TEXT("remove"), CommandRemove},
    {nullptr, nullptr},
};

int RunToolCommandLine(int argc, const WCHAR* const* argv) {
  return DispatchCommand(CommandTable, argc, argv, RebootMachine);
}
