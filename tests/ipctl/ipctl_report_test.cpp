// What ipctl reports of a run: each address's outcome from the reads before and after it, the
// exit code, and the lines and JSON that say it.
#include "ipctl/ipctl_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipctl/ipctl_messages.h"
#include "test_text.h"

namespace {

// The shift binds tighter than the or, so this is 0x0A000001 in host order, and Base + place is
// the address at that place of the range: Base + 3 is 10.0.0.4.
constexpr std::uint32_t Base = 10u << 24 | 1;  // 10.0.0.1
constexpr int Preferred = 4;

// The tests here build a report by hand and call its steps in the order of a run: start, reads
// before, refusals, reads after. No adapter or netsh takes part.
class IpctlReport : public ::testing::Test {
 protected:
  // The expected lines are compared as text, so the messages have to be registered before a test
  // asks for them.
  void SetUp() override { RegisterIpctlMessages(); }

  // Makes the report of a run that has touched nothing yet. Only an addition gets a mask. A
  // failure of StartReport is recorded with EXPECT_TRUE, because a fatal ASSERT cannot stand in a
  // function that returns a value.
  static RunReport Start(Verb verb, std::uint32_t count, bool check = false) {
    IpctlCommand command;
    command.verb = verb;
    command.start = Base;
    command.count = count;
    command.mask = verb == Verb::Add ? 0xFFFFFF00u : 0;
    command.check = check;
    RunReport report;
    EXPECT_TRUE(StartReport(report, command, TEXT("LAN 2"), TEXT("Intel(R) Ethernet")));
    return report;
  }

  // Reads up to report.count and no further, so the result has one word per address asked for and
  // can be compared whole.
  static std::vector<std::string> Words(const RunReport& report) {
    std::vector<std::string> words;
    for (std::uint32_t place = 0; place < report.count; ++place)
      words.push_back(OutcomeWord(report.entries[place].outcome));
    return words;
  }

  static std::string Bytes(const ByteText& text) { return std::string(text.data(), text.size()); }

  // Keeps units below 0x80 and turns any other unit into one '?'. That is enough because the texts
  // compared through it are plain ASCII.
  static std::string Utf8(const WideText& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) bytes += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return bytes;
  }
};

using Found = std::vector<FoundAddress>;

// Four addresses, 10.0.0.1 to 10.0.0.4, read before and after a run.
TEST_F(IpctlReport, EachAddressTakesItsOutcomeFromTheReadsAndTheRun) {
  // One run as data: the state before, what happened on the way and the state after. handled is
  // how many addresses the run got to, and readable and connected describe the read-back.
  struct Case {
    const char* what;
    Verb verb;
    bool check;
    Found before;
    std::vector<std::uint32_t> refusedAt;  // places netsh refused
    std::uint32_t handled;
    bool readable;
    bool connected;
    Found after;
    std::vector<std::string> words;
    int exitCode;
  };
  // In the refused case nothing is there before. Place 0 is found after the run and is added,
  // place 1 is refused, place 2 was accepted but is not found and is missing, and place 3 is found
  // as a duplicate. A failed read-back keeps the four words "added" but still costs the exit code.
  const Case cases[] = {
      {"an addition, one already there", Verb::Add, false, {{Base + 1, Preferred}}, {}, 4, true, true,
       {{Base, Preferred}, {Base + 1, Preferred}, {Base + 2, Preferred}, {Base + 3, Preferred}},
       {"added", "already", "added", "added"}, ExitAsAsked},
      {"the same again: all already there", Verb::Add, false,
       {{Base, Preferred}, {Base + 1, Preferred}, {Base + 2, Preferred}, {Base + 3, Preferred}}, {}, 4, true, true,
       {{Base, Preferred}, {Base + 1, Preferred}, {Base + 2, Preferred}, {Base + 3, Preferred}},
       {"already", "already", "already", "already"}, ExitAsAsked},
      {"refused, missing and duplicate", Verb::Add, false, {}, {1}, 4, true, true,
       {{Base, Preferred}, {Base + 3, DadDuplicate}}, {"added", "refused", "missing", "duplicate"}, ExitIncomplete},
      {"an already-there address gone by the read-back", Verb::Add, false, {{Base, Preferred}}, {}, 4, true, true,
       {{Base + 1, Preferred}, {Base + 2, Preferred}, {Base + 3, Preferred}},
       {"missing", "added", "added", "added"}, ExitIncomplete},
      {"stopped after two", Verb::Add, false, {}, {}, 2, true, true, {{Base, Preferred}, {Base + 1, Preferred}},
       {"added", "added", "not-run", "not-run"}, ExitIncomplete},
      {"a read-back that failed", Verb::Add, false, {}, {}, 4, false, true, {},
       {"added", "added", "added", "added"}, ExitIncomplete},
      {"a removal, one already absent, one still there", Verb::Remove, false,
       {{Base, Preferred}, {Base + 2, Preferred}, {Base + 3, Preferred}}, {}, 4, true, true, {{Base + 3, Preferred}},
       {"removed", "absent", "removed", "still-there"}, ExitIncomplete},
      {"a removal on an adapter that is not connected", Verb::Remove, false, {{Base, Preferred}}, {}, 4, true, false,
       {{Base, Preferred}}, {"removed", "absent", "absent", "absent"}, ExitAsAsked},
      {"a check of an addition", Verb::Add, true, {{Base + 1, Preferred}}, {}, 0, true, true, {},
       {"would-add", "already", "would-add", "would-add"}, ExitNotAsAsked},
      {"a check of a removal that is done", Verb::Remove, true, {{Base + 9, Preferred}}, {}, 0, true, true, {},
       {"absent", "absent", "absent", "absent"}, ExitAsAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunReport report = Start(c.verb, 4, c.check);
    bool alreadyDone[4] = {};
    // Only addresses in the range count. The before list of the last case holds Base + 9, outside
    // the four, so all four places of that removal are absent.
    NoteBefore(report, c.before.data(), c.before.size(), alreadyDone);
    // The flags and the outcomes must agree: a place is already done when its outcome is Already
    // for an addition or Absent for a removal, and in no other case.
    for (std::uint32_t place = 0; place < 4; ++place)
      EXPECT_EQ(alreadyDone[place], report.entries[place].outcome == AddressOutcome::Already ||
                                        report.entries[place].outcome == AddressOutcome::Absent);
    // A check changes nothing, so its outcomes are those of the read before, and neither refusals
    // nor a read-back are noted.
    if (!c.check) {
      for (std::uint32_t place : c.refusedAt)
        NoteRefused(report, MakeRefusal(Base + place, true, 1, TEXT("The object already exists."), 26));
      // A run that handled fewer than four was stopped: with handled at 2, places 2 and 3 become
      // "not-run".
      report.stopped = c.handled < 4;
      NoteAfter(report, c.handled, c.readable, c.after.data(), c.after.size(), c.connected);
    }
    EXPECT_EQ(Words(report), c.words);
    EXPECT_EQ(ReportExitCode(report), c.exitCode);
  }
}

TEST_F(IpctlReport, LinesNameWhatChangedOrIsNotAsAskedAndSumUp) {
  RunReport report = Start(Verb::Add, 4);
  const Found before = {{Base + 1, Preferred}};
  NoteBefore(report, before.data(), before.size(), nullptr);
  // The length of 30 is 26 characters of text and a line break of two at either end. The breaks
  // must not reach the report's line, which would otherwise be split.
  NoteRefused(report, MakeRefusal(Base + 2, true, 1, TEXT("\r\nThe object already exists.\r\n"), 30));
  const Found after = {{Base, DadTentative}, {Base + 1, Preferred}};
  NoteAfter(report, 4, true, after.data(), after.size(), true);
  EXPECT_EQ(Utf8(ReportLines(report)),
            "10.0.0.1 added (duplicate address detection has not finished yet)\r\n"
            "10.0.0.3: refused by netsh: The object already exists.\r\n"
            "10.0.0.4: accepted by netsh, but not on the adapter after the run\r\n"
            "Not done: 2 of the 4 addresses on \"LAN 2\" are not as asked.\r\n");
  // Standard output gets the changes and the summary, standard error what is not as asked.
  EXPECT_EQ(Utf8(ReportLines(report, ReportPart::Output)),
            "10.0.0.1 added (duplicate address detection has not finished yet)\r\n"
            "Not done: 2 of the 4 addresses on \"LAN 2\" are not as asked.\r\n");
  EXPECT_EQ(Utf8(ReportLines(report, ReportPart::Errors)),
            "10.0.0.3: refused by netsh: The object already exists.\r\n"
            "10.0.0.4: accepted by netsh, but not on the adapter after the run\r\n");

  RunReport done = Start(Verb::Remove, 3);
  const Found present = {{Base, Preferred}, {Base + 1, Preferred}};
  NoteBefore(done, present.data(), present.size(), nullptr);
  // An empty read-back that succeeded means that nothing is left: the two addresses present before
  // are removed, and the third, never there, is counted as already absent.
  NoteAfter(done, 3, true, nullptr, 0, true);
  EXPECT_EQ(Utf8(ReportLines(done)),
            "10.0.0.1 removed\r\n10.0.0.2 removed\r\nDone: 2 addresses removed from \"LAN 2\", 1 already absent.\r\n");
  EXPECT_EQ(Utf8(ReportLines(done, ReportPart::Errors)), "");

  // Without NoteAfter the report keeps its forecast, so the lines say "would be added" and the sum
  // covers both addresses.
  RunReport check = Start(Verb::Add, 2, true);
  NoteBefore(check, nullptr, 0, nullptr);
  EXPECT_EQ(Utf8(ReportLines(check)),
            "10.0.0.1 would be added\r\n10.0.0.2 would be added\r\n"
            "\"LAN 2\" is not as asked: 2 of the 2 addresses would be added.\r\n");
}

TEST_F(IpctlReport, TheJsonDocumentHoldsEveryAddressAndEscapesAllButAscii) {
  RunReport report = Start(Verb::Add, 3);
  report.adapterName = TEXT("\u30ed\u30fc\u30ab\u30eb \"1\"");
  NoteBefore(report, nullptr, 0, nullptr);
  NoteRefused(report, MakeRefusal(Base + 1, true, 1, TEXT("Element not found.\\"), 19));
  // A process that had to be ended is a refusal even with exit code 0 and no text. Null with
  // length 0 must give an empty message in the JSON, not null.
  Refusal hung = MakeRefusal(Base + 2, true, 0, nullptr, 0);
  hung.ended = true;
  NoteRefused(report, hung);
  const Found after = {{Base, Preferred}};
  NoteAfter(report, 3, true, after.data(), after.size(), true);
  EXPECT_EQ(Bytes(ReportJson(report, ReportExitCode(report))),
            "{\"operation\":\"add\",\"undoes\":null,\"check\":false,"
            "\"adapter\":{\"name\":\"\\u30ed\\u30fc\\u30ab\\u30eb \\\"1\\\"\",\"description\":\"Intel(R) Ethernet\"},"
            "\"start\":\"10.0.0.1\",\"count\":3,\"mask\":\"255.255.255.0\",\"skipAsSource\":false,"
            "\"allowDisconnect\":false,\"addresses\":[{\"address\":\"10.0.0.1\",\"outcome\":\"added\"},"
            "{\"address\":\"10.0.0.2\",\"outcome\":\"refused\",\"netsh\":{\"started\":true,\"ended\":false,"
            "\"exitCode\":1,\"message\":\"Element not found.\\\\\"}},"
            "{\"address\":\"10.0.0.3\",\"outcome\":\"refused\",\"netsh\":{\"started\":true,\"ended\":true,"
            "\"exitCode\":0,\"message\":\"\"}}],"
            "\"stopped\":false,\"adapterLost\":false,\"connections\":null,\"disconnect\":null,"
            "\"outgoingAddress\":null,\"readBack\":\"checked\",\"record\":null,\"exitCode\":2}\n");

  EXPECT_EQ(Bytes(ErrorJson(nullptr, ExitBadCommandLine, TEXT("\"x\"\tis\r\nnot"))),
            "{\"operation\":null,\"exitCode\":87,\"error\":\"\\\"x\\\"\\u0009is\\u000d\\u000anot\"}\n");
}

TEST_F(IpctlReport, EveryMessageIsThereInBothLanguages) {
  for (const BilingualMessage& message : IpctlMessages) {
    // The two ASSERTs come first because the last line reads the first character of the English
    // text, which a null pointer would not allow.
    ASSERT_NE(MessageProc::TextIn(message.id, Language::English), nullptr) << message.id;
    ASSERT_NE(MessageProc::TextIn(message.id, Language::Japanese), nullptr) << message.id;
    EXPECT_NE(MessageProc::TextIn(message.id, Language::English)[0], 0) << message.id;
  }
}

}  // namespace
