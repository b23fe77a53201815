// simwin's code pages as a console program meets them: the system's ANSI and OEM code
// pages, UTF-8 with and without the check of invalid input, a buffer too small, and the
// flags each code page takes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/simwin.h"
#include "test_text.h"

namespace {

// Serves the plain tests only. The parameterized suites below derive from TestWithParam instead,
// so their bodies reset the machine and check for held resources themselves.
class CodePages : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

struct ToBytesCase {
  const char* name;
  UINT codePage;
  UINT oemCodePage;  // what CP_OEMCP resolves to
  DWORD flags;
  std::vector<std::uint16_t> units;
  const char* defaultChar;
  const char* hex;   // the bytes, "" when the call fails
  BOOL usedDefault;
  DWORD error;       // when it fails
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure,
// not the raw bytes of the struct.
void PrintTo(const ToBytesCase& c, std::ostream* out) { *out << c.name; }

class ToBytes : public ::testing::TestWithParam<ToBytesCase> {};

// Converts in the usual two steps: a call without a buffer gives the size, then a second call with
// a buffer of exactly that size must return the same number.
TEST_P(ToBytes, InTheCodePageAsked) {
  const ToBytesCase& c = GetParam();
  simwin::ResetMachine();
  simwin::SetOemCodePage(c.oemCodePage);
  std::vector<WCHAR> text = ExactUnits(c.units);
  // An explicit count means no terminating null is converted, so the sizes cover just the listed
  // units.
  const int count = static_cast<int>(c.units.size());
  const bool utf8 = c.codePage == CP_UTF8;
  // 2 is neither TRUE nor FALSE, so the later comparison passes only if the call really wrote the
  // flag.
  BOOL used = 2;
  SetLastError(0);
  const int size = WideCharToMultiByte(c.codePage, c.flags, text.data(), count, nullptr, 0, utf8 ? nullptr : c.defaultChar,
                                       utf8 ? nullptr : &used);
  // Rows with an error already fail at the size query, so there is nothing to convert and the test
  // ends here.
  if (c.error != 0) {
    EXPECT_EQ(size, 0);
    EXPECT_EQ(GetLastError(), c.error);
    return;
  }
  // ASSERT, because a size of 0 would make the second call another size query instead of a
  // conversion.
  ASSERT_GT(size, 0);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  ASSERT_EQ(WideCharToMultiByte(c.codePage, c.flags, text.data(), count, bytes.data(), size,
                                utf8 ? nullptr : c.defaultChar, utf8 ? nullptr : &used),
            size);
  EXPECT_EQ(Hex(bytes.data(), bytes.size()), c.hex);
  // For UTF-8 the flag was never passed, as that code page refuses it, so usedDefault has no
  // meaning in those rows.
  if (!utf8) {
    EXPECT_EQ(used, c.usedDefault);
  }
  ExpectNothingHeld();
}

// In Utf8Pair, D83D and DE00 combine to 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which is F0 9F
// 98 80 in UTF-8. A lone surrogate becomes EF BF BD (U+FFFD) in UTF-8 but the default '?' (3F) in
// code page 1252, and only the latter sets the used flag. The row names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pages, ToBytes,
    ::testing::Values(
        ToBytesCase{"OemUnitedStates", CP_OEMCP, 437, 0, {0xE9, 0x2554}, nullptr, "82 C9", FALSE, 0},
        ToBytesCase{"OemLacksTheCharacter", 437, 437, WC_NO_BEST_FIT_CHARS, {0x41, 0x3042}, nullptr, "41 3F", TRUE, 0},
        ToBytesCase{"OemWithAChosenDefault", 437, 437, 0, {0x20AC}, "*", "2A", TRUE, 0},
        ToBytesCase{"OemJapanese", CP_OEMCP, 932, 0, {0x3042, 0x41}, nullptr, "82 A0 41", FALSE, 0},
        ToBytesCase{"AnsiWestern", CP_ACP, 437, 0, {0x20AC}, nullptr, "80", FALSE, 0},
        ToBytesCase{"Utf8Pair", CP_UTF8, 437, WC_ERR_INVALID_CHARS, {0xD83D, 0xDE00}, nullptr, "F0 9F 98 80", FALSE, 0},
        ToBytesCase{"Utf8LoneSurrogateReplaced", CP_UTF8, 437, 0, {0x41, 0xDC00}, nullptr, "41 EF BF BD", FALSE, 0},
        ToBytesCase{"Utf8LoneSurrogateRefused", CP_UTF8, 437, WC_ERR_INVALID_CHARS, {0x41, 0xD800}, nullptr, "",
                    FALSE, ERROR_NO_UNICODE_TRANSLATION},
        ToBytesCase{"LoneSurrogateInAnAnsiPageIsTheDefault", 1252, 437, 0, {0xD800}, nullptr, "3F", TRUE, 0},
        ToBytesCase{"CheckOfInvalidCharsOnlyForUtf8", 437, 437, WC_ERR_INVALID_CHARS, {0x41}, nullptr, "", FALSE,
                    ERROR_INVALID_FLAGS},
        ToBytesCase{"NoBestFitIsNoUtf8Flag", CP_UTF8, 437, WC_NO_BEST_FIT_CHARS, {0x41}, nullptr, "", FALSE,
                    ERROR_INVALID_FLAGS},
        ToBytesCase{"ACodePageWindowsLacks", 12345, 437, 0, {0x41}, nullptr, "", FALSE, ERROR_INVALID_PARAMETER}),
    [](const ::testing::TestParamInfo<ToBytesCase>& info) { return info.param.name; });

// UTF-8 refuses a default character and a flag for its use, as Windows does.
TEST_F(CodePages, Utf8TakesNoDefaultCharacter) {
  // Has ample room for one character, so the failures below can't come from the buffer's size.
  char bytes[8];
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, sizeof bytes, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, sizeof bytes, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A buffer too small gets the whole characters that fit, never half of one, and the call
// fails; the bytes past them are untouched.
TEST_F(CodePages, ABufferTooSmallGetsTheWholeCharactersThatFit) {
  const WideString text = u"a\u3042b";  // 1 + 2 + 1 bytes in Shift-JIS
  for (const int size : {1, 2, 3}) {
    // The filler '#' is byte 23, which makes untouched bytes visible in the hex text.
    char bytes[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(WideCharToMultiByte(932, 0, text.data(), 3, bytes, size, nullptr, nullptr), 0) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // With size 2, 'a' takes one byte and the two-byte character no longer fits, so the second
    // byte stays 23. With size 3 both fit (61 82 A0) and only 'b' is left out, which still fails
    // the call.
    EXPECT_EQ(Hex(bytes, 4), size == 3 ? "61 82 A0 23" : "61 23 23 23") << size;
  }
  // The literal is split because a hex escape takes in every hex digit that follows, and 'A' is
  // one. The text is 4 + 1 = 5 bytes and converts to 2 + 1 = 3 units.
  const char* pairThenA = "\xF0\x9F\x98\x80" "A";
  WCHAR wide[3] = {u'#', u'#', u'#'};
  // Room for one unit can't hold the surrogate pair, so nothing is written, not even its first
  // half.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, pairThenA, 5, wide, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wide[0], u'#');
  // The pair now fits and is stored, yet the call returns 0 because 'A' is left over. A return of
  // 0 therefore doesn't mean the buffer is unchanged.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, pairThenA, 5, wide, 2), 0);
  EXPECT_EQ(WideString(wide, 2), u"\U0001F600");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, pairThenA, 5, wide, 3), 3);
}

struct ToUnitsCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::string bytes;
  WideString text;  // "" when the call fails
  DWORD error;
};

void PrintTo(const ToUnitsCase& c, std::ostream* out) { *out << c.name; }

class ToUnits : public ::testing::TestWithParam<ToUnitsCase> {};

TEST_P(ToUnits, FromTheCodePageAsked) {
  const ToUnitsCase& c = GetParam();
  simwin::ResetMachine();
  // Larger than any row's result, so a row fails only for the error it names.
  WCHAR wide[16];
  const int count = MultiByteToWideChar(c.codePage, c.flags, c.bytes.data(), static_cast<int>(c.bytes.size()), wide, 16);
  if (c.error != 0) {
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetLastError(), c.error);
  } else {
    // The input has no terminating null, so neither has the output, and the text must be cut at
    // the returned count.
    EXPECT_EQ(WideString(wide, static_cast<std::size_t>(count)), c.text);
  }
  ExpectNothingHeld();
}

// C3 opens a two-byte UTF-8 sequence that the input cuts short: without flags it becomes U+FFFD,
// with MB_ERR_INVALID_CHARS the call fails. MB_PRECOMPOSED is accepted for the OEM page but
// refused for UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Pages, ToUnits,
    ::testing::Values(ToUnitsCase{"OemBoxAndAccent", CP_OEMCP, MB_PRECOMPOSED, "\x82\xC9", u"\u00E9\u2554", 0},
                      ToUnitsCase{"ShiftJis", 932, 0, "\x82\xA0" "A", u"\u3042A", 0},
                      ToUnitsCase{"Utf8CutShortIsReplaced", CP_UTF8, 0, "A\xC3", u"A\uFFFD", 0},
                      ToUnitsCase{"Utf8CutShortRefused", CP_UTF8, MB_ERR_INVALID_CHARS, "A\xC3", u"",
                                  ERROR_NO_UNICODE_TRANSLATION},
                      ToUnitsCase{"ShiftJisLeadWithoutTrailRefused", 932, MB_ERR_INVALID_CHARS, "\x82", u"",
                                  ERROR_NO_UNICODE_TRANSLATION},
                      ToUnitsCase{"PrecomposedIsNoUtf8Flag", CP_UTF8, MB_PRECOMPOSED, "A", u"", ERROR_INVALID_FLAGS}),
    [](const ::testing::TestParamInfo<ToUnitsCase>& info) { return info.param.name; });

// The system's code pages as the program reads them, and an injected failure of the
// conversion back.
TEST_F(CodePages, TheSystemsCodePagesAndAnInjectedFailure) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  // The ANSI and OEM pages are set separately, so a change of the system's language takes both
  // calls.
  simwin::SetSystemCodePage(932);
  simwin::SetOemCodePage(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  simwin::FailCall("MultiByteToWideChar", ERROR_NO_UNICODE_TRANSLATION);
  WCHAR wide[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "A", 1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // The injected failure is used up by one call, so the same conversion now succeeds and gives one
  // unit.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "A", 1, wide, 4), 1);
}

}  // namespace
