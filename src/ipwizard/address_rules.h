// The address page's input rules: its field texts, read into the values of a run (whose own
// rules and commands are the engine's). Pure text and integer work on WizardState, no window
// and no network.
#pragma once

#include <cstdint>

#include "engine/address_rules.h"
#include "ipwizard/wizard_state.h"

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

// The four mask texts joined with dots, as stored.
void BuildMaskText(const WizardState& state, WCHAR (&text)[AddressTextChars]);
