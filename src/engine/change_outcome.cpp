/*
 * Keeps the account of a change run in a ChangeOutcome. MeetRun compares the planned addresses
 * with those on the adapter, the refusal functions record by address what netsh did not accept,
 * and CheckReadBack and AwaitsDetection hold the accepted rest against a fresh list of addresses.
 * The refusals are placed relative to outcome.start, so start must be set before the first of
 * them, and handled before the read-back.
 */
#include "engine/change_outcome.h"

#include "support/bounded_text.h"

namespace {

bool IsBlank(WCHAR unit) { return unit == TEXT(' ') || unit == TEXT('\t') || unit == 0x3000 || unit == 0xA0; }
bool IsLineEnd(WCHAR unit) { return unit == TEXT('\r') || unit == TEXT('\n'); }

}  // namespace

// count goes on past the room in shown, so it is the true total, and a reader of shown must stop
// at the smaller of count and ShownAddresses.
void Tally(AddressTally& tally, std::uint32_t address) {
  if (tally.count < static_cast<std::uint32_t>(ShownAddresses)) tally.shown[tally.count] = address;
  ++tally.count;
}

RunMeeting MeetRun(Operation operation, std::uint32_t start, std::uint32_t count, const FoundAddress* present,
                   std::size_t presentCount) {
  RunMeeting meeting;
  const AddressRun run = MakeAddressRun(start, count);
  // A run whose end wrapped matches nothing: start 0xFFFFFFFF with count 1 ends at 0, and no
  // address passes both tests.
  const auto inRun = [&run](std::uint32_t address) { return address >= run.start && address < run.end; };
  const auto onAdapter = [present, presentCount](std::uint32_t address) {
    for (std::size_t i = 0; i < presentCount; ++i)
      if (present[i].value == address) return true;
    return false;
  };
  for (std::uint32_t address = run.start; address < run.end; ++address)
    if (onAdapter(address) == (operation == Operation::Add)) Tally(meeting.meets, address);
  // An empty list must leave here: present[0] would not exist, and takesAll would stay true with
  // nothing to take.
  if (operation == Operation::Add || presentCount == 0) return meeting;
  meeting.first = present[0].value;
  meeting.takesFirst = inRun(present[0].value);
  meeting.takesAll = true;
  for (std::size_t i = 0; i < presentCount; ++i) meeting.takesAll = meeting.takesAll && inRun(present[i].value);
  return meeting;
}

// Finds the first line with more than blanks, trimmed at both ends; line stays empty when there is
// none. Of a CR LF pair, the LF only makes one more empty line, which is passed over.
void FirstTextLine(const WCHAR* text, std::size_t length, WCHAR (&line)[NetshLineChars]) {
  line[0] = 0;
  std::size_t at = 0;
  while (at < length) {
    std::size_t begin = at;
    while (begin < length && IsBlank(text[begin])) ++begin;
    std::size_t end = begin;
    while (end < length && !IsLineEnd(text[end]) && text[end] != 0) ++end;
    std::size_t trimmed = end;
    while (trimmed > begin && IsBlank(text[trimmed - 1])) --trimmed;
    if (trimmed > begin) {
      const std::size_t room = NetshLineChars - 1;
      TextBuilder kept = StartText(line, NetshLineChars);
      if (trimmed - begin <= room) {
        AppendText(kept, text + begin, trimmed - begin);
      } else {
        AppendText(kept, text + begin, room - 3);
        AppendText(kept, TEXT("..."));
      }
      return;
    }
    // A null unit ends the text, even when length reaches further.
    if (end < length && text[end] == 0) return;
    at = end + 1;
  }
}

Refusal MakeRefusal(std::uint32_t address, bool started, std::uint32_t exitCode, const WCHAR* output,
                    std::size_t length) {
  Refusal refusal = {};
  refusal.address = address;
  refusal.started = started;
  refusal.exitCode = exitCode;
  FirstTextLine(output, output == nullptr ? 0 : length, refusal.message);
  return refusal;
}

void RecordRefusal(ChangeOutcome& outcome, const Refusal& refusal) {
  // Unsigned on purpose: an address below start wraps to a huge place and fails the bound, so it
  // is counted but marks nothing.
  const std::uint32_t place = refusal.address - outcome.start;
  if (place < MaxRunAddresses) outcome.refusedAt[place] = true;
  if (outcome.refused < static_cast<std::uint32_t>(ShownRefusals)) outcome.shown[outcome.refused] = refusal;
  ++outcome.refused;
}

void NoteRefusal(ChangeOutcome& outcome, std::uint32_t address, bool started, std::uint32_t exitCode,
                 const WCHAR* output, std::size_t length) {
  RecordRefusal(outcome, MakeRefusal(address, started, exitCode, output, length));
}

void NoteEndedNetsh(ChangeOutcome& outcome, std::uint32_t address) {
  // The exit code 0 is only a filler here; ended sets this apart from a netsh that exited by
  // itself.
  Refusal refusal = MakeRefusal(address, true, 0, nullptr, 0);
  refusal.ended = true;
  RecordRefusal(outcome, refusal);
}

void NoteNoNetshPath(ChangeOutcome& outcome, std::uint32_t address) {
  Refusal refusal = MakeRefusal(address, false, 0, nullptr, 0);
  refusal.noPath = true;
  RecordRefusal(outcome, refusal);
}

namespace {

const FoundAddress* Find(const FoundAddress* found, std::size_t count, std::uint32_t address) {
  for (std::size_t i = 0; i < count; ++i)
    if (found[i].value == address) return &found[i];
  return nullptr;
}

// Calls visit for every address of the run that netsh accepted.
template <typename Visit>
void ForEachAccepted(const ChangeOutcome& outcome, Visit visit) {
  // Keeps place within refusedAt; addresses the run never reached are not visited.
  const std::uint32_t handled = outcome.handled < MaxRunAddresses ? outcome.handled : MaxRunAddresses;
  for (std::uint32_t place = 0; place < handled; ++place)
    if (!outcome.refusedAt[place]) visit(outcome.start + place);
}

}  // namespace

// Starts from an empty ReadBack, so a repeated check replaces the earlier one instead of adding to
// its tallies.
void CheckReadBack(ChangeOutcome& outcome, Operation operation, const FoundAddress* found, std::size_t count,
                   bool connected) {
  ReadBack& back = outcome.readBack;
  back = ReadBack();
  back.checked = true;
  // Without a link no detection runs and nothing the adapter shows is known to be in use.
  if (!connected) {
    back.notConnected = true;
    return;
  }
  ForEachAccepted(outcome, [&](std::uint32_t address) {
    const FoundAddress* there = Find(found, count, address);
    if (operation == Operation::Add) {
      // An address present in any other detection state goes into no tally.
      if (there == nullptr) Tally(back.missing, address);
      else if (there->dadState == DadDuplicate) Tally(back.duplicate, address);
      else if (there->dadState == DadTentative) Tally(back.unconfirmed, address);
    } else if (there != nullptr) {
      Tally(back.stillThere, address);
    }
  });
}

// True while at least one accepted address is still tentative. A missing address does not count,
// as there is no detection to wait for.
bool AwaitsDetection(const ChangeOutcome& outcome, Operation operation, const FoundAddress* found, std::size_t count) {
  if (operation != Operation::Add) return false;
  bool waiting = false;
  ForEachAccepted(outcome, [&](std::uint32_t address) {
    const FoundAddress* there = Find(found, count, address);
    waiting = waiting || (there != nullptr && there->dadState == DadTentative);
  });
  return waiting;
}
