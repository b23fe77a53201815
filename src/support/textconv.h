// Conversions of a terminated wide text into new terminated byte strings.
// Results are allocated with new[] and owned by the receiver, who releases them with delete[].
#pragma once

#include <cstddef>

#include "platform/win.h"

// Encodes text as UTF-8 into destination, storing at most capacity - 1 bytes of whole
// characters and then a terminator; returns the bytes written, terminator not counted.
// With capacity 0 nothing is stored and the full encoded length is returned. Surrogate
// units that are not part of a pair are encoded as 3-byte sequences of their own value.
// The only look-ahead is the unit after a high surrogate, so no read passes the terminator.
std::size_t EncodeUtf8(char* destination, std::size_t capacity, const WCHAR* text);

// New UTF-8 copy of text; never null (an allocation failure ends the program through its
// operator new).
char* WideToUtf8(const WCHAR* text);

// New copy of text in the calling thread's ANSI code page, followed by one extra 0 byte;
// null when the converter gives no result. Unrepresentable characters become the code
// page's default character.
char* WideToAnsi(const WCHAR* text);
