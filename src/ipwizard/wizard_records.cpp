#include "ipwizard/wizard_records.h"

#include <memory>
#include <new>

namespace {

const ListedAddress* FindListed(const ListedAddress* listed, std::size_t count, std::uint32_t address) {
  for (std::size_t i = 0; i < count; ++i)
    if (listed[i].value == address) return &listed[i];
  return nullptr;
}

// The adapter before a run or an undo as NoteRunOutcomes reads it: the listing's addresses, or,
// when the adapter could not be read, every address of places (count of them from start, those
// of take only, when given) where a removal expects it and none where an addition does, so
// that nothing counts as already as asked. Null with count 0 when memory cannot be had.
std::unique_ptr<FoundAddress[]> PresentBefore(Operation operation, const ListedAddress* before,
                                              std::size_t beforeCount, bool beforeRead, std::uint32_t start,
                                              std::uint32_t count, const bool* take, std::size_t& presentCount) {
  presentCount = 0;
  const std::size_t room = beforeRead ? beforeCount : (operation == Operation::Remove ? count : 0);
  std::unique_ptr<FoundAddress[]> present(new (std::nothrow) FoundAddress[room > 0 ? room : 1]);
  if (!present) return present;
  if (beforeRead) {
    for (std::size_t i = 0; i < beforeCount; ++i) present[presentCount++] = {before[i].value, before[i].dadState};
  } else if (operation == Operation::Remove) {
    for (std::uint32_t place = 0; place < count; ++place)
      if (take == nullptr || take[place]) present[presentCount++] = {start + place, 4};
  }
  return present;
}

// The prefix length a listing shows for address, or UnknownPrefix, and its skip-as-source flag.
void NoteListedPrefix(RecordedAddress& entry, const ListedAddress* before, std::size_t beforeCount) {
  const ListedAddress* listed = FindListed(before, beforeCount, entry.address);
  if (listed == nullptr) return;
  entry.prefixLength = listed->prefixLength <= 32 ? listed->prefixLength : UnknownPrefix;
  entry.skipAsSource = listed->skipAsSource;
}

}  // namespace

void NoteWizardRun(RunRecord& record, const ChangeOutcome& outcome, const ListedAddress* before,
                   std::size_t beforeCount, bool beforeRead, const FoundAddress* after, std::size_t afterCount) {
  std::size_t presentCount = 0;
  const std::unique_ptr<FoundAddress[]> present = PresentBefore(record.operation, before, beforeCount, beforeRead,
                                                                record.start, record.addressCount, nullptr,
                                                                presentCount);
  NoteRunOutcomes(record, outcome, present.get(), presentCount, after, afterCount);
  if (record.operation != Operation::Remove || !beforeRead) return;
  for (std::uint32_t place = 0; place < record.addressCount; ++place)
    NoteListedPrefix(record.addresses[place], before, beforeCount);
}

bool MakeUndoPlan(const RunRecord& run, UndoPlan& plan) {
  plan = UndoPlan();
  if (run.undo || run.addressCount == 0 || run.addressCount > MaxRunAddresses) return false;
  UndoAddress targets[MaxRunAddresses];
  const std::uint32_t count = UndoTargets(run, targets);
  if (count == 0) return false;
  std::uint32_t low = targets[0].address, high = low;
  for (std::uint32_t i = 1; i < count; ++i) {
    if (targets[i].address < low) low = targets[i].address;
    if (targets[i].address > high) high = targets[i].address;
  }
  // A run's addresses are consecutive, at most MaxRunAddresses of them; a record that says
  // otherwise takes nothing back.
  if (high - low >= MaxRunAddresses) return false;
  plan.operation = run.operation == Operation::Add ? Operation::Remove : Operation::Add;
  plan.start = low;
  plan.count = high - low + 1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t place = targets[i].address - low;
    if (plan.target[place]) continue;
    plan.target[place] = true;
    plan.back[place] = targets[i];
    if (plan.back[place].prefixLength < 1 || plan.back[place].prefixLength > 32) plan.back[place].prefixLength = 32;
    ++plan.targets;
  }
  NoteUndoBefore(plan, nullptr, 0);
  return true;
}

void NoteUndoBefore(UndoPlan& plan, const ListedAddress* present, std::size_t count) {
  plan.due = 0;
  plan.already = AddressTally();
  plan.keptOutOfSource = 0;
  plan.mask = 0;
  bool oneMask = true;
  std::uint8_t firstPrefix = 0;
  for (std::uint32_t place = 0; place < plan.count; ++place) {
    const std::uint32_t address = plan.start + place;
    const bool there = present == nullptr ? plan.operation == Operation::Remove
                                          : FindListed(present, count, address) != nullptr;
    const bool asked = there == (plan.operation == Operation::Add);
    plan.leaveOut[place] = !plan.target[place] || asked;
    if (plan.target[place] && asked) Tally(plan.already, address);
    if (plan.leaveOut[place]) continue;
    if (plan.due == 0) firstPrefix = plan.back[place].prefixLength;
    oneMask = oneMask && plan.back[place].prefixLength == firstPrefix;
    if (plan.back[place].skipAsSource) ++plan.keptOutOfSource;
    ++plan.due;
  }
  if (plan.operation == Operation::Add && plan.due > 0 && oneMask) plan.mask = PrefixMask(firstPrefix);
  if (plan.operation == Operation::Add) return;
  plan.keptOutOfSource = 0;
  // Every address of the adapter is among those the removal takes.
  plan.takesAll = present != nullptr && count > 0 && plan.due > 0;
  for (std::size_t i = 0; i < count && plan.takesAll; ++i) {
    const std::uint32_t place = present[i].value - plan.start;
    plan.takesAll = place < plan.count && !plan.leaveOut[place];
  }
}

bool NextUndoGroup(const UndoPlan& plan, bool* grouped, bool* skip, std::uint8_t& prefixLength, bool& skipAsSource) {
  std::uint32_t first = plan.count;
  for (std::uint32_t place = 0; place < plan.count && first == plan.count; ++place)
    if (!plan.leaveOut[place] && !grouped[place]) first = place;
  if (first == plan.count) return false;
  prefixLength = plan.back[first].prefixLength;
  skipAsSource = plan.back[first].skipAsSource;
  const bool adding = plan.operation == Operation::Add;
  for (std::uint32_t place = 0; place < plan.count; ++place) {
    const bool same = !adding || (plan.back[place].prefixLength == prefixLength &&
                                  plan.back[place].skipAsSource == skipAsSource);
    const bool take = !plan.leaveOut[place] && !grouped[place] && same;
    skip[place] = !take;
    if (take) grouped[place] = true;
  }
  return true;
}

void MergeUndoGroup(ChangeOutcome& merged, const ChangeOutcome& group) {
  const std::uint32_t shown = group.refused < static_cast<std::uint32_t>(ShownRefusals) ? group.refused : ShownRefusals;
  for (std::uint32_t i = 0; i < shown; ++i) RecordRefusal(merged, group.shown[i]);
  // Those beyond the shown ones are counted by place alone.
  merged.refused += group.refused - shown;
  for (std::uint32_t place = 0; place < MaxRunAddresses; ++place)
    merged.refusedAt[place] = merged.refusedAt[place] || group.refusedAt[place];
  if (group.handled > merged.handled) merged.handled = group.handled;
  merged.stopped = merged.stopped || group.stopped;
}

void UndoReadBackView(const ChangeOutcome& merged, const UndoPlan& plan, const bool* ran, ChangeOutcome& view) {
  view = merged;
  view.handled = plan.count;
  for (std::uint32_t place = 0; place < plan.count; ++place)
    if (!ran[place]) view.refusedAt[place] = true;  // neither accepted nor looked for
}

void UndoSummaryView(ChangeOutcome& view, const UndoPlan& plan, const bool* ran) {
  std::uint32_t handed = 0;
  for (std::uint32_t place = 0; place < plan.count; ++place)
    if (ran[place]) ++handed;
  view.handled = handed;
  view.total = plan.due;
}

bool NoteUndoRecord(RunRecord& undo, const RunRecord& run, const UndoPlan& plan, const ChangeOutcome& merged,
                    const bool* ran, const ListedAddress* before, std::size_t beforeCount, bool beforeRead,
                    const FoundAddress* after, std::size_t afterCount) {
  RunRecord range;
  range.operation = plan.operation;
  range.start = plan.start;
  range.count = plan.count;
  if (!StartRecord(range, plan.count) || !StartRecord(undo, plan.targets)) return false;
  std::size_t presentCount = 0;
  const std::unique_ptr<FoundAddress[]> present = PresentBefore(plan.operation, before, beforeCount, beforeRead,
                                                                plan.start, plan.count, plan.target, presentCount);
  // Every address handed to netsh is looked at by what netsh and the read after it say; the
  // others are as the read before the undo found them, or not run.
  ChangeOutcome all = merged;
  all.start = plan.start;
  all.handled = plan.count;
  NoteRunOutcomes(range, all, present.get(), presentCount, after, afterCount);
  undo.undo = true;
  for (std::size_t i = 0; i < RecordIdChars; ++i) undo.undoes[i] = run.id[i];
  undo.operation = plan.operation;
  undo.count = plan.targets;
  undo.stopped = merged.stopped;
  std::uint32_t at = 0;
  for (std::uint32_t place = 0; place < plan.count; ++place) {
    if (!plan.target[place]) continue;
    RecordedAddress& entry = undo.addresses[at++];
    entry = range.addresses[place];
    if (!plan.leaveOut[place] && !ran[place]) entry.outcome = RecordedOutcome::NotRun;
    if (plan.operation == Operation::Add) {
      entry.prefixLength = plan.back[place].prefixLength;
      entry.skipAsSource = plan.back[place].skipAsSource;
    } else if (beforeRead) {
      NoteListedPrefix(entry, before, beforeCount);
    }
  }
  undo.start = undo.addresses[0].address;
  // One mask for all of them, as the other front end records it; several are told address by
  // address.
  if (plan.operation == Operation::Add) {
    bool one = true;
    for (std::uint32_t i = 1; i < undo.addressCount; ++i)
      one = one && undo.addresses[i].prefixLength == undo.addresses[0].prefixLength;
    undo.mask = one ? PrefixMask(undo.addresses[0].prefixLength) : 0;
    undo.skipAsSource = undo.addresses[0].skipAsSource;
  }
  return true;
}
