// The wizard's texts in the catalog: English exactly as the wizard has always spoken, every
// Japanese text present with the same arguments as its English one, and the language chosen
// by the catalog's rule from the user's locale.
#include "ipwizard/messages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "test_text.h"
#include "wizard_texts.h"

namespace {

// A null text becomes an empty string, because building a string from a null pointer is undefined.
// A text that is absent therefore fails a comparison with a readable message instead of ending the
// test program. It also means null and empty look alike through this helper, so a check that must
// tell them apart has to look at the pointer itself, as the one for id 9999 does.
WideString Str(const WCHAR* text) { return text != nullptr ? WideString(text) : WideString(); }

// One expected text, written out here a second time rather than taken from the catalog, so that a
// changed word, space or line break in the catalog shows up as a failure. A message added to the
// catalog needs a row here too, since the number of rows is compared with WizardMessageCount.
struct EnglishText {
  int id;
  // The whole pattern before any argument is filled in: %1 to %9 stand in it as they are, and each
  // \r\n counts in the comparison. Long texts are split into neighbouring literals, which the
  // compiler joins without adding a space, so the space between two pieces must be inside one of
  // them.
  const WCHAR* text;
};

// The wizard's English, byte for byte.
const EnglishText English[] = {
    {WizardCaptionMessage, TEXT("Add/Remove IP Address Wizard")},
    {StopQuestionMessage, TEXT("Are you sure you want to stop the wizard?")},
    {NoAdapterMessage, TEXT("No network adapter has been found.\r\nThe wizard will be stopped.")},
    {ConfigurationErrorMessage,
     TEXT("An error has occurred in obtaining the network configuration.\r\nThe wizard will be stopped.")},
    {ListingLimitMessage,
     TEXT("The number of IP addresses acquired has exceeded the program's limit.\r\nThe wizard will be stopped.")},
    {ChangeNoticeMessage, TEXT("This operation will take a while to finish.\r\nPlease wait for the next screen to appear.")},
    {ChangeErrorMessage,
     TEXT("An error has occurred in changing the network configuration.\r\n- Check the user rights and execute the ")
     TEXT("program with administrator's rights.\r\n- If the host bits of the IP address are all 0 or 1, the operation ")
     TEXT("cannot be executed correctly.\r\n- Check that the target IP address is not reserved by the operating system.")},
    {StopRunQuestionMessage, TEXT("Stop after the current address?")},
    {AddingMessage, TEXT("Adding %1 (%2 of %3)")},
    {RemovingMessage, TEXT("Removing %1 (%2 of %3)")},
    {StoppingMessage, TEXT("Stopping after %1")},
    {AddingReasonMessage, TEXT("Adding IP addresses: %1 of %2")},
    {RemovingReasonMessage, TEXT("Removing IP addresses: %1 of %2")},
    {InputItemsMessage, TEXT("Input the following items.")},
    {InputRejectedMessage,
     TEXT("Incorrect parameter specification\r\n- Each edit box of the IP address must be in the range 0-255.\r\n- The ")
     TEXT("max value for \"Number of IP addresses\" is 256.\r\n- In the case of adding IP addresses, the subnet mask ")
     TEXT("must be presented.")},
    {PreviewAddMessage, TEXT("Add %1 IP addresses to \"%2\": %3 to %4, subnet mask %5.")},
    {PreviewAddOneMessage, TEXT("Add 1 IP address to \"%2\": %3, subnet mask %5.")},
    {PreviewRemoveMessage, TEXT("Remove %1 IP addresses from \"%2\": %3 to %4.")},
    {PreviewRemoveOneMessage, TEXT("Remove 1 IP address from \"%2\": %3.")},
    {PreviewNoCountMessage, TEXT("The number of IP addresses is 0: nothing will be changed on \"%2\".")},
    {PreviewPastEndMessage, TEXT("The IP addresses from %3 would go past 255.255.255.255: nothing will be changed on \"%2\".")},
    {SummaryStoppedMessage, TEXT("The change was stopped after %1 of %2 IP addresses.")},
    {SummaryRefusedMessage, TEXT("netsh reported a failure for %1 of %2 IP addresses:")},
    {RefusalMessage, TEXT("%1: %2")},
    {RefusalExitCodeMessage, TEXT("%1: netsh ended with exit code %2.")},
    {RefusalNotStartedMessage, TEXT("%1: netsh could not be started.")},
    {RefusalMoreMessage, TEXT("and %1 more.")},
    {SummaryListingMessage, TEXT("The next screen lists the adapter's IP addresses as they are now.")},
    {RefusalNotStartedReasonMessage, TEXT("%1: netsh could not be started: %2")},
    {RefusalNotStartedCodeMessage, TEXT("%1: netsh could not be started (error %2).")},
    {RefusalEndedMessage, TEXT("%1: netsh did not finish within %2 minutes and was ended.")},
    {PreviewSkipAsSourceMessage,
     TEXT("The new IP addresses will not be used for this computer's outgoing connections and will not be ")
     TEXT("registered in DNS.")},
    {PreviewAlreadyThereMessage, TEXT("IP addresses already on the adapter, which netsh will refuse: %1 (%2)")},
    {PreviewNotThereMessage, TEXT("IP addresses not on the adapter, which netsh will refuse: %1 (%2)")},
    {PreviewTakesAllMessage,
     TEXT("Warning: this removes every IP address of the adapter. This computer may lose its network ")
     TEXT("connections, including a remote desktop session.")},
    {ReadBackMissingMessage, TEXT("IP addresses that netsh accepted but that are not on the adapter: %1 (%2)")},
    {ReadBackDuplicateMessage, TEXT("IP addresses in use by another computer on the network, which Windows will not use: %1 (%2)")},
    {ReadBackStillThereMessage, TEXT("IP addresses that netsh accepted but that are still on the adapter: %1 (%2)")},
    {ReadBackFailedMessage, TEXT("The outcome could not be checked: the adapter could not be read.")},
    {ReadBackWaitingMessage, TEXT("Checking the new IP addresses...")},
    {ReadBackUnconfirmedMessage, TEXT("IP addresses not yet confirmed as unused on the network: %1 (%2)")},
    {ReadBackNotConnectedMessage,
     TEXT("The adapter is not connected to a network: its IP addresses could not be confirmed.")},
    {RefusalNoPathMessage, TEXT("%1: netsh could not be started: its path in the system folder could not be made.")},
    {RunUnderWayMessage,
     TEXT("Another change of IP addresses is under way on this computer. Nothing was changed: try again when it has ")
     TEXT("ended.")},
    {RunLockFailedMessage,
     TEXT("Nothing was changed: the wizard could not make sure that no other change of IP addresses is under way on ")
     TEXT("this computer.\r\n%1")},
    {RunLockFailedCodeMessage,
     TEXT("Nothing was changed: the wizard could not make sure that no other change of IP addresses is under way on ")
     TEXT("this computer (error %1).")},
    {ConnectionsWarningMessage, TEXT("Warning: the removal will cut the open connections on these IP addresses.")},
    {ConnectionsOnAddressMessage, TEXT("%1 carries %2 open connections.")},
    {ConnectionsOnAddressKindsMessage, TEXT("%1 carries %2 open connections, among them %3.")},
    {ConnectionOnAddressMessage, TEXT("%1 carries %2 open connection.")},
    {ConnectionOnAddressKindMessage, TEXT("%1 carries %2 open connection, %3.")},
    {ConnectionsElsewhereMessage, TEXT("Open connections on %1 more of the IP addresses to be removed: %2")},
    {ConnectionsUncheckedMessage, TEXT("The open connections on the IP addresses to be removed could not be checked.")},
    {ConnectionKindRemoteDesktopMessage, TEXT("a remote desktop session")},
    {ConnectionKindRemoteManagementMessage, TEXT("a remote management (WinRM) session")},
    {ConnectionKindSshMessage, TEXT("an SSH session")},
    {ConnectionKindFileSharingMessage, TEXT("file sharing (SMB)")},
    {ListSeparatorMessage, TEXT(", ")},
    {ListLastSeparatorMessage, TEXT(" and ")},
    {OneOfMessage, TEXT("one of %1")},
    {OutgoingWillMessage, TEXT("This computer's outgoing connections through gateway %1 will use %2 instead of %3.")},
    {OutgoingMayMessage, TEXT("This computer's outgoing connections through gateway %1 may use %2 instead of %3.")},
    {OutgoingWillFirstMessage, TEXT("This computer's outgoing connections through gateway %1 will use %2.")},
    {OutgoingDnsMessage,
     TEXT("The adapter registers its IP addresses in DNS: the new ones will be registered under this computer's name.")},
    {OutgoingOptionMessage,
     TEXT("To prevent this, choose Cancel and check \"Do not use the added IP addresses for this computer's outgoing ")
     TEXT("connections or register them in DNS\".")},
    {OutgoingRemovedMessage, TEXT("%2 is the address this computer's outgoing connections through gateway %1 use.")},
    {OutgoingMayBeRemovedMessage, TEXT("This computer's outgoing connections through gateway %1 may use %2.")},
    {OutgoingReplacementMessage, TEXT("After the removal they will use %1.")},
    {OutgoingNoReplacementMessage, TEXT("After the removal no IP address left on the adapter can be used for them.")},
    {OutgoingMovedMessage, TEXT("This computer's outgoing connections through gateway %1 now use %3 instead of %2.")},
    {OutgoingMovedFromNoneMessage, TEXT("This computer's outgoing connections through gateway %1 now use %3.")},
    {OutgoingMovedToNoneMessage,
     TEXT("This computer's outgoing connections through gateway %1 used %2: now no IP address of the adapter can be ")
     TEXT("used for them.")},
    {RecordUnsafeMessage,
     TEXT("This change was not recorded: the folder %1 can be written to by accounts other than SYSTEM and the ")
     TEXT("Administrators.")},
    {RecordFailedMessage, TEXT("This change was not recorded: the folder %1 could not be used: %2")},
    {EventFailedMessage, TEXT("This change could not be written to the Application event log: %1")},
    {ErrorCodeMessage, TEXT("error %1.")},
    {UndoRemoveMessage, TEXT("Undo this change: remove the %1 IP addresses it added to \"%2\": %3.")},
    {UndoRemoveOneMessage, TEXT("Undo this change: remove the IP address it added to \"%2\": %3.")},
    {UndoAddBackMessage, TEXT("Undo this change: add back to \"%2\" the %1 IP addresses it removed: %3, subnet mask %4.")},
    {UndoAddBackOneMessage, TEXT("Undo this change: add back to \"%2\" the IP address it removed: %3, subnet mask %4.")},
    {UndoAddBackMasksMessage,
     TEXT("Undo this change: add back to \"%2\" the %1 IP addresses it removed, each with the subnet mask it had: %3.")},
    {UndoSkipAsSourceMessage,
     TEXT("As before the change, %1 of them will not be used for this computer's outgoing connections and will not be ")
     TEXT("registered in DNS.")},
    {UndoAlreadyRemovedMessage,
     TEXT("IP addresses the change added that are no longer on the adapter, left as they are: %1 (%2)")},
    {UndoAlreadyBackMessage, TEXT("IP addresses the change removed that are on the adapter again, left as they are: %1 (%2)")},
    {UndoNothingLeftMessage,
     TEXT("Nothing is left to undo on \"%2\": every IP address this change made is as it was before it.")},
    {UndoingMessage, TEXT("Undoing this change...")},
    {UndoSummaryListingMessage, TEXT("The list on this page shows the adapter's IP addresses as they are now.")},
    {AddressRangeMessage, TEXT("%1 to %2")},
    {MoreAddressesMessage, TEXT("and %1 more")},
    {UndoNoticeMessage, TEXT("This operation will take a while to finish.\r\nThe list on this page then shows the adapter's IP addresses.")},
};

// The placeholders %1 to %9 a pattern uses.
std::multiset<WCHAR> Placeholders(const WideString& text) {
  // A multiset keeps repeats but not order. A translation may move its arguments, so "%2 %1"
  // equals "%1 %2", while "%1 %1" differs from "%1" and a dropped %2 is noticed.
  std::multiset<WCHAR> found;
  // The bound is written as i + 1 < size() because size() - 1 would wrap round to a huge number
  // for an empty text; it also keeps text[i + 1] inside the text. On a match ++i steps onto the
  // digit, and the loop then steps past it: in "Adding %1 (%2 of %3)" the first % is at 7, the
  // digit at 8 is stored, and the search goes on at 9. Only one digit is read, so "%10" would
  // count as %1.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == TEXT('%') && text[i + 1] >= TEXT('1') && text[i + 1] <= TEXT('9')) found.insert(text[++i]);
  return found;
}

TEST(WizardTexts, EnglishIsAsTheWizardHasAlwaysSpoken) {
  // WizardText takes only an id and answers in the language in force, so the mode has to be set
  // before the loop compares its texts with the English ones.
  SpeakAs(ModeEnglish);
  // This catches a catalog message that has no row in the table, which the loop below could not
  // notice because it walks the table alone. The assertion ends the test here, before texts are
  // compared against a table of the wrong length.
  ASSERT_EQ(std::size(English), static_cast<std::size_t>(WizardMessageCount));
  for (const EnglishText& text : English) {
    // Each text is looked up in two ways: here with the language named in the call, and in the
    // next check through WizardText, which depends on the chosen mode. If only the second fails,
    // the choice of language is at fault and not the text. The id is printed because the texts
    // alone may not show which row failed.
    EXPECT_EQ(Str(MessageProc::TextIn(text.id, Language::English)), WideString(text.text)) << text.id;
    EXPECT_EQ(Str(WizardText(text.id)), WideString(text.text)) << text.id;
  }
  // The administrator-rights notice is registered as before, in both languages.
  EXPECT_EQ(Str(MessageProc::TextIn(AdminRightsMessageId, Language::English)), WideString(AdminRightsTextEnglish));
  // This notice has no row in the English table, so the loop does not reach it; both of its
  // languages are compared with their own constants instead.
  EXPECT_EQ(Str(MessageProc::TextIn(AdminRightsMessageId, Language::Japanese)), WideString(AdminRightsTextJapanese));
}

// A translation that dropped or doubled an argument would lose the mask, the adapter or a
// count from what the person reads.
TEST(WizardTexts, EveryJapaneseTextIsThereWithItsEnglishArguments) {
  // With Japanese in force, WizardText must give the same text as the lookup that names Japanese;
  // a fall back to English would show in the loop.
  SpeakAs(ModeJapanese);
  std::set<int> ids;
  for (const BilingualMessage& message : WizardMessages) {
    // insert reports false in second when the id is already in the set, so two catalog entries
    // sharing an id fail here, at the later of the two.
    EXPECT_TRUE(ids.insert(message.id).second) << message.id;
    // Both texts go through Str, so a lookup that gives null becomes an empty text and is reported
    // by the check for emptiness below, and the loop goes on to the remaining messages.
    const WideString japanese = Str(MessageProc::TextIn(message.id, Language::Japanese));
    const WideString english = Str(MessageProc::TextIn(message.id, Language::English));
    EXPECT_FALSE(japanese.empty()) << message.id;
    EXPECT_EQ(Str(WizardText(message.id)), japanese) << message.id;
    // The arguments are compared as collections, free of order, since Japanese word order often
    // puts the adapter or the count in another place than English does.
    EXPECT_EQ(Placeholders(japanese), Placeholders(english)) << message.id;
    // Equal texts would mean that English was left in the Japanese entry. "%1: %2" is excepted
    // because it holds only placeholders and punctuation, so both languages may share it. The
    // exception goes by the exact text: the separator ", " is not covered and must differ in
    // Japanese.
    if (english != TEXT("%1: %2")) EXPECT_NE(japanese, english) << message.id;
  }
  // Unregistered ids read as an empty text, never as a null one.
  ASSERT_NE(WizardText(9999), nullptr);
  // The pointer is read here, which is why the check before it is an assertion that leaves the
  // test on null and not an expectation that would carry on. A zero first character is the empty
  // text.
  EXPECT_EQ(WizardText(9999)[0], 0);
}

#ifdef _WIN32
// Run under Wine once with a Japanese and once with an English user locale; the test runner
// names the one it set up.
TEST(WizardLanguage, FollowsTheUserDefaultLocale) {
  const char* expected = std::getenv("SUITE_EXPECT_LANGUAGE");
  // An assertion, because the strcmp below must not be given a null pointer: without the variable
  // the test stops here with the reason.
  ASSERT_NE(expected, nullptr) << "the test runner sets SUITE_EXPECT_LANGUAGE to ja or en";
  RegisterWizardMessages();
  // This mode leaves the decision to the user's locale, where ModeEnglish and ModeJapanese, used
  // by the tests above, ask for one language. It is set before ChooseWizardLanguage so that the
  // choice is made under it.
  MessageProc::SetLanguageMode(ModeUserLocale);
  ChooseWizardLanguage();
  // Only the exact word "ja" expects Japanese; any other value, "en" included, expects English.
  const bool japanese = std::strcmp(expected, "ja") == 0;
  EXPECT_EQ(WizardLanguage(), japanese ? Language::Japanese : Language::English);
  // Checking the caption as well shows that the chosen language reaches the texts and not only the
  // value WizardLanguage reports.
  EXPECT_EQ(Str(WizardText(WizardCaptionMessage)),
            WideString(japanese ? TEXT("IP アドレスの追加と削除ウィザード") : TEXT("Add/Remove IP Address Wizard")));
  // The C library's locale belongs to the whole process, so it is put back to "C", the one a
  // program starts with, for the tests that run after this one.
  std::setlocale(LC_ALL, "C");
}
#else
// A value for LC_ALL and the language the wizard must choose under it.
struct LocaleCase {
  const char* locale;
  Language expected;
};

// The locales come from the test set-up (localedef into the build tree, found via LOCPATH).
TEST(WizardLanguage, FollowsTheUserDefaultLocale) {
  // "C" names no language, and English is expected for it. The order matters too: Japanese comes
  // first, so the second case passes only if the new choice really replaces the earlier one.
  const LocaleCase cases[] = {
      {"ja_JP.UTF-8", Language::Japanese}, {"en_US.UTF-8", Language::English}, {"C", Language::English}};
  RegisterWizardMessages();
  MessageProc::SetLanguageMode(ModeUserLocale);
  for (const LocaleCase& c : cases) {
    // LC_ALL outranks LANG and the single LC_ variables, so the outcome does not depend on the
    // locale of the machine running the test. The final 1 replaces a value already there, which
    // every later round needs because the round before it left the opposite locale set.
    setenv("LC_ALL", c.locale, 1);
    ChooseWizardLanguage();
    EXPECT_EQ(WizardLanguage(), c.expected) << c.locale;
    // Chosen once: a later change of the locale changes nothing until the next choice.
    setenv("LC_ALL", c.expected == Language::Japanese ? "en_US.UTF-8" : "ja_JP.UTF-8", 1);
    // The empty name makes the C library take its locale from the environment, so both the
    // variable and the active locale now point to the other language. After the Japanese case, for
    // example, both ask for en_US.UTF-8 while the wizard must still answer Japanese.
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(WizardLanguage(), c.expected) << c.locale;
  }
  // The last round leaves LC_ALL at ja_JP.UTF-8, so the variable is removed and the active locale
  // reset; otherwise later tests in this process would run under a Japanese locale.
  unsetenv("LC_ALL");
  std::setlocale(LC_ALL, "C");
}
#endif

}  // namespace
