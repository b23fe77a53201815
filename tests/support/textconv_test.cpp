/*
 * Checks the conversion of wide text to UTF-8 and to the thread's ANSI code page. EncodeUtf8
 * writes into a caller's buffer or, at capacity 0, only measures; WideToUtf8 and WideToAnsi return
 * a new array that the caller must release, which the tests do through unique_ptr. Tables drive
 * most tests, with the expected bytes written as hex. The ANSI tests change the thread's code page
 * and must put it back, and the failure tests need the simulated machine.
 */
#include "support/textconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "test_text.h"
#ifndef _WIN32
#include "held_resources.h"
#endif

namespace {

struct Utf8Case {
  const char* name;
  std::vector<std::uint16_t> units;
  const char* hex;
};

class Utf8Vectors : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Vectors, EncodeAsTheUnitsSay) {
  const Utf8Case& c = GetParam();
  std::vector<WCHAR> text = ExactUnits(c.units);
  std::unique_ptr<char[]> utf8(WideToUtf8(text.data()));
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(Hex(utf8.get(), std::strlen(utf8.get())), c.hex);
  // Measuring writes nothing, hence the null buffer, and its count leaves out the terminator, just
  // as strlen does.
  EXPECT_EQ(EncodeUtf8(nullptr, 0, text.data()), std::strlen(utf8.get()));
}

// The cases sit on both sides of each change of length, such as 7F and 80. A pair becomes one
// character: D83D DE00 is 10000 + 3D * 400 + 200 = 1F600 in hex, four bytes. A surrogate without
// its partner is kept as three bytes of its own, not replaced; of two highs before a low, only the
// second joins the low.
INSTANTIATE_TEST_SUITE_P(
    Encoder, Utf8Vectors,
    ::testing::Values(
        Utf8Case{"Empty", {}, ""}, Utf8Case{"Ascii", {0x41}, "41"},
        Utf8Case{"LastOneByte", {0x7F}, "7F"}, Utf8Case{"FirstTwoByte", {0x80}, "C2 80"},
        Utf8Case{"EAcute", {0xE9}, "C3 A9"}, Utf8Case{"LastTwoByte", {0x7FF}, "DF BF"},
        Utf8Case{"FirstThreeByte", {0x800}, "E0 A0 80"},
        Utf8Case{"Hiragana", {0x3042}, "E3 81 82"}, Utf8Case{"LastBmp", {0xFFFF}, "EF BF BF"},
        Utf8Case{"Pair", {0xD83D, 0xDE00}, "F0 9F 98 80"},
        Utf8Case{"HighestPair", {0xDBFF, 0xDFFF}, "F4 8F BF BF"},
        Utf8Case{"LoneHighThenAscii", {0xD800, 0x41}, "ED A0 80 41"},
        Utf8Case{"LoneLow", {0xDC00}, "ED B0 80"},
        Utf8Case{"HighAtEnd", {0xD800}, "ED A0 80"},
        Utf8Case{"PairReversed", {0xDE00, 0xD83D}, "ED B8 80 ED A0 BD"},
        Utf8Case{"TwoHighsThenLow", {0xD800, 0xD83D, 0xDE00}, "ED A0 80 F0 9F 98 80"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

// Every capacity from 0 past the full length: the output is the longest run of whole
// characters that leaves room for the terminator, and nothing is written beyond capacity.
struct BoundedCase {
  const char* name;
  std::vector<std::uint16_t> units;
  // Must start with 0 and rise: the last entry serves as the full length, and the search for the
  // expected length keeps the last one that fits.
  std::vector<std::size_t> boundaries;  // byte offsets where a character of the full text ends
};

class BoundedEncoder : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedEncoder, WholeCharactersOnlyAtEveryCapacity) {
  const BoundedCase& c = GetParam();
  std::vector<WCHAR> text = ExactUnits(c.units);
  std::unique_ptr<char[]> full(WideToUtf8(text.data()));
  const std::size_t fullLength = c.boundaries.back();
  ASSERT_EQ(std::strlen(full.get()), fullLength);
  EXPECT_EQ(EncodeUtf8(nullptr, 0, text.data()), fullLength);

  // Capacity 0 means measuring and was checked above. The full text first fits at fullLength + 1;
  // one step more shows that spare room changes nothing.
  for (std::size_t capacity = 1; capacity <= fullLength + 2; ++capacity) {
    std::size_t expected = 0;
    // One byte is set aside for the terminator. With boundaries 0, 3, 6 and capacity 6, five bytes
    // are left, so 3 is expected; capacity 7 gives 6.
    for (std::size_t b : c.boundaries) {
      if (b <= capacity - 1) expected = b;
    }
    // Eight guard bytes behind the stated capacity show a write past it.
    std::vector<char> out(capacity + 8, '\x5A');
    const std::size_t written = EncodeUtf8(out.data(), capacity, text.data());
    SCOPED_TRACE(testing::Message() << "capacity " << capacity);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::memcmp(out.data(), full.get(), written), 0);
    // The terminator follows the last whole character directly, even where a cut character leaves
    // bytes unused behind it.
    EXPECT_EQ(out[written], 0);
    for (std::size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], '\x5A') << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encoder, BoundedEncoder,
    ::testing::Values(BoundedCase{"TwoHiragana", {0x3042, 0x3044}, {0, 3, 6}},
                      BoundedCase{"OneTwoFourBytes", {0x41, 0xE9, 0xD83D, 0xDE00}, {0, 1, 3, 7}},
                      BoundedCase{"LoneSurrogates", {0xDC00, 0x41, 0xD800}, {0, 3, 4, 7}},
                      BoundedCase{"Empty", {}, {0}}),
    [](const ::testing::TestParamInfo<BoundedCase>& info) { return info.param.name; });

TEST(BoundedEncoderExamples, TwoHiraganaAtCapacitiesFourThreeOneZero) {
  std::vector<WCHAR> text = ExactUnits({0x3042, 0x3044});
  char out[8];
  EXPECT_EQ(EncodeUtf8(out, 4, text.data()), 3u);
  EXPECT_EQ(Hex(out, 4), "E3 81 82 00");
  // Two bytes are left beside the terminator, too few for the three of the first character, so the
  // result is an empty string.
  EXPECT_EQ(EncodeUtf8(out, 3, text.data()), 0u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(EncodeUtf8(out, 1, text.data()), 0u);
  EXPECT_EQ(out[0], 0);
  // A mark to show that capacity 0 leaves the buffer alone, without even a terminator, while the
  // full length of 6 is still returned.
  out[0] = 'x';
  EXPECT_EQ(EncodeUtf8(out, 0, text.data()), 6u);
  EXPECT_EQ(out[0], 'x');
}

// Each round adds four units that become 1 + 3 + 4 = 8 bytes, so 20000 rounds give 160000.
TEST(WideToUtf8, LongTextOfMixedWidthsKeepsEveryCharacter) {
  std::vector<std::uint16_t> units;
  for (int i = 0; i < 20000; ++i) {
    units.push_back(0x41);
    units.push_back(0x3042);
    units.push_back(0xD83D);
    units.push_back(0xDE00);
  }
  std::vector<WCHAR> text = ExactUnits(units);
  std::unique_ptr<char[]> utf8(WideToUtf8(text.data()));
  ASSERT_EQ(std::strlen(utf8.get()), 20000u * 8);
  // The last round starts at byte 159992; a byte lost or added earlier would shift it.
  EXPECT_EQ(Hex(utf8.get() + 8 * 19999, 8), "41 E3 81 82 F0 9F 98 80");
}

// --- ANSI ---

struct AnsiCase {
  const char* name;
  UINT codePage;
  std::vector<std::uint16_t> units;
  const char* hex;  // the converted bytes, both terminators included
};

// By name: GoogleTest would otherwise print the raw bytes, padding included.
void PrintTo(const AnsiCase& c, std::ostream* out) { *out << c.name; }

class AnsiConversion : public ::testing::TestWithParam<AnsiCase> {
 protected:
  // The code page belongs to the thread and would otherwise carry over into later tests.
  void TearDown() override { UseThreadCodePage(1252); }
};

TEST_P(AnsiConversion, InTheThreadCodePage) {
  const AnsiCase& c = GetParam();
  // A system may lack a locale for the code page; the case is then skipped, not failed.
  if (!UseThreadCodePage(c.codePage)) GTEST_SKIP() << "no thread locale for " << c.codePage;
  std::vector<WCHAR> text = ExactUnits(c.units);
  std::unique_ptr<char[]> ansi(WideToAnsi(text.data()));
  ASSERT_NE(ansi, nullptr);
  const std::size_t length = std::strlen(ansi.get());
  // strlen stops at the first zero, so two more bytes take in both terminators.
  EXPECT_EQ(Hex(ansi.get(), length + 2), c.hex);
}

// Characters missing from the code page become one question mark (3F) each. In code page 932 a
// kanji or hiragana takes two bytes, half-width katakana and ASCII one.
INSTANTIATE_TEST_SUITE_P(
    Converter, AnsiConversion,
    ::testing::Values(
        AnsiCase{"EmptyGivesTwoZeros", 1252, {}, "00 00"},
        AnsiCase{"Western", 1252, {0x63, 0x61, 0x66, 0xE9}, "63 61 66 E9 00 00"},
        AnsiCase{"EuroSign", 1252, {0x20AC}, "80 00 00"},
        AnsiCase{"JapaneseInWesternIsReplaced", 1252, {0x3042, 0x3044}, "3F 3F 00 00"},
        AnsiCase{"JapaneseInShiftJis", 932, {0x3042, 0x3044, 0x6F22}, "82 A0 82 A2 8A BF 00 00"},
        AnsiCase{"AsciiInShiftJis", 932, {0x41, 0x31}, "41 31 00 00"},
        AnsiCase{"HalfWidthKatakana", 932, {0xFF71}, "B1 00 00"},
        AnsiCase{"Utf8CodePage", 65001, {0x3042}, "E3 81 82 00 00"}),
    [](const ::testing::TestParamInfo<AnsiCase>& info) { return info.param.name; });

#ifndef _WIN32
// Fault injection exists only on the simulated machine.
class WideToAnsiFailures : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

TEST_F(WideToAnsiFailures, SizeQueryFailureGivesNull) {
  std::vector<WCHAR> text = ExactUnits({0x41});
  // Without a count the very first call fails, before there is any buffer to release.
  simwin::FailCall("WideCharToMultiByte", ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WideToAnsi(text.data()), nullptr);
}

TEST_F(WideToAnsiFailures, SecondPassFailureReleasesTheBufferAndGivesNull) {
  // LeakSanitizer fails this test if the buffer of the first pass is not released.
  std::vector<WCHAR> text = ExactUnits({0x41, 0x42});
  // The 2 lets the first call succeed and fails the second, when the buffer already exists.
  simwin::FailCall("WideCharToMultiByte", ERROR_INSUFFICIENT_BUFFER, 2);
  EXPECT_EQ(WideToAnsi(text.data()), nullptr);
  // The failure is used up by now, so the same text converts normally.
  std::unique_ptr<char[]> ansi(WideToAnsi(text.data()));
  ASSERT_NE(ansi, nullptr);
  EXPECT_STREQ(ansi.get(), "AB");
}
#endif

}  // namespace
