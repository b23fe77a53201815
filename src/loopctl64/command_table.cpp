/*
 * Pairs command words with their handlers for DispatchCommand; the closing null row is what stops
 * FindCommand's scan.
 */
#include "loopctl64/command_words.h"
#include "loopctl64/commands.h"

const CommandEntry CommandTable[] = {
    {GetCommandWord, CommandGet},
    {InstallCommandWord, CommandInstall},
    {RemoveCommandWord, CommandRemove},
    {nullptr, nullptr},
};

int RunToolCommandLine(int argc, const WCHAR* const* argv) {
  return DispatchCommand(CommandTable, argc, argv, RebootMachine);
}
