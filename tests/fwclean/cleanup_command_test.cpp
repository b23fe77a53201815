/*
 * Checks the two steps that turn fwclean's own path into its netsh command. DeriveSiblingPath
 * rewrites a path in its own buffer and returns whether it did; BuildCleanupCommand then sets a
 * path in quotes behind fixed words and returns whether the result fits. Both work on
 * null-terminated text in buffers of fixed size, so the cases test the buffer limits as well as
 * the wording.
 */
#include "fwclean/cleanup_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_text.h"

namespace {

WideString Repeat(WCHAR unit, std::size_t count) { return WideString(count, unit); }

struct SiblingCase {
  const char* what;
  WideString path;
  WideString expected;
  bool found;
};

// The match is on a backslash and the exact lower-case name, wherever it first stands:
// C:\A\fwclean.exe.old\run.exe becomes C:\A\naxfw.exe, and the rest is dropped. Without a match
// the path must stay as it was.
TEST(DeriveSiblingPath, ReplacesTheFirstOccurrenceAndAllAfterIt) {
  // A path of 254 units cut short in the middle of our name, as a long path arrives.
  const WideString cut = TEXT("C:\\") + Repeat(TEXT('d'), 241) + TEXT("\\fwclean.e");
  ASSERT_EQ(cut.size(), 254u);
  const std::vector<SiblingCase> cases = {
      {"spaces", TEXT("C:\\Program Files\\Tool\\fwclean.exe"),
       TEXT("C:\\Program Files\\Tool\\naxfw.exe"), true},
      {"folder named like us", TEXT("C:\\A\\fwclean.exe\\fwclean.exe"), TEXT("C:\\A\\naxfw.exe"),
       true},
      {"longer name", TEXT("C:\\A\\fwclean.exe.old\\run.exe"), TEXT("C:\\A\\naxfw.exe"), true},
      {"capitals", TEXT("C:\\Tools\\FWCLEAN.EXE"), TEXT("C:\\Tools\\FWCLEAN.EXE"), false},
      {"other name", TEXT("C:\\Tools\\cleanup.exe"), TEXT("C:\\Tools\\cleanup.exe"), false},
      {"no backslash", TEXT("fwclean.exe"), TEXT("fwclean.exe"), false},
      {"cut short", cut, cut, false},
      {"empty", TEXT(""), TEXT(""), false},
  };
  for (const SiblingCase& c : cases) {
    WCHAR path[OwnPathChars] = {};
    // One unit is left for the terminator, which the zeroed array supplies.
    c.path.copy(path, OwnPathChars - 1);
    EXPECT_EQ(DeriveSiblingPath(path), c.found) << c.what;
    EXPECT_EQ(WideString(path), c.expected) << c.what;
  }
}

TEST(BuildCleanupCommand, QuotesThePathAtTheEnd) {
  WCHAR command[CleanupCommandChars];
  ASSERT_TRUE(BuildCleanupCommand(TEXT("C:\\Program Files\\Tool\\naxfw.exe"), command));
  EXPECT_EQ(WideString(command),
            TEXT("netsh firewall delete allowedprogram \"C:\\Program Files\\Tool\\naxfw.exe\""));
}

// 38 + 472 + 1 makes 511 units, which with the terminator fill the buffer; one unit more is
// refused and leaves an empty command, not a cut one.
TEST(BuildCleanupCommand, FitsTheLongestOwnPathAndRefusesWhatDoesNotFit) {
  WCHAR command[CleanupCommandChars];
  const WideString longest = Repeat(TEXT('x'), OwnPathChars - 1);
  ASSERT_TRUE(BuildCleanupCommand(ExactText(longest).data(), command));
  EXPECT_EQ(WideString(command),
            TEXT("netsh firewall delete allowedprogram \"") + longest + TEXT("\""));

  // 38 units before the path and the closing quote leave room for 472.
  const WideString fits = Repeat(TEXT('y'), 472);
  ASSERT_TRUE(BuildCleanupCommand(ExactText(fits).data(), command));
  EXPECT_EQ(WideString(command).size(), 511u);
  EXPECT_FALSE(BuildCleanupCommand(ExactText(fits + TEXT("y")).data(), command));
  EXPECT_EQ(command[0], 0);
}

}  // namespace
