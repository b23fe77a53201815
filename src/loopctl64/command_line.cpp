#include "loopctl64/command_line.h"

#include <climits>
#include <cstddef>
#include <new>

#include "loopctl64/exit_codes.h"
#include "loopctl64/id_pattern.h"

namespace {

bool IsOptionLead(WCHAR c) { return c == TEXT('-') || c == TEXT('/'); }

bool IsBlank(WCHAR c) { return c == TEXT(' ') || c == TEXT('\t'); }

// Reads line by the rules in command_line.h, giving each unit of an argument to out.Put and
// each argument's end to out.End: once to count, once to store.
template <typename Output>
void ReadArguments(const WCHAR* line, const WCHAR* programPath, Output& out) {
  if (*line == 0) {
    for (const WCHAR* p = programPath; p != nullptr && *p != 0; ++p) out.Put(*p);
    out.End();
    return;
  }
  const WCHAR* p = line;
  if (*p == TEXT('"')) {
    for (++p; *p != 0 && *p != TEXT('"'); ++p) out.Put(*p);
    if (*p == TEXT('"')) ++p;
  } else {
    for (; *p != 0 && !IsBlank(*p); ++p) out.Put(*p);
  }
  out.End();
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == 0) return;
    bool quoted = false;
    for (;;) {
      std::size_t backslashes = 0;
      for (; *p == TEXT('\\'); ++p) ++backslashes;
      if (*p == TEXT('"')) {
        for (std::size_t i = 0; i < backslashes / 2; ++i) out.Put(TEXT('\\'));
        if (backslashes % 2 == 1) {
          out.Put(TEXT('"'));
        } else if (quoted && p[1] == TEXT('"')) {
          // A doubled quote in a quoted part: one literal quote, and the part ends.
          out.Put(TEXT('"'));
          quoted = false;
          ++p;
        } else {
          quoted = !quoted;
        }
        ++p;
        continue;
      }
      for (std::size_t i = 0; i < backslashes; ++i) out.Put(TEXT('\\'));
      if (*p == 0 || (!quoted && IsBlank(*p))) break;
      out.Put(*p++);
    }
    out.End();
  }
}

struct Counter {
  std::size_t units = 0;  // terminators included
  std::size_t count = 0;
  void Put(WCHAR) { ++units; }
  void End() {
    ++units;
    ++count;
  }
};

struct Store {
  WCHAR* next;
  const WCHAR** argv;
  const WCHAR* start;
  void Put(WCHAR c) { *next++ = c; }
  void End() {
    *next++ = 0;
    *argv++ = start;
    start = next;
  }
};

}  // namespace

bool SplitCommandLine(const WCHAR* line, const WCHAR* programPath, CommandArguments& arguments) {
  arguments = CommandArguments();
  const WCHAR empty[] = {0};
  if (line == nullptr) line = empty;
  Counter counter;
  ReadArguments(line, programPath, counter);
  // No line the platform passes comes near; a count beyond int could not be an argc.
  if (counter.count >= INT_MAX) return false;
  arguments.text.reset(new (std::nothrow) WCHAR[counter.units]);
  arguments.argv.reset(new (std::nothrow) const WCHAR*[counter.count + 1]);
  if (!arguments.text || !arguments.argv) {
    arguments = CommandArguments();
    return false;
  }
  Store store{arguments.text.get(), arguments.argv.get(), arguments.text.get()};
  ReadArguments(line, programPath, store);
  arguments.argv[counter.count] = nullptr;
  arguments.argc = static_cast<int>(counter.count);
  return true;
}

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
