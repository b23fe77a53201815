#include "simwin/simwin.h"

int lstrlenW(LPCWSTR text) {
  if (text == nullptr) return 0;
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

int StrCmpW(LPCWSTR a, LPCWSTR b) {
  // Code-unit order. Windows compares linguistically, which agrees on equality for the
  // adapter names and paths the suite compares.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  if (*a == *b) return 0;
  return *a < *b ? -1 : 1;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return StrCmpW(a, b); }

LPWSTR StrStrW(LPCWSTR text, LPCWSTR search) {
  if (text == nullptr || search == nullptr || *search == 0) return nullptr;
  for (; *text != 0; ++text) {
    LPCWSTR t = text;
    LPCWSTR s = search;
    while (*s != 0 && *t == *s) {
      ++t;
      ++s;
    }
    if (*s == 0) return const_cast<LPWSTR>(text);
  }
  return nullptr;
}

int StrToIntW(LPCWSTR text) {
  // An optional minus sign, then decimal digits up to the first other character; a text
  // that starts with anything else is 0. Accumulated modulo 2^32 so that no length of
  // digits is undefined behaviour.
  if (text == nullptr) return 0;
  bool negative = false;
  if (*text == u'-') {
    negative = true;
    ++text;
  }
  std::uint32_t value = 0;
  while (*text >= u'0' && *text <= u'9') {
    value = value * 10u + static_cast<std::uint32_t>(*text - u'0');
    ++text;
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}
