/*
 * Checks how FirstTextLine reduces output to its first line with text, trimmed and fitted into a
 * fixed buffer.
 */
#include "engine/change_outcome.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_text.h"

namespace {

struct LineCase {
  WideString output;
  WideString first;
};

TEST(FirstTextLine, SkipsBlankLinesAndBlanksAndCutsLongLines) {
  // Must stay too long for the buffer: 200 characters need 201 places with the null, so
  // NetshLineChars may be at most 200.
  const WideString longLine(200, TEXT('x'));
  // A cut line fills the buffer exactly: NetshLineChars - 4 characters, three dots and the null.
  const std::vector<LineCase> cases = {
      {TEXT("\r\nThe object already exists.\r\n\r\n"), TEXT("The object already exists.")},
      {TEXT("  \t \r\n\n   Element not found.  \r\nmore"), TEXT("Element not found.")},
      {TEXT("one line, no end"), TEXT("one line, no end")},
      {TEXT("\r\n \r\n"), TEXT("")},
      {TEXT(""), TEXT("")},
      {longLine, WideString(NetshLineChars - 4, TEXT('x')) + TEXT("...")},
      {WideString(TEXT("ok")) + WideString(1, 0) + TEXT("hidden"), TEXT("ok")},
  };
  for (const LineCase& c : cases) {
    WCHAR line[NetshLineChars];
    FirstTextLine(c.output.data(), c.output.size(), line);
    EXPECT_EQ(WideString(line), c.first) << ::testing::PrintToString(c.output);
  }
}

TEST(FirstTextLine, ReadsNoFurtherThanTheLength) {
  // No terminator; reading past the length of 3 would give "abc".
  const WCHAR output[] = {TEXT(' '), TEXT('a'), TEXT('b'), TEXT('c')};
  WCHAR line[NetshLineChars];
  FirstTextLine(output, 3, line);
  EXPECT_EQ(WideString(line), WideString(TEXT("ab")));
}

}  // namespace
