#include "ipwizard/page_host.h"

#include <memory>
#include <new>

#include "ipwizard/adapter_queries.h"
#include "ipwizard/messages.h"
#include "ipwizard/resource.h"
#include "support/bounded_text.h"
#include "support/display_scale.h"
#include "support/run_guard.h"

bool IsStaticControl(HWND control) {
  // One unit more than "Static" holds: a longer class name is cut there and differs.
  constexpr int NameChars = 8;
  WCHAR className[NameChars];
  return GetClassNameW(control, className, NameChars) > 0 && lstrcmpW(className, TEXT("Static")) == 0;
}

const WindowOps& PageWindowOps() {
  static const WindowOps ops = {GetWindowRect, MoveWindow, WindowDpi};
  return ops;
}

bool LoadWizardIcons(WizardState& state, UINT dpi) {
  ScaledIcons icons;
  if (!LoadScaledIcons(state.instance, IDI_WIZARD, dpi, icons)) return false;
  state.smallIcon = icons.small;
  state.largeIcon = icons.large;
  state.iconDpi = dpi;
  return true;
}

void ShowPageIcons(HWND page) {
  WizardState& state = ProcessWizardState();
  const ScaledIcons held = {state.smallIcon, state.largeIcon, state.iconDpi};
  const UINT dpi = WindowDpi(page);
  if (dpi != state.iconDpi && LoadWizardIcons(state, dpi)) {
    // The page lets go of the icons of the other DPI before they go; no other page exists.
    SetCaptionIcons(page, ScaledIcons{state.smallIcon, state.largeIcon, state.iconDpi});
    ScaledIcons replaced = held;
    ReleaseScaledIcons(replaced);
    return;
  }
  SetCaptionIcons(page, held);
}

void PreparePage(HWND page) {
  // Moved first, so that the icons are those of the scale the page opens at.
  MoveToCarriedRect(ProcessWizardState(), page, PageWindowOps());
  ShowPageIcons(page);
}

void FollowPageScale(HWND page, UINT message, LPARAM lParam) {
  if (message == WM_DPICHANGED) FollowDpiChange(page, lParam);
  if (message == ScaleSettledMessage) ShowPageIcons(page);
}

void LeavePage(HWND page, std::int32_t code) {
  StoreCarriedRect(ProcessWizardState(), page, PageWindowOps());
  EndDialog(page, code);
}

void ConfirmStop(HWND page) {
  // After the session's end (an installer's WM_CLOSE that follows it) nobody is asked.
  if (SessionEnded()) {
    EndDialog(page, PageStop);
    return;
  }
  if (MessageBoxW(page, WizardText(StopQuestionMessage), WizardText(WizardCaptionMessage), MB_ICONQUESTION | MB_YESNO) == IDYES)
    EndDialog(page, PageStop);
}

bool HandleBackOrCancel(HWND page, int controlId) {
  if (controlId == IDC_BACK) {
    LeavePage(page, PageBack);
    return true;
  }
  if (controlId == IDC_CANCEL) {
    ConfirmStop(page);
    return true;
  }
  return false;
}

void ShowWarning(HWND page, const WCHAR* text) {
  MessageBoxW(page, text, WizardText(WizardCaptionMessage), MB_ICONWARNING | MB_OK);
}

void ShowInformation(HWND page, const WCHAR* text) {
  MessageBoxW(page, text, WizardText(WizardCaptionMessage), MB_ICONINFORMATION | MB_OK);
}

void StopAfterQuery(HWND page, int result) {
  if (result == QueryOverLimit) ShowWarning(page, WizardText(ListingLimitMessage));
  else if (result == QueryNoAdapter) ShowWarning(page, WizardText(NoAdapterMessage));
  else ShowWarning(page, WizardText(ConfigurationErrorMessage));
  EndDialog(page, PageStop);
}

bool ShowAddressListing(HWND page, int controlId) {
  // 40 KB is kept off the stack; a listing that cannot get its buffer is a failed query.
  std::unique_ptr<WCHAR[]> storage(new (std::nothrow) WCHAR[ListingChars]());
  int result = QueryFailed;
  if (storage) result = ListAdapterAddresses(ProcessWizardState(), storage.get());
  if (result != ListingComplete) {
    StopAfterQuery(page, result);
    return false;
  }
  SetDlgItemTextW(page, controlId, storage.get());
  return true;
}

namespace {

// The system's text of error, as the person's Windows words it; its length, 0 when it has none.
DWORD SystemText(DWORD error, WCHAR (&text)[NetshLineChars]) {
  text[0] = 0;
  return FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                        NetshLineChars, nullptr);
}

}  // namespace

void ShowRunSummary(HWND page, const ChangeOutcome& outcome, const OutgoingReads& outgoing,
                    const RecordOutcome* record, int listingMessage) {
  WCHAR note[RecordNoteChars] = {};
  if (record != nullptr && (!record->written || record->eventFailed)) {
    WCHAR reason[NetshLineChars], eventReason[NetshLineChars];
    RecordNote told;
    if (!record->written) {
      told.result = record->problem.result == RecordsUnsafe ? RecordsUnsafe : RecordsFailed;
      told.error = record->problem.error;
      told.folder = record->problem.folder.c_str();
      told.reason = reason;
      told.reasonLength = SystemText(told.error, reason);
    }
    if (record->eventFailed) {
      told.eventFailed = true;
      told.eventError = record->eventError;
      told.eventReason = eventReason;
      told.eventReasonLength = SystemText(told.eventError, eventReason);
    }
    BuildRecordNote(told, note, RecordNoteChars);
  }
  if (!HasSummary(outcome, outgoing) && note[0] == 0) return;
  WCHAR summary[SummaryChars];
  BuildRunSummary(outcome, outgoing, note, listingMessage, summary, SummaryChars);
  if (SummaryWarns(outcome) || note[0] != 0) ShowWarning(page, summary);
  else ShowInformation(page, summary);
}

void ShowRunRefusal(HWND page, const RunLock& lock) {
  WCHAR reason[NetshLineChars];
  const DWORD length = lock.result != RunLockResult::Failed ? 0 : SystemText(lock.error, reason);
  WCHAR text[RunRefusalChars];
  BuildRunRefusal(lock.result, lock.error, reason, length, text, RunRefusalChars);
  ShowWarning(page, text);
}

void SetRunSessionEndReason(Operation operation, std::uint32_t done, std::uint32_t total) {
  WCHAR number[DecimalChars], length[DecimalChars];
  DecimalText(done + 1, number);
  DecimalText(total, length);
  const WCHAR* const args[] = {number, length};
  WCHAR reason[96];
  TextBuilder text = StartText(reason, 96);
  AppendPattern(text, WizardText(operation == Operation::Add ? AddingReasonMessage : RemovingReasonMessage), args, 2);
  SetGuardedRunReason(reason);
}

bool StopRunAsked(HWND page, bool readingBack) {
  if (SessionEnded() || readingBack) return true;
  return MessageBoxW(page, WizardText(StopRunQuestionMessage), WizardText(WizardCaptionMessage),
                     MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

bool TakeRunLockForPage(HWND page, RunLock& lock) {
  lock = TakeAddressRunLock(0);
  if (lock.result == RunLockResult::Taken) return true;
  ShowRunRefusal(page, lock);
  if (SessionEnded()) EndDialog(page, PageStop);
  return false;
}
