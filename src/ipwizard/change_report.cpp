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

}  // namespace

void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, WCHAR* out, std::size_t capacity) {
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
  if (outcome.refused < static_cast<std::uint32_t>(ShownRefusals)) {
    Refusal& refusal = outcome.shown[outcome.refused];
    refusal.address = address;
    refusal.started = started;
    refusal.ended = false;
    refusal.exitCode = exitCode;
    FirstTextLine(output, output == nullptr ? 0 : length, refusal.message);
  }
  ++outcome.refused;
}

void NoteEndedNetsh(ChangeOutcome& outcome, std::uint32_t address) {
  NoteRefusal(outcome, address, true, 0, nullptr, 0);
  if (outcome.refused <= static_cast<std::uint32_t>(ShownRefusals)) outcome.shown[outcome.refused - 1].ended = true;
}

bool HasSummary(const ChangeOutcome& outcome) { return outcome.stopped || outcome.refused > 0; }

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
  NewLine(text);
  NewLine(text);
  AppendText(text, WizardText(SummaryListingMessage));
}
