/*
 * Checks the message catalog that MessageProc keeps for the whole process: a text is registered
 * under an id and a language, then read back in wide, ANSI and UTF-8 form. Because that state
 * outlives a single test, the Catalog fixture empties it and pins the language mode and thread
 * code page around each test built on it. The first half names the language in each registration
 * and covers copying, replacing, removing and range limits. The second half covers how a mode
 * picks the current language, from HTTP_ACCEPT_LANGUAGE, a fixed choice or the user's locale.
 * There the order matters: environment and locale are prepared first, then the mode is set, then
 * the result is read.
 */
#include "support/catalog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "test_text.h"
#ifndef _WIN32
#include "simwin/control.h"
#endif

namespace {

// Turns a missing entry into visible text, so a comparison with an expected string fails with a
// readable message instead of building a WideString from null.
WideString Str(const WCHAR* text) { return text ? WideString(text) : WideString(TEXT("<null>")); }

// Every test starts from an empty catalog in a mode that does not depend on the machine.
class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries live in the one shared instance, so anything registered earlier in the process would
    // still be found without this.
    MessageProc::ClearAll();
    MessageProc::SetLanguageMode(ModeEnglish);  // English whatever the locale
    UseThreadCodePage(1252);
  }
  void TearDown() override {
    MessageProc::ClearAll();
    MessageProc::SetLanguageMode(ModeUserLocale);
    UseThreadCodePage(1252);
  }
};

TEST_F(Catalog, InstanceIsCreatedOnceAndAnUnregisteredLookupGivesNull) {
  MessageProc* first = MessageProc::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MessageProc::Instance(), first);
  // The id is valid, but nothing is registered under it, so the three lookups by current language
  // report null and not an empty string.
  EXPECT_EQ(MessageProc::Text(1101), nullptr);
  EXPECT_EQ(MessageProc::AnsiText(1101), nullptr);
  EXPECT_EQ(MessageProc::Utf8Text(1101), nullptr);
}

TEST_F(Catalog, RegistrationKeepsAPrivateCopyInThreeForms) {
  std::vector<WCHAR> caller = ExactText(WideString(TEXT("Caf\u00e9 \u3042")));
  MessageProc::SetText(1101, Language::English, caller.data());
  caller[0] = TEXT('X');  // the catalog must not hold the caller's buffer

  const WCHAR* wide = MessageProc::TextIn(1101, Language::English);
  ASSERT_NE(wide, nullptr);
  EXPECT_NE(wide, caller.data());
  EXPECT_EQ(Str(wide), WideString(TEXT("Caf\u00e9 \u3042")));
  const char* ansi = MessageProc::AnsiTextIn(1101, Language::English);
  ASSERT_NE(ansi, nullptr);
  // Under code page 1252 the text gives six bytes: 43 61 66 for "Caf", E9 for the accented letter,
  // 20 for the space and 3F, a question mark, for the kana the page lacks. Reading eight bytes
  // also checks that two zero bytes follow the text.
  EXPECT_EQ(Hex(ansi, 8), "43 61 66 E9 20 3F 00 00");
  // UTF-8 loses nothing here: the kana that became a question mark in the ANSI form is E3 81 82.
  // This form therefore cannot have been derived from the ANSI one.
  EXPECT_STREQ(MessageProc::Utf8TextIn(1101, Language::English), "Caf\xC3\xA9 \xE3\x81\x82");
  EXPECT_EQ(MessageProc::TextIn(1101, Language::Japanese), nullptr);
}

TEST_F(Catalog, AnsiFormFollowsTheRegisteringThreadsCodePage) {
  // The code page has to be switched before SetText, because the ANSI form belongs to the thread
  // that registers. Where the switch is not possible the test is skipped, not failed.
  if (!UseThreadCodePage(932)) GTEST_SKIP() << "no Japanese thread locale";
  MessageProc::SetText(1103, Language::Japanese, TEXT("\u3042\u3044"));
  const char* ansi = MessageProc::AnsiTextIn(1103, Language::Japanese);
  ASSERT_NE(ansi, nullptr);
  // In page 932 each kana takes two bytes, 82 A0 and 82 A2, and the two zero bytes come after
  // them.
  EXPECT_EQ(Hex(ansi, 6), "82 A0 82 A2 00 00");
  EXPECT_STREQ(MessageProc::Utf8TextIn(1103, Language::Japanese), "\xE3\x81\x82\xE3\x81\x84");
}

TEST_F(Catalog, RegisteringAgainReplacesAllFormsAndLeavesTheOtherLanguage) {
  MessageProc::SetText(1101, Language::English, TEXT("first"));
  MessageProc::SetText(1101, Language::Japanese, TEXT("\u65e5\u672c"));
  // Replaces the English entry only. The three checks after it make sure that no form still shows
  // "first", which would happen if one of them were not renewed with the others.
  MessageProc::SetText(1101, Language::English, TEXT("second"));
  EXPECT_EQ(Str(MessageProc::TextIn(1101, Language::English)), WideString(TEXT("second")));
  EXPECT_STREQ(MessageProc::AnsiTextIn(1101, Language::English), "second");
  EXPECT_STREQ(MessageProc::Utf8TextIn(1101, Language::English), "second");
  EXPECT_EQ(Str(MessageProc::TextIn(1101, Language::Japanese)), WideString(TEXT("\u65e5\u672c")));
}

TEST_F(Catalog, RemovalReleasesOneEntryOnly) {
  MessageProc::SetText(1101, Language::English, TEXT("english"));
  MessageProc::SetText(1101, Language::Japanese, TEXT("japanese"));
  // An entry is the pair of id and language, so the English text under the same id has to survive
  // this.
  MessageProc::RemoveText(1101, Language::Japanese);
  EXPECT_EQ(MessageProc::TextIn(1101, Language::Japanese), nullptr);
  EXPECT_EQ(MessageProc::AnsiTextIn(1101, Language::Japanese), nullptr);
  EXPECT_EQ(MessageProc::Utf8TextIn(1101, Language::Japanese), nullptr);
  EXPECT_EQ(Str(MessageProc::TextIn(1101, Language::English)), WideString(TEXT("english")));
  MessageProc::RemoveText(1101, Language::Japanese);  // removing an empty entry is harmless
}

TEST_F(Catalog, ClearAllEmptiesEveryEntry) {
  // Uses the lowest and the highest id, each with a different language, so that a clearing loop
  // that stops short at either end or covers one language only would be noticed.
  MessageProc::SetText(0, Language::English, TEXT("a"));
  MessageProc::SetText(9999, Language::Japanese, TEXT("b"));
  MessageProc::ClearAll();
  EXPECT_EQ(MessageProc::TextIn(0, Language::English), nullptr);
  EXPECT_EQ(MessageProc::TextIn(9999, Language::Japanese), nullptr);
}

TEST_F(Catalog, EmptyTextIsStoredNotNull) {
  // A registered empty text must stay distinguishable from an unregistered id: the first gives a
  // pointer to a terminator, the second gives null.
  MessageProc::SetText(1104, Language::English, TEXT(""));
  const WCHAR* wide = MessageProc::Text(1104);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[0], 0);
  const char* ansi = MessageProc::AnsiTextIn(1104, Language::English);
  ASSERT_NE(ansi, nullptr);
  // Even with no characters there are two zero bytes, as after the longer texts above.
  EXPECT_EQ(Hex(ansi, 2), "00 00");
  const char* utf8 = MessageProc::Utf8TextIn(1104, Language::English);
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(utf8[0], 0);
}

TEST_F(Catalog, CurrentLanguageLookupHasNoFallBackToTheOtherLanguage) {
  MessageProc::SetText(1101, Language::English, TEXT("Install"));
  // Changing the mode only changes which language Text, AnsiText and Utf8Text look in. The English
  // entry stays stored, and switching back finds it without a new registration.
  MessageProc::SetLanguageMode(ModeJapanese);
  EXPECT_EQ(MessageProc::Text(1101), nullptr);
  EXPECT_EQ(MessageProc::AnsiText(1101), nullptr);
  EXPECT_EQ(MessageProc::Utf8Text(1101), nullptr);
  MessageProc::SetLanguageMode(ModeEnglish);
  EXPECT_EQ(Str(MessageProc::Text(1101)), WideString(TEXT("Install")));
  EXPECT_STREQ(MessageProc::AnsiText(1101), "Install");
  EXPECT_STREQ(MessageProc::Utf8Text(1101), "Install");
}

TEST_F(Catalog, IdsAndLanguagesOutOfRangeAreRefused) {
  MessageProc::SetText(0, Language::English, TEXT("lowest"));
  MessageProc::SetText(9999, Language::English, TEXT("highest"));
  // Valid ids run from 0 to 9999, so -1 and 10000 are the nearest refused values on either side.
  // The extremes of int are there to catch index arithmetic that overflows before the range is
  // checked.
  for (int id : {-1, 10000, INT_MIN, INT_MAX, 20000}) {
    SCOPED_TRACE(id);
    MessageProc::SetText(id, Language::English, TEXT("x"));
    MessageProc::RemoveText(id, Language::Japanese);
    EXPECT_EQ(MessageProc::Text(id), nullptr);
    EXPECT_EQ(MessageProc::TextIn(id, Language::English), nullptr);
    EXPECT_EQ(MessageProc::AnsiTextIn(id, Language::English), nullptr);
    EXPECT_EQ(MessageProc::Utf8TextIn(id, Language::English), nullptr);
  }
  // The cast produces values that are no Language at all. Registering, removing and looking up
  // with them must all leave the catalog alone, even though id 1 itself is valid.
  for (int language : {-1, 2, 100}) {
    const auto bad = static_cast<Language>(language);
    MessageProc::SetText(1, bad, TEXT("x"));
    MessageProc::RemoveText(1, bad);
    EXPECT_EQ(MessageProc::TextIn(1, bad), nullptr);
  }
  // A null text with a valid id and language registers nothing, unlike an empty text, which is
  // stored.
  MessageProc::SetText(1, Language::English, nullptr);
  EXPECT_EQ(MessageProc::TextIn(1, Language::English), nullptr);
  // The neighbours of the refused ids are untouched.
  EXPECT_EQ(Str(MessageProc::TextIn(0, Language::English)), WideString(TEXT("lowest")));
  EXPECT_EQ(Str(MessageProc::TextIn(9999, Language::English)), WideString(TEXT("highest")));
}

TEST_F(Catalog, LongTextIsCopiedWhole) {
  // Each of the 100000 characters is one wide unit but three bytes in UTF-8, hence the 300000
  // below. A fixed-size conversion buffer would cut the text and change one of the two lengths.
  WideString text(100000, TEXT('\u3042'));
  MessageProc::SetText(5000, Language::English, text.c_str());
  EXPECT_EQ(lstrlenW(MessageProc::TextIn(5000, Language::English)), 100000);
  EXPECT_EQ(std::strlen(MessageProc::Utf8TextIn(5000, Language::English)), 300000u);
}

TEST_F(Catalog, AdminRightsNoticeInBothLanguages) {
  // The lengths include the line ends: 58 + 2 + 31 + 4 = 95 for the English notice, and 44 + 2 +
  // 12 + 4 = 62 for the Japanese one.
  EXPECT_EQ(lstrlenW(AdminRightsTextEnglish), 95);
  EXPECT_EQ(lstrlenW(AdminRightsTextJapanese), 62);
  MessageProc::SetAdminRightsText(Language::Japanese);
  MessageProc::SetAdminRightsText(Language::English);
  // Read through the current language, which SetUp fixed to English; the Japanese notice has to be
  // asked for by language below.
  EXPECT_EQ(Str(MessageProc::Text(AdminRightsMessageId)),
            WideString(TEXT("You need local administrator's rights to run this program.\r\n"
                            "The program will be terminated.\r\n\r\n")));
  EXPECT_EQ(Str(MessageProc::TextIn(AdminRightsMessageId, Language::Japanese)),
            WideString(TEXT("\u3053\u306e\u30d7\u30ed\u30b0\u30e9\u30e0\u3092\u5b9f\u884c"
                            "\u3059\u308b\u305f\u3081\u306b\u306fLocal Administrator\u306e"
                            "\u6a29\u9650\u304c\u5fc5\u8981\u3067\u3059\u3002\r\n\u30d7\u30ed"
                            "\u30b0\u30e9\u30e0\u306f\u7d42\u4e86\u3057\u307e\u3059\u3002\r\n\r\n")));
}

// --- language selection ---

struct ModeCase {
  // Becomes part of the GoogleTest test name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  // A plain integer, so that cases can pass values that are no known mode, such as -1 or INT_MIN.
  std::int32_t mode;
  const char* acceptLanguage;  // null: the variable is absent
  Language expected;
};
// By name: GoogleTest would otherwise print the raw bytes, padding included.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class LanguageModes : public Catalog, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Null removes the variable. Outside Windows that takes a separate call, since setenv needs a
  // string.
  void SetEnv(const char* value) {
#ifdef _WIN32
    _putenv_s("HTTP_ACCEPT_LANGUAGE", value ? value : "");
#else
    // The final 1 overwrites a value inherited from the environment the tests were started in.
    if (value) setenv("HTTP_ACCEPT_LANGUAGE", value, 1);
    else unsetenv("HTTP_ACCEPT_LANGUAGE");
#endif
  }
  void TearDown() override {
    // The environment belongs to the process, so a value left here would reach later tests.
    SetEnv(nullptr);
    Catalog::TearDown();
  }
};

TEST_P(LanguageModes, ChooseTheLanguage) {
  const ModeCase& c = GetParam();
  // Set before the mode is selected, so that the header value is already in place when the mode
  // takes effect.
  SetEnv(c.acceptLanguage);
  MessageProc::SetLanguageMode(c.mode);
  EXPECT_EQ(MessageProc::CurrentLanguage(), c.expected);
  // Registering under the expected language only and then reading without naming one shows that
  // Text follows the same choice that CurrentLanguage reports.
  MessageProc::SetText(1105, c.expected, TEXT("chosen"));
  EXPECT_EQ(Str(MessageProc::Text(1105)), WideString(TEXT("chosen")));
}

// With ModeAcceptLanguage, Japanese needs a value that starts with lower-case "ja". The list is
// not searched and weights do not count, so "en-US,ja;q=0.5" gives English. The fixed modes ignore
// the variable, and unknown modes such as -1 or 10 give English even when it says "ja".
INSTANTIATE_TEST_SUITE_P(
    Catalog, LanguageModes,
    ::testing::Values(ModeCase{"AcceptAbsent", ModeAcceptLanguage, nullptr, Language::English},
                      ModeCase{"AcceptEmpty", ModeAcceptLanguage, "", Language::English},
                      ModeCase{"AcceptUpperCaseJA", ModeAcceptLanguage, "JA", Language::English},
                      ModeCase{"AcceptJaAlone", ModeAcceptLanguage, "ja", Language::Japanese},
                      ModeCase{"AcceptJaWithRegionAndMore", ModeAcceptLanguage, "ja-JP,en-US;q=0.8", Language::Japanese},
                      ModeCase{"AcceptJaLater", ModeAcceptLanguage, "en-US,ja;q=0.5", Language::English},
                      ModeCase{"AcceptJaNotAtStart", ModeAcceptLanguage, "xja", Language::English},
                      ModeCase{"JapaneseMode", ModeJapanese, nullptr, Language::Japanese},
                      ModeCase{"JapaneseModeIgnoresAccept", ModeJapanese, "en", Language::Japanese},
                      ModeCase{"EnglishMode", ModeEnglish, "ja", Language::English},
                      ModeCase{"ModeMinusOne", -1, "ja", Language::English},
                      ModeCase{"ModeLowest", INT_MIN, "ja", Language::English},
                      ModeCase{"ModeTen", 10, "ja", Language::English}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

struct LocaleNameCase {
  const char* name;
  // May be null, as setlocale returns when it fails; the NoName case expects English for it.
  const char* localeName;
  Language expected;
};
// By name: GoogleTest would otherwise print the raw bytes, padding included.
void PrintTo(const LocaleNameCase& c, std::ostream* out) { *out << c.name; }

// Needs no catalog fixture, because LanguageForLocaleName is given the name as an argument and
// returns its answer directly.
class LocaleNames : public ::testing::TestWithParam<LocaleNameCase> {};

TEST_P(LocaleNames, JapaneseOnlyForTheTwoMarkers) {
  EXPECT_EQ(LanguageForLocaleName(GetParam().localeName), GetParam().expected);
}

// The names expected to be Japanese contain "Japanese_Japan" or "ja_JP", whatever encoding
// follows. Language alone ("Japanese", "ja") is not enough, and "japanese_japan.932" shows that
// case matters.
INSTANTIATE_TEST_SUITE_P(
    Catalog, LocaleNames,
    ::testing::Values(LocaleNameCase{"WindowsJapanese", "Japanese_Japan.932", Language::Japanese},
                      LocaleNameCase{"LinuxJapaneseUtf8", "ja_JP.UTF-8", Language::Japanese},
                      LocaleNameCase{"LinuxJapaneseEuc", "ja_JP.eucJP", Language::Japanese},
                      LocaleNameCase{"WindowsEnglish", "English_United States.1252", Language::English},
                      LocaleNameCase{"LinuxEnglish", "en_US.UTF-8", Language::English},
                      LocaleNameCase{"LanguageWithoutCountry", "Japanese", Language::English},
                      LocaleNameCase{"ShortJa", "ja", Language::English},
                      LocaleNameCase{"LowerCaseWindowsName", "japanese_japan.932", Language::English},
                      LocaleNameCase{"ClassicC", "C", Language::English},
                      LocaleNameCase{"NoName", nullptr, Language::English}),
    [](const ::testing::TestParamInfo<LocaleNameCase>& info) { return info.param.name; });

// Mode 0 against the machine's real user-default locale.
#ifdef _WIN32
// Run under Wine once with a Japanese and once with an English user locale; the test
// runner names the one it set up, so that a run that silently fell back to English fails.
TEST_F(Catalog, UserLocaleModeFollowsTheUserDefaultLocale) {
  const char* expected = std::getenv("SUITE_EXPECT_LANGUAGE");
  ASSERT_NE(expected, nullptr) << "the test runner sets SUITE_EXPECT_LANGUAGE to ja or en";
  const bool japanese = std::strcmp(expected, "ja") == 0;
  // Confirms that the machine really has the promised locale, so that a wrong set-up is not
  // mistaken for a wrong choice by the catalog.
  EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_JAPANESE, japanese);
  MessageProc::SetLanguageMode(ModeUserLocale);
  MessageProc::SetText(1101, Language::Japanese, TEXT("\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"));
  MessageProc::SetText(1101, Language::English, TEXT("Install"));
  EXPECT_EQ(MessageProc::CurrentLanguage(), japanese ? Language::Japanese : Language::English);
  // A null second argument only queries. The name shows that selecting the mode also set the run
  // time's character locale, beyond choosing a language.
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::strstr(name, "Japanese_Japan") != nullptr, japanese) << name;
  EXPECT_EQ(Str(MessageProc::Text(1101)),
            WideString(japanese ? TEXT("\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb") : TEXT("Install")));
  std::setlocale(LC_ALL, "C");
}
#else
// The locales come from the test set-up (localedef into the build tree, found via LOCPATH).
struct UserLocaleCase {
  // Serves three times: as the value of LC_ALL, as the locale name expected afterwards, and, cut
  // to five characters, as the test name.
  const char* locale;
  Language expected;
};
// By name: GoogleTest would otherwise print the raw bytes, padding included.
void PrintTo(const UserLocaleCase& c, std::ostream* out) { *out << c.locale; }

class UserLocaleMode : public Catalog, public ::testing::WithParamInterface<UserLocaleCase> {
 protected:
  void TearDown() override {
    // Must go before the base TearDown, which selects ModeUserLocale again and would otherwise
    // take up this case's locale.
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
    Catalog::TearDown();
  }
};

// Separate from UserLocaleMode because its test walks its own table and takes no GoogleTest
// parameter.
class UserLocaleFallback : public Catalog {
 protected:
  void TearDown() override {
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
    Catalog::TearDown();
  }
};

TEST_P(UserLocaleMode, FollowsTheUserDefaultLocaleAndLeavesItSet) {
  const UserLocaleCase& c = GetParam();
  setenv("LC_ALL", c.locale, 1);
  // A trial run: it proves that the locale exists on this machine, so a missing one is reported as
  // a set-up problem and not as a wrong language.
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr)
      << "locale " << c.locale << " is missing; the test set-up generates it (LOCPATH)";
  // Undoes the trial, so that the locale name checked below can only come from SetLanguageMode.
  std::setlocale(LC_ALL, "C");

  MessageProc::SetLanguageMode(ModeUserLocale);
  MessageProc::SetText(1101, Language::English, TEXT("Install"));
  EXPECT_EQ(MessageProc::CurrentLanguage(), c.expected);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.locale);
  // Only English is registered: the Japanese user gets null, not the English text.
  EXPECT_EQ(MessageProc::Text(1101) == nullptr, c.expected == Language::Japanese);
}

// The C run time cannot take every locale of the system (on Windows, none with UTF-8 as its
// ANSI code page): where setlocale fails, the system's name of the user's locale decides;
// where it works, the catalog's rule stands whatever that name says.
TEST_F(UserLocaleFallback, WhereTheRunTimeCannotSetTheLocaleTheSystemsNameDecides) {
  struct Case {
    // Put into LC_ALL. The xx_XX entries stand for a locale the run time cannot set, which sends
    // the choice to the system's name.
    const char* runTimeLocale;
    const char16_t* systemName;
    // Makes the query for the system's name fail, so that neither source gives an answer; English
    // is then expected even though the name would be ja-JP.
    bool nameFails;
    Language expected;
  };
  // Only the language part of the system's name counts, whole and in either case: "JA-jp" and
  // plain "ja" are Japanese, while "jam-JM" merely begins with the same letters and "en-JP" has
  // only the region. The last two rows set a working run-time locale against a contradicting
  // system name, and the run-time locale wins.
  const Case cases[] = {
      {"xx_XX.UTF-8", u"ja-JP", false, Language::Japanese},
      {"xx_XX.UTF-8", u"en-US", false, Language::English},
      {"xx_XX.UTF-8", u"ja", false, Language::Japanese},
      {"xx_XX.UTF-8", u"ja-JP_radstr", false, Language::Japanese},
      {"xx_XX.UTF-8", u"JA-jp", false, Language::Japanese},
      {"xx_XX.UTF-8", u"jam-JM", false, Language::English},
      {"xx_XX.UTF-8", u"en-JP", false, Language::English},
      {"xx_XX.UTF-8", u"", false, Language::English},
      {"xx_XX.UTF-8", u"ja-JP", true, Language::English},
      {"en_US.UTF-8", u"ja-JP", false, Language::English},
      {"ja_JP.UTF-8", u"en-US", false, Language::Japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.runTimeLocale) + (c.nameFails ? ", no name" : ""));
    simwin::ResetMachine();
    simwin::SetUserDefaultLocaleName(c.systemName);
    if (c.nameFails) simwin::FailCall("GetUserDefaultLocaleName", ERROR_INSUFFICIENT_BUFFER);
    setenv("LC_ALL", c.runTimeLocale, 1);
    // Starts each round from "C", so that a locale set successfully in one round cannot pass for
    // the result of the next.
    std::setlocale(LC_ALL, "C");
    MessageProc::SetLanguageMode(ModeUserLocale);
    EXPECT_EQ(MessageProc::CurrentLanguage(), c.expected);
    // Selecting the mode must leave no simulated system resource held, including when the name
    // query fails.
    EXPECT_EQ(simwin::HeldResources(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Catalog, UserLocaleMode,
                         ::testing::Values(UserLocaleCase{"ja_JP.UTF-8", Language::Japanese},
                                           UserLocaleCase{"en_US.UTF-8", Language::English}),
                         [](const ::testing::TestParamInfo<UserLocaleCase>& info) {
                           // Turns "ja_JP.UTF-8" into "ja_JP", since a GoogleTest name may contain
                           // neither the dot nor the hyphen.
                           return std::string(info.param.locale).substr(0, 5);
                         });
#endif

}  // namespace
