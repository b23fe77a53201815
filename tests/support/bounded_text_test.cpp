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
  AppendText(b, TEXT("z"));  // nothing more after an overflow
  EXPECT_EQ(WideString(buffer), WideString(TEXT("abc-12")));
}

TEST(TextBuilder, DecimalExtremes) {
  WCHAR buffer[32];
  TextBuilder b = StartText(buffer, 32);
  AppendDecimal(b, LLONG_MIN);
  AppendText(b, TEXT(" "));
  AppendDecimal(b, 0);
  EXPECT_EQ(WideString(buffer), WideString(TEXT("-9223372036854775808 0")));
}

TEST(TextBuilder, BoundedSourceIsNotReadPastItsBound) {
  const WCHAR unterminated[3] = {TEXT('a'), TEXT('b'), TEXT('c')};
  WCHAR buffer[8];
  TextBuilder b = StartText(buffer, 8);
  AppendText(b, unterminated, 3);
  EXPECT_EQ(WideString(buffer), WideString(TEXT("abc")));
  EXPECT_EQ(BoundedLength(unterminated, 2), 2u);
  EXPECT_EQ(BoundedLength(nullptr, 5), 0u);
}

}  // namespace
