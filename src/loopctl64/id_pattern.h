// The id-pattern language of the device walk: platform-free.
//
// A selection argument "@TEXT" is tested against a device's instance id, any other against
// its hardware and compatible ids. A leading apostrophe (after the '@') makes the rest
// literal; otherwise '*' stands for any run of characters, including none. Comparisons
// ignore letter case (ASCII letters; every id the tool looks for is ASCII).
#pragma once

#include "platform/win.h"

struct IdPattern {
  const WCHAR* text;  // the argument without its prefixes; points into the argument
  int firstStar;      // position of the first '*' in text, -1 for none (always for a literal)
  bool instanceId;    // tested against the instance id, not the hardware/compatible ids
};

// ASCII letters to lower case; every other unit unchanged.
WCHAR FoldAsciiCase(WCHAR c);
// Whole-text equality, ignoring ASCII letter case.
bool EqualIgnoringCase(const WCHAR* a, const WCHAR* b);

IdPattern ParseIdPattern(const WCHAR* argument);
inline bool IsWildcard(const IdPattern& pattern) { return pattern.firstStar >= 0; }

// Whether id (a terminated text, possibly empty) matches pattern. A middle segment between
// two stars is bound to its first occurrence at or after the current position, and the
// text after the last star is tested only against the end of the id.
bool MatchIdPattern(const WCHAR* id, const IdPattern& pattern);
