#include "machine.h"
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

int CompareStringOrdinal(LPCWSTR a, int countA, LPCWSTR b, int countB, BOOL ignoreCase) {
  if (simwin::detail::CallFails("CompareStringOrdinal")) return 0;
  if (a == nullptr || b == nullptr || countA < -1 || countB < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto length = [](LPCWSTR text, int count) {
    if (count >= 0) return count;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
  };
  const auto fold = [ignoreCase](char16_t c) {
    return ignoreCase && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  };
  const int lengthA = length(a, countA);
  const int lengthB = length(b, countB);
  for (int i = 0; i < lengthA && i < lengthB; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y) return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
  return lengthA == lengthB ? CSTR_EQUAL : lengthA < lengthB ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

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
