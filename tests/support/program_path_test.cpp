/*
 * Checks two functions that build a file's path: JoinPath puts a name behind a directory, and
 * SiblingPath replaces the last part of a full path with another name. Both answer with a bool and
 * leave an empty string in the buffer when they refuse. The last test takes SiblingPath to the
 * limit of its capacity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/program_path.h"
#include "test_text.h"

namespace {

struct JoinCase {
  WideString directory;
  // In WCHAR units, not bytes. The test's buffer is made exactly this large.
  std::size_t capacity;
  bool joined;
  WideString expected;
};

TEST(JoinPath, AddsOneBackslashAndRefusesWhatDoesNotFit) {
  const std::vector<JoinCase> cases = {
      {TEXT("C:\\Windows\\System32"), 64, true, TEXT("C:\\Windows\\System32\\netsh.exe")},
      {TEXT("C:\\"), 64, true, TEXT("C:\\netsh.exe")},
      {TEXT("C:\\Tools"), 19, true, TEXT("C:\\Tools\\netsh.exe")},  // 18 units and the terminator
      {TEXT("C:\\Tools"), 18, false, TEXT("")},
      {TEXT(""), 64, false, TEXT("")},
  };
  for (const JoinCase& c : cases) {
    // Filled with # so that a refusal passes only if JoinPath itself wrote the terminator at the
    // start.
    std::vector<WCHAR> out(c.capacity, TEXT('#'));
    EXPECT_EQ(JoinPath(ExactText(c.directory).data(), TEXT("netsh.exe"), out.data(), out.size()),
              c.joined)
        << c.capacity;
    EXPECT_EQ(WideString(out.data()), c.expected) << c.capacity;
  }
}

TEST(SiblingPath, TheFileBesideTheGivenOne) {
  struct Case {
    WideString path;
    WideString sibling;  // empty: no path
  };
  const std::vector<Case> cases = {
      {TEXT("C:\\Program Files\\Net Tools\\loopctl.exe"), TEXT("C:\\Program Files\\Net Tools\\loopctl64.exe")},
      {TEXT("C:\\loopctl.exe"), TEXT("C:\\loopctl64.exe")},
      {TEXT("\\\\server\\share\\tools\\LOOPCTL.EXE"), TEXT("\\\\server\\share\\tools\\loopctl64.exe")},
      {TEXT("\\\\?\\D:\\a.b\\front end.exe"), TEXT("\\\\?\\D:\\a.b\\loopctl64.exe")},
      {TEXT("loopctl.exe"), TEXT("")},
      {TEXT(""), TEXT("")},
  };
  constexpr std::size_t Capacity = 32768;
  for (const Case& c : cases) {
    std::vector<WCHAR> out(Capacity, TEXT('#'));
    std::vector<WCHAR> path = ExactText(c.path);
    EXPECT_EQ(SiblingPath(path.data(), TEXT("loopctl64.exe"), out.data(), Capacity), !c.sibling.empty())
        << ::testing::PrintToString(c.path);
    EXPECT_EQ(WideString(out.data()), c.sibling);
  }
}

TEST(SiblingPath, AFolderWithoutRoomForTheNameGivesNoPath) {
  constexpr std::size_t Capacity = 32768;
  std::vector<WCHAR> out(Capacity, TEXT('#'));
  // The folder alone fits, the file's name after it does not.
  WideString folder = TEXT("C:\\") + WideString(Capacity - 10, TEXT('d')) + TEXT("\\");
  // This path just fits: 3 + 32758 + 1 units of folder and 5 of x.exe are 32767, or 32768 with the
  // terminator. The 13 units of loopctl64.exe would make it 32775 before the terminator.
  std::vector<WCHAR> path = ExactText(folder + TEXT("x.exe"));
  EXPECT_FALSE(SiblingPath(path.data(), TEXT("loopctl64.exe"), out.data(), Capacity));
  EXPECT_EQ(out[0], 0);
  // A path with no terminator within the capacity is not read past it.
  std::vector<WCHAR> huge = ExactText(WideString(Capacity + 100, TEXT('\\')));
  EXPECT_FALSE(SiblingPath(huge.data(), TEXT("loopctl64.exe"), out.data(), Capacity));
}

}  // namespace
