#include "loopctl64/command_line.h"

#include <climits>
#include <cstddef>
#include <new>

#include "loopctl64/exit_codes.h"
#include "loopctl64/id_pattern.h"

namespace {

bool IsOptionLead(WCHAR c) { return c == TEXT('-') || c == TEXT('/'); }

}  // namespace

int ReadToolOptions(int argc, const WCHAR* const* argv, ToolOptions& options) {
  options.targetMachine = nullptr;
  options.restart = false;
  int i = 1;
  for (; i < argc; ++i) {
    const WCHAR* arg = argv[i];
    if (arg == nullptr || !IsOptionLead(arg[0])) break;
    const WCHAR letter = FoldAsciiCase(arg[1]);
    if (letter == TEXT('m')) {
      // Only -m:NAME with a non-empty name; a bare -m or -m: becomes the command word.
      if (arg[2] != TEXT(':') || arg[3] == 0) break;
      options.targetMachine = arg + 3;  // a later machine option replaces an earlier one
    } else if (letter == TEXT('r') && arg[2] == 0) {
      options.restart = true;
    } else {
      break;
    }
  }
  return i;
}

const CommandEntry* FindCommand(const CommandEntry* table, const WCHAR* word) {
  if (word == nullptr) return nullptr;
  if (IsOptionLead(word[0])) ++word;
  for (const CommandEntry* row = table; row->word != nullptr; ++row) {
    if (EqualIgnoringCase(word, row->word)) return row;
  }
  return nullptr;
}

int DispatchCommand(const CommandEntry* table, int argc, const WCHAR* const* argv,
                    void (*reboot)()) {
  ToolOptions options;
  const int at = ReadToolOptions(argc, argv, options);
  if (at >= argc) return ExitUsage;
  const CommandEntry* row = FindCommand(table, argv[at]);
  if (row == nullptr) return ExitUsage;
  const int result = row->handler(options.targetMachine, argc - at - 1, argv + at + 1);
  // The restart is always of the machine the tool runs on, whatever machine was named.
  if (result == ExitRebootNeeded && options.restart) reboot();
  return result;
}
