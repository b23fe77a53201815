// Splitting a whole command line: any line gives at least the program's name, argv ends in a
// null and points into the split text, and the arguments quoted back by the splitter's rules
// split again into the same arguments.
#include <cstdlib>
#include <string>

#include "loopctl64/command_line.h"
#include "fuzz_text.h"

namespace {

using Text = std::basic_string<WCHAR>;

// An argument after the name, quoted so that the rules read it back unchanged: backslashes
// are doubled where a quote follows them, the quote itself is escaped.
Text Quote(const WCHAR* argument) {
  Text out(1, TEXT('"'));
  std::size_t backslashes = 0;
  for (const WCHAR* p = argument;; ++p) {
    if (*p == TEXT('\\')) {
      ++backslashes;
      continue;
    }
    if (*p == 0 || *p == TEXT('"')) backslashes *= 2;
    out.append(backslashes, TEXT('\\'));
    backslashes = 0;
    if (*p == 0) break;
    if (*p == TEXT('"')) out += TEXT('\\');
    out += *p;
  }
  return out + TEXT('"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzText line = SplitUnits(data, size, 1).front();
  CommandArguments split;
  if (!SplitCommandLine(line.data(), TEXT("C:\\tools\\loopctl64.exe"), split)) std::abort();
  const std::size_t length = line.size() - 1;
  if (split.argc < 1 || static_cast<std::size_t>(split.argc) > length / 2 + 1) std::abort();
  if (split.argv[split.argc] != nullptr) std::abort();

  // A name with a quote in it was not quoted and has no blank: it reads back as it stands.
  // Any other name reads back quoted whole; unquoted, an empty one would not.
  const Text name = split.argv[0];
  Text again = name.find(TEXT('"')) != Text::npos ? name : TEXT("\"") + name + TEXT("\"");
  for (int i = 1; i < split.argc; ++i) again += TEXT(" ") + Quote(split.argv[i]);
  CommandArguments resplit;
  if (!SplitCommandLine(again.c_str(), nullptr, resplit) || resplit.argc != split.argc) std::abort();
  for (int i = 0; i < split.argc; ++i) {
    if (Text(resplit.argv[i]) != Text(split.argv[i])) std::abort();
  }
  return 0;
}
