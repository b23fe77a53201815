/*
 * Checks text building into fixed WCHAR buffers. Each builder test starts a TextBuilder over a
 * local array with its capacity, appends to it, then compares the buffer with the expected text.
 * The overflow flag stays in the builder between calls, so the order of appends matters.
 */
#include "support/bounded_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "test_text.h"

namespace {

TEST(TextBuilder, AppendsWholeOrMarksOverflowAndStaysTerminated) {
  WCHAR buffer[8];
  TextBuilder b = StartText(buffer, 8);
  AppendText(b, TEXT("abc"));
  AppendDecimal(b, -12);
  EXPECT_EQ(WideString(buffer), WideString(TEXT("abc-12")));
  EXPECT_FALSE(b.overflow);
  AppendText(b, TEXT("xy"));  // 8 units with the terminator: one too many
  EXPECT_TRUE(b.overflow);
  EXPECT_EQ(WideString(buffer), WideString(TEXT("abc-12")));
  // "z" alone would fit (6 + 1 + terminator = 8), so the unchanged text shows that the flag blocks
  // it, not lack of room.
  AppendText(b, TEXT("z"));  // nothing more after an overflow
  EXPECT_EQ(WideString(buffer), WideString(TEXT("abc-12")));
}

TEST(TextBuilder, DecimalExtremes) {
  WCHAR buffer[32];
  TextBuilder b = StartText(buffer, 32);
  // The magnitude of LLONG_MIN exceeds LLONG_MAX, so simply negating the value would overflow.
  AppendDecimal(b, LLONG_MIN);
  AppendText(b, TEXT(" "));
  AppendDecimal(b, 0);
  EXPECT_EQ(WideString(buffer), WideString(TEXT("-9223372036854775808 0")));
}

TEST(TextBuilder, ExitCodesInDecimalAndStatusCodesInHex) {
  WCHAR buffer[64];
  TextBuilder b = StartText(buffer, 64);
  // 0xFFFF and 0x10000 sit on either side of the switch from decimal to hex, which is padded to
  // eight digits.
  for (std::uint32_t code : {0u, 2u, 0xFFFFu, 0x10000u, 0xC0000005u, 0xFFFFFFFFu}) {
    AppendExitCode(b, code);
    AppendText(b, TEXT(" "));
  }
  EXPECT_EQ(WideString(buffer), WideString(TEXT("0 2 65535 0x00010000 0xC0000005 0xFFFFFFFF ")));
}

TEST(TextBuilder, BoundedSourceIsNotReadPastItsBound) {
  const WCHAR unterminated[3] = {TEXT('a'), TEXT('b'), TEXT('c')};
  WCHAR buffer[8];
  TextBuilder b = StartText(buffer, 8);
  AppendText(b, unterminated, 3);
  EXPECT_EQ(WideString(buffer), WideString(TEXT("abc")));
  // With no terminator within the bound, the bound itself is the length; a null source counts as
  // empty.
  EXPECT_EQ(BoundedLength(unterminated, 2), 2u);
  EXPECT_EQ(BoundedLength(nullptr, 5), 0u);
}

TEST(TextBuilder, PatternTakesArgumentsByNumber) {
  // The null is in range as %3, whereas %4 and %9 lie beyond the count of 3.
  const WCHAR* const args[] = {TEXT("one"), TEXT("two"), nullptr};
  struct Case {
    const WCHAR* pattern;
    WideString expected;
  };
  const Case cases[] = {
      {TEXT("%2 before %1"), TEXT("two before one")},
      {TEXT("%1%1"), TEXT("oneone")},
      {TEXT("100%% of %1"), TEXT("100% of one")},
      // No argument for it (missing, null, out of range) or not a placeholder: as it stands.
      {TEXT("%3 %4 %9 %0 %a 50%"), TEXT("%3 %4 %9 %0 %a 50%")},
      {TEXT(""), TEXT("")},
  };
  for (const Case& c : cases) {
    WCHAR buffer[64];
    TextBuilder b = StartText(buffer, 64);
    AppendPattern(b, c.pattern, args, 3);
    EXPECT_EQ(WideString(buffer), c.expected) << ::testing::PrintToString(WideString(c.pattern));
    EXPECT_FALSE(b.overflow);
  }
}

TEST(TextBuilder, PatternThatDoesNotFitOverflows) {
  const WCHAR* const args[] = {TEXT("a long argument")};
  WCHAR buffer[12];
  TextBuilder b = StartText(buffer, 12);
  // The argument needs 15 units after the 2 already written, so none of it is copied, and " y" is
  // left out too although it would fit.
  AppendPattern(b, TEXT("x %1 y"), args, 1);
  EXPECT_TRUE(b.overflow);
  EXPECT_EQ(BoundedLength(buffer, 12), 2u);  // "x " went in before the argument did not fit
}

}  // namespace
