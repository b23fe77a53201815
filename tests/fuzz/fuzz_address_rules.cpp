// The address page's rules on any field contents, terminated or not: normalising gives a
// terminated canonical field of the same value and is idempotent, validation agrees with
// the field values before and after normalising, and the mask and netsh command texts are
// terminated inside their buffers, or the command is refused and left empty.
#include <cstdlib>
#include <cstring>

#include "fuzz_text.h"
#include "ipwizard/address_rules.h"
#include "support/bounded_text.h"

namespace {

FieldText* Fields(WizardState& s, int i) {
  FieldText* fields[] = {&s.startText1, &s.startText2, &s.startText3, &s.startText4,
                         &s.countText,  &s.maskText1,  &s.maskText2,  &s.maskText3,
                         &s.maskText4};
  return fields[i];
}

constexpr int FieldCount = 9;

bool Terminated(const WCHAR* text, std::size_t size) {
  return BoundedLength(text, size) < size;
}

void CheckNormalise(FieldText& field) {
  FieldText before;
  std::memcpy(before, field, sizeof before);
  const bool hadText = BoundedLength(before, FieldChars) != 0;
  const int valueBefore = FieldValue(before);
  bool changed = true;
  const int length = NormaliseFieldText(field, &changed);
  if (!Terminated(field, FieldChars + 1)) std::abort();
  if (length != static_cast<int>(BoundedLength(field, FieldChars))) std::abort();
  if ((length != 0) != hadText) std::abort();
  if (FieldValue(field) != valueBefore) std::abort();
  bool again = true;
  if (NormaliseFieldText(field, &again) != length || again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WizardState state;
  const std::size_t fieldBytes = FieldCount * sizeof(FieldText);
  if (size < fieldBytes + 1) return 0;
  for (int i = 0; i < FieldCount; ++i) {
    std::memcpy(*Fields(state, i), data + i * sizeof(FieldText), sizeof(FieldText));
  }
  state.operation = (data[fieldBytes] & 1) != 0 ? Operation::Add : Operation::Remove;
  state.skipAsSource = (data[fieldBytes] & 2) != 0;
  std::vector<FuzzText> texts = SplitUnits(data + fieldBytes + 1, size - fieldBytes - 1, 3);
  texts.resize(3, FuzzText{0});

  WCHAR mask[AddressTextChars];
  BuildMaskText(state, mask);
  if (!Terminated(mask, AddressTextChars)) std::abort();

  const bool valid = ValidateAddressInput(state);
  for (int i = 0; i < FieldCount; ++i) CheckNormalise(*Fields(state, i));
  if (ValidateAddressInput(state) != valid) std::abort();
  if (valid) {
    for (int i = 0; i < 4; ++i) {
      if (FieldValue(*Fields(state, i)) < 0 || FieldValue(*Fields(state, i)) > 255) std::abort();
    }
    if (FieldValue(state.countText) < 0 || FieldValue(state.countText) > 256) std::abort();
  }

  WCHAR command[CommandChars];
  const bool built = BuildNetshCommand(state.operation, texts[0].data(), texts[1].data(),
                                       texts[2].data(), command, state.skipAsSource);
  if (!Terminated(command, CommandChars)) std::abort();
  if (!built && command[0] != 0) std::abort();
  if (built) {
    for (WCHAR c : texts[0]) {
      if (c == TEXT('"')) std::abort();
    }
    const WCHAR prefix[] = TEXT("netsh interface ip ");
    if (std::memcmp(command, prefix, sizeof prefix - sizeof(WCHAR)) != 0) std::abort();
    // An add command with the option ends with it, whatever the texts before it.
    const WCHAR option[] = TEXT(" skipassource=true");
    const std::size_t optionLength = sizeof option / sizeof(WCHAR) - 1;
    std::size_t length = 0;
    while (command[length] != 0) ++length;
    const bool ends = length >= optionLength &&
                      std::memcmp(command + length - optionLength, option, optionLength * sizeof(WCHAR)) == 0;
    if (state.operation == Operation::Add && state.skipAsSource && !ends) std::abort();
  }
  return 0;
}
