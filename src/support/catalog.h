// MessageProc: the process-wide message catalog of the GUI programs.
//
// A message is an id from 0 to 9999 held in English and Japanese, each text in three forms
// (UTF-16, the registering thread's ANSI code page, UTF-8). The catalog is created on first
// use and never destroyed; it owns every text, and lookups hand out borrowed pointers that
// stay valid until the entry is replaced or removed. Ids or languages out of range are
// refused: registration and removal change nothing and lookups give null.
#pragma once

#include <cstdint>

#include "platform/win.h"

enum class Language : int { English = 0, Japanese = 1 };

// How CurrentLanguage chooses; every value not named here means English, as ModeEnglish does.
enum LanguageModes : std::int32_t {
  ModeUserLocale = 0,      // the user's default C locale
  ModeAcceptLanguage = 1,  // the HTTP_ACCEPT_LANGUAGE environment variable
  ModeEnglish = 2,         // always English
  ModeJapanese = 11,       // always Japanese
};

constexpr int MessageCount = 10000;
constexpr int LanguageCount = 2;
constexpr int AdminRightsMessageId = 2903;
constexpr std::size_t LogPendingBytes = 65536;

// One zero-filled block, allocated with the catalog. The log fields belong to the library's
// log writer, which no program of the suite starts.
struct MessageStore {
  std::int32_t languageMode;
  WCHAR* wideTexts[MessageCount][LanguageCount];
  char* ansiTexts[MessageCount][LanguageCount];  // null where the conversion gave nothing
  char* utf8Texts[MessageCount][LanguageCount];
  HANDLE logFile;
  std::uint8_t logStopRequested;
  std::uint8_t logStopped;
  char logPending[LogPendingBytes];
  SRWLOCK logLock;  // guards logPending; all zero is an unlocked lock
};

class MessageProc {
 public:
  // The one instance, created on the first call. A store that cannot be allocated ends the
  // process (the programs' operator new aborts; elsewhere std::bad_alloc propagates).
  static MessageProc* Instance();

  // Copies text in all three forms into [id][language], replacing what was there.
  static void SetText(int id, Language language, const WCHAR* text);
  // Registers the built-in administrator-rights notice of that language under id 2903.
  static void SetAdminRightsText(Language language);
  static void RemoveText(int id, Language language);
  static void ClearAll();

  static void SetLanguageMode(std::int32_t mode);
  // Evaluated afresh at every call; mode 0 sets the process's C locale to the user default.
  static Language CurrentLanguage();

  static const WCHAR* Text(int id);
  static const WCHAR* TextIn(int id, Language language);
  static const char* AnsiText(int id);
  static const char* AnsiTextIn(int id, Language language);
  static const char* Utf8Text(int id);
  static const char* Utf8TextIn(int id, Language language);

  MessageProc(const MessageProc&) = delete;
  MessageProc& operator=(const MessageProc&) = delete;
  virtual ~MessageProc();

 private:
  MessageProc();
  MessageStore* store;
};

// A message of a program in both languages, as the program registers it.
struct BilingualMessage {
  int id;
  const WCHAR* japanese;
  const WCHAR* english;
};
// Registers each message in turn, Japanese then English.
void RegisterMessages(const BilingualMessage* messages, int count);

// The built-in notice texts (95 and 62 UTF-16 units).
extern const WCHAR AdminRightsTextEnglish[];
extern const WCHAR AdminRightsTextJapanese[];

// The two language rules, apart from where their input comes from.
// Japanese when the character-type locale name holds "ja_JP" or "Japanese_Japan".
Language LanguageForLocaleName(const char* localeName);
// Where the C run time cannot set the user's locale: Japanese when the language of the
// system's name of the user's default locale (GetUserDefaultLocaleName) is "ja", with or
// without a region and a sort order ("ja", "ja-JP", "ja-JP_radstr"), English otherwise.
Language LanguageForUserLocaleName();
// Japanese when the value starts with "ja" (case-sensitive); absent or empty is English.
Language LanguageForAcceptLanguage(const char* value);
