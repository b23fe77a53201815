#include "ipwizard/change_report.h"

#include "ipwizard/messages.h"
#include "support/bounded_text.h"

namespace {

void ExitCodeText(std::uint32_t code, WCHAR (&text)[DecimalChars]) {
  TextBuilder builder = StartText(text, DecimalChars);
  AppendExitCode(builder, code);
}

void NewLine(TextBuilder& text) {
  if (text.length > 0) AppendText(text, TEXT("\r\n"));
}

// Room for the first ShownAddresses addresses of a tally, their separators and ", ...", or
// "one of" before them.
constexpr int AddressListChars = ShownAddresses * (AddressTextChars + 2) + 32;

// The tally's first addresses, ", ..." after them when there are more.
void ListAddresses(const AddressTally& tally, WCHAR (&list)[AddressListChars]) {
  TextBuilder listed = StartText(list, AddressListChars);
  const std::uint32_t shown = tally.count < ShownAddresses ? tally.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i) {
    WCHAR address[AddressTextChars];
    FormatDottedQuad(tally.shown[i], address);
    if (i > 0) AppendText(listed, TEXT(", "));
    AppendText(listed, address);
  }
  if (tally.count > shown) AppendText(listed, TEXT(", ..."));
}

// The address a tally holds, or, for several, "one of" them: an outgoing address worked out
// as a tie may be any of them.
void NameAddresses(const AddressTally& tally, WCHAR (&named)[AddressListChars]) {
  if (tally.count <= 1) {
    ListAddresses(tally, named);
    return;
  }
  WCHAR list[AddressListChars];
  ListAddresses(tally, list);
  const WCHAR* const args[] = {list};
  TextBuilder text = StartText(named, AddressListChars);
  AppendPattern(text, WizardText(OneOfMessage), args, 1);
}

// pattern with the tally's count (%1) and its first addresses (%2), ", ..." after them when
// there are more.
void AppendTally(TextBuilder& text, int pattern, const AddressTally& tally) {
  WCHAR number[DecimalChars];
  DecimalText(tally.count, number);
  WCHAR list[AddressListChars];
  ListAddresses(tally, list);
  const WCHAR* const args[] = {number, list};
  AppendPattern(text, WizardText(pattern), args, 2);
}

void NewParagraph(TextBuilder& text) { AppendText(text, TEXT("\r\n\r\n")); }

// The named kinds among kinds (Connection* bits), in the order of the list below: "a remote
// desktop session and an SSH session". Empty when only other connections are among them.
constexpr int KindListChars = 256;
void ListKinds(unsigned kinds, WCHAR (&list)[KindListChars]) {
  const struct {
    unsigned kind;
    int name;
  } named[] = {{ConnectionRemoteDesktop, ConnectionKindRemoteDesktopMessage},
               {ConnectionRemoteManagement, ConnectionKindRemoteManagementMessage},
               {ConnectionSsh, ConnectionKindSshMessage},
               {ConnectionFileSharing, ConnectionKindFileSharingMessage}};
  int total = 0;
  for (const auto& k : named)
    if ((kinds & k.kind) != 0) ++total;
  TextBuilder text = StartText(list, KindListChars);
  int placed = 0;
  for (const auto& k : named) {
    if ((kinds & k.kind) == 0) continue;
    if (placed > 0) AppendText(text, WizardText(placed + 1 == total ? ListLastSeparatorMessage : ListSeparatorMessage));
    AppendText(text, WizardText(k.name));
    ++placed;
  }
}

// A removal's connections: one line for each named address with its count and kinds, the
// rest counted; or that they could not be checked. Nothing when none is established.
void AppendConnections(TextBuilder& text, const LiveConnections& live) {
  if (!live.read) {
    NewParagraph(text);
    AppendText(text, WizardText(ConnectionsUncheckedMessage));
    return;
  }
  if (live.total == 0) return;
  NewParagraph(text);
  AppendText(text, WizardText(ConnectionsWarningMessage));
  std::uint32_t told = 0;
  const std::uint32_t shown = live.addresses < ShownAddresses ? live.addresses : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i) {
    const AddressConnections& on = live.shown[i];
    told += on.count;
    WCHAR address[AddressTextChars];
    FormatDottedQuad(on.address, address);
    WCHAR number[DecimalChars];
    DecimalText(on.count, number);
    WCHAR kinds[KindListChars];
    ListKinds(on.kinds, kinds);
    const WCHAR* const args[] = {address, number, kinds};
    const bool one = on.count == 1;
    const int pattern = kinds[0] == 0 ? (one ? ConnectionOnAddressMessage : ConnectionsOnAddressMessage)
                                      : (one ? ConnectionOnAddressKindMessage : ConnectionsOnAddressKindsMessage);
    AppendText(text, TEXT("\r\n"));
    AppendPattern(text, WizardText(pattern), args, 3);
  }
  if (live.addresses > shown) {
    WCHAR more[DecimalChars];
    DecimalText(live.addresses - shown, more);
    WCHAR number[DecimalChars];
    DecimalText(live.total - told, number);
    const WCHAR* const args[] = {more, number};
    AppendText(text, TEXT("\r\n"));
    AppendPattern(text, WizardText(ConnectionsElsewhereMessage), args, 2);
  }
}

// pattern with the gateway (%1) and the addresses of two tallies (%2, %3), each one address
// or "one of" several.
void AppendOutgoing(TextBuilder& text, int pattern, std::uint32_t gateway, const AddressTally& second,
                    const AddressTally& third) {
  WCHAR via[AddressTextChars];
  FormatDottedQuad(gateway, via);
  WCHAR to[AddressListChars];
  NameAddresses(second, to);
  WCHAR from[AddressListChars];
  NameAddresses(third, from);
  const WCHAR* const args[] = {via, to, from};
  AppendPattern(text, WizardText(pattern), args, 3);
}

// What the run does to the outgoing address: an addition that moves it, with the new
// addresses' registration in DNS and the option that keeps them out of both; a removal of it,
// with the address that takes its place. Nothing when it stays.
void AppendOutgoingForecast(TextBuilder& text, Operation operation, std::uint32_t start, std::uint32_t count,
                            const OutgoingAddress& outgoing, const OutgoingForecast& forecast,
                            const bool* leaveOut = nullptr) {
  if (forecast.move == OutgoingMove::None) return;
  NewParagraph(text);
  if (operation == Operation::Add) {
    const int pattern = forecast.move == OutgoingMove::May ? OutgoingMayMessage
                        : outgoing.now.count == 0        ? OutgoingWillFirstMessage
                                                         : OutgoingWillMessage;
    AppendOutgoing(text, pattern, outgoing.nextHop, forecast.to, outgoing.now);
    if (outgoing.registersInDns) {
      AppendText(text, TEXT("\r\n"));
      AppendText(text, WizardText(OutgoingDnsMessage));
    }
    AppendText(text, TEXT("\r\n"));
    AppendText(text, WizardText(OutgoingOptionMessage));
    return;
  }
  // The outgoing address, or those of a tie for it, that the run removes.
  AddressTally removed;
  const AddressRun run = MakeAddressRun(start, count);
  const std::uint32_t shown = outgoing.now.count < ShownAddresses ? outgoing.now.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i) {
    const std::uint32_t address = outgoing.now.shown[i];
    const std::uint32_t place = address - run.start;
    if (address >= run.start && place < AddressRunLength(run) &&
        (leaveOut == nullptr || place >= MaxRunAddresses || !leaveOut[place]))
      Tally(removed, address);
  }
  AppendOutgoing(text, forecast.move == OutgoingMove::May ? OutgoingMayBeRemovedMessage : OutgoingRemovedMessage,
                 outgoing.nextHop, removed, AddressTally());
  AppendText(text, TEXT("\r\n"));
  if (forecast.replacement.best.count == 0) {
    AppendText(text, WizardText(OutgoingNoReplacementMessage));
    return;
  }
  WCHAR replacement[AddressListChars];
  NameAddresses(forecast.replacement.best, replacement);
  const WCHAR* const args[] = {replacement};
  AppendPattern(text, WizardText(OutgoingReplacementMessage), args, 1);
}

// The addresses of a run from start (count places) that the places not left out hold, as
// ranges: "10.0.0.1 to 10.0.0.3, 10.0.0.5"; past the fourth range the rest are counted.
constexpr int RangeListChars = 4 * (2 * AddressTextChars + 16) + 64;
constexpr std::uint32_t ShownRanges = 4;
void ListRanges(std::uint32_t start, std::uint32_t count, const bool* leaveOut, WCHAR (&list)[RangeListChars]) {
  TextBuilder text = StartText(list, RangeListChars);
  std::uint32_t ranges = 0, more = 0;
  for (std::uint32_t place = 0; place < count;) {
    if (leaveOut != nullptr && leaveOut[place]) {
      ++place;
      continue;
    }
    std::uint32_t last = place;
    while (last + 1 < count && (leaveOut == nullptr || !leaveOut[last + 1])) ++last;
    if (ranges < ShownRanges) {
      if (ranges > 0) AppendText(text, WizardText(ListSeparatorMessage));
      WCHAR first[AddressTextChars], end[AddressTextChars];
      FormatDottedQuad(start + place, first);
      FormatDottedQuad(start + last, end);
      const WCHAR* const args[] = {first, end};
      if (last == place) AppendText(text, first);
      else AppendPattern(text, WizardText(AddressRangeMessage), args, 2);
    } else {
      more += last - place + 1;
    }
    ++ranges;
    place = last + 1;
  }
  if (more == 0) return;
  WCHAR number[DecimalChars];
  DecimalText(more, number);
  const WCHAR* const args[] = {number};
  AppendText(text, WizardText(ListSeparatorMessage));
  AppendPattern(text, WizardText(MoreAddressesMessage), args, 1);
}

// The first line of the system's text of an error, or "error N." when it has none.
void ReasonText(DWORD error, const WCHAR* reason, std::size_t reasonLength, WCHAR (&line)[NetshLineChars]) {
  FirstTextLine(reason, reason == nullptr ? 0 : reasonLength, line);
  if (line[0] != 0) return;
  WCHAR code[DecimalChars];
  DecimalText(error, code);
  const WCHAR* const args[] = {code};
  TextBuilder text = StartText(line, NetshLineChars);
  AppendPattern(text, WizardText(ErrorCodeMessage), args, 1);
}

}  // namespace

bool PreviewWarns(Operation operation, const PreviewFacts& facts) {
  return operation == Operation::Remove &&
         ((facts.adapterRead && facts.meeting.takesAll) || (facts.connectionsLooked && facts.connections.total > 0));
}

void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, WCHAR* out, std::size_t capacity) {
  BuildChangePreview(operation, adapterName, start, count, mask, false, PreviewFacts(), out, capacity);
}

void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, bool skipAsSource, const PreviewFacts& facts,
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
    if (facts.adapterRead && facts.meeting.meets.count > 0) {
      NewParagraph(text);
      AppendTally(text, operation == Operation::Add ? PreviewAlreadyThereMessage : PreviewNotThereMessage,
                  facts.meeting.meets);
    }
    if (operation == Operation::Remove && facts.adapterRead && facts.meeting.takesAll) {
      NewParagraph(text);
      AppendText(text, WizardText(PreviewTakesAllMessage));
    }
    if (operation == Operation::Remove && facts.connectionsLooked) AppendConnections(text, facts.connections);
    if (facts.outgoingRead) AppendOutgoingForecast(text, operation, start, count, facts.outgoing, facts.forecast);
  }
  AppendText(text, TEXT("\r\n\r\n"));
  AppendText(text, WizardText(ChangeNoticeMessage));
}

bool SummaryWarns(const ChangeOutcome& outcome) {
  const ReadBack& back = outcome.readBack;
  return outcome.refused > 0 || back.failed || back.missing.count > 0 || back.duplicate.count > 0 ||
         back.stillThere.count > 0 || back.unconfirmed.count > 0 || back.notConnected;
}

bool OutgoingMoved(const OutgoingReads& reads) {
  return reads.before && reads.after && OutgoingChanged(reads.beforeAddress, reads.afterAddress);
}

bool HasSummary(const ChangeOutcome& outcome) { return HasSummary(outcome, OutgoingReads()); }

bool HasSummary(const ChangeOutcome& outcome, const OutgoingReads& reads) {
  return outcome.stopped || SummaryWarns(outcome) || OutgoingMoved(reads);
}

void BuildRunSummary(const ChangeOutcome& outcome, WCHAR* out, std::size_t capacity) {
  BuildRunSummary(outcome, OutgoingReads(), out, capacity);
}

void BuildRunSummary(const ChangeOutcome& outcome, const OutgoingReads& reads, WCHAR* out, std::size_t capacity) {
  BuildRunSummary(outcome, reads, nullptr, SummaryListingMessage, out, capacity);
}

void BuildRunSummary(const ChangeOutcome& outcome, const OutgoingReads& reads, const WCHAR* note,
                     int listingMessage, WCHAR* out, std::size_t capacity) {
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
  if (OutgoingMoved(reads)) {
    const AddressTally& before = reads.beforeAddress.now;
    const AddressTally& after = reads.afterAddress.now;
    NewLine(text);
    NewLine(text);
    AppendOutgoing(text,
                   before.count == 0  ? OutgoingMovedFromNoneMessage
                   : after.count == 0 ? OutgoingMovedToNoneMessage
                                      : OutgoingMovedMessage,
                   reads.afterAddress.nextHop, before, after);
  }
  if (note != nullptr && note[0] != 0) {
    NewLine(text);
    NewLine(text);
    AppendText(text, note);
  }
  NewLine(text);
  NewLine(text);
  AppendText(text, WizardText(listingMessage));
}

void BuildRecordNote(const RecordNote& note, WCHAR* out, std::size_t capacity) {
  TextBuilder text = StartText(out, capacity);
  if (note.result == RecordsUnsafe || note.result == RecordsFailed) {
    WCHAR reason[NetshLineChars];
    ReasonText(note.error, note.reason, note.reasonLength, reason);
    const WCHAR* const args[] = {note.folder != nullptr ? note.folder : TEXT(""), reason};
    AppendPattern(text, WizardText(note.result == RecordsUnsafe ? RecordUnsafeMessage : RecordFailedMessage), args, 2);
  }
  if (note.eventFailed) {
    WCHAR reason[NetshLineChars];
    ReasonText(note.eventError, note.eventReason, note.eventReasonLength, reason);
    const WCHAR* const args[] = {reason};
    NewLine(text);
    AppendPattern(text, WizardText(EventFailedMessage), args, 1);
  }
}

bool UndoPreviewWarns(const UndoPreviewFacts& facts) {
  return facts.operation == Operation::Remove && facts.due > 0 &&
         ((facts.adapterRead && facts.takesAll) || (facts.connectionsLooked && facts.connections.total > 0));
}

void BuildUndoPreview(const UndoPreviewFacts& facts, WCHAR* out, std::size_t capacity) {
  WCHAR number[DecimalChars];
  DecimalText(facts.due, number);
  WCHAR ranges[RangeListChars];
  ListRanges(facts.start, facts.count, facts.leaveOut, ranges);
  WCHAR mask[AddressTextChars];
  FormatDottedQuad(facts.mask, mask);
  const WCHAR* const args[] = {number, facts.adapterName, ranges, mask};
  int pattern = UndoNothingLeftMessage;
  if (facts.due > 0 && facts.operation == Operation::Remove)
    pattern = facts.due == 1 ? UndoRemoveOneMessage : UndoRemoveMessage;
  else if (facts.due > 0)
    pattern = facts.due == 1 ? UndoAddBackOneMessage : facts.mask != 0 ? UndoAddBackMessage : UndoAddBackMasksMessage;
  TextBuilder text = StartText(out, capacity);
  AppendPattern(text, WizardText(pattern), args, 4);
  if (facts.due > 0) {
    if (facts.operation == Operation::Add && facts.keptOutOfSource > 0) {
      WCHAR kept[DecimalChars];
      DecimalText(facts.keptOutOfSource, kept);
      const WCHAR* const keptArgs[] = {kept};
      NewParagraph(text);
      AppendPattern(text, WizardText(UndoSkipAsSourceMessage), keptArgs, 1);
    }
    if (facts.already.count > 0) {
      NewParagraph(text);
      AppendTally(text, facts.operation == Operation::Remove ? UndoAlreadyRemovedMessage : UndoAlreadyBackMessage,
                  facts.already);
    }
    if (facts.operation == Operation::Remove && facts.adapterRead && facts.takesAll) {
      NewParagraph(text);
      AppendText(text, WizardText(PreviewTakesAllMessage));
    }
    if (facts.operation == Operation::Remove && facts.connectionsLooked) AppendConnections(text, facts.connections);
    if (facts.outgoingRead)
      AppendOutgoingForecast(text, facts.operation, facts.start, facts.count, facts.outgoing, facts.forecast,
                             facts.leaveOut);
  }
  AppendText(text, TEXT("\r\n\r\n"));
  AppendText(text, WizardText(UndoNoticeMessage));
}

void BuildRunRefusal(RunLockResult result, DWORD error, const WCHAR* reason, std::size_t reasonLength, WCHAR* out,
                     std::size_t capacity) {
  TextBuilder text = StartText(out, capacity);
  if (result != RunLockResult::Failed) {
    AppendText(text, WizardText(RunUnderWayMessage));
    return;
  }
  WCHAR line[NetshLineChars];
  FirstTextLine(reason, reason == nullptr ? 0 : reasonLength, line);
  WCHAR code[DecimalChars];
  DecimalText(error, code);
  const WCHAR* const args[] = {line[0] != 0 ? line : code};
  AppendPattern(text, WizardText(line[0] != 0 ? RunLockFailedMessage : RunLockFailedCodeMessage), args, 1);
}
