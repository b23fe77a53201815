#include "ipwizard/address_rules.h"

#include <initializer_list>

#include "support/bounded_text.h"

namespace {

// A terminated copy of a field, read no further than the field itself.
void CopyField(const FieldText& field, FieldText& copy) {
  const std::size_t length = BoundedLength(field, FieldChars);
  for (std::size_t i = 0; i < length; ++i) copy[i] = field[i];
  copy[length] = 0;
}

bool InRange(const FieldText& field, int low, int high) {
  if (field[0] == 0) return false;
  const int value = FieldValue(field);
  return value >= low && value <= high;
}

}  // namespace

int FieldValue(const FieldText& text) {
  FieldText copy;
  CopyField(text, copy);
  return StrToIntW(copy);
}

int NormaliseFieldText(FieldText& text, bool* changed) {
  FieldText current;
  CopyField(text, current);
  *changed = false;
  if (current[0] == 0) {
    text[0] = 0;
    return 0;
  }
  WCHAR canonical[16];
  TextBuilder builder = StartText(canonical, 16);
  AppendDecimal(builder, StrToIntW(current));
  // The value of at most three units never needs more than three units; a text that
  // somehow would is left as it is rather than cut.
  if (builder.length <= FieldChars && StrCmpW(canonical, current) != 0) {
    TextBuilder stored = StartText(text, FieldChars + 1);
    AppendText(stored, canonical);
    *changed = true;
    return static_cast<int>(builder.length);
  }
  CopyField(current, text);
  return static_cast<int>(BoundedLength(text, FieldChars));
}

bool ValidateAddressInput(const WizardState& s) {
  for (const FieldText* octet : {&s.startText1, &s.startText2, &s.startText3, &s.startText4}) {
    if (!InRange(*octet, 0, 255)) return false;
  }
  if (!InRange(s.countText, 0, 256)) return false;
  if (s.operation == Operation::Add) {
    for (const FieldText* octet : {&s.maskText1, &s.maskText2, &s.maskText3, &s.maskText4}) {
      if (!InRange(*octet, 0, 255)) return false;
    }
  }
  return true;
}

std::uint32_t StartAddressValue(const WizardState& s) {
  std::uint32_t value = static_cast<std::uint32_t>(FieldValue(s.startText1));
  value = value * 256u + static_cast<std::uint32_t>(FieldValue(s.startText2));
  value = value * 256u + static_cast<std::uint32_t>(FieldValue(s.startText3));
  value = value * 256u + static_cast<std::uint32_t>(FieldValue(s.startText4));
  return value;
}

void BuildMaskText(const WizardState& s, WCHAR (&text)[AddressTextChars]) {
  TextBuilder builder = StartText(text, AddressTextChars);
  AppendText(builder, s.maskText1, FieldChars);
  AppendText(builder, TEXT("."));
  AppendText(builder, s.maskText2, FieldChars);
  AppendText(builder, TEXT("."));
  AppendText(builder, s.maskText3, FieldChars);
  AppendText(builder, TEXT("."));
  AppendText(builder, s.maskText4, FieldChars);
}
