// A whole command line split into its arguments exactly as CommandLineToArgvW splits it, read
// here so that shell32 (and user32 with it) is not loaded for it, and so that no argument is
// ever expanded as a wildcard, as a C run time's own argv may be.
//
// The rules:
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
