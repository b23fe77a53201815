// JSON as the programs write and read it: strings with every character outside printable
// ASCII escaped, so that a document reads the same whatever code page decodes it, and a pull
// reader of one document held whole in memory, for the programs' own files. The reader takes
// any valid JSON (UTF-8, escapes, surrogate pairs, numbers of any form) and refuses the rest;
// it never reads past its end and nests at most JsonMaxDepth deep.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <cstdint>

#include "support/growing_text.h"

using JsonBytes = GrowingText<char>;
using JsonWide = GrowingText<WCHAR>;

// A string's JSON text, quoted.
void AppendJsonString(JsonBytes& json, const WCHAR* text, std::size_t length);
inline void AppendJsonString(JsonBytes& json, const JsonWide& text) { AppendJsonString(json, text.data(), text.size()); }
// An integer's JSON text.
void AppendJsonNumber(JsonBytes& json, long long value);

constexpr int JsonMaxDepth = 32;

// Reads one document, value by value, in the order it holds them. Each call consumes what it
// names and returns false when the text there is not that (or is not JSON at all: the reader
// is then failed, and every later call returns false). A caller that meets a member it does
// not know skips its value with JsonSkip.
struct JsonReader {
  const char* at;
  const char* end;
  int depth;                      // containers open
  bool failed;
  bool first[JsonMaxDepth + 1];   // by depth: no member or element of it read yet
};
JsonReader StartJson(const char* text, std::size_t length);

// '{': then JsonNextMember until it returns false, which at '}' leaves the reader sound.
bool JsonBeginObject(JsonReader& reader);
// The next member's name, or false at the object's end (or a fault: JsonFailed tells).
bool JsonNextMember(JsonReader& reader, JsonWide& name);
// '[': then JsonNextElement before each element until it returns false.
bool JsonBeginArray(JsonReader& reader);
bool JsonNextElement(JsonReader& reader);

bool JsonString(JsonReader& reader, JsonWide& value);
// A number that is a whole number from 0 to UINT64_MAX (no fraction, no exponent, no sign).
bool JsonUnsigned(JsonReader& reader, std::uint64_t& value);
bool JsonBool(JsonReader& reader, bool& value);
// Consumes null when the next value is null.
bool JsonNull(JsonReader& reader);
// Any value, with whatever it holds.
bool JsonSkip(JsonReader& reader);
// After the document: nothing but blanks left, and no fault met.
bool JsonEnd(JsonReader& reader);
inline bool JsonFailed(const JsonReader& reader) { return reader.failed; }

// Whether name is the ASCII word word.
bool JsonNameIs(const JsonWide& name, const char* word);
