/*
 * Turns a catalog language into a resource language, finds the dialog template stored under it,
 * and runs a modal dialog straight from the template's bytes.
 */
#include "support/language_dialog.h"

WORD ResourceLanguage(Language language) {
  // Every value but Japanese maps to English, a language added later included.
  return language == Language::Japanese ? MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)
                                        : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

INT_PTR DialogBoxInLanguage(HINSTANCE module, int templateId, Language language, HWND owner, DLGPROC proc,
                            LPARAM param) {
  const HRSRC found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(templateId), ResourceLanguage(language));
  if (found == nullptr) return -1;
  // A module's resources stay mapped while it is loaded: nothing to unlock or free.
  const HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return -1;
  // Returns only once the dialog has ended; proc receives param as the lParam of WM_INITDIALOG.
  return DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(bytes), owner, proc, param);
}
