#include "engine/address_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_text.h"

namespace {

WideString Dotted(std::uint32_t address) {
  WCHAR text[AddressTextChars];
  FormatDottedQuad(address, text);
  return text;
}

TEST(FormatDottedQuad, DecimalOctetsWithoutLeadingZeros) {
  EXPECT_EQ(Dotted(0), WideString(TEXT("0.0.0.0")));
  EXPECT_EQ(Dotted(0x0A010203u), WideString(TEXT("10.1.2.3")));
  EXPECT_EQ(Dotted(0xC0A80100u), WideString(TEXT("192.168.1.0")));
  EXPECT_EQ(Dotted(0xFFFFFFFFu), WideString(TEXT("255.255.255.255")));
}

TEST(ParseDottedQuad, ReadsOnlyWholeUnambiguousAddresses) {
  struct Case {
    const WCHAR* text;
    bool read;
    std::uint32_t value;
  };
  const Case cases[] = {
      {TEXT("10.0.0.1"), true, 0x0A000001u},
      {TEXT("0.0.0.0"), true, 0},
      {TEXT("255.255.255.255"), true, 0xFFFFFFFFu},
      {TEXT("192.168.100.254"), true, 0xC0A864FEu},
      {TEXT("256.0.0.1"), false, 0},
      {TEXT("10.0.0"), false, 0},
      {TEXT("10.0.0.1.2"), false, 0},
      {TEXT("10.0.0.1 "), false, 0},
      {TEXT(" 10.0.0.1"), false, 0},
      {TEXT("10..0.1"), false, 0},
      {TEXT("10.0.0.010"), false, 0},  // octal to some readers
      {TEXT("10.0.0.0001"), false, 0},
      {TEXT("10.0.0.1/24"), false, 0},
      {TEXT("+1.0.0.1"), false, 0},
      {TEXT("\uff11.0.0.1"), false, 0},  // a full-width digit
      {TEXT(""), false, 0},
      {nullptr, false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 0x12345678u;
    EXPECT_EQ(ParseDottedQuad(c.text, value), c.read) << (&c - cases);
    EXPECT_EQ(value, c.read ? c.value : 0x12345678u);
  }
}

TEST(MaskRules, ContiguousMasksAndPrefixLengths) {
  EXPECT_TRUE(MaskIsContiguous(0xFFFFFF00u));
  EXPECT_TRUE(MaskIsContiguous(0xFFFFFFFFu));
  EXPECT_TRUE(MaskIsContiguous(0x80000000u));
  EXPECT_FALSE(MaskIsContiguous(0));
  EXPECT_FALSE(MaskIsContiguous(0xFFFF00FFu));
  EXPECT_FALSE(MaskIsContiguous(0x00FFFFFFu));
  for (std::uint32_t length = 1; length <= 32; ++length) {
    EXPECT_TRUE(MaskIsContiguous(PrefixMask(length))) << length;
    EXPECT_EQ(MaskPrefixLength(PrefixMask(length)), length);
  }
  EXPECT_EQ(PrefixMask(24), 0xFFFFFF00u);
  EXPECT_EQ(PrefixMask(0), 0u);
  EXPECT_EQ(PrefixMask(33), 0u);
}

WideString Command(Operation operation, const WCHAR* name, const WCHAR* address, const WCHAR* mask,
                   bool* built, bool skipAsSource = false) {
  WCHAR command[CommandChars];
  *built = BuildNetshCommand(operation, name, address, mask, command, skipAsSource);
  return command;
}

TEST(BuildNetshCommand, AddAndDeleteForms) {
  bool built = false;
  EXPECT_EQ(Command(Operation::Add, TEXT("LAN 2"), TEXT("10.1.2.3"), TEXT("255.255.0.0"), &built),
            WideString(TEXT("netsh interface ip add address name=\"LAN 2\" addr=10.1.2.3 mask=255.255.0.0")));
  EXPECT_TRUE(built);
  EXPECT_EQ(Command(Operation::Remove, TEXT("LAN 2"), TEXT("10.1.2.3"), TEXT(""), &built),
            WideString(TEXT("netsh interface ip delete address name=\"LAN 2\" addr=10.1.2.3")));
  EXPECT_TRUE(built);
  EXPECT_EQ(Command(Operation::Remove, TEXT("\u30ed\u30fc\u30ab\u30eb \u30a8\u30ea\u30a2\u63a5\u7d9a"), TEXT("1.2.3.4"), nullptr, &built),
            WideString(TEXT("netsh interface ip delete address name=\"\u30ed\u30fc\u30ab\u30eb "
                            "\u30a8\u30ea\u30a2\u63a5\u7d9a\" addr=1.2.3.4")));
  EXPECT_EQ(Command(Operation::Add, TEXT(""), TEXT("1.2.3.4"), TEXT("255.0.0.0"), &built),
            WideString(TEXT("netsh interface ip add address name=\"\" addr=1.2.3.4 mask=255.0.0.0")));
}

// The option ends the add form only: a delete names no source preference, and the option
// never changes what comes before it.
TEST(BuildNetshCommand, SkipAsSourceEndsTheAddFormOnly) {
  bool built = false;
  EXPECT_EQ(Command(Operation::Add, TEXT("LAN 2"), TEXT("10.1.2.3"), TEXT("255.255.0.0"), &built, true),
            WideString(TEXT("netsh interface ip add address name=\"LAN 2\" addr=10.1.2.3 mask=255.255.0.0 "
                            "skipassource=true")));
  EXPECT_TRUE(built);
  EXPECT_EQ(Command(Operation::Remove, TEXT("LAN 2"), TEXT("10.1.2.3"), nullptr, &built, true),
            WideString(TEXT("netsh interface ip delete address name=\"LAN 2\" addr=10.1.2.3")));
  EXPECT_TRUE(built);
  // The refusals of an unsafe name hold with the option as without it.
  EXPECT_EQ(Command(Operation::Add, TEXT("LAN\" & x"), TEXT("10.1.2.3"), TEXT("255.0.0.0"), &built, true),
            WideString());
  EXPECT_FALSE(built);
  // The option counts against the 511 units: a name that just fits without it gives no
  // command with it, rather than a command cut short of its option.
  const std::size_t fixed = Command(Operation::Add, TEXT(""), TEXT("255.255.255.254"), TEXT("255.255.255.0"), &built).size();
  std::vector<WCHAR> fits = ExactText(WideString(511 - fixed, TEXT('n')));
  EXPECT_EQ(Command(Operation::Add, fits.data(), TEXT("255.255.255.254"), TEXT("255.255.255.0"), &built).size(), 511u);
  EXPECT_TRUE(built);
  EXPECT_EQ(Command(Operation::Add, fits.data(), TEXT("255.255.255.254"), TEXT("255.255.255.0"), &built, true),
            WideString());
  EXPECT_FALSE(built);
}

TEST(BuildNetshCommand, QuoteInTheNameGivesNoCommand) {
  bool built = true;
  for (const WCHAR* name : {TEXT("LAN\" addr=1.1.1.1 mask=0.0.0.0 & rem"), TEXT("\""), TEXT("ends with \"")}) {
    EXPECT_EQ(Command(Operation::Add, name, TEXT("10.1.2.3"), TEXT("255.0.0.0"), &built), WideString());
    EXPECT_FALSE(built);
    EXPECT_EQ(Command(Operation::Remove, name, TEXT("10.1.2.3"), nullptr, &built), WideString());
    EXPECT_FALSE(built);
  }
}

// Backslashes before the closing quote escape it when netsh splits its command line; inside
// the name, with no quote after them, they are plain characters.
TEST(BuildNetshCommand, BackslashAtTheEndOfTheNameGivesNoCommand) {
  bool built = true;
  for (const WCHAR* name : {TEXT("LAN\\"), TEXT("\\"), TEXT("LAN 2\\\\")}) {
    EXPECT_EQ(Command(Operation::Add, name, TEXT("10.1.2.3"), TEXT("255.0.0.0"), &built), WideString());
    EXPECT_FALSE(built);
    EXPECT_EQ(Command(Operation::Remove, name, TEXT("10.1.2.3"), nullptr, &built), WideString());
    EXPECT_FALSE(built);
  }
  EXPECT_EQ(Command(Operation::Remove, TEXT("LAN\\2"), TEXT("10.1.2.3"), nullptr, &built),
            WideString(TEXT("netsh interface ip delete address name=\"LAN\\2\" addr=10.1.2.3")));
  EXPECT_TRUE(built);
}

TEST(BuildNetshCommand, LongestCommandIs511Units) {
  for (Operation operation : {Operation::Remove, Operation::Add}) {
    bool built = false;
    const std::size_t fixed = Command(operation, TEXT(""), TEXT("255.255.255.254"), TEXT("255.255.255.0"), &built).size();
    std::vector<WCHAR> fits = ExactText(WideString(511 - fixed, TEXT('n')));
    WideString command = Command(operation, fits.data(), TEXT("255.255.255.254"), TEXT("255.255.255.0"), &built);
    EXPECT_TRUE(built);
    EXPECT_EQ(command.size(), 511u);
    std::vector<WCHAR> tooLong = ExactText(WideString(512 - fixed, TEXT('n')));
    EXPECT_EQ(Command(operation, tooLong.data(), TEXT("255.255.255.254"), TEXT("255.255.255.0"), &built), WideString());
    EXPECT_FALSE(built);
    // A name far beyond any buffer is read only as far as needed; ASan checks the bound.
    std::vector<WCHAR> huge = ExactText(WideString(100000, TEXT('n')));
    Command(operation, huge.data(), TEXT("1.2.3.4"), TEXT("255.0.0.0"), &built);
    EXPECT_FALSE(built);
  }
}

}  // namespace
