#include "ipwizard/change_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_text.h"
#include "wizard_texts.h"

namespace {

WideString Wide(const std::string& ascii) { return WideString(ascii.begin(), ascii.end()); }

constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return a << 24 | b << 16 | c << 8 | d;
}

// The texts in English, whatever the locale the tests run under.
class ChangePreview : public ::testing::Test {
 protected:
  void SetUp() override { SpeakAs(ModeEnglish); }
};
class RunSummary : public ChangePreview {};

const WideString Notice = TEXT("\r\n\r\nThis operation will take a while to finish.\r\nPlease wait for the next screen to appear.");

struct PreviewCase {
  Operation operation;
  std::uint32_t start;
  std::uint32_t count;
  WideString expected;  // before the notice
};

// Each case's preview for the adapter "LAN 2" and the mask 255.255.255.0, the notice after it.
void ExpectPreviews(const std::vector<PreviewCase>& cases, const WideString& notice) {
  for (const PreviewCase& c : cases) {
    WCHAR text[PreviewChars];
    BuildChangePreview(c.operation, TEXT("LAN 2"), c.start, c.count, TEXT("255.255.255.0"), text, PreviewChars);
    EXPECT_EQ(WideString(text), c.expected + notice) << c.count;
  }
}

TEST_F(ChangePreview, NamesOperationAdapterRangeCountAndMask) {
  const std::vector<PreviewCase> cases = {
      {Operation::Add, Address(192, 168, 0, 10), 3,
       TEXT("Add 3 IP addresses to \"LAN 2\": 192.168.0.10 to 192.168.0.12, subnet mask 255.255.255.0.")},
      {Operation::Add, Address(10, 0, 0, 255), 1, TEXT("Add 1 IP address to \"LAN 2\": 10.0.0.255, subnet mask 255.255.255.0.")},
      {Operation::Remove, Address(192, 168, 0, 250), 256,
       TEXT("Remove 256 IP addresses from \"LAN 2\": 192.168.0.250 to 192.168.1.249.")},
      {Operation::Remove, Address(1, 2, 3, 4), 1, TEXT("Remove 1 IP address from \"LAN 2\": 1.2.3.4.")},
      {Operation::Add, Address(1, 2, 3, 4), 0, TEXT("The number of IP addresses is 0: nothing will be changed on \"LAN 2\".")},
      {Operation::Remove, Address(255, 255, 255, 250), 10,
       TEXT("The IP addresses from 255.255.255.250 would go past 255.255.255.255: nothing will be changed on \"LAN 2\".")},
      // The last address of all is still a run of its own.
      {Operation::Add, Address(255, 255, 255, 254), 1,
       TEXT("Add 1 IP address to \"LAN 2\": 255.255.255.254, subnet mask 255.255.255.0.")},
  };
  ExpectPreviews(cases, Notice);
}

TEST_F(ChangePreview, LongestAdapterNameFits) {
  WideString name(AdapterNameChars - 1, TEXT('n'));
  WCHAR text[PreviewChars];
  BuildChangePreview(Operation::Add, name.c_str(), Address(255, 255, 255, 0), 255, TEXT("255.255.255.255"), text,
                     PreviewChars);
  const WideString shown(text);
  EXPECT_NE(shown.find(name), WideString::npos);
  EXPECT_NE(shown.find(TEXT("255.255.255.254, subnet mask 255.255.255.255.")), WideString::npos);
  EXPECT_EQ(shown.substr(shown.size() - Notice.size()), Notice);
}

ChangeOutcome RefusedRun(std::uint32_t total, std::uint32_t refused) {
  ChangeOutcome outcome;
  outcome.total = total;
  outcome.handled = total;
  for (std::uint32_t i = 0; i < refused; ++i) {
    const WideString message = TEXT("\r\nThe object already exists.\r\n");
    NoteRefusal(outcome, Address(10, 0, 0, 1 + i), true, 1, message.data(), message.size());
  }
  return outcome;
}

WideString Summary(const ChangeOutcome& outcome) {
  WCHAR text[SummaryChars];
  BuildRunSummary(outcome, text, SummaryChars);
  return text;
}

const WideString Listing = TEXT("The next screen lists the adapter's IP addresses as they are now.");

TEST_F(RunSummary, TenRefusalsAreListedAndTheRestCounted) {
  WideString ten = TEXT("netsh reported a failure for 10 of 12 IP addresses:");
  for (int i = 1; i <= 10; ++i) ten += TEXT("\r\n10.0.0.") + Wide(std::to_string(i)) + TEXT(": The object already exists.");
  EXPECT_EQ(Summary(RefusedRun(12, 10)), ten + TEXT("\r\n\r\n") + Listing);

  const ChangeOutcome eleven = RefusedRun(256, 11);
  EXPECT_EQ(eleven.refused, 11u);
  const WideString shown = Summary(eleven);
  EXPECT_EQ(shown.find(TEXT("10.0.0.11")), WideString::npos);
  EXPECT_NE(shown.find(TEXT("failure for 11 of 256 IP addresses:")), WideString::npos);
  EXPECT_NE(shown.find(TEXT("10.0.0.10: The object already exists.\r\nand 1 more.\r\n\r\n")), WideString::npos);
}

TEST_F(RunSummary, WithoutAMessageTheExitCodeOrTheFailedStartIsNamed) {
  ChangeOutcome outcome;
  outcome.total = 5;
  outcome.handled = 2;
  outcome.stopped = true;
  NoteRefusal(outcome, Address(10, 0, 0, 1), true, 1, nullptr, 0);
  NoteRefusal(outcome, Address(10, 0, 0, 2), false, 0, nullptr, 0);
  ChangeOutcome crashed;
  crashed.total = crashed.handled = 1;
  NoteRefusal(crashed, Address(10, 0, 0, 3), true, 0xC0000005u, TEXT(" \r\n"), 3);
  EXPECT_TRUE(HasSummary(outcome));
  EXPECT_EQ(Summary(outcome), TEXT("The change was stopped after 2 of 5 IP addresses.\r\n\r\n"
                                   "netsh reported a failure for 2 of 2 IP addresses:\r\n"
                                   "10.0.0.1: netsh ended with exit code 1.\r\n"
                                   "10.0.0.2: netsh could not be started.\r\n\r\n") +
                                Listing);
  EXPECT_NE(Summary(crashed).find(TEXT("10.0.0.3: netsh ended with exit code 0xC0000005.")), WideString::npos);
}

// Why netsh could not be started, in the system's words or by its code, and a netsh that
// hung and was ended, in both languages.
TEST(RefusalLines, AFailedStartGivesItsReasonAndAHungNetshSaysItWasEnded) {
  struct Case {
    std::int32_t mode;
    DWORD error;            // of the failed start; 0 for the hung netsh
    const WCHAR* reason;    // the system's text of the error
    WideString expected;
  };
  const Case cases[] = {
      {ModeEnglish, ERROR_ACCESS_DENIED, TEXT("Access is denied.\r\n"),
       TEXT("10.0.0.2: netsh could not be started: Access is denied.")},
      {ModeEnglish, 1234, nullptr, TEXT("10.0.0.2: netsh could not be started (error 1234).")},
      {ModeEnglish, 0, nullptr, TEXT("10.0.0.2: netsh did not finish within 2 minutes and was ended.")},
      {ModeJapanese, ERROR_ACCESS_DENIED, TEXT("\u30a2\u30af\u30bb\u30b9\u304c\u62d2\u5426\u3055\u308c\u307e\u3057\u305f\u3002\r\n"),
       TEXT("10.0.0.2: netsh \u3092\u8d77\u52d5\u3067\u304d\u307e\u305b\u3093\u3067\u3057\u305f\u3002"
            "\u30a2\u30af\u30bb\u30b9\u304c\u62d2\u5426\u3055\u308c\u307e\u3057\u305f\u3002")},
      {ModeJapanese, 1234, nullptr,
       TEXT("10.0.0.2: netsh \u3092\u8d77\u52d5\u3067\u304d\u307e\u305b\u3093\u3067\u3057\u305f (\u30a8\u30e9\u30fc 1234)\u3002")},
      {ModeJapanese, 0, nullptr,
       TEXT("10.0.0.2: netsh \u304c 2 \u5206\u4ee5\u5185\u306b\u7d42\u4e86\u3057\u306a\u304b\u3063\u305f\u305f\u3081\u3001"
            "\u7d42\u4e86\u3055\u305b\u307e\u3057\u305f\u3002")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.size());
    SpeakAs(c.mode);
    ChangeOutcome outcome;
    outcome.total = 5;
    outcome.handled = 2;
    NoteRefusal(outcome, Address(10, 0, 0, 1), true, 1, TEXT("The object already exists."), 26);
    if (c.error == 0) NoteEndedNetsh(outcome, Address(10, 0, 0, 2));
    else NoteRefusal(outcome, Address(10, 0, 0, 2), false, c.error, c.reason, c.reason == nullptr ? 0 : lstrlenW(c.reason));
    EXPECT_EQ(outcome.refused, 2u);
    WCHAR text[SummaryChars];
    BuildRunSummary(outcome, text, SummaryChars);
    const WideString summary(text);
    EXPECT_NE(summary.find(TEXT("10.0.0.1: The object already exists.\r\n") + c.expected + TEXT("\r\n\r\n")),
              WideString::npos);
  }
}

// Why nothing runs when the run's lock was not taken, in each language: another run under way,
// or a lock that cannot be had with the first line of the system's text of its error, or with
// the error's code where the system has no text for it.
TEST(RunRefusal, SaysWhyNothingRuns) {
  const WideString unsure =
      TEXT("Nothing was changed: the wizard could not make sure that no other change of IP addresses is under way ")
      TEXT("on this computer");
  const WideString unsureJapanese =
      TEXT("このコンピューターで別の IP アドレスの変更が実行中でないことを確認できなかったため、何も変更されていません");
  struct Case {
    std::int32_t mode;
    RunLockResult result;
    DWORD error;
    const WCHAR* reason;  // the system's text of the error
    WideString expected;
  };
  const Case cases[] = {
      {ModeEnglish, RunLockResult::Busy, 0, nullptr,
       TEXT("Another change of IP addresses is under way on this computer. Nothing was changed: try again when it ")
       TEXT("has ended.")},
      {ModeEnglish, RunLockResult::Failed, ERROR_ACCESS_DENIED, TEXT("Access is denied.\r\n"),
       unsure + TEXT(".\r\nAccess is denied.")},
      {ModeEnglish, RunLockResult::Failed, ERROR_ACCESS_DENIED, TEXT("\r\n  Access is denied.\r\nSecond line\r\n"),
       unsure + TEXT(".\r\nAccess is denied.")},
      {ModeEnglish, RunLockResult::Failed, 1460, nullptr, unsure + TEXT(" (error 1460).")},
      {ModeEnglish, RunLockResult::Failed, 1460, TEXT(" \r\n"), unsure + TEXT(" (error 1460).")},
      {ModeJapanese, RunLockResult::Busy, 0, nullptr,
       TEXT("このコンピューターでは別の IP アドレスの変更が実行中です。何も変更されていません。")
       TEXT("その変更が終わってから、もう一度実行してください。")},
      {ModeJapanese, RunLockResult::Failed, ERROR_ACCESS_DENIED, TEXT("アクセスが拒否されました。\r\n"),
       unsureJapanese + TEXT("。\r\nアクセスが拒否されました。")},
      {ModeJapanese, RunLockResult::Failed, 1460, nullptr, unsureJapanese + TEXT(" (エラー 1460)。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.size());
    SpeakAs(c.mode);
    WCHAR text[RunRefusalChars];
    BuildRunRefusal(c.result, c.error, c.reason, c.reason == nullptr ? 0 : lstrlenW(c.reason), text, RunRefusalChars);
    EXPECT_EQ(WideString(text), c.expected);
  }
  // A reason longer than a line keeps its first part, and the text still fits.
  SpeakAs(ModeEnglish);
  const WideString longReason(400, TEXT('x'));
  WCHAR text[RunRefusalChars];
  BuildRunRefusal(RunLockResult::Failed, 5, longReason.c_str(), longReason.size(), text, RunRefusalChars);
  EXPECT_EQ(WideString(text), unsure + TEXT(".\r\n") + WideString(NetshLineChars - 4, TEXT('x')) + TEXT("..."));
}

// Addresses as a read finds them, detection done.
std::vector<FoundAddress> Found(const std::vector<std::uint32_t>& addresses) {
  std::vector<FoundAddress> found;
  for (std::uint32_t address : addresses) found.push_back({address, 4});
  return found;
}

// What a run meets on the adapter: for an addition the addresses already there, for a
// removal those not there, and whether a removal takes the adapter's first or every address.
// Of those, only a removal of every address makes the box warn: the first address carries no
// more of this computer's connections than any other.
TEST(RunMeeting, CountsWhatTheRunMeetsAndSeesTheFirstAndEveryAddress) {
  struct Case {
    const char* what;
    Operation operation;
    std::uint32_t start, count;
    std::vector<std::uint32_t> present;
    std::uint32_t meets;
    std::vector<std::uint32_t> shown;
    bool takesFirst, takesAll;
  };
  const std::uint32_t a1 = Address(10, 0, 0, 1);
  const Case cases[] = {
      {"add over nothing", Operation::Add, a1, 4, {Address(192, 168, 0, 1)}, 0, {}, false, false},
      {"add over two", Operation::Add, a1, 4, {Address(192, 168, 0, 1), a1 + 3, a1 + 1}, 2, {a1 + 1, a1 + 3}, false, false},
      {"add over seven, five named", Operation::Add, a1, 8, {a1, a1 + 1, a1 + 2, a1 + 3, a1 + 4, a1 + 5, a1 + 6}, 7,
       {a1, a1 + 1, a1 + 2, a1 + 3, a1 + 4}, false, false},
      {"remove what is there", Operation::Remove, a1 + 1, 2, {a1, a1 + 1, a1 + 2}, 0, {}, false, false},
      {"remove some not there", Operation::Remove, a1, 4, {Address(192, 168, 0, 1), a1 + 2}, 3, {a1, a1 + 1, a1 + 3},
       false, false},
      {"remove the first", Operation::Remove, a1, 1, {a1, a1 + 1}, 0, {}, true, false},
      {"remove every one, the first last in the run", Operation::Remove, a1, 3, {a1 + 2, a1}, 1, {a1 + 1}, true, true},
      {"remove from an adapter with none", Operation::Remove, a1, 2, {}, 2, {a1, a1 + 1}, false, false},
      {"an empty run", Operation::Remove, a1, 0, {a1}, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<FoundAddress> present = Found(c.present);
    const RunMeeting meeting = MeetRun(c.operation, c.start, c.count, present.data(), present.size());
    EXPECT_EQ(meeting.meets.count, c.meets);
    EXPECT_EQ(std::vector<std::uint32_t>(meeting.meets.shown, meeting.meets.shown + c.shown.size()), c.shown);
    EXPECT_EQ(meeting.takesFirst, c.takesFirst);
    EXPECT_EQ(meeting.takesAll, c.takesAll);
    PreviewFacts facts;
    facts.adapterRead = true;
    facts.meeting = meeting;
    EXPECT_EQ(PreviewWarns(c.operation, facts), c.operation == Operation::Remove && c.takesAll);
  }
}

// The preview's lines about the run's meeting, and the line of the option for additions,
// each only where it has something to say; in both languages.
TEST(PreviewLines, SayWhatTheRunWillMeetAndWarnOfALostConnection) {
  struct Case {
    std::int32_t mode;
    Operation operation;
    std::uint32_t count;
    std::vector<std::uint32_t> present;
    bool skipAsSource;
    WideString lines;  // between the first sentence and the notice
  };
  const std::uint32_t a1 = Address(10, 0, 0, 1);
  const Case cases[] = {
      {ModeEnglish, Operation::Add, 3, {Address(192, 168, 0, 1)}, false, TEXT("")},
      {ModeEnglish, Operation::Add, 3, {a1 + 1}, false,
       TEXT("\r\n\r\nIP addresses already on the adapter, which netsh will refuse: 1 (10.0.0.2)")},
      {ModeEnglish, Operation::Add, 8, {a1, a1 + 1, a1 + 2, a1 + 3, a1 + 4, a1 + 5}, true,
       TEXT("\r\n\r\nThe new IP addresses will not be used for this computer's outgoing connections and will not be ")
       TEXT("registered in DNS.\r\n\r\nIP addresses already on the adapter, which netsh will refuse: 6 ")
       TEXT("(10.0.0.1, 10.0.0.2, 10.0.0.3, 10.0.0.4, 10.0.0.5, ...)")},
      {ModeEnglish, Operation::Remove, 3, {Address(192, 168, 0, 1), a1}, true,
       TEXT("\r\n\r\nIP addresses not on the adapter, which netsh will refuse: 2 (10.0.0.2, 10.0.0.3)")},
      {ModeEnglish, Operation::Remove, 1, {a1, Address(192, 168, 0, 1)}, false, TEXT("")},
      {ModeEnglish, Operation::Remove, 2, {a1 + 1, a1}, false,
       TEXT("\r\n\r\nWarning: this removes every IP address of the adapter. This computer may lose its network ")
       TEXT("connections, including a remote desktop session.")},
      {ModeJapanese, Operation::Add, 3, {a1 + 2}, true,
       TEXT("\r\n\r\n\u8ffd\u52a0\u3059\u308b IP \u30a2\u30c9\u30ec\u30b9\u306f\u3001\u3053\u306e\u30b3\u30f3\u30d4\u30e5\u30fc\u30bf\u30fc\u304b\u3089\u306e\u63a5\u7d9a\u306b\u306f\u4f7f\u308f\u308c\u305a\u3001DNS \u306b\u3082\u767b\u9332\u3055\u308c\u307e\u305b\u3093\u3002")
       TEXT("\r\n\r\n\u65e2\u306b\u30a2\u30c0\u30d7\u30bf\u30fc\u306b\u3042\u308a\u3001netsh \u306b\u3088\u3063\u3066\u62d2\u5426\u3055\u308c\u308b IP \u30a2\u30c9\u30ec\u30b9: 1 \u500b (10.0.0.3)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    SpeakAs(c.mode);
    const std::vector<FoundAddress> present = Found(c.present);
    PreviewFacts facts;
    facts.adapterRead = true;
    facts.meeting = MeetRun(c.operation, a1, c.count, present.data(), present.size());
    WCHAR withLines[PreviewChars];
    BuildChangePreview(c.operation, TEXT("LAN 2"), a1, c.count, TEXT("255.0.0.0"), c.skipAsSource, facts,
                       withLines, PreviewChars);
    WCHAR plain[PreviewChars];
    BuildChangePreview(c.operation, TEXT("LAN 2"), a1, c.count, TEXT("255.0.0.0"), plain, PreviewChars);
    const WideString expected(plain);
    const std::size_t firstEnd = expected.find(TEXT("\r\n\r\n"));
    EXPECT_EQ(WideString(withLines), expected.substr(0, firstEnd) + c.lines + expected.substr(firstEnd));
  }
}

// After the run: what netsh accepted against the adapter as read, address by address.
TEST(ReadBackCheck, NamesMissingDuplicateAndRemainingAddressesOfWhatNetshAccepted) {
  SpeakAs(ModeEnglish);
  const std::uint32_t a1 = Address(10, 0, 0, 1);
  ChangeOutcome added;
  added.start = a1;
  added.total = 6;
  added.handled = 5;  // stopped before the sixth
  NoteRefusal(added, a1 + 1, true, 1, TEXT("The object already exists."), 26);
  // a1 there, a1+1 refused (and not checked), a1+2 missing, a1+3 duplicate, a1+4 tentative,
  // a1+5 never run.
  const std::vector<FoundAddress> afterAdding = {
      {Address(192, 168, 0, 1), 4}, {a1, 4}, {a1 + 3, DadDuplicate}, {a1 + 4, DadTentative}};
  EXPECT_TRUE(AwaitsDetection(added, Operation::Add, afterAdding.data(), afterAdding.size()));
  CheckReadBack(added, Operation::Add, afterAdding.data(), afterAdding.size());
  EXPECT_EQ(added.readBack.missing.count, 1u);
  EXPECT_EQ(added.readBack.missing.shown[0], a1 + 2);
  EXPECT_EQ(added.readBack.duplicate.count, 1u);
  EXPECT_EQ(added.readBack.duplicate.shown[0], a1 + 3);
  EXPECT_TRUE(SummaryWarns(added));
  WCHAR text[SummaryChars];
  BuildRunSummary(added, text, SummaryChars);
  EXPECT_NE(WideString(text).find(TEXT("10.0.0.2: The object already exists.\r\n\r\n")
                                  TEXT("IP addresses that netsh accepted but that are not on the adapter: 1 (10.0.0.3)\r\n\r\n")
                                  TEXT("IP addresses in use by another computer on the network, which Windows will ")
                                  TEXT("not use: 1 (10.0.0.4)\r\n\r\n")
                                  TEXT("IP addresses not yet confirmed as unused on the network: 1 (10.0.0.5)\r\n\r\n")
                                  TEXT("The next screen")),
            WideString::npos);

  ChangeOutcome removed;
  removed.start = a1;
  removed.total = removed.handled = 3;
  const std::vector<FoundAddress> afterRemoving = {{a1 + 2, DadTentative}, {Address(192, 168, 0, 1), 4}};
  EXPECT_FALSE(AwaitsDetection(removed, Operation::Remove, afterRemoving.data(), afterRemoving.size()));
  CheckReadBack(removed, Operation::Remove, afterRemoving.data(), afterRemoving.size());
  EXPECT_EQ(removed.readBack.stillThere.count, 1u);
  EXPECT_TRUE(HasSummary(removed));
  BuildRunSummary(removed, text, SummaryChars);
  EXPECT_EQ(WideString(text), TEXT("IP addresses that netsh accepted but that are still on the adapter: 1 (10.0.0.3)\r\n\r\n")
                                  TEXT("The next screen lists the adapter's IP addresses as they are now."));

  // Everything as asked: nothing to tell; a read that failed says so.
  ChangeOutcome clean;
  clean.start = a1;
  clean.total = clean.handled = 1;
  const std::vector<FoundAddress> there = {{a1, 4}};
  CheckReadBack(clean, Operation::Add, there.data(), there.size());
  EXPECT_FALSE(HasSummary(clean));
  clean.readBack.failed = true;
  EXPECT_TRUE(SummaryWarns(clean));
  BuildRunSummary(clean, text, SummaryChars);
  EXPECT_EQ(WideString(text), TEXT("The outcome could not be checked: the adapter could not be read.\r\n\r\n")
                                  TEXT("The next screen lists the adapter's IP addresses as they are now."));

  // An adapter without a link confirms nothing and calls nothing missing.
  CheckReadBack(added, Operation::Add, afterAdding.data(), afterAdding.size(), false);
  EXPECT_EQ(added.readBack.missing.count + added.readBack.duplicate.count + added.readBack.unconfirmed.count, 0u);
  EXPECT_TRUE(SummaryWarns(added));
  BuildRunSummary(added, text, SummaryChars);
  EXPECT_NE(WideString(text).find(TEXT("The adapter is not connected to a network: its IP addresses could not be ")
                                  TEXT("confirmed.\r\n\r\nThe next screen")),
            WideString::npos);
}

TEST_F(RunSummary, AStoppedRunWithoutRefusalsSaysWhereItStopped) {
  ChangeOutcome outcome;
  outcome.total = 20;
  outcome.handled = 5;
  outcome.stopped = true;
  EXPECT_EQ(Summary(outcome), TEXT("The change was stopped after 5 of 20 IP addresses.\r\n\r\n") + Listing);
  EXPECT_FALSE(HasSummary(RefusedRun(3, 0)));
}

// Connections on more addresses than the box names: the first five, each with its own count,
// and the rest counted together; an established connection makes the box warn, a table that
// could not be read does not, nor does one without a connection on the run.
TEST_F(ChangePreview, ConnectionsBeyondTheNamedAddressesAreCounted) {
  const std::uint32_t a1 = Address(10, 0, 0, 1);
  std::vector<TcpConnection> rows;
  for (std::uint32_t i = 0; i < 8; ++i)
    for (std::uint32_t k = 0; k <= i % 3; ++k) rows.push_back({a1 + i, static_cast<std::uint16_t>(40000 + k), true});
  PreviewFacts facts;
  facts.connectionsLooked = true;
  facts.connections = CountLiveConnections(a1, 8, rows.data(), rows.size(), DefaultRemoteDesktopPort);
  EXPECT_TRUE(PreviewWarns(Operation::Remove, facts));
  WCHAR text[PreviewChars];
  BuildChangePreview(Operation::Remove, TEXT("LAN 2"), a1, 8, TEXT(""), false, facts, text, PreviewChars);
  EXPECT_EQ(WideString(text),
            TEXT("Remove 8 IP addresses from \"LAN 2\": 10.0.0.1 to 10.0.0.8.\r\n\r\n")
            TEXT("Warning: the removal will cut the open connections on these IP addresses.\r\n")
            TEXT("10.0.0.1 carries 1 open connection.\r\n10.0.0.2 carries 2 open connections.\r\n")
            TEXT("10.0.0.3 carries 3 open connections.\r\n10.0.0.4 carries 1 open connection.\r\n")
            TEXT("10.0.0.5 carries 2 open connections.\r\n")
            TEXT("Open connections on 3 more of the IP addresses to be removed: 6") + Notice);
  facts.connections = LiveConnections();
  EXPECT_FALSE(PreviewWarns(Operation::Remove, facts));
  facts.connections = CountLiveConnections(a1, 8, rows.data(), 0, DefaultRemoteDesktopPort);
  EXPECT_FALSE(PreviewWarns(Operation::Remove, facts));
}

// The move after a run, from the reads before and after it: from an address, from a tie, from
// none, to none; a read that failed or found the same address tells nothing.
TEST_F(RunSummary, AMovedOutgoingAddressIsToldFromWhichToWhich) {
  const auto read = [](std::vector<std::uint32_t> now) {
    OutgoingAddress outgoing;
    outgoing.gateway = true;
    outgoing.nextHop = Address(10, 0, 0, 254);
    for (std::uint32_t address : now) Tally(outgoing.now, address);
    return outgoing;
  };
  const std::uint32_t a1 = Address(10, 0, 0, 1), a9 = Address(10, 0, 0, 9);
  struct Case {
    const char* what;
    OutgoingReads reads;
    WideString line;  // empty: nothing to tell
  };
  const WideString through = TEXT("This computer's outgoing connections through gateway 10.0.0.254 ");
  const Case cases[] = {
      {"moved", {true, true, read({a9}), read({a1})}, through + TEXT("now use 10.0.0.1 instead of 10.0.0.9.")},
      {"from a tie", {true, true, read({a1, a9}), read({a9})},
       through + TEXT("now use 10.0.0.9 instead of one of 10.0.0.1, 10.0.0.9.")},
      {"from none", {true, true, read({}), read({a1})}, through + TEXT("now use 10.0.0.1.")},
      {"to none", {true, true, read({a1}), read({})},
       through + TEXT("used 10.0.0.1: now no IP address of the adapter can be used for them.")},
      {"the same", {true, true, read({a1}), read({a1})}, TEXT("")},
      {"not read after", {true, false, read({a9}), read({a1})}, TEXT("")},
      {"no gateway after", {true, true, read({a9}), OutgoingAddress()}, TEXT("")},
  };
  ChangeOutcome clean;
  clean.start = a1;
  clean.total = clean.handled = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HasSummary(clean, c.reads), !c.line.empty());
    EXPECT_FALSE(SummaryWarns(clean));
    if (c.line.empty()) continue;
    WCHAR text[SummaryChars];
    BuildRunSummary(clean, c.reads, text, SummaryChars);
    EXPECT_EQ(WideString(text), c.line + TEXT("\r\n\r\n") + Listing);
  }
  // After a stop, the move follows what stopped.
  ChangeOutcome stopped = clean;
  stopped.total = 4;
  stopped.stopped = true;
  WCHAR text[SummaryChars];
  BuildRunSummary(stopped, cases[0].reads, text, SummaryChars);
  EXPECT_EQ(WideString(text), TEXT("The change was stopped after 1 of 4 IP addresses.\r\n\r\n") + cases[0].line +
                                  TEXT("\r\n\r\n") + Listing);
}

// In Japanese the arguments stand where Japanese puts them: the adapter first, the count
// before its counter, the range with から ... まで; the notice and the summary likewise.
class JapaneseReport : public ::testing::Test {
 protected:
  void SetUp() override { SpeakAs(ModeJapanese); }
};

TEST_F(JapaneseReport, PreviewInJapanese) {
  const WideString notice =
      TEXT("\r\n\r\nこの操作が完了するまで、しばらく時間がかかります。\r\n次の画面が表示されるまでお待ちください。");
  const std::vector<PreviewCase> cases = {
      {Operation::Add, Address(192, 168, 0, 10), 3,
       TEXT("「LAN 2」に IP アドレスを 3 個追加します: 192.168.0.10 から 192.168.0.12 まで (サブネット マスク 255.255.255.0)。")},
      {Operation::Add, Address(10, 0, 0, 255), 1,
       TEXT("「LAN 2」に IP アドレス 10.0.0.255 を追加します (サブネット マスク 255.255.255.0)。")},
      {Operation::Remove, Address(192, 168, 0, 250), 256,
       TEXT("「LAN 2」から IP アドレスを 256 個削除します: 192.168.0.250 から 192.168.1.249 まで。")},
      {Operation::Remove, Address(1, 2, 3, 4), 1, TEXT("「LAN 2」から IP アドレス 1.2.3.4 を削除します。")},
      {Operation::Add, Address(1, 2, 3, 4), 0, TEXT("IP アドレスの数が 0 のため、「LAN 2」は変更されません。")},
      {Operation::Remove, Address(255, 255, 255, 250), 10,
       TEXT("255.255.255.250 から始まる IP アドレスは 255.255.255.255 を超えるため、「LAN 2」は変更されません。")},
  };
  ExpectPreviews(cases, notice);
}

TEST_F(JapaneseReport, SummaryInJapanese) {
  ChangeOutcome outcome = RefusedRun(256, 11);
  outcome.handled = 40;
  outcome.stopped = true;
  NoteRefusal(outcome, Address(10, 0, 1, 0), false, 0, nullptr, 0);
  WideString expected = TEXT("256 個中 40 個の IP アドレスを処理したところで、変更を中止しました。\r\n\r\n"
                             "40 個中 12 個の IP アドレスについて、netsh がエラーを報告しました:");
  for (int i = 1; i <= 10; ++i) expected += TEXT("\r\n10.0.0.") + Wide(std::to_string(i)) + TEXT(": The object already exists.");
  expected += TEXT("\r\nほかに 2 個あります。\r\n\r\n次の画面に、このアダプターの現在の IP アドレスが表示されます。");
  EXPECT_EQ(Summary(outcome), expected);

  ChangeOutcome failed;
  failed.total = failed.handled = 2;
  NoteRefusal(failed, Address(10, 0, 0, 1), true, 1, nullptr, 0);
  NoteRefusal(failed, Address(10, 0, 0, 2), false, 0, nullptr, 0);
  EXPECT_NE(Summary(failed).find(TEXT("10.0.0.1: netsh は終了コード 1 で終了しました。\r\n"
                                      "10.0.0.2: netsh を起動できませんでした。")),
            WideString::npos);
}

}  // namespace
