// The four page handlers, in page order, as the page loop runs them.
#pragma once

#include "ipwizard/messages.h"
#include "platform/win.h"

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdapterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AddressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CompletionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Where the pages place what they add to their templates, in dialog units of the templates
// of one language.
struct PageLayout {
  RECT picture;      // the welcome picture, fitted inside
  RECT runStatus;    // the line naming the address at work: in the place of the address
                     // page's label above the fields
  RECT runProgress;  // the change run's progress bar, between the option for added
                     // addresses and the buttons
};

constexpr PageLayout EnglishPageLayout = {{7, 7, 152, 116}, {7, 77, 152, 86}, {7, 186, 152, 191}};
constexpr PageLayout JapanesePageLayout = {{7, 7, 259, 177}, {7, 96, 259, 106}, {7, 214, 259, 221}};

inline const PageLayout& PageLayoutFor(Language language) {
  return language == Language::Japanese ? JapanesePageLayout : EnglishPageLayout;
}
// Of the wizard's language.
inline const PageLayout& ThePageLayout() { return PageLayoutFor(WizardLanguage()); }
