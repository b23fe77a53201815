#include <gtest/gtest.h>

#include <vector>

#include "support/program_path.h"
#include "test_text.h"

namespace {

struct JoinCase {
  WideString directory;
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
    std::vector<WCHAR> out(c.capacity, TEXT('#'));
    EXPECT_EQ(JoinPath(ExactText(c.directory).data(), TEXT("netsh.exe"), out.data(), out.size()),
              c.joined)
        << c.capacity;
    EXPECT_EQ(WideString(out.data()), c.expected) << c.capacity;
  }
}

}  // namespace
