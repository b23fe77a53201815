// Reading the device tool's command line and dispatching to a command: platform-free.
//
// The line is split into arguments as CommandLineToArgvW splits it, which the tool used
// before and scripts rely on; it is read here so that shell32 (and user32 with it) is not
// loaded at every start:
// - an empty line gives one argument, the program's own path;
// - the first argument, the program's name, is taken as it stands: when the line begins with
//   a double quote it runs to the next double quote (backslashes are plain; the next argument
//   may begin right after that quote), otherwise to the first space or tab, quotes and all.
//   A line that begins with a space or tab so has an empty name;
// - the other arguments are separated by spaces and tabs (no other character); a double quote
//   opens a quoted part, whose spaces and tabs belong to the argument. Inside one, a double
//   quote ends it, but two in a row give one literal quote and end it as well;
// - backslashes are literal except right before a double quote: 2n of them then give n and
//   the quote acts as above, 2n + 1 give n and a literal quote;
// - a line that ends inside a quoted part ends its last argument there; blanks at the end
//   add nothing.
// No argument is expanded as a wildcard.
//
// Syntax: program, options, command word, ignored arguments. Options come before the word
// only: -m:MACHINE (or /M:MACHINE) names the target machine, -r (or /R) asks for a restart
// of the local machine when the command's result is ExitRebootNeeded.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <memory>

// A command line's arguments, the program's name first.
struct CommandArguments {
  std::unique_ptr<WCHAR[]> text;          // the arguments one after the other, each ending in 0
  std::unique_ptr<const WCHAR*[]> argv;   // argc pointers into text, then a null
  int argc = 0;
};

// Splits the whole command line (as GetCommandLineW gives it; null reads as empty).
// programPath is the name an empty line gives, the running program's path (null reads as
// empty); no other line reads it. False only when memory for the arguments cannot be had.
bool SplitCommandLine(const WCHAR* line, const WCHAR* programPath, CommandArguments& arguments);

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
