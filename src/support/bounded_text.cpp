/*
 * Builds terminated text in a caller's fixed buffer, without allocating. StartText sets up the
 * builder; the number, pattern and exit code appenders all go through AppendText, which either
 * copies a piece whole or sets overflow and leaves the text as it was. Overflow sticks, so a
 * caller can chain appends and test it once at the end.
 */
#include "support/bounded_text.h"

TextBuilder StartText(WCHAR* buffer, std::size_t capacity) {
  // A zero capacity starts out overflowed, so AppendText returns before its capacity - 1 could
  // wrap.
  TextBuilder builder{buffer, capacity, 0, capacity == 0};
  if (capacity != 0) buffer[0] = 0;
  return builder;
}

std::size_t BoundedLength(const WCHAR* text, std::size_t maxUnits) {
  std::size_t length = 0;
  if (text == nullptr) return 0;
  while (length < maxUnits && text[length] != 0) ++length;
  return length;
}

void AppendText(TextBuilder& builder, const WCHAR* source, std::size_t maxUnits) {
  if (builder.overflow) return;
  // One unit stays reserved for the terminator: capacity 8 with length 5 leaves room for 2.
  const std::size_t room = builder.capacity - 1 - builder.length;
  // Reading one unit past the room is enough to know that the source does not fit.
  const std::size_t length = BoundedLength(source, maxUnits < room + 1 ? maxUnits : room + 1);
  if (length > room) {
    builder.overflow = true;
    return;
  }
  for (std::size_t i = 0; i < length; ++i) builder.text[builder.length + i] = source[i];
  builder.length += length;
  builder.text[builder.length] = 0;
}

void AppendDecimal(TextBuilder& builder, long long value) {
  // Filled from the end backwards; the longest value, 19 digits and a sign, takes 21 units with
  // its terminator.
  WCHAR digits[24];
  std::size_t at = sizeof digits / sizeof digits[0];
  digits[--at] = 0;
  // Work in unsigned so that the most negative value has a magnitude too.
  unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[--at] = static_cast<WCHAR>(TEXT('0') + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = TEXT('-');
  AppendText(builder, digits + at);
}

void DecimalText(long long value, WCHAR (&text)[DecimalChars]) {
  TextBuilder builder = StartText(text, DecimalChars);
  AppendDecimal(builder, value);
}

void AppendPattern(TextBuilder& builder, const WCHAR* pattern, const WCHAR* const* args, int argCount) {
  const WCHAR* run = pattern;  // the literal text not yet appended
  const WCHAR* at = pattern;
  while (*at != 0) {
    if (at[0] != TEXT('%')) {
      ++at;
      continue;
    }
    const WCHAR next = at[1];
    const int number = next >= TEXT('1') && next <= TEXT('9') ? next - TEXT('0') : 0;
    // A percent sign that starts no usable placeholder stays literal: with two arguments, %3 is
    // copied as written.
    if (next != TEXT('%') && (number == 0 || number > argCount || args[number - 1] == nullptr)) {
      ++at;
      continue;
    }
    AppendText(builder, run, static_cast<std::size_t>(at - run));
    AppendText(builder, next == TEXT('%') ? TEXT("%") : args[number - 1]);
    at += 2;
    run = at;
  }
  AppendText(builder, run);
}

void AppendExitCode(TextBuilder& builder, std::uint32_t code) {
  // 65535 is written in decimal, 65536 as 0x00010000.
  if (code <= 0xFFFF) return AppendDecimal(builder, code);
  WCHAR hex[11] = {TEXT('0'), TEXT('x')};
  for (int i = 0; i < 8; ++i) hex[2 + i] = TEXT("0123456789ABCDEF")[(code >> (28 - 4 * i)) & 0xF];
  hex[10] = 0;
  AppendText(builder, hex);
}
