// The id-pattern matcher on any pattern and id, with properties that hold whatever the
// texts are: a literal pattern matches its own text, "*T" matches exactly the ids ending
// in T, "T*" exactly those beginning with T, and stars alone match everything.
#include <cstdlib>

#include "loopctl64/id_pattern.h"
#include "fuzz_text.h"

namespace {

bool HasStar(const FuzzText& text) {
  for (WCHAR c : text) {
    if (c == TEXT('*')) return true;
  }
  return false;
}

FuzzText Join(const WCHAR* a, const FuzzText& b, const WCHAR* c) {
  FuzzText out;
  for (; *a != 0; ++a) out.push_back(*a);
  out.insert(out.end(), b.begin(), b.end() - 1);
  for (; *c != 0; ++c) out.push_back(*c);
  out.push_back(0);
  out.shrink_to_fit();
  return out;
}

bool Ends(const FuzzText& id, const FuzzText& tail, bool atStart) {
  const std::size_t n = id.size() - 1, t = tail.size() - 1;
  if (t > n) return false;
  const std::size_t from = atStart ? 0 : n - t;
  for (std::size_t i = 0; i < t; ++i) {
    if (FoldAsciiCase(id[from + i]) != FoldAsciiCase(tail[i])) return false;
  }
  return true;
}

bool Match(const FuzzText& id, const FuzzText& pattern) {
  return MatchIdPattern(id.data(), ParseIdPattern(pattern.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<FuzzText> texts = SplitUnits(data, size, 2);
  if (texts.size() < 2) texts.push_back(FuzzText{0});
  const FuzzText& pattern = texts[0];
  const FuzzText& id = texts[1];

  Match(id, pattern);  // whatever the answer, no read outside either text
  if (!Match(id, Join(TEXT("'"), id, TEXT("")))) std::abort();
  if (!Match(id, Join(TEXT("@'"), id, TEXT("")))) std::abort();
  if (!Match(id, Join(TEXT("**"), FuzzText{0}, TEXT("")))) std::abort();
  if (!HasStar(pattern)) {
    if (Match(id, Join(TEXT("*"), pattern, TEXT(""))) != Ends(id, pattern, false)) std::abort();
    // Unless T itself begins with a prefix that the parse takes off.
    const bool prefixed = pattern[0] == TEXT('@') || pattern[0] == TEXT('\'');
    if (!prefixed && Match(id, Join(TEXT(""), pattern, TEXT("*"))) != Ends(id, pattern, true)) {
      std::abort();
    }
  }
  return 0;
}
