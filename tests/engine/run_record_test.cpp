#include "engine/run_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_text.h"

namespace {

WideString Text(const RecordText& text) { return WideString(text.data(), text.size()); }

void SetId(WCHAR (&id)[RecordIdChars], const char* text) {
  std::size_t i = 0;
  for (; text[i] != 0; ++i) id[i] = static_cast<WCHAR>(text[i]);
  id[i] = 0;
}

// A run of count addresses from 10.0.0.1 on, each ending as outcomes says (the last repeated).
RunRecord MakeRun(const char* id, Operation operation, std::vector<RecordedOutcome> outcomes) {
  RunRecord record;
  SetId(record.id, id);
  record.operation = operation;
  record.start = 0x0A000001;
  record.count = static_cast<std::uint32_t>(outcomes.size());
  record.mask = operation == Operation::Add ? 0xFFFFFF00u : 0;
  EXPECT_TRUE(StartRecord(record, record.count));
  for (std::uint32_t i = 0; i < record.count; ++i) {
    record.addresses[i].address = record.start + i;
    record.addresses[i].outcome = outcomes[i];
  }
  record.time = {2027, 1, 4, 12, 0, 0, 123};
  record.program = TEXT("ipctl");
  record.version = TEXT("1.4.0");
  return record;
}

RunRecord MakeUndo(const char* id, const char* undoes, std::vector<RecordedOutcome> outcomes) {
  RunRecord record = MakeRun(id, Operation::Remove, outcomes);
  record.undo = true;
  SetId(record.undoes, undoes);
  return record;
}

TEST(RunRecord, JsonHoldsEveryFieldAndReadsBackAsWritten) {
  using O = RecordedOutcome;
  RunRecord record = MakeRun("20270104-120000-123", Operation::Remove, {O::Removed, O::Absent, O::Refused, O::NotRun});
  record.userDomain = TEXT("SERVER01");
  record.userName = TEXT("\x7ba1\x7406\x8005");  // a Japanese account name
  record.adapterName = TEXT("Ethernet \"LAN\" \\ 2");
  record.adapterGuid = TEXT("{4D36E972-E325-11CE-BFC1-08002BE10318}");
  record.adapterDescription = TEXT("Intel(R) Ethernet \x30cd\x30c3\x30c8");
  record.skipAsSource = true;
  record.stopped = true;
  record.addresses[0].prefixLength = 24;
  record.addresses[0].skipAsSource = true;

  const RecordBytes json = RecordJson(record);
  const std::string text(json.data(), json.size());
  EXPECT_NE(text.find("\"kind\":\"run\",\"undoes\":null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"time\":\"2027-01-04T12:00:00.123Z\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"result\":\"partial\",\"changed\":1,\"already\":1,\"notAsAsked\":2"), std::string::npos)
      << text;
  EXPECT_NE(text.find("{\"address\":\"10.0.0.1\",\"outcome\":\"removed\",\"prefixLength\":24,\"skipAsSource\":true}"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("{\"address\":\"10.0.0.4\",\"outcome\":\"not-run\"}"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');

  RunRecord back;
  ASSERT_TRUE(ReadRecordJson(json.data(), json.size(), back)) << text;
  EXPECT_EQ(WideString(back.id), WideString(TEXT("20270104-120000-123")));
  EXPECT_FALSE(back.undo);
  EXPECT_EQ(back.time.year, 2027);
  EXPECT_EQ(back.time.milliseconds, 123);
  EXPECT_EQ(Text(back.userName), Text(record.userName));
  EXPECT_EQ(Text(back.adapterName), Text(record.adapterName));
  EXPECT_EQ(Text(back.adapterGuid), Text(record.adapterGuid));
  EXPECT_EQ(Text(back.adapterDescription), Text(record.adapterDescription));
  EXPECT_EQ(Text(back.program), WideString(TEXT("ipctl")));
  EXPECT_EQ(back.operation, Operation::Remove);
  EXPECT_EQ(back.start, 0x0A000001u);
  EXPECT_EQ(back.count, 4u);
  EXPECT_EQ(back.mask, 0u);
  EXPECT_TRUE(back.skipAsSource);
  EXPECT_TRUE(back.stopped);
  ASSERT_EQ(back.addressCount, 4u);
  EXPECT_EQ(back.addresses[0].prefixLength, 24);
  EXPECT_TRUE(back.addresses[0].skipAsSource);
  EXPECT_EQ(back.addresses[1].prefixLength, UnknownPrefix);
  EXPECT_EQ(back.addresses[2].outcome, O::Refused);
  EXPECT_EQ(back.addresses[3].address, 0x0A000004u);
  // The same document again: nothing is lost or changed in a round.
  const RecordBytes again = RecordJson(back);
  EXPECT_EQ(std::string(again.data(), again.size()), text);
}

TEST(RunRecord, AnUndoRecordNamesWhatItTakesBack) {
  RunRecord undo = MakeUndo("20270104-130000-000-2", "20270104-120000-123", {RecordedOutcome::Removed});
  const RecordBytes json = RecordJson(undo);
  RunRecord back;
  ASSERT_TRUE(ReadRecordJson(json.data(), json.size(), back));
  EXPECT_TRUE(back.undo);
  EXPECT_EQ(WideString(back.undoes), WideString(TEXT("20270104-120000-123")));
  EXPECT_EQ(WideString(back.id), WideString(TEXT("20270104-130000-000-2")));
}

// A valid record's document with one piece of it replaced.
std::string Changed(const std::string& from, const std::string& to) {
  RunRecord record = MakeRun("20270104-120000-123", Operation::Add, {RecordedOutcome::Added});
  const RecordBytes json = RecordJson(record);
  std::string text(json.data(), json.size());
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(RunRecord, RefusesADocumentThatIsNoWholeRecord) {
  struct Case {
    std::string from, to;
  };
  const std::vector<Case> cases = {
      {"\"format\":1", "\"format\":2"},
      {"\"format\":1,", ""},
      {"\"id\":\"20270104-120000-123\"", "\"id\":\"..\\\\..\\\\evil\""},
      {"\"id\":\"20270104-120000-123\"", "\"id\":\"20270104-120000-123-1\""},
      {"\"kind\":\"run\"", "\"kind\":\"redo\""},
      {"\"kind\":\"run\"", "\"kind\":\"undo\""},  // an undo that names nothing
      {"\"operation\":\"add\"", "\"operation\":\"ADD\""},
      {"\"start\":\"10.0.0.1\"", "\"start\":\"10.0.0.256\""},
      {"\"mask\":\"255.255.255.0\"", "\"mask\":\"255.0.255.0\""},
      {"\"count\":1", "\"count\":257"},
      {"\"count\":1", "\"count\":\"1\""},
      {"\"outcome\":\"added\"", "\"outcome\":\"gone\""},
      {"\"outcome\":\"added\"", ""},
      {"\"time\":\"2027-01-04T12:00:00.123Z\"", "\"time\":\"2027-13-04T12:00:00.123Z\""},
      {"\"time\":\"2027-01-04T12:00:00.123Z\"", "\"time\":\"yesterday\""},
      {"\"skipAsSource\":false", "\"skipAsSource\":0"},
      {"]}\n", "]}\n{}"},
      {"]}\n", "]"},
  };
  for (const Case& c : cases) {
    const std::string text = Changed(c.from, c.to);
    RunRecord record;
    EXPECT_FALSE(ReadRecordJson(text.data(), text.size(), record)) << text;
  }
  // What a later format adds is passed over.
  const std::string later = Changed("\"format\":1,", "\"format\":1,\"host\":{\"name\":[1,{\"x\":null}]},");
  RunRecord record;
  EXPECT_TRUE(ReadRecordJson(later.data(), later.size(), record)) << later;
}

TEST(RunRecord, ReadsNoMoreThanTheLargestRun) {
  RunRecord record = MakeRun("20270104-120000-123", Operation::Add, std::vector<RecordedOutcome>(256, RecordedOutcome::Added));
  RecordBytes json = RecordJson(record);
  std::string text(json.data(), json.size());
  RunRecord back;
  ASSERT_TRUE(ReadRecordJson(text.data(), text.size(), back));
  EXPECT_EQ(back.addressCount, 256u);
  text.insert(text.find("]}\n"), ",{\"address\":\"10.0.1.1\",\"outcome\":\"added\"}");
  EXPECT_FALSE(ReadRecordJson(text.data(), text.size(), back));
}

TEST(RecordId, SortsByTimeAndNamesNoOtherPath) {
  WCHAR id[RecordIdChars];
  MakeRecordId({2027, 1, 4, 9, 5, 7, 42}, 0, id);
  EXPECT_EQ(WideString(id), WideString(TEXT("20270104-090507-042")));
  MakeRecordId({2027, 1, 4, 9, 5, 7, 42}, 3, id);
  EXPECT_EQ(WideString(id), WideString(TEXT("20270104-090507-042-3")));
  struct Case {
    const WCHAR* text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {TEXT("20270104-090507-042"), true},   {TEXT("20270104-090507-042-9"), true},
      {TEXT("20270104-090507-042-1"), false}, {TEXT("20270104-090507-042-10"), false},
      {TEXT("20270104-090507-04"), false},   {TEXT("20270104_090507-042"), false},
      {TEXT("..\\20270104-090507"), false},  {TEXT("20270104-090507-042.json"), false},
      {TEXT(""), false},
  };
  for (const Case& c : cases) {
    const WideString text(c.text);
    EXPECT_EQ(IsRecordId(text.data(), text.size()), c.valid) << ::testing::PrintToString(text);
  }
  EXPECT_FALSE(IsRecordId(nullptr, 0));
}

TEST(RecordResult, DoneWhenAllAsAskedFailedWhenNothingChanged) {
  using O = RecordedOutcome;
  struct Case {
    std::vector<O> outcomes;
    bool stopped;
    RecordResult result;
  };
  const std::vector<Case> cases = {
      {{O::Added, O::Already}, false, RecordResult::Done},
      {{O::Added, O::Added}, true, RecordResult::Partial},
      {{O::Added, O::Refused}, false, RecordResult::Partial},
      {{O::Refused, O::Missing}, false, RecordResult::Failed},
      {{O::Already, O::Duplicate}, false, RecordResult::Failed},
      {{O::NotRun}, true, RecordResult::Failed},
  };
  for (const Case& c : cases) {
    RunRecord record = MakeRun("20270104-120000-123", Operation::Add, c.outcomes);
    record.stopped = c.stopped;
    EXPECT_EQ(RecordResultOf(record), c.result) << RecordResultWord(c.result);
  }
}

TEST(ChooseRunToUndo, WalksBackThroughTheRunsAsAnEditorsUndoDoes) {
  using O = RecordedOutcome;
  const RunRecord a = MakeRun("20270104-100000-000", Operation::Add, {O::Added});
  const RunRecord b = MakeRun("20270104-110000-000", Operation::Remove, {O::Removed});
  const RunRecord undoB = MakeUndo("20270104-120000-000", "20270104-110000-000", {O::Added});
  const RunRecord partlyUndoneA = MakeUndo("20270104-130000-000", "20270104-100000-000", {O::Refused});
  const RunRecord undoA = MakeUndo("20270104-140000-000", "20270104-100000-000", {O::Removed});

  const RunRecord* none[] = {&undoB};
  EXPECT_EQ(ChooseRunToUndo(none, 0), -1);
  const RunRecord* two[] = {&b, &a};
  EXPECT_EQ(ChooseRunToUndo(two, 2), 0) << "the newest run";
  const RunRecord* afterUndo[] = {&undoB, &b, &a};
  EXPECT_EQ(ChooseRunToUndo(afterUndo, 3), 2) << "an undo is itself no run to take back";
  const RunRecord* afterPartial[] = {&partlyUndoneA, &undoB, &b, &a};
  EXPECT_EQ(ChooseRunToUndo(afterPartial, 4), 3) << "a partly done undo leaves its run to take back";
  const RunRecord* allUndone[] = {&undoA, &partlyUndoneA, &undoB, &b, &a};
  EXPECT_EQ(ChooseRunToUndo(allUndone, 5), -1);
  EXPECT_TRUE(RecordTakenBack(allUndone, 5, a.id));
  // An undo older than a run says nothing of it: a run made again after its undo is taken back anew.
  const RunRecord* redone[] = {&b, &undoB};
  EXPECT_EQ(ChooseRunToUndo(redone, 2), 0);
  // A run that changed nothing is no step to take back.
  const RunRecord refused = MakeRun("20270104-150000-000", Operation::Add, {O::Refused, O::Already});
  const RunRecord* withRefused[] = {&refused, &b, &a};
  EXPECT_EQ(ChooseRunToUndo(withRefused, 3), 1);
}

TEST(UndoTargets, TakesBackOnlyWhatTheRunItselfChanged) {
  using O = RecordedOutcome;
  RunRecord add = MakeRun("20270104-100000-000", Operation::Add,
                          {O::Added, O::Already, O::Refused, O::Duplicate, O::Missing, O::NotRun});
  UndoAddress targets[6];
  ASSERT_EQ(UndoTargets(add, targets), 2u);
  EXPECT_EQ(targets[0].address, 0x0A000001u);
  EXPECT_EQ(targets[1].address, 0x0A000004u) << "a duplicate was put there by the run";

  RunRecord remove = MakeRun("20270104-100000-000", Operation::Remove, {O::Removed, O::Absent, O::StillThere, O::Removed});
  remove.addresses[0].prefixLength = 16;
  remove.addresses[0].skipAsSource = true;
  ASSERT_EQ(UndoTargets(remove, targets), 2u);
  EXPECT_EQ(targets[0].prefixLength, 16);
  EXPECT_TRUE(targets[0].skipAsSource);
  EXPECT_EQ(targets[1].address, 0x0A000004u);
  EXPECT_EQ(targets[1].prefixLength, UnknownPrefix);
}

TEST(NoteRunOutcomes, TellsEachAddressFromTheReadsAndNetsh) {
  using O = RecordedOutcome;
  // An addition of five from 10.0.0.1: .2 was there before, .3 refused, .4 accepted but gone,
  // .5 never reached; a removal of the same, read after it and not.
  RunRecord add = MakeRun("20270104-120000-123", Operation::Add, std::vector<O>(5, O::NotRun));
  ChangeOutcome outcome;
  outcome.handled = 4;
  outcome.refusedAt[1] = true;  // netsh's refusal of what was already there changes nothing
  outcome.refusedAt[2] = true;
  const FoundAddress before[] = {{0x0A000002, 4}, {0x0A000009, 4}};
  const FoundAddress after[] = {{0x0A000001, DadDuplicate}, {0x0A000002, 4}};
  NoteRunOutcomes(add, outcome, before, 2, after, 2);
  const std::vector<O> expected = {O::Duplicate, O::Already, O::Refused, O::Missing, O::NotRun};
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(add.addresses[i].outcome, expected[i]) << i;

  RunRecord remove = MakeRun("20270104-120000-123", Operation::Remove, std::vector<O>(3, O::NotRun));
  ChangeOutcome all;
  all.handled = 3;
  const FoundAddress present[] = {{0x0A000001, 4}, {0x0A000002, 4}};
  const FoundAddress left[] = {{0x0A000002, 4}};
  NoteRunOutcomes(remove, all, present, 2, left, 1);
  EXPECT_EQ(remove.addresses[0].outcome, O::Removed);
  EXPECT_EQ(remove.addresses[1].outcome, O::StillThere);
  EXPECT_EQ(remove.addresses[2].outcome, O::Absent);
  NoteRunOutcomes(remove, all, present, 2, nullptr, 0);
  EXPECT_EQ(remove.addresses[1].outcome, O::Removed) << "unread, what netsh accepted counts as done";
}

}  // namespace
