// Bounded building of wide texts in fixed buffers. An append either fits whole, with room
// left for the terminator, or marks the text as overflowed and leaves it as it was; the
// buffer is always terminated. Sources are read up to their terminator or a given bound,
// never further.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win.h"

struct TextBuilder {
  WCHAR* text;
  std::size_t capacity;  // in units, terminator included
  std::size_t length;
  bool overflow;
};

// An empty text in buffer (capacity > 0).
TextBuilder StartText(WCHAR* buffer, std::size_t capacity);
// Appends at most maxUnits units of source, stopping early at its terminator.
void AppendText(TextBuilder& builder, const WCHAR* source, std::size_t maxUnits = SIZE_MAX);
// Appends value in decimal, with a leading '-' when negative (the format "%d").
void AppendDecimal(TextBuilder& builder, long long value);

// Room for any value AppendDecimal writes (a sign and 19 digits) and a terminator.
constexpr std::size_t DecimalChars = 24;
// value in decimal in a buffer of its own: an argument for AppendPattern.
void DecimalText(long long value, WCHAR (&text)[DecimalChars]);

// Appends a process's exit code: in decimal up to 0xFFFF, above that (a status code such as
// 0xC0000005 of a crash) as eight hex digits after "0x", as such codes are read.
void AppendExitCode(TextBuilder& builder, std::uint32_t code);

// Length of text up to its terminator or maxUnits, whichever comes first.
std::size_t BoundedLength(const WCHAR* text, std::size_t maxUnits);

// Appends pattern with each "%1" to "%9" replaced by that argument (args[0] for "%1"), read
// up to its terminator; "%%" is one '%'. A placeholder without its argument, or a '%' before
// anything else, is copied as it stands. Arguments go in by number, so that a translation
// may put them in another order.
void AppendPattern(TextBuilder& builder, const WCHAR* pattern, const WCHAR* const* args, int argCount);
