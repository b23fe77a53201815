// Reading the device tool's command line and dispatching to a command: platform-free.
//
// The line is split by SplitCommandLine (support/command_line_split.h), as CommandLineToArgvW
// splits it, which the tool used before and scripts rely on.
//
// Syntax: program, options, command word, ignored arguments. Options come before the word
// only: -m:MACHINE (or /M:MACHINE) names the target machine, -r (or /R) asks for a restart
// of the local machine when the command's result is ExitRebootNeeded.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include "support/command_line_split.h"

// (target machine or null for the local one, number of arguments after the command word,
// those arguments) -> exit code.
using CommandHandler = int (*)(const WCHAR* machine, int argc, const WCHAR* const* argv);

// One row of a command table; the table ends with a row whose word is null.
struct CommandEntry {
  const WCHAR* word;
  CommandHandler handler;
};

// Options read before the command word. targetMachine points into the argument after its
// colon; no copy is made.
struct ToolOptions {
  const WCHAR* targetMachine;
  bool restart;
};

// Reads the options of argv[1..argc-1] into options and returns the index of the argument
// at which reading stopped: the command word, or argc when none is left.
int ReadToolOptions(int argc, const WCHAR* const* argv, ToolOptions& options);

// The table row whose word equals word (one leading hyphen or slash dropped), ignoring
// ASCII letter case over the whole word; null when there is none.
const CommandEntry* FindCommand(const CommandEntry* table, const WCHAR* word);

// The whole run: reads the options, runs the selected command and, when it gives
// ExitRebootNeeded and a restart was asked for, calls reboot. Returns the exit code.
int DispatchCommand(const CommandEntry* table, int argc, const WCHAR* const* argv,
                    void (*reboot)());
