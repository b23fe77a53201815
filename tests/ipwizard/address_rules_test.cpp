#include "ipwizard/address_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "test_text.h"

namespace {

void SetField(FieldText& field, const WideString& text) {
  ASSERT_LE(text.size(), 3u);
  for (std::size_t i = 0; i < text.size(); ++i) field[i] = text[i];
  field[text.size()] = 0;
}

struct NormaliseCase {
  WideString input;
  WideString stored;
  int length;
  bool changed;
};

TEST(NormaliseFieldText, CanonicalDecimalWithoutLeadingZeros) {
  const std::vector<NormaliseCase> cases = {
      {TEXT(""), TEXT(""), 0, false},      {TEXT("007"), TEXT("7"), 1, true},
      {TEXT("000"), TEXT("0"), 1, true},   {TEXT("100"), TEXT("100"), 3, false},
      {TEXT("012"), TEXT("12"), 2, true},  {TEXT("05"), TEXT("5"), 1, true},
      {TEXT("256"), TEXT("256"), 3, false}, {TEXT("999"), TEXT("999"), 3, false},
      {TEXT("0"), TEXT("0"), 1, false},    {TEXT("-5"), TEXT("-5"), 2, false},
      {TEXT("-05"), TEXT("-5"), 2, true},  {TEXT("-0"), TEXT("0"), 1, true},
      {TEXT("-"), TEXT("0"), 1, true},     {TEXT("--1"), TEXT("0"), 1, true},
      {TEXT("abc"), TEXT("0"), 1, true},   {TEXT("1a2"), TEXT("1"), 1, true},
      {TEXT(" 12"), TEXT("0"), 1, true},   {TEXT("+1"), TEXT("0"), 1, true},
  };
  for (const NormaliseCase& c : cases) {
    FieldText field;
    SetField(field, c.input);
    bool changed = !c.changed;
    EXPECT_EQ(NormaliseFieldText(field, &changed), c.length) << "input " << ::testing::PrintToString(c.input);
    EXPECT_EQ(WideString(field), c.stored) << "input " << ::testing::PrintToString(c.input);
    EXPECT_EQ(changed, c.changed) << "input " << ::testing::PrintToString(c.input);
  }
}

TEST(NormaliseFieldText, ReadsNoFurtherThanTheField) {
  struct {
    FieldText field;
    WCHAR after[4];
  } unterminated = {{TEXT('0'), TEXT('4'), TEXT('2'), TEXT('9')}, {TEXT('9'), TEXT('9'), 0, 0}};
  bool changed = false;
  EXPECT_EQ(NormaliseFieldText(unterminated.field, &changed), 2);
  EXPECT_EQ(WideString(unterminated.field), WideString(TEXT("42")));
  EXPECT_TRUE(changed);
  EXPECT_EQ(unterminated.after[0], TEXT('9'));
}

// A valid add request that each case then spoils (or keeps valid) in one way.
WizardState ValidAdd() {
  WizardState s;
  SetField(s.startText1, TEXT("192"));
  SetField(s.startText2, TEXT("168"));
  SetField(s.startText3, TEXT("0"));
  SetField(s.startText4, TEXT("10"));
  SetField(s.countText, TEXT("3"));
  SetField(s.maskText1, TEXT("255"));
  SetField(s.maskText2, TEXT("255"));
  SetField(s.maskText3, TEXT("255"));
  SetField(s.maskText4, TEXT("0"));
  s.operation = Operation::Add;
  return s;
}

struct ValidationCase {
  const char* name;
  std::function<void(WizardState&)> change;
  bool accepted;
};

TEST(ValidateAddressInput, AcceptsOnlyWhatTheRulesAllow) {
  const std::vector<ValidationCase> cases = {
      {"valid add", [](WizardState&) {}, true},
      {"first octet empty", [](WizardState& s) { SetField(s.startText1, TEXT("")); }, false},
      {"fourth octet empty", [](WizardState& s) { SetField(s.startText4, TEXT("")); }, false},
      {"octet 256", [](WizardState& s) { SetField(s.startText2, TEXT("256")); }, false},
      {"octet 255", [](WizardState& s) { SetField(s.startText2, TEXT("255")); }, true},
      {"octet negative", [](WizardState& s) { SetField(s.startText3, TEXT("-1")); }, false},
      {"octet not a number is 0", [](WizardState& s) { SetField(s.startText3, TEXT("x")); }, true},
      {"count 256", [](WizardState& s) { SetField(s.countText, TEXT("256")); }, true},
      {"count 257", [](WizardState& s) { SetField(s.countText, TEXT("257")); }, false},
      {"count 0", [](WizardState& s) { SetField(s.countText, TEXT("0")); }, true},
      {"count empty", [](WizardState& s) { SetField(s.countText, TEXT("")); }, false},
      {"count negative", [](WizardState& s) { SetField(s.countText, TEXT("-1")); }, false},
      {"add with a mask field empty", [](WizardState& s) { SetField(s.maskText3, TEXT("")); }, false},
      {"add with mask 256", [](WizardState& s) { SetField(s.maskText1, TEXT("256")); }, false},
      {"remove with every mask field empty",
       [](WizardState& s) {
         s.operation = Operation::Remove;
         for (FieldText* f : {&s.maskText1, &s.maskText2, &s.maskText3, &s.maskText4}) SetField(*f, TEXT(""));
       },
       true},
      {"remove with mask 999",
       [](WizardState& s) {
         s.operation = Operation::Remove;
         SetField(s.maskText1, TEXT("999"));
       },
       true},
      {"remove still checks the start",
       [](WizardState& s) {
         s.operation = Operation::Remove;
         SetField(s.startText1, TEXT("300"));
       },
       false},
  };
  for (const ValidationCase& c : cases) {
    WizardState s = ValidAdd();
    c.change(s);
    const WideString countBefore(s.countText);
    EXPECT_EQ(ValidateAddressInput(s), c.accepted) << c.name;
    EXPECT_EQ(WideString(s.countText), countBefore) << c.name;
  }
}

WideString Dotted(std::uint32_t address) {
  WCHAR text[AddressTextChars];
  FormatDottedQuad(address, text);
  return text;
}

std::vector<WideString> Expand(const WideString& a, const WideString& b, const WideString& c,
                               const WideString& d, std::uint32_t count) {
  WizardState s;
  SetField(s.startText1, a);
  SetField(s.startText2, b);
  SetField(s.startText3, c);
  SetField(s.startText4, d);
  const AddressRun run = MakeAddressRun(StartAddressValue(s), count);
  std::vector<WideString> out;
  for (std::uint32_t address = run.start; address < run.end; ++address) out.push_back(Dotted(address));
  EXPECT_EQ(out.size(), AddressRunLength(run));
  return out;
}

TEST(AddressRun, CarriesAcrossOctetsWithoutSkipping) {
  EXPECT_EQ(Expand(TEXT("192"), TEXT("168"), TEXT("0"), TEXT("254"), 3),
            (std::vector<WideString>{TEXT("192.168.0.254"), TEXT("192.168.0.255"), TEXT("192.168.1.0")}));
  EXPECT_EQ(Expand(TEXT("10"), TEXT("0"), TEXT("255"), TEXT("255"), 2),
            (std::vector<WideString>{TEXT("10.0.255.255"), TEXT("10.1.0.0")}));
  EXPECT_EQ(Expand(TEXT("0"), TEXT("255"), TEXT("255"), TEXT("255"), 2),
            (std::vector<WideString>{TEXT("0.255.255.255"), TEXT("1.0.0.0")}));
  EXPECT_EQ(Expand(TEXT("192"), TEXT("168"), TEXT("0"), TEXT("10"), 0), std::vector<WideString>{});
}

TEST(AddressRun, StopsBeforeTheTopOfTheAddressSpace) {
  std::vector<WideString> run = Expand(TEXT("255"), TEXT("255"), TEXT("255"), TEXT("0"), 255);
  ASSERT_EQ(run.size(), 255u);
  EXPECT_EQ(run.front(), WideString(TEXT("255.255.255.0")));
  EXPECT_EQ(run.back(), WideString(TEXT("255.255.255.254")));
  // start + count passes 2^32 - 1: the end wraps to a value not above start, nothing runs.
  EXPECT_TRUE(Expand(TEXT("255"), TEXT("255"), TEXT("255"), TEXT("0"), 256).empty());
  EXPECT_TRUE(Expand(TEXT("255"), TEXT("255"), TEXT("255"), TEXT("255"), 1).empty());
  EXPECT_EQ(Expand(TEXT("255"), TEXT("255"), TEXT("255"), TEXT("254"), 1),
            std::vector<WideString>{TEXT("255.255.255.254")});
  EXPECT_EQ(AddressRunLength(MakeAddressRun(0, 0xFFFFFFFFu)), 0xFFFFFFFFu);
  EXPECT_EQ(AddressRunLength(MakeAddressRun(1, 0xFFFFFFFFu)), 0u);
}

TEST(StartAddressValue, MostSignificantOctetFirst) {
  WizardState s = ValidAdd();
  EXPECT_EQ(StartAddressValue(s), 0xC0A8000Au);
  SetField(s.startText1, TEXT("255"));
  SetField(s.startText2, TEXT("255"));
  SetField(s.startText3, TEXT("255"));
  SetField(s.startText4, TEXT("255"));
  EXPECT_EQ(StartAddressValue(s), 0xFFFFFFFFu);
}

TEST(BuildMaskText, JoinsTheStoredTexts) {
  WizardState s;
  SetField(s.maskText1, TEXT("255"));
  SetField(s.maskText2, TEXT("255"));
  SetField(s.maskText3, TEXT("0"));
  SetField(s.maskText4, TEXT("0"));
  WCHAR mask[AddressTextChars];
  BuildMaskText(s, mask);
  EXPECT_EQ(WideString(mask), WideString(TEXT("255.255.0.0")));
  BuildMaskText(WizardState{}, mask);
  EXPECT_EQ(WideString(mask), WideString(TEXT("...")));
  // Fields that lost their terminator are read to their own size only.
  for (FieldText* f : {&s.maskText1, &s.maskText2, &s.maskText3, &s.maskText4}) {
    for (WCHAR& unit : *f) unit = TEXT('9');
  }
  BuildMaskText(s, mask);
  EXPECT_EQ(WideString(mask), WideString(TEXT("999.999.999.999")));
}

}  // namespace
