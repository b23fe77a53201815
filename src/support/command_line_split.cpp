#include "support/command_line_split.h"

#include <climits>
#include <cstddef>
#include <new>

namespace {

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
