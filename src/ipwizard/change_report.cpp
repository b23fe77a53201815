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
