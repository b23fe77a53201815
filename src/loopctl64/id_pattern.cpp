#include "loopctl64/id_pattern.h"

namespace {

bool SameUnit(WCHAR a, WCHAR b) { return FoldAsciiCase(a) == FoldAsciiCase(b); }

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Whether the count units at a equal those at b; a stops early at its terminator.
bool SameUnits(const WCHAR* a, const WCHAR* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (a[i] == 0 || !SameUnit(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

WCHAR FoldAsciiCase(WCHAR c) {
  return (c >= TEXT('A') && c <= TEXT('Z')) ? static_cast<WCHAR>(c - TEXT('A') + TEXT('a')) : c;
}

bool EqualIgnoringCase(const WCHAR* a, const WCHAR* b) {
  while (*a != 0 && SameUnit(*a, *b)) {
    ++a;
    ++b;
  }
  return *a == 0 && *b == 0;
}

IdPattern ParseIdPattern(const WCHAR* argument) {
  IdPattern pattern{argument, -1, false};
  if (pattern.text[0] == TEXT('@')) {
    pattern.instanceId = true;
    ++pattern.text;
  }
  if (pattern.text[0] == TEXT('\'')) {
    ++pattern.text;  // literal: a '*' in it is an ordinary character
    return pattern;
  }
  for (int i = 0; pattern.text[i] != 0; ++i) {
    if (pattern.text[i] == TEXT('*')) {
      pattern.firstStar = i;
      break;
    }
  }
  return pattern;
}

bool MatchIdPattern(const WCHAR* id, const IdPattern& pattern) {
  const WCHAR* text = pattern.text;
  if (pattern.firstStar < 0) return EqualIgnoringCase(id, text);

  // The text before the first star is a prefix of the id.
  if (!SameUnits(id, text, pattern.firstStar)) return false;
  const WCHAR* p = id + pattern.firstStar;
  const WCHAR* w = text + pattern.firstStar;
  for (;;) {
    if (*w == 0) return true;  // the pattern ended in a star
    if (*w == TEXT('*')) {
      ++w;  // a run of stars acts as one
      continue;
    }
    int segment = 0;
    while (w[segment] != 0 && w[segment] != TEXT('*')) ++segment;
    if (w[segment] == 0) {
      // The tail after the last star must end the id.
      const int rest = Length(p);
      return rest >= segment && SameUnits(p + rest - segment, w, segment);
    }
    // A middle segment: bound to its first occurrence from p on.
    for (;;) {
      while (*p != 0 && !SameUnit(*p, *w)) ++p;
      if (*p == 0) return false;
      if (SameUnits(p, w, segment)) break;
      ++p;
    }
    p += segment;
    w += segment;
  }
}
