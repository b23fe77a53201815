/*
 * Checks the JSON reader and writer against literal texts. Whole documents go through a helper
 * that skips one value and then asks for the end, which settles what counts as valid and how deep
 * nesting may go. The other reader tests pull values out one by one, in document order, since each
 * call moves the same reader onward. The writer's output is held to printable ASCII and, for
 * strings, fed back to the reader, so the two halves are tested against each other.
 */
#include "support/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_text.h"

namespace {

// Reads any document whole through the reader, as a caller that skips what it does not know.
bool ReadsWhole(const std::string& text) {
  JsonReader reader = StartJson(text.data(), text.size());
  // Both calls are needed: in "{} {}" the first object is a valid value, and only the check for
  // the end refuses what follows it.
  return JsonSkip(reader) && JsonEnd(reader);
}

TEST(JsonReader, TakesValidDocumentsAndRefusesTheRest) {
  const std::vector<std::string> valid = {
      "{}", "[]", " {\"a\" : [1, 2.5e-3, -0, true, false, null, \"x\"] }\r\n", "\"\\u00e9\\ud83d\\ude00\"",
      "0", "[[],[{}]]", "\xEF\xBB\xBF{\"bom\":1}", "{\"k\":\"caf\xC3\xA9 \xE3\x83\x8D\"}",
  };
  for (const std::string& text : valid) EXPECT_TRUE(ReadsWhole(text)) << text;
  // Besides broken syntax, the strings hold a raw control character and malformed UTF-8: an
  // overlong form (C0 AF), an encoded surrogate (ED A0 80) and a sequence cut short (E3 83).
  const std::vector<std::string> invalid = {
      "",        "{",         "{\"a\"}",   "{\"a\":}",  "{\"a\":1,}", "[1,]",     "[,1]",       "{,}",
      "01",      "1.",        "-",         "1e",        "tru",        "nul",      "\"open",     "\"\\x\"",
      "\"\\u12\"", "\"\x01\"", "{} {}",     "[1 2]",     "{1:2}",      "\"\xC0\xAF\"", "\"\xED\xA0\x80\"",
      "\"\xE3\x83\"", "{\"a\":1 \"b\":2}",
  };
  for (const std::string& text : invalid) EXPECT_FALSE(ReadsWhole(text)) << text;
}

TEST(JsonReader, NestsNoDeeperThanItsLimit) {
  const std::string deep = std::string(JsonMaxDepth, '[') + std::string(JsonMaxDepth, ']');
  const std::string deeper = std::string(JsonMaxDepth + 1, '[') + std::string(JsonMaxDepth + 1, ']');
  EXPECT_TRUE(ReadsWhole(deep));
  EXPECT_FALSE(ReadsWhole(deeper));
  // Far deeper than any stack would take by recursion.
  EXPECT_FALSE(ReadsWhole(std::string(100000, '[')));
}

TEST(JsonReader, ReadsMembersStringsAndNumbersAsWritten) {
  const std::string text =
      "{\"name\":\"Ethernet \\\"2\\\" \\\\ \\/ \\n\",\"wide\":\"\\u30cd\\u30c3\\u30c8\",\"raw\":\"\xE3\x83\x8D\","
      "\"emoji\":\"\xF0\x9F\x98\x80\",\"count\":18446744073709551615,\"flag\":false,\"none\":null}";
  JsonReader reader = StartJson(text.data(), text.size());
  ASSERT_TRUE(JsonBeginObject(reader));
  JsonWide name, value;
  std::uint64_t number = 0;
  // Starts as true so that the false read below proves the value was written.
  bool flag = true;
  ASSERT_TRUE(JsonNextMember(reader, name));
  EXPECT_TRUE(JsonNameIs(name, "name"));
  ASSERT_TRUE(JsonString(reader, value));
  EXPECT_EQ(WideString(value.c_str()), WideString(TEXT("Ethernet \"2\" \\ / \n")));
  ASSERT_TRUE(JsonNextMember(reader, name));
  ASSERT_TRUE(JsonString(reader, value));
  EXPECT_EQ(WideString(value.c_str()), WideString(TEXT("\x30cd\x30c3\x30c8")));
  ASSERT_TRUE(JsonNextMember(reader, name));
  ASSERT_TRUE(JsonString(reader, value));
  EXPECT_EQ(WideString(value.c_str()), WideString(TEXT("\x30cd")));
  ASSERT_TRUE(JsonNextMember(reader, name));
  ASSERT_TRUE(JsonString(reader, value));
  // U+1F600 lies above 0xFFFF and takes two UTF-16 units: less 0x10000 it is 0xF600, whose upper
  // ten bits give 0xD800 + 0x3D and lower ten 0xDC00 + 0x200.
  ASSERT_EQ(value.size(), 2u);
  EXPECT_EQ(static_cast<unsigned>(value[0]), 0xD83Du);
  EXPECT_EQ(static_cast<unsigned>(value[1]), 0xDE00u);
  ASSERT_TRUE(JsonNextMember(reader, name));
  ASSERT_TRUE(JsonUnsigned(reader, number));
  EXPECT_EQ(number, UINT64_MAX);
  ASSERT_TRUE(JsonNextMember(reader, name));
  ASSERT_TRUE(JsonBool(reader, flag));
  EXPECT_FALSE(flag);
  ASSERT_TRUE(JsonNextMember(reader, name));
  // The refused read must leave the reader at the value, or JsonNull could not take it next.
  EXPECT_FALSE(JsonUnsigned(reader, number)) << "null is no number";
  EXPECT_TRUE(JsonNull(reader));
  EXPECT_FALSE(JsonNextMember(reader, name));
  EXPECT_TRUE(JsonEnd(reader));
}

TEST(JsonReader, RefusesNumbersItCannotHoldWhole) {
  for (const std::string text : {"18446744073709551616", "1.5", "1e3", "-1"}) {
    JsonReader reader = StartJson(text.data(), text.size());
    // A marker value: a refused number must leave the caller's variable untouched.
    std::uint64_t number = 7;
    EXPECT_FALSE(JsonUnsigned(reader, number)) << text;
    EXPECT_EQ(number, 7u);
  }
}

TEST(JsonWriter, EscapesAllButPrintableAsciiAndReadsBackTheSame) {
  const WideString text = WideString(TEXT("a\"b\\c\r\n\t")) + WideString(1, static_cast<WCHAR>(0x30cd)) +
                          WideString(1, static_cast<WCHAR>(0xD83D)) + WideString(1, static_cast<WCHAR>(0xDE00)) +
                          WideString(1, static_cast<WCHAR>(1));
  JsonBytes json;
  AppendJsonString(json, text.data(), text.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    EXPECT_GE(json[i], 0x20);
    EXPECT_LT(json[i], 0x7F);
  }
  JsonReader reader = StartJson(json.data(), json.size());
  JsonWide back;
  ASSERT_TRUE(JsonString(reader, back));
  EXPECT_EQ(WideString(back.data(), back.size()), text);
  JsonBytes number;
  // Written as a subtraction because 9223372036854775808 does not fit a long long before the minus
  // applies.
  AppendJsonNumber(number, -9223372036854775807LL - 1);
  EXPECT_EQ(std::string(number.c_str()), "-9223372036854775808");
}

}  // namespace
