#include "support/catalog.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "support/textconv.h"

const WCHAR AdminRightsTextEnglish[] =
    TEXT("You need local administrator's rights to run this program.\r\n")
    TEXT("The program will be terminated.\r\n\r\n");
const WCHAR AdminRightsTextJapanese[] =
    TEXT("このプログラムを実行するためにはLocal Administratorの権限が必要です。\r\n")
    TEXT("プログラムは終了します。\r\n\r\n");

namespace {

MessageProc* instance = nullptr;

bool ValidEntry(int id, Language language) {
  return id >= 0 && id < MessageCount &&
         (language == Language::English || language == Language::Japanese);
}

// The column of a language in the store's tables; only for a language ValidEntry accepted.
int Slot(Language language) { return static_cast<int>(language); }

WCHAR* CopyWide(const WCHAR* text) {
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  WCHAR* copy = new WCHAR[length + 1];
  for (std::size_t i = 0; i < length; ++i) copy[i] = text[i];
  copy[length] = 0;
  return copy;
}

// Stores a new owned text in an entry and releases the old one. The new text is made before
// the old one goes, so an allocation failure never leaves a released text behind.
template <typename Char>
void Replace(Char*& entry, Char* text) {
  Char* old = entry;
  entry = text;
  delete[] old;
}

}  // namespace

MessageProc::MessageProc() : store(new MessageStore()) {
  // new MessageStore() zero-fills the block: every text entry is null, languageMode is 0,
  // the log state is cleared and logLock is an unlocked lock.
}

MessageProc::~MessageProc() {
  for (int id = 0; id < MessageCount; ++id) {
    for (int language = 0; language < LanguageCount; ++language) {
      delete[] store->wideTexts[id][language];
      delete[] store->ansiTexts[id][language];
      delete[] store->utf8Texts[id][language];
    }
  }
  delete store;
}

MessageProc* MessageProc::Instance() {
  if (instance == nullptr) instance = new MessageProc();
  return instance;
}

void MessageProc::SetText(int id, Language language, const WCHAR* text) {
  MessageStore* s = Instance()->store;
  if (!ValidEntry(id, language) || text == nullptr) return;
  Replace(s->wideTexts[id][Slot(language)], CopyWide(text));
  Replace(s->ansiTexts[id][Slot(language)], WideToAnsi(text));
  Replace(s->utf8Texts[id][Slot(language)], WideToUtf8(text));
}

void MessageProc::SetAdminRightsText(Language language) {
  SetText(AdminRightsMessageId, language,
          language == Language::Japanese ? AdminRightsTextJapanese : AdminRightsTextEnglish);
}

void MessageProc::RemoveText(int id, Language language) {
  MessageStore* s = Instance()->store;
  if (!ValidEntry(id, language)) return;
  Replace<WCHAR>(s->wideTexts[id][Slot(language)], nullptr);
  Replace<char>(s->ansiTexts[id][Slot(language)], nullptr);
  Replace<char>(s->utf8Texts[id][Slot(language)], nullptr);
}

void MessageProc::ClearAll() {
  Instance();
  for (int id = 0; id < MessageCount; ++id) {
    RemoveText(id, Language::English);
    RemoveText(id, Language::Japanese);
  }
}

void MessageProc::SetLanguageMode(std::int32_t mode) { Instance()->store->languageMode = mode; }

Language LanguageForLocaleName(const char* localeName) {
  if (localeName == nullptr) return Language::English;
  if (std::strstr(localeName, "ja_JP") != nullptr) return Language::Japanese;
  if (std::strstr(localeName, "Japanese_Japan") != nullptr) return Language::Japanese;
  return Language::English;
}

Language LanguageForUserLocaleName() {
  WCHAR name[LOCALE_NAME_MAX_LENGTH];
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return Language::English;
  // The language is the name's first part: "ja", "ja-JP", "ja-JP_radstr" (another sort
  // order). Locale names are compared ordinally, without regard to case: a linguistic
  // compare would depend on the very locale being read.
  int language = 0;
  while (name[language] != 0 && name[language] != TEXT('-') && name[language] != TEXT('_')) ++language;
  return CompareStringOrdinal(name, language, TEXT("ja"), 2, TRUE) == CSTR_EQUAL ? Language::Japanese
                                                                                 : Language::English;
}

Language LanguageForAcceptLanguage(const char* value) {
  if (value == nullptr || value[0] == 0) return Language::English;
  return std::strncmp(value, "ja", 2) == 0 ? Language::Japanese : Language::English;
}

Language MessageProc::CurrentLanguage() {
  switch (Instance()->store->languageMode) {
    case ModeUserLocale: {
      // Leaves the process in the user's default locale, as the catalog always has. The C
      // run time cannot take every locale the system has (none whose ANSI code page is
      // UTF-8); there the system's own name of the user's locale decides.
      if (std::setlocale(LC_ALL, "") == nullptr) return LanguageForUserLocaleName();
      return LanguageForLocaleName(std::setlocale(LC_CTYPE, nullptr));
    }
    case ModeAcceptLanguage: {
      const char* value = std::getenv("HTTP_ACCEPT_LANGUAGE");
      if (value == nullptr) return Language::English;
      // Only the first two characters decide; copied, as the environment may change under
      // a later call.
      char copy[3] = {};
      std::strncpy(copy, value, 2);
      return LanguageForAcceptLanguage(copy);
    }
    case ModeJapanese:
      return Language::Japanese;
    default:
      return Language::English;
  }
}

const WCHAR* MessageProc::TextIn(int id, Language language) {
  MessageStore* s = Instance()->store;
  return ValidEntry(id, language) ? s->wideTexts[id][Slot(language)] : nullptr;
}

const char* MessageProc::AnsiTextIn(int id, Language language) {
  MessageStore* s = Instance()->store;
  return ValidEntry(id, language) ? s->ansiTexts[id][Slot(language)] : nullptr;
}

const char* MessageProc::Utf8TextIn(int id, Language language) {
  MessageStore* s = Instance()->store;
  return ValidEntry(id, language) ? s->utf8Texts[id][Slot(language)] : nullptr;
}

const WCHAR* MessageProc::Text(int id) { return TextIn(id, CurrentLanguage()); }

const char* MessageProc::AnsiText(int id) { return AnsiTextIn(id, CurrentLanguage()); }

const char* MessageProc::Utf8Text(int id) { return Utf8TextIn(id, CurrentLanguage()); }

void RegisterMessages(const BilingualMessage* messages, int count) {
  for (int i = 0; i < count; ++i) {
    MessageProc::SetText(messages[i].id, Language::Japanese, messages[i].japanese);
    MessageProc::SetText(messages[i].id, Language::English, messages[i].english);
  }
}
