// The address page's input rules and the netsh command texts: pure text and integer work on
// WizardState, no window and no network.
#pragma once

#include <cstdint>

#include "ipwizard/wizard_state.h"

constexpr int AddressTextChars = 16;  // "255.255.255.255" and a terminator
constexpr int CommandChars = 512;     // 511 units and a terminator

// The value of a field text: what StrToIntW reads from its (at most 3) units.
int FieldValue(const FieldText& text);

// Puts a field into canonical form: empty stays empty, anything else becomes its value in
// decimal without leading zeros. Returns the field's length afterwards; *changed tells
// whether the text was rewritten (and the control must show the new text).
int NormaliseFieldText(FieldText& text, bool* changed);

// Start octets each non-empty and 0 to 255, count non-empty and 0 to 256, and, when adding,
// mask octets each non-empty and 0 to 255. Remove never looks at the mask.
bool ValidateAddressInput(const WizardState& state);

// ((a * 256 + b) * 256 + c) * 256 + d of the start octets' values, modulo 2^32.
std::uint32_t StartAddressValue(const WizardState& state);

// The consecutive addresses start, start + 1, ... while below end = start + count modulo
// 2^32. A run whose end wraps past 255.255.255.255 holds no address.
struct AddressRun {
  std::uint32_t start;
  std::uint32_t end;
};
AddressRun MakeAddressRun(std::uint32_t start, std::uint32_t count);
std::uint32_t AddressRunLength(const AddressRun& run);

// "a.b.c.d", most significant octet first.
void FormatDottedQuad(std::uint32_t address, WCHAR (&text)[AddressTextChars]);

// The four mask texts joined with dots, as stored.
void BuildMaskText(const WizardState& state, WCHAR (&text)[AddressTextChars]);

// The netsh command for one address: the add form for Operation::Add (with the mask, and
// with " skipassource=true" at its end when skipAsSource is set), the delete form otherwise.
// False, with an empty command, when the friendly name holds a double-quote or ends with a
// backslash (either would end the quoted name early and pass the rest to netsh as arguments
// or as part of the name) or when the command would pass 511 units.
bool BuildNetshCommand(Operation operation, const WCHAR* friendlyName, const WCHAR* address,
                       const WCHAR* mask, WCHAR (&command)[CommandChars], bool skipAsSource = false);
