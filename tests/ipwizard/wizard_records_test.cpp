// The undo of a recorded run as data: what it takes back, how an add-back is grouped for the
// engine, and what a read of the adapter before it leaves to do.
#include "ipwizard/wizard_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

struct Entry {
  std::uint32_t address;
  RecordedOutcome outcome;
  std::uint8_t prefixLength = UnknownPrefix;
  bool skipAsSource = false;
};

RunRecord RecordOf(Operation operation, const std::vector<Entry>& entries, std::uint32_t mask = 0) {
  RunRecord run;
  EXPECT_TRUE(StartRecord(run, static_cast<std::uint32_t>(entries.size())));
  run.operation = operation;
  run.start = entries.empty() ? 0 : entries[0].address;
  run.count = run.addressCount;
  run.mask = mask;
  for (std::size_t i = 0; i < entries.size(); ++i)
    run.addresses[i] = {entries[i].address, entries[i].outcome, entries[i].prefixLength, entries[i].skipAsSource};
  return run;
}

// The groups the engine runs, as text: "/16 1,3 | /24 skip 2" (places from the plan's start).
std::string Groups(const UndoPlan& plan) {
  bool grouped[MaxRunAddresses] = {};
  bool skip[MaxRunAddresses] = {};
  std::uint8_t prefix = 0;
  bool keptOut = false;
  std::string text;
  while (NextUndoGroup(plan, grouped, skip, prefix, keptOut)) {
    if (!text.empty()) text += " | ";
    text += "/" + std::to_string(prefix) + (keptOut ? " skip" : "");
    std::string places;
    for (std::uint32_t place = 0; place < plan.count; ++place)
      if (!skip[place]) places += (places.empty() ? " " : ",") + std::to_string(place);
    text += places;
  }
  return text;
}

// Only what the run itself changed is taken back; a record that is an undo, one that changed
// nothing, or one whose addresses are no run of consecutive addresses gives no undo.
TEST(UndoPlan, TakesBackWhatTheRunChangedAndNothingElse) {
  UndoPlan plan;
  const RunRecord added = RecordOf(Operation::Add, {{Ip(10, 0, 0, 1), RecordedOutcome::Already},
                                               {Ip(10, 0, 0, 2), RecordedOutcome::Added},
                                               {Ip(10, 0, 0, 3), RecordedOutcome::Refused},
                                               {Ip(10, 0, 0, 4), RecordedOutcome::Duplicate},
                                               {Ip(10, 0, 0, 5), RecordedOutcome::NotRun}});
  ASSERT_TRUE(MakeUndoPlan(added, plan));
  EXPECT_EQ(plan.operation, Operation::Remove);
  EXPECT_EQ(plan.start, Ip(10, 0, 0, 2));
  EXPECT_EQ(plan.count, 3u);  // from the first address to take back to the last
  EXPECT_EQ(plan.targets, 2u);
  EXPECT_EQ(Groups(plan), "/32 0,2");  // one removal, the refused address left alone

  RunRecord undo = RecordOf(Operation::Remove, {{Ip(10, 0, 0, 2), RecordedOutcome::Removed}});
  undo.undo = true;
  EXPECT_FALSE(MakeUndoPlan(undo, plan));
  EXPECT_FALSE(MakeUndoPlan(RecordOf(Operation::Add, {{Ip(10, 0, 0, 1), RecordedOutcome::Refused}}), plan));
  EXPECT_FALSE(MakeUndoPlan(
      RecordOf(Operation::Remove, {{Ip(10, 0, 0, 1), RecordedOutcome::Removed}, {Ip(10, 0, 1, 1), RecordedOutcome::Removed}}),
      plan));
}

// An add-back goes in groups of one prefix length and flag, each address as it was; one whose
// prefix length was not recorded goes back with the run's mask, or as a /32 without one.
TEST(UndoPlan, AnAddBackGoesInGroupsOfOnePrefixLengthAndFlag) {
  UndoPlan plan;
  const RunRecord removed = RecordOf(Operation::Remove, {{Ip(10, 0, 0, 1), RecordedOutcome::Removed, 16},
                                                    {Ip(10, 0, 0, 2), RecordedOutcome::Removed, 24, true},
                                                    {Ip(10, 0, 0, 3), RecordedOutcome::Removed, 16},
                                                    {Ip(10, 0, 0, 4), RecordedOutcome::Removed},
                                                    {Ip(10, 0, 0, 5), RecordedOutcome::Absent, 8}});
  ASSERT_TRUE(MakeUndoPlan(removed, plan));
  EXPECT_EQ(plan.operation, Operation::Add);
  EXPECT_EQ(Groups(plan), "/16 0,2 | /24 skip 1 | /32 3");
  EXPECT_EQ(plan.mask, 0u);  // several masks
  EXPECT_EQ(plan.keptOutOfSource, 1u);
  ASSERT_TRUE(MakeUndoPlan(RecordOf(Operation::Remove, {{Ip(10, 0, 0, 1), RecordedOutcome::Removed}}, 0xFFFF0000u), plan));
  EXPECT_EQ(Groups(plan), "/16 0");
  EXPECT_EQ(plan.mask, 0xFFFF0000u);
}

// What the adapter holds just before the undo: an address the run added that is gone already,
// or one it removed that is back, is left alone and told; a removal of every address the
// adapter has is known; an adapter that could not be read leaves everything due.
TEST(UndoPlan, TheReadBeforeTheUndoLeavesWhatIsAlreadyAsBefore) {
  UndoPlan plan;
  const RunRecord added = RecordOf(Operation::Add, {{Ip(10, 0, 0, 1), RecordedOutcome::Added},
                                               {Ip(10, 0, 0, 2), RecordedOutcome::Added},
                                               {Ip(10, 0, 0, 3), RecordedOutcome::Added}});
  ASSERT_TRUE(MakeUndoPlan(added, plan));
  const ListedAddress present[] = {{Ip(10, 0, 0, 1), 24, 4, false}, {Ip(10, 0, 0, 3), 24, 4, false}};
  NoteUndoBefore(plan, present, 2);
  EXPECT_EQ(plan.due, 2u);
  EXPECT_EQ(plan.already.count, 1u);
  EXPECT_EQ(plan.already.shown[0], Ip(10, 0, 0, 2));
  EXPECT_TRUE(plan.takesAll);
  EXPECT_EQ(Groups(plan), "/32 0,2");
  const ListedAddress more[] = {{Ip(192, 168, 0, 1), 24, 4, false}, {Ip(10, 0, 0, 1), 24, 4, false}};
  NoteUndoBefore(plan, more, 2);
  EXPECT_FALSE(plan.takesAll);
  EXPECT_EQ(plan.due, 1u);
  NoteUndoBefore(plan, nullptr, 0);
  EXPECT_EQ(plan.due, 3u);
  EXPECT_FALSE(plan.takesAll);
}

}  // namespace
