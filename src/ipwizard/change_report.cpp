#include "ipwizard/change_report.h"

#include "ipwizard/messages.h"
#include "support/bounded_text.h"

namespace {

void ExitCodeText(std::uint32_t code, WCHAR (&text)[DecimalChars]) {
  TextBuilder builder = StartText(text, DecimalChars);
  AppendExitCode(builder, code);
}

bool IsBlank(WCHAR unit) { return unit == TEXT(' ') || unit == TEXT('\t') || unit == 0x3000 || unit == 0xA0; }
bool IsLineEnd(WCHAR unit) { return unit == TEXT('\r') || unit == TEXT('\n'); }

void NewLine(TextBuilder& text) {
  if (text.length > 0) AppendText(text, TEXT("\r\n"));
}

// pattern with the tally's count (%1) and its first addresses (%2), ", ..." after them when
// there are more.
void AppendTally(TextBuilder& text, int pattern, const AddressTally& tally) {
  WCHAR number[DecimalChars];
  DecimalText(tally.count, number);
  WCHAR list[ShownAddresses * (AddressTextChars + 2) + 8];
  TextBuilder listed = StartText(list, sizeof list / sizeof list[0]);
  const std::uint32_t shown = tally.count < ShownAddresses ? tally.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i) {
    WCHAR address[AddressTextChars];
    FormatDottedQuad(tally.shown[i], address);
    if (i > 0) AppendText(listed, TEXT(", "));
    AppendText(listed, address);
  }
  if (tally.count > shown) AppendText(listed, TEXT(", ..."));
  const WCHAR* const args[] = {number, list};
  AppendPattern(text, WizardText(pattern), args, 2);
}

}  // namespace

void Tally(AddressTally& tally, std::uint32_t address) {
  if (tally.count < static_cast<std::uint32_t>(ShownAddresses)) tally.shown[tally.count] = address;
  ++tally.count;
}

RunMeeting MeetRun(Operation operation, std::uint32_t start, std::uint32_t count, const FoundAddress* present,
                   std::size_t presentCount) {
  RunMeeting meeting;
  const AddressRun run = MakeAddressRun(start, count);
  const auto inRun = [&run](std::uint32_t address) { return address >= run.start && address < run.end; };
  const auto onAdapter = [present, presentCount](std::uint32_t address) {
    for (std::size_t i = 0; i < presentCount; ++i)
      if (present[i].value == address) return true;
    return false;
  };
  for (std::uint32_t address = run.start; address < run.end; ++address)
    if (onAdapter(address) == (operation == Operation::Add)) Tally(meeting.meets, address);
  if (operation == Operation::Add || presentCount == 0) return meeting;
  meeting.first = present[0].value;
  meeting.takesFirst = inRun(present[0].value);
  meeting.takesAll = true;
  for (std::size_t i = 0; i < presentCount; ++i) meeting.takesAll = meeting.takesAll && inRun(present[i].value);
  return meeting;
}

bool PreviewWarns(const RunMeeting& meeting) { return meeting.takesFirst || meeting.takesAll; }

void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, WCHAR* out, std::size_t capacity) {
  BuildChangePreview(operation, adapterName, start, count, mask, false, nullptr, out, capacity);
}

void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, bool skipAsSource, const RunMeeting* meeting,
                        WCHAR* out, std::size_t capacity) {
  const AddressRun run = MakeAddressRun(start, count);
  const std::uint32_t length = AddressRunLength(run);
  WCHAR number[DecimalChars];
  DecimalText(length, number);
  WCHAR first[AddressTextChars];
  WCHAR last[AddressTextChars];
  FormatDottedQuad(start, first);
  FormatDottedQuad(length == 0 ? start : run.end - 1, last);
  const WCHAR* const args[] = {number, adapterName, first, last, mask};
  const WCHAR* pattern = nullptr;
  if (count == 0)
    pattern = WizardText(PreviewNoCountMessage);
  else if (length == 0)
    pattern = WizardText(PreviewPastEndMessage);
  else if (operation == Operation::Add)
    pattern = length == 1 ? WizardText(PreviewAddOneMessage) : WizardText(PreviewAddMessage);
  else
    pattern = length == 1 ? WizardText(PreviewRemoveOneMessage) : WizardText(PreviewRemoveMessage);
  TextBuilder text = StartText(out, capacity);
  AppendPattern(text, pattern, args, 5);
  // Lines only for a run that changes something.
  if (length > 0) {
    if (operation == Operation::Add && skipAsSource) {
      AppendText(text, TEXT("\r\n\r\n"));
      AppendText(text, WizardText(PreviewSkipAsSourceMessage));
    }
    if (meeting != nullptr && meeting->meets.count > 0) {
      AppendText(text, TEXT("\r\n\r\n"));
      AppendTally(text, operation == Operation::Add ? PreviewAlreadyThereMessage : PreviewNotThereMessage,
                  meeting->meets);
    }
    if (meeting != nullptr && operation == Operation::Remove && PreviewWarns(*meeting)) {
      WCHAR firstAddress[AddressTextChars];
      FormatDottedQuad(meeting->first, firstAddress);
      const WCHAR* const warningArgs[] = {firstAddress};
      AppendText(text, TEXT("\r\n\r\n"));
      AppendPattern(text, WizardText(meeting->takesAll ? PreviewTakesAllMessage : PreviewTakesFirstMessage),
                    warningArgs, 1);
    }
  }
  AppendText(text, TEXT("\r\n\r\n"));
  AppendText(text, WizardText(ChangeNoticeMessage));
}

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
    if (end < length && text[end] == 0) return;
    at = end + 1;
  }
}

void NoteRefusal(ChangeOutcome& outcome, std::uint32_t address, bool started, std::uint32_t exitCode,
                 const WCHAR* output, std::size_t length) {
  const std::uint32_t place = address - outcome.start;
  if (place < MaxRunAddresses) outcome.refusedAt[place] = true;
  if (outcome.refused < static_cast<std::uint32_t>(ShownRefusals)) {
    Refusal& refusal = outcome.shown[outcome.refused];
    refusal.address = address;
    refusal.started = started;
    refusal.ended = false;
    refusal.noPath = false;
    refusal.exitCode = exitCode;
    FirstTextLine(output, output == nullptr ? 0 : length, refusal.message);
  }
  ++outcome.refused;
}

void NoteEndedNetsh(ChangeOutcome& outcome, std::uint32_t address) {
  NoteRefusal(outcome, address, true, 0, nullptr, 0);
  if (outcome.refused <= static_cast<std::uint32_t>(ShownRefusals)) outcome.shown[outcome.refused - 1].ended = true;
}

void NoteNoNetshPath(ChangeOutcome& outcome, std::uint32_t address) {
  NoteRefusal(outcome, address, false, 0, nullptr, 0);
  if (outcome.refused <= static_cast<std::uint32_t>(ShownRefusals)) outcome.shown[outcome.refused - 1].noPath = true;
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
  const std::uint32_t handled = outcome.handled < MaxRunAddresses ? outcome.handled : MaxRunAddresses;
  for (std::uint32_t place = 0; place < handled; ++place)
    if (!outcome.refusedAt[place]) visit(outcome.start + place);
}

}  // namespace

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
      if (there == nullptr) Tally(back.missing, address);
      else if (there->dadState == DadDuplicate) Tally(back.duplicate, address);
      else if (there->dadState == DadTentative) Tally(back.unconfirmed, address);
    } else if (there != nullptr) {
      Tally(back.stillThere, address);
    }
  });
}

bool AwaitsDetection(const ChangeOutcome& outcome, Operation operation, const FoundAddress* found, std::size_t count) {
  if (operation != Operation::Add) return false;
  bool waiting = false;
  ForEachAccepted(outcome, [&](std::uint32_t address) {
    const FoundAddress* there = Find(found, count, address);
    waiting = waiting || (there != nullptr && there->dadState == DadTentative);
  });
  return waiting;
}

bool SummaryWarns(const ChangeOutcome& outcome) {
  const ReadBack& back = outcome.readBack;
  return outcome.refused > 0 || back.failed || back.missing.count > 0 || back.duplicate.count > 0 ||
         back.stillThere.count > 0 || back.unconfirmed.count > 0 || back.notConnected;
}

bool HasSummary(const ChangeOutcome& outcome) { return outcome.stopped || SummaryWarns(outcome); }

void BuildRunSummary(const ChangeOutcome& outcome, WCHAR* out, std::size_t capacity) {
  TextBuilder text = StartText(out, capacity);
  WCHAR first[DecimalChars];
  WCHAR second[DecimalChars];
  if (outcome.stopped) {
    DecimalText(outcome.handled, first);
    DecimalText(outcome.total, second);
    const WCHAR* const args[] = {first, second};
    AppendPattern(text, WizardText(SummaryStoppedMessage), args, 2);
  }
  if (outcome.refused > 0) {
    DecimalText(outcome.refused, first);
    DecimalText(outcome.handled, second);
    const WCHAR* const args[] = {first, second};
    NewLine(text);
    NewLine(text);
    AppendPattern(text, WizardText(SummaryRefusedMessage), args, 2);
    const std::uint32_t listed = outcome.refused < ShownRefusals ? outcome.refused : ShownRefusals;
    for (std::uint32_t i = 0; i < listed; ++i) {
      const Refusal& refusal = outcome.shown[i];
      WCHAR address[AddressTextChars];
      FormatDottedQuad(refusal.address, address);
      WCHAR code[DecimalChars];
      if (refusal.ended) DecimalText(NetshLimitMinutes, code);
      else if (!refusal.started) DecimalText(refusal.exitCode, code);
      else ExitCodeText(refusal.exitCode, code);
      const WCHAR* const lineArgs[] = {address, refusal.message[0] != 0 ? refusal.message : code};
      const WCHAR* pattern = nullptr;
      if (refusal.ended)
        pattern = WizardText(RefusalEndedMessage);
      else if (refusal.noPath)
        pattern = WizardText(RefusalNoPathMessage);
      else if (!refusal.started)
        pattern = refusal.message[0] != 0 ? WizardText(RefusalNotStartedReasonMessage)
                  : refusal.exitCode != 0 ? WizardText(RefusalNotStartedCodeMessage)
                                          : WizardText(RefusalNotStartedMessage);
      else
        pattern = refusal.message[0] != 0 ? WizardText(RefusalMessage) : WizardText(RefusalExitCodeMessage);
      AppendText(text, TEXT("\r\n"));
      AppendPattern(text, pattern, lineArgs, 2);
    }
    if (outcome.refused > listed) {
      DecimalText(outcome.refused - listed, first);
      const WCHAR* const args[] = {first};
      AppendText(text, TEXT("\r\n"));
      AppendPattern(text, WizardText(RefusalMoreMessage), args, 1);
    }
  }
  const ReadBack& back = outcome.readBack;
  const struct {
    const AddressTally& tally;
    int pattern;
  } found[] = {{back.missing, ReadBackMissingMessage},
               {back.duplicate, ReadBackDuplicateMessage},
               {back.stillThere, ReadBackStillThereMessage},
               {back.unconfirmed, ReadBackUnconfirmedMessage}};
  for (const auto& line : found) {
    if (line.tally.count == 0) continue;
    NewLine(text);
    NewLine(text);
    AppendTally(text, line.pattern, line.tally);
  }
  if (back.failed || back.notConnected) {
    NewLine(text);
    NewLine(text);
    AppendText(text, WizardText(back.failed ? ReadBackFailedMessage : ReadBackNotConnectedMessage));
  }
  NewLine(text);
  NewLine(text);
  AppendText(text, WizardText(SummaryListingMessage));
}
