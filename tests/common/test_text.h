// Small helpers shared by the unit tests of both builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"
#ifndef _WIN32
#include "simwin/control.h"
#endif

using WideString = std::basic_string<WCHAR>;

// A terminated wide text on the heap of exactly its own size, so that AddressSanitizer
// reports any read past the terminator.
inline std::vector<WCHAR> ExactUnits(const std::vector<std::uint16_t>& units) {
  std::vector<WCHAR> text;
  text.reserve(units.size() + 1);
  for (std::uint16_t unit : units) text.push_back(static_cast<WCHAR>(unit));
  text.push_back(0);
  text.shrink_to_fit();
  return text;
}

inline std::vector<WCHAR> ExactText(const WideString& s) {
  std::vector<std::uint16_t> units(s.begin(), s.end());
  return ExactUnits(units);
}

inline std::string Hex(const char* bytes, std::size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i != 0) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Sets the ANSI code page that CP_THREAD_ACP resolves to on this thread. On Windows this is
// the code page of the thread locale; code pages without a locale of their own (65001)
// are not available there and give false.
inline bool UseThreadCodePage(UINT codePage) {
#ifdef _WIN32
  LCID locale = 0;
  if (codePage == 1252) locale = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
  if (codePage == 932) locale = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT);
  return locale != 0 && SetThreadLocale(locale) != 0;
#else
  simwin::SetThreadCodePage(codePage);
  return true;
#endif
}
