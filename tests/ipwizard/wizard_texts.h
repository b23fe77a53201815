// The wizard's texts registered and its language chosen as its start-up does, with the
// catalog's rule held to one language for the choice (ModeEnglish or ModeJapanese) and then
// given back the rule the programs use, so that a test's texts do not follow the machine's
// locale.
#pragma once

#include <cstdint>

#include "ipwizard/messages.h"
#include "support/catalog.h"

inline void SpeakAs(std::int32_t mode) {
  RegisterWizardMessages();
  MessageProc::SetLanguageMode(mode);
  ChooseWizardLanguage();
  MessageProc::SetLanguageMode(ModeUserLocale);
}
