// The wizard's records as data: the record of the address page's run from what the run met and
// did, and the undo of that run that the completion page offers (what it takes back, the
// groups the engine runs it in, what it tells and its own record). Platform-free: the reads,
// the run, the folder and the event log are the pages' and the engine's.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <cstdint>

#include "engine/adapter_select.h"
#include "engine/change_outcome.h"
#include "engine/run_record.h"

// Fills record, made by StartRecord for the run's outcome.total addresses from outcome.start,
// with each address's outcome (NoteRunOutcomes) from the adapter as read before the run
// (before, beforeCount; beforeRead false when that read failed: every address is then taken as
// not yet as asked) and after it (after, null when not read), and, for a removal, the prefix
// length and skip-as-source flag each address had before it.
void NoteWizardRun(RunRecord& record, const ChangeOutcome& outcome, const ListedAddress* before,
                   std::size_t beforeCount, bool beforeRead, const FoundAddress* after, std::size_t afterCount);

// The undo of a recorded run over the range from the first address it takes back to the last:
// each place of the range holds an address to take back (a target) or one the run did not
// change, which is left alone.
struct UndoPlan {
  Operation operation = Operation::Remove;  // the opposite of the run's
  std::uint32_t start = 0;
  std::uint32_t count = 0;    // places from start
  std::uint32_t targets = 0;  // addresses to take back
  bool target[MaxRunAddresses] = {};
  // By place, for each target: the prefix length (1 to 32) and skip-as-source flag it is added
  // back with (an add-back; a length not recorded is the run's mask's, or 32).
  UndoAddress back[MaxRunAddresses] = {};
  // From the read of the adapter just before the undo (NoteUndoBefore): the places handed to
  // no netsh (no target, or a target already as the undo asks), how many are left for netsh,
  // the targets already as asked, whether a removal takes every address the adapter has, and
  // for an add-back the one mask of the due addresses (0 when they differ) and how many of them
  // go back kept out of source selection.
  bool leaveOut[MaxRunAddresses] = {};
  std::uint32_t due = 0;
  AddressTally already;
  bool takesAll = false;
  std::uint32_t mask = 0;
  std::uint32_t keptOutOfSource = 0;
};

// The undo of run (a run's record, not an undo's): false when it has nothing to take back.
// Every target is due until NoteUndoBefore.
bool MakeUndoPlan(const RunRecord& run, UndoPlan& plan);
// What the adapter as read just before the undo (present, count) leaves to do: a target
// already as the undo asks (an added address gone, a removed one back) is left alone. present
// null: the adapter could not be read, and every target is due.
void NoteUndoBefore(UndoPlan& plan, const ListedAddress* present, std::size_t count);

// The next group of places the engine runs at once: the due places not yet grouped (grouped,
// by place, which it marks) that an add-back gives the prefix length and flag of the first of
// them (a removal: all of them); skip gets every other place. False when no place is left.
bool NextUndoGroup(const UndoPlan& plan, bool* grouped, bool* skip, std::uint8_t& prefixLength, bool& skipAsSource);

// Adds the outcome of one group's run into merged, an outcome of the whole range (start and
// total the plan's): its refusals, where it stopped.
void MergeUndoGroup(ChangeOutcome& merged, const ChangeOutcome& group);

// The outcome of the undo as the read-back takes it (CheckReadBack, AwaitsDetection): only the
// addresses handed to netsh (ran, by place) count as accepted.
void UndoReadBackView(const ChangeOutcome& merged, const UndoPlan& plan, const bool* ran, ChangeOutcome& view);
// And as the box after it tells it: handled the addresses handed to netsh, total the due ones.
void UndoSummaryView(ChangeOutcome& view, const UndoPlan& plan, const bool* ran);

// Fills undo (any record) as the record of the undo of run by plan: an undo of run's id, its
// operation, one address for each target with its outcome, from the adapter as read before the
// undo (before, beforeCount, beforeRead), what netsh did (merged; ran, by place, the addresses
// handed to netsh) and the adapter after it (after, null when not read); an add-back keeps the
// prefix length and flag each address went back with, a removal those it had. The adapter's
// names are set by the caller. False when memory cannot be had.
bool NoteUndoRecord(RunRecord& undo, const RunRecord& run, const UndoPlan& plan, const ChangeOutcome& merged,
                    const bool* ran, const ListedAddress* before, std::size_t beforeCount, bool beforeRead,
                    const FoundAddress* after, std::size_t afterCount);
