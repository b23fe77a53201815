#include "support/json_text.h"

namespace {

bool Fail(JsonReader& reader) {
  reader.failed = true;
  return false;
}

void SkipBlanks(JsonReader& reader) {
  while (reader.at < reader.end &&
         (*reader.at == ' ' || *reader.at == '\t' || *reader.at == '\r' || *reader.at == '\n'))
    ++reader.at;
}

// The next character that is not a blank, or 0 at the end.
char Peek(JsonReader& reader) {
  SkipBlanks(reader);
  return reader.at < reader.end ? *reader.at : '\0';
}

bool Literal(JsonReader& reader, const char* word) {
  const char* at = reader.at;
  for (; *word != 0; ++word, ++at)
    if (at >= reader.end || *at != *word) return false;
  reader.at = at;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Hex4(JsonReader& reader, unsigned& unit) {
  if (reader.end - reader.at < 4) return false;
  unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(reader.at[i]);
    if (digit < 0) return false;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  reader.at += 4;
  return true;
}

// One UTF-8 sequence at reader.at (its first byte at or above 0x80) as a code point; false for
// a sequence that is cut, overlong, a surrogate or above U+10FFFF.
bool Utf8CodePoint(JsonReader& reader, std::uint32_t& point) {
  const unsigned char first = static_cast<unsigned char>(*reader.at);
  int more;
  std::uint32_t least;
  if (first >= 0xC2 && first <= 0xDF) {
    more = 1, point = first & 0x1Fu, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    more = 2, point = first & 0x0Fu, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    more = 3, point = first & 0x07u, least = 0x10000;
  } else {
    return false;
  }
  if (reader.end - reader.at <= more) return false;
  for (int i = 1; i <= more; ++i) {
    const unsigned char next = static_cast<unsigned char>(reader.at[i]);
    if ((next & 0xC0u) != 0x80u) return false;
    point = (point << 6) | (next & 0x3Fu);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
  reader.at += more + 1;
  return true;
}

void AppendCodePoint(JsonWide& text, std::uint32_t point) {
  if (point < 0x10000) {
    text += static_cast<WCHAR>(point);
  } else {
    point -= 0x10000;
    text += static_cast<WCHAR>(0xD800 + (point >> 10));
    text += static_cast<WCHAR>(0xDC00 + (point & 0x3FF));
  }
}

// Before the next member or element of the container open at the reader's depth: the ','
// after the one before, or the container's end (false, the container closed).
bool Next(JsonReader& reader, char close) {
  if (reader.failed || reader.depth == 0) return Fail(reader);
  const char c = Peek(reader);
  if (c == close && reader.first[reader.depth]) {
    ++reader.at;
    --reader.depth;
    return false;
  }
  if (reader.first[reader.depth]) {
    reader.first[reader.depth] = false;
    return true;
  }
  if (c == close) {
    ++reader.at;
    --reader.depth;
    return false;
  }
  if (c != ',') return Fail(reader);
  ++reader.at;
  // No trailing comma: a value must follow.
  const char after = Peek(reader);
  if (after == close || after == '\0') return Fail(reader);
  return true;
}

bool Begin(JsonReader& reader, char open) {
  if (reader.failed || Peek(reader) != open) return false;
  if (reader.depth >= JsonMaxDepth) return Fail(reader);
  ++reader.at;
  ++reader.depth;
  reader.first[reader.depth] = true;
  return true;
}

}  // namespace

void AppendJsonString(JsonBytes& json, const WCHAR* text, std::size_t length) {
  static const char hex[] = "0123456789abcdef";
  json += '"';
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned unit = static_cast<unsigned>(text[i]) & 0xFFFFu;
    if (unit == '"' || unit == '\\') {
      json += '\\';
      json += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit < 0x7F) {
      json += static_cast<char>(unit);
    } else {
      json += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) json += hex[(unit >> shift) & 0xF];
    }
  }
  json += '"';
}

void AppendJsonNumber(JsonBytes& json, long long value) {
  char digits[24];
  int length = 0;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) json += '-';
  while (length > 0) json += digits[--length];
}

JsonReader StartJson(const char* text, std::size_t length) {
  JsonReader reader = {};
  reader.at = text;
  reader.end = text == nullptr ? text : text + length;
  // A byte order mark is no part of the document.
  if (reader.end - reader.at >= 3 && static_cast<unsigned char>(reader.at[0]) == 0xEF &&
      static_cast<unsigned char>(reader.at[1]) == 0xBB && static_cast<unsigned char>(reader.at[2]) == 0xBF)
    reader.at += 3;
  return reader;
}

bool JsonBeginObject(JsonReader& reader) { return Begin(reader, '{'); }
bool JsonBeginArray(JsonReader& reader) { return Begin(reader, '['); }
bool JsonNextElement(JsonReader& reader) { return Next(reader, ']'); }

bool JsonNextMember(JsonReader& reader, JsonWide& name) {
  if (!Next(reader, '}')) return false;
  if (!JsonString(reader, name)) return Fail(reader);
  if (Peek(reader) != ':') return Fail(reader);
  ++reader.at;
  return true;
}

bool JsonString(JsonReader& reader, JsonWide& value) {
  if (reader.failed || Peek(reader) != '"') return false;
  ++reader.at;
  JsonWide text;
  for (;;) {
    if (reader.at >= reader.end) return Fail(reader);
    const unsigned char c = static_cast<unsigned char>(*reader.at);
    if (c == '"') {
      ++reader.at;
      break;
    }
    if (c < 0x20) return Fail(reader);
    if (c >= 0x80) {
      std::uint32_t point;
      if (!Utf8CodePoint(reader, point)) return Fail(reader);
      AppendCodePoint(text, point);
      continue;
    }
    ++reader.at;
    if (c != '\\') {
      text += static_cast<WCHAR>(c);
      continue;
    }
    if (reader.at >= reader.end) return Fail(reader);
    const char escape = *reader.at++;
    switch (escape) {
      case '"': text += static_cast<WCHAR>('"'); break;
      case '\\': text += static_cast<WCHAR>('\\'); break;
      case '/': text += static_cast<WCHAR>('/'); break;
      case 'b': text += static_cast<WCHAR>('\b'); break;
      case 'f': text += static_cast<WCHAR>('\f'); break;
      case 'n': text += static_cast<WCHAR>('\n'); break;
      case 'r': text += static_cast<WCHAR>('\r'); break;
      case 't': text += static_cast<WCHAR>('\t'); break;
      case 'u': {
        unsigned unit;
        if (!Hex4(reader, unit)) return Fail(reader);
        // A lone surrogate is kept as it stands: UTF-16 text of the system may hold one.
        text += static_cast<WCHAR>(unit);
        break;
      }
      default: return Fail(reader);
    }
  }
  value = static_cast<JsonWide&&>(text);
  return true;
}

bool JsonUnsigned(JsonReader& reader, std::uint64_t& value) {
  if (reader.failed) return false;
  const char c = Peek(reader);
  if (c < '0' || c > '9') return false;
  const char* at = reader.at;
  std::uint64_t number = 0;
  if (*at == '0') {
    ++at;
  } else {
    while (at < reader.end && *at >= '0' && *at <= '9') {
      const unsigned digit = static_cast<unsigned>(*at - '0');
      if (number > (UINT64_MAX - digit) / 10) return false;
      number = number * 10 + digit;
      ++at;
    }
  }
  if (at < reader.end && (*at == '.' || *at == 'e' || *at == 'E' || (*at >= '0' && *at <= '9'))) return false;
  reader.at = at;
  value = number;
  return true;
}

bool JsonBool(JsonReader& reader, bool& value) {
  if (reader.failed) return false;
  Peek(reader);
  if (Literal(reader, "true")) {
    value = true;
    return true;
  }
  if (Literal(reader, "false")) {
    value = false;
    return true;
  }
  return false;
}

bool JsonNull(JsonReader& reader) {
  if (reader.failed) return false;
  Peek(reader);
  return Literal(reader, "null");
}

namespace {

// A number of JSON's grammar: -? int frac? exp?
bool SkipNumber(JsonReader& reader) {
  const char* at = reader.at;
  auto digit = [&](const char* p) { return p < reader.end && *p >= '0' && *p <= '9'; };
  if (at < reader.end && *at == '-') ++at;
  if (!digit(at)) return false;
  if (*at == '0') ++at;
  else while (digit(at)) ++at;
  if (at < reader.end && *at == '.') {
    ++at;
    if (!digit(at)) return false;
    while (digit(at)) ++at;
  }
  if (at < reader.end && (*at == 'e' || *at == 'E')) {
    ++at;
    if (at < reader.end && (*at == '+' || *at == '-')) ++at;
    if (!digit(at)) return false;
    while (digit(at)) ++at;
  }
  reader.at = at;
  return true;
}

}  // namespace

bool JsonSkip(JsonReader& reader) {
  if (reader.failed) return false;
  const char c = Peek(reader);
  JsonWide text;
  if (c == '"') return JsonString(reader, text);
  if (c == '{') {
    JsonBeginObject(reader);
    while (JsonNextMember(reader, text))
      if (!JsonSkip(reader)) return Fail(reader);
    return !reader.failed;
  }
  if (c == '[') {
    JsonBeginArray(reader);
    while (JsonNextElement(reader))
      if (!JsonSkip(reader)) return Fail(reader);
    return !reader.failed;
  }
  bool flag;
  if (JsonBool(reader, flag) || JsonNull(reader)) return true;
  if (SkipNumber(reader)) return true;
  return Fail(reader);
}

bool JsonEnd(JsonReader& reader) {
  if (reader.failed || reader.depth != 0) return false;
  SkipBlanks(reader);
  return reader.at == reader.end;
}

bool JsonNameIs(const JsonWide& name, const char* word) {
  std::size_t i = 0;
  for (; word[i] != 0; ++i)
    if (i >= name.size() || name[i] != static_cast<WCHAR>(static_cast<unsigned char>(word[i]))) return false;
  return i == name.size();
}
