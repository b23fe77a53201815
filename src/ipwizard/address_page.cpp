// The address page (137): the chosen adapter's current addresses, the nine fields (start
// address, count, mask), the operation, and on Change the change run.
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

#include "ipwizard/adapter_queries.h"
#include "ipwizard/address_rules.h"
#include "engine/adapter_select.h"
#include "engine/change_runner.h"
#include "engine/run_lock.h"
#include "ipwizard/change_report.h"
#include "ipwizard/wizard_records.h"
#include "ipwizard/messages.h"
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "ipwizard/wizard_run.h"
#include "support/bounded_text.h"
#include "support/child_process.h"
#include "support/run_guard.h"
#include "support/taskbar_progress.h"

namespace {

struct Field {
  int controlId;
  FieldText WizardState::*text;
};

// In id order, which is also the template's tab order.
const Field Fields[] = {
    {IDC_START1, &WizardState::startText1}, {IDC_START2, &WizardState::startText2},
    {IDC_START3, &WizardState::startText3}, {IDC_START4, &WizardState::startText4},
    {IDC_COUNT, &WizardState::countText},   {IDC_MASK1, &WizardState::maskText1},
    {IDC_MASK2, &WizardState::maskText2},   {IDC_MASK3, &WizardState::maskText3},
    {IDC_MASK4, &WizardState::maskText4},
};

const Field* FieldOf(int controlId) {
  for (const Field& field : Fields)
    if (field.controlId == controlId) return &field;
  return nullptr;
}

// Shows a field's text. The EN_UPDATE that follows writes the stored text again while it is
// being shown, so the control gets a copy.
void ShowField(HWND page, const Field& field, const FieldText& text) {
  FieldText shown;
  for (int i = 0; i <= FieldChars; ++i) shown[i] = text[i];
  SetDlgItemTextW(page, field.controlId, shown);
}

// Moves the focus as the Tab key does (the dialog manager's next-control move), so that an
// edit entered this way has its whole text selected and the next key replaces it. A plain
// SetFocus would leave the caret at the start of a full field, where every digit is refused.
void FocusNextField(HWND page) { SendMessageW(page, WM_NEXTDLGCTL, 0, FALSE); }
void FocusControl(HWND page, int controlId) {
  SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, controlId)), TRUE);
}

// --- the dot between the octets ---
//
// People type an address as they write it, with its dots, but the fields take digits only:
// the address and mask fields are subclassed so that a dot moves on to the next field as
// Tab does, and never reaches the edit, which would refuse it with a balloon and a beep. A
// field that holds nothing yet keeps the focus, and so does the field the automatic move
// after three digits has just entered: the dot typed after 192 belongs to the move already
// made. The count field is no part of an address and keeps the edit's own rule.

// The field the automatic move entered, until a key other than the dot reaches it or it
// loses the focus.
HWND autoEnteredField = nullptr;
// The keypad's decimal key has moved on at its key press; the character it types follows
// ('.', or ',' on layouts such as German) and is dropped.
bool decimalCharacterPending = false;

constexpr UINT_PTR DotSubclassId = 1;

void DotTyped(HWND page, HWND field) {
  const bool justEntered = field == autoEnteredField;
  autoEnteredField = nullptr;
  WCHAR text[2];
  if (justEntered || GetWindowTextW(field, text, 2) == 0) return;
  FocusNextField(page);
}

// The keys with which an edit moves its caret or deletes: after one, the field is worked on
// and a dot there moves on again.
bool IsEditingKey(WPARAM key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
         key == VK_END || key == VK_DELETE;
}

LRESULT CALLBACK DottedFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR page) {
  switch (message) {
    case WM_KEYDOWN:
      decimalCharacterPending = false;
      // The keypad's key moves on whatever character the layout gives it; with NumLock off
      // it is Delete and goes to the edit as such.
      if (wParam == VK_DECIMAL) {
        DotTyped(reinterpret_cast<HWND>(page), field);
        decimalCharacterPending = true;
        return 0;
      }
      if (IsEditingKey(wParam) && field == autoEnteredField) autoEnteredField = nullptr;
      break;
    case WM_CHAR:
      if (decimalCharacterPending) {
        decimalCharacterPending = false;
        return 0;
      }
      if (wParam == '.') {
        DotTyped(reinterpret_cast<HWND>(page), field);
        return 0;
      }
      if (field == autoEnteredField) autoEnteredField = nullptr;
      break;
    case WM_KILLFOCUS:
      if (field == autoEnteredField) autoEnteredField = nullptr;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(field, DottedFieldProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(field, message, wParam, lParam);
}

// Without the subclass (comctl32 refused it) a field only refuses the dot, as it always did.
void TakeDots(HWND page) {
  for (const Field& field : Fields)
    if (field.controlId != IDC_COUNT)
      SetWindowSubclass(GetDlgItem(page, field.controlId), DottedFieldProc, DotSubclassId,
                        reinterpret_cast<DWORD_PTR>(page));
}

int TextLength(const FieldText& text) {
  int length = 0;
  while (length < FieldChars && text[length] != 0) ++length;
  return length;
}

// The option for added addresses means nothing to a removal: it is unavailable then, and
// keeps its check for when the person goes back to adding.
void ShowOptionAvailability(HWND page, Operation operation) {
  EnableWindow(GetDlgItem(page, IDC_SKIP_AS_SOURCE), operation == Operation::Add);
}

void InitPage(HWND page) {
  WizardState& state = ProcessWizardState();
  PreparePage(page);
  for (const Field& field : Fields)
    SendDlgItemMessageW(page, field.controlId, EM_LIMITTEXT, FieldChars, 0);
  SendDlgItemMessageW(page, IDC_ADD, BM_SETCHECK, state.operation == Operation::Add ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(page, IDC_REMOVE, BM_SETCHECK, state.operation != Operation::Add ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(page, IDC_SKIP_AS_SOURCE, BM_SETCHECK, state.skipAsSource ? BST_CHECKED : BST_UNCHECKED, 0);
  ShowOptionAvailability(page, state.operation);
  TakeDots(page);
  // Each of these raises EN_UPDATE, which stores the same text back.
  for (const Field& field : Fields) ShowField(page, field, state.*field.text);
  // Showing full texts moved the focus on; no person has typed yet.
  autoEnteredField = nullptr;
  decimalCharacterPending = false;
  if (!ShowAddressListing(page, IDC_ADDRESS_LISTING)) return;
  FocusControl(page, IDC_START1);
}

// The user changed a field: keep its text in canonical form, and once it holds three
// characters go on to the next field.
void FieldUpdated(HWND page, const Field& field) {
  FieldText& text = ProcessWizardState().*field.text;
  GetDlgItemTextW(page, field.controlId, text, FieldChars + 1);
  int length = 0;
  if (text[0] != 0) {
    // Where the typing left the caret, counted from the end of the text: the canonical form
    // drops characters in front of the digits (leading zeros), and the person's next key
    // belongs at the same place among the digits that stay.
    DWORD caret = 0;
    SendDlgItemMessageW(page, field.controlId, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    const int afterCaret = TextLength(text) - static_cast<int>(caret);
    bool changed = false;
    length = NormaliseFieldText(text, &changed);
    if (changed) {
      // Setting the text puts the caret at the start; put it back.
      ShowField(page, field, text);
      const int at = afterCaret <= 0 ? length : afterCaret >= length ? 0 : length - afterCaret;
      SendDlgItemMessageW(page, field.controlId, EM_SETSEL, at, at);
    }
  }
  if (length >= FieldChars) {
    FocusNextField(page);
    autoEnteredField = GetFocus();
  }
}

// --- the page while a change runs ---
//
// The page keeps answering while netsh runs: nothing on it can start a second run (the
// fields, the operation and its option, Back and Change are disabled), a line above the
// fields names the address at work, a progress bar above the buttons and the taskbar button
// count the addresses done, and Cancel, Esc or a close request offer to stop after the
// current address. From the press of Change to the run's end the run is guarded: a held key
// acts once, the end of the session is refused with the count of addresses as the reason
// (and, should it end anyway, no further address starts), and a quit request stops the run
// after the current address and then ends the wizard.

// The status line, the progress bar and the taskbar button change at most this often. A
// netsh can be done with an address in a few tens of milliseconds, faster than anybody reads
// a line, and each change is drawn while the next netsh starts. The first and the last
// address are shown at once, and the address at work never waits longer than this.
constexpr ULONGLONG RunDisplayIntervalMs = 100;
constexpr UINT_PTR RunDisplayTimer = 1;

struct RunView {
  HWND page = nullptr;
  Operation operation = Operation::Add;
  bool stopRequested = false;
  WCHAR current[AddressTextChars] = {};
  std::uint32_t done = 0;   // addresses before the current one
  std::uint32_t total = 0;
  HWND status = nullptr;      // in the place of the label above the fields
  HWND progress = nullptr;
  HWND inputLabel = nullptr;  // hidden while the status line stands there
  TaskbarProgress taskbar;
  ULONGLONG shownAt = 0;      // when the display last changed (GetTickCount64)
  bool displayWaiting = false;  // the timer is set for an address not shown yet
  bool readingBack = false;     // every netsh is done; the adapter is being read again
};

// The run under way, while RunAddressChange runs; the page's handler is entered again from
// inside it for every message the page receives meanwhile.
RunView* activeRun = nullptr;

// The template's static text that reads text, or null. Its id is the shared static id, so
// it is found by what it says.
HWND FindStatic(HWND page, const WCHAR* text) {
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR shown[64];
    if (IsStaticControl(child) && GetWindowTextW(child, shown, 64) > 0 && lstrcmpW(shown, text) == 0)
      return child;
  }
  return nullptr;
}

// A control made on the page at a place given in dialog units, in the page's font.
HWND MakeControl(HWND page, const WCHAR* className, DWORD style, int id, RECT place) {
  MapDialogRect(page, &place);
  const HWND control = CreateWindowExW(0, className, TEXT(""), WS_CHILD | WS_VISIBLE | style, place.left,
                                       place.top, place.right - place.left, place.bottom - place.top, page,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       ProcessWizardState().instance, nullptr);
  if (control != nullptr) SendMessageW(control, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
  return control;
}

void BeginRun(RunView& run, HWND page) {
  run.page = page;
  run.operation = ProcessWizardState().operation;
  activeRun = &run;
  // The focus leaves Change before it is disabled, for the one button still in use.
  FocusControl(page, IDC_CANCEL);
  for (const Field& field : Fields) EnableWindow(GetDlgItem(page, field.controlId), FALSE);
  for (int id : {IDC_ADD, IDC_REMOVE, IDC_SKIP_AS_SOURCE, IDC_BACK, IDC_NEXT}) EnableWindow(GetDlgItem(page, id), FALSE);
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  run.inputLabel = FindStatic(page, WizardText(InputItemsMessage));
  if (run.inputLabel != nullptr) ShowWindow(run.inputLabel, SW_HIDE);
  run.status = MakeControl(page, TEXT("Static"), SS_LEFT | SS_NOPREFIX, IDC_RUN_STATUS, ThePageLayout().runStatus);
  run.progress = MakeControl(page, PROGRESS_CLASSW, 0, IDC_RUN_PROGRESS, ThePageLayout().runProgress);
  StartTaskbarProgress(run.taskbar, page);
}

// The line that names the address at work: pattern takes the address (%1), its number counted
// from 1 (%2) and the run's length (%3).
void ShowRunStatus(const RunView& run, int pattern, std::uint32_t done, std::uint32_t total) {
  WCHAR number[DecimalChars], length[DecimalChars];
  DecimalText(done + 1, number);
  DecimalText(total, length);
  const WCHAR* const args[] = {run.current, number, length};
  WCHAR line[96];
  TextBuilder text = StartText(line, 96);
  AppendPattern(text, WizardText(pattern), args, 3);
  SetWindowTextW(run.status, line);
}

// Brings the status line (unless it says the run is stopping), the progress bar and the
// taskbar button to the address at work.
void ShowRunDisplay(RunView& run) {
  if (run.displayWaiting) {
    KillTimer(run.page, RunDisplayTimer);
    run.displayWaiting = false;
  }
  SendMessageW(run.progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(run.total));
  SendMessageW(run.progress, PBM_SETPOS, run.done, 0);
  if (!run.stopRequested)
    ShowRunStatus(run, run.operation == Operation::Add ? AddingMessage : RemovingMessage, run.done, run.total);
  SetTaskbarProgress(run.taskbar, run.done, run.total);
  run.shownAt = GetTickCount64();
}

void AddressStarting(void* context, std::uint32_t done, std::uint32_t total, const WCHAR* address) {
  RunView& run = *static_cast<RunView*>(context);
  TextBuilder current = StartText(run.current, AddressTextChars);
  AppendText(current, address);
  run.done = done;
  run.total = total;
  // Not shown, only kept for the moment Windows asks: it stays exact.
  SetRunSessionEndReason(run.operation, done, total);
  const ULONGLONG since = GetTickCount64() - run.shownAt;
  if (done == 0 || done + 1 == total || since >= RunDisplayIntervalMs) {
    ShowRunDisplay(run);
    return;
  }
  if (run.displayWaiting) return;
  // Shown when the interval is up, by WM_TIMER, unless the next address comes first; without
  // a timer, at once.
  run.displayWaiting =
      SetTimer(run.page, RunDisplayTimer, static_cast<UINT>(RunDisplayIntervalMs - since), nullptr) != 0;
  if (!run.displayWaiting) ShowRunDisplay(run);
}

// The person's answer, a quit request or the session's end; either of the last two counts
// as a Yes that nobody was asked for.
bool StopRequested(void* context) {
  RunView& run = *static_cast<RunView*>(context);
  return run.stopRequested || GuardedRunMustStop();
}

// Cancel, Esc or a close request during the run: the running netsh is left to end, and
// no further address is run.
void AskToStop(RunView& run) {
  if (run.stopRequested) return;
  const bool asked = !SessionEnded() && !run.readingBack;
  if (!StopRunAsked(run.page, run.readingBack)) return;
  run.stopRequested = true;
  if (asked) ShowRunStatus(run, StoppingMessage, 0, 0);
}

// The display at the run's end: the last address shown, the bar full when every address
// was done.
void ShowRunEnd(RunView& run, int result) {
  if (run.displayWaiting) ShowRunDisplay(run);
  if (result == ChangeDone) {
    const LRESULT total = SendMessageW(run.progress, PBM_GETRANGE, FALSE, 0);
    SendMessageW(run.progress, PBM_SETPOS, static_cast<WPARAM>(total), 0);
  }
}

// The preview before the run: what will be done to which adapter and what the run will meet
// there, the connections a removal cuts and the outgoing address the run moves (each from a
// fresh read; nothing is said of a read that fails, but for the connections, which are then
// said to be unchecked), with OK and Cancel. Cancel is the default answer when a removal cuts
// this computer's connections or takes every address. True for OK; outgoing gets the
// outgoing address as read, for the comparison after the run, and present the adapter's
// addresses with their prefix lengths, for the run's record (its items null when the read
// failed).
bool ConfirmChange(HWND page, const WizardState& state, OutgoingReads& outgoing, AdapterListing& present) {
  WCHAR mask[AddressTextChars];
  BuildMaskText(state, mask);
  const std::uint32_t start = StartAddressValue(state);
  const auto count = static_cast<std::uint32_t>(FieldValue(state.countText));
  PreviewFacts facts;
  present = AdapterListing();
  // A run that changes nothing meets nothing.
  if (AddressRunLength(MakeAddressRun(start, count)) > 0) {
    if (ReadAdapterListing(state.selectedDescription, present) == ListingComplete) {
      std::unique_ptr<FoundAddress[]> found(new (std::nothrow) FoundAddress[present.count > 0 ? present.count : 1]);
      if (found) {
        for (std::size_t i = 0; i < present.count; ++i) found[i] = {present.items[i].value, present.items[i].dadState};
        facts.meeting = MeetRun(state.operation, start, count, found.get(), present.count);
        facts.adapterRead = true;
      }
    }
    if (state.operation == Operation::Remove) {
      facts.connectionsLooked = true;
      ReadLiveConnections(start, count, facts.connections);
    }
    OutgoingState now;
    if (ReadOutgoingState(state.selectedDescription, now) == OutgoingRead) {
      facts.outgoingRead = true;
      facts.outgoing = now.outgoing;
      facts.forecast = ForecastOutgoing(now.outgoing, now.candidates.get(), now.count, state.operation, start, count,
                                        state.skipAsSource);
      outgoing.before = true;
      outgoing.beforeAddress = now.outgoing;
    }
  }
  WCHAR text[PreviewChars];
  BuildChangePreview(state.operation, state.selectedDescription, start, count, mask, state.skipAsSource, facts, text,
                     PreviewChars);
  const UINT defaultAnswer = PreviewWarns(state.operation, facts) ? MB_DEFBUTTON2 : 0;
  return MessageBoxW(page, text, WizardText(WizardCaptionMessage), MB_ICONINFORMATION | MB_OKCANCEL | defaultAnswer) ==
         IDOK;
}

// Whether the wait for the read-back goes on: not once a stop was asked for.
bool ReadBackAwaited(void* context) {
  const RunView& run = *static_cast<const RunView*>(context);
  return !run.stopRequested && !GuardedRunMustStop();
}

// The status line while the read-back waits for detection.
void ReadBackWaiting(void* context) {
  const RunView& run = *static_cast<const RunView*>(context);
  SetWindowTextW(run.status, WizardText(ReadBackWaitingMessage));
}

// The mask fields as a value, for the record; 0 when they do not read as one.
std::uint32_t MaskValue(const WizardState& state) {
  WCHAR text[AddressTextChars];
  BuildMaskText(state, text);
  std::uint32_t mask = 0;
  return ParseDottedQuad(text, mask) ? mask : 0;
}

// The record of a run that handed at least one address to netsh, written with its event, and
// kept in the state for the completion page's undo. The adapter is named as it was found before
// the run (its names empty when it was not). What became of it, into written.
void RecordRun(WizardState& state, const ChosenAdapter& adapter, const AdapterListing& before, int result,
               const ChangeOutcome& outcome, const AdapterAddressList& after, RecordOutcome& written) {
  RunRecord record;
  if (!StartRecord(record, outcome.total)) {
    written.problem.result = RecordsFailed;
    written.problem.error = ERROR_NOT_ENOUGH_MEMORY;
    return;
  }
  record.operation = state.operation;
  record.start = outcome.start;
  record.count = outcome.total;
  record.mask = state.operation == Operation::Add ? MaskValue(state) : 0;
  record.skipAsSource = state.operation == Operation::Add && state.skipAsSource;
  if (adapter.friendlyName) record.adapterName = adapter.friendlyName.get();
  if (adapter.guid) record.adapterGuid = adapter.guid.get();
  record.adapterDescription = state.selectedDescription;
  record.stopped = result != ChangeDone;
  NoteWizardRun(record, outcome, before.items.get(), before.count, before.items != nullptr, after.items.get(),
                after.count);
  WriteWizardRecord(record, written);
  state.runRecorded = written.written;
  if (written.written) state.madeRun = std::move(record);
}

void Change(HWND page) {
  WizardState& state = ProcessWizardState();
  if (!ValidateAddressInput(state)) {
    ShowWarning(page, WizardText(InputRejectedMessage));
    return;
  }
  bool quitRequested = false;
  {
    // From the press of Change: the notice is not closed by the repeats of the key that
    // pressed it. The session end is refused from the first address on.
    GuardedRunScope guard(page, nullptr);
    // Cancel: back to the page as it was, unless the session ended meanwhile.
    OutgoingReads outgoing;
    AdapterListing before;
    if (!ConfirmChange(page, state, outgoing, before)) {
      if (SessionEnded()) EndDialog(page, PageStop);
      return;
    }
    RunLock lock;
    if (!TakeRunLockForPage(page, lock)) return;
    int result = ChangeDone;
    ChangeOutcome outcome;
    RecordOutcome record;
    state.runRecorded = false;
    state.undoneWhole = false;
    {
      // The adapter's connection name and GUID, for the record of a run that has addresses.
      ChosenAdapter adapter;
      if (FieldValue(state.countText) > 0) FindAdapterByDescription(state.selectedDescription, adapter);
      RunView run;
      BeginRun(run, page);
      const ChangeObserver observer = {AddressStarting, StopRequested, &run};
      result = RunAddressChange(WizardRunRequest(state, FieldValue(state.countText)), WizardRunOptions(), &observer,
                                &outcome);
      // The machine is no longer being changed; the messages, though, are not for the
      // repeats of a key held through the run.
      SetGuardedRunReason(nullptr);
      ShowRunEnd(run, result);
      // What the adapter now holds, unless nobody waits for it.
      AdapterAddressList after;
      if (result != ChangeAdapterNotFound && outcome.handled > 0 && !GuardedRunMustStop()) {
        run.readingBack = true;
        ReadBackAfterRun(state.selectedDescription, run.operation, outcome,
                         ReadBackWatch{ReadBackAwaited, ReadBackWaiting, &run}, after);
        // The outgoing address again, after the wait for detection: a tentative address is
        // no source yet.
        if (outgoing.before && outgoing.beforeAddress.gateway)
          outgoing.after = ReadOutgoingAddress(state.selectedDescription, outgoing.afterAddress) == OutgoingRead;
      }
      // Every run that handed an address to netsh is recorded, however it ended, before another
      // run may start.
      if (outcome.handled > 0) RecordRun(state, adapter, before, result, outcome, after, record);
      // The adapter is no longer changed nor read: another run may start while the person
      // reads what this one did.
      lock.mutex.Reset();
      activeRun = nullptr;
    }
    quitRequested = QuitRequested();
    if (result == ChangeAdapterNotFound) ShowWarning(page, WizardText(ChangeErrorMessage));
    // Nobody waits for a summary when the wizard was asked to quit or the session is ending.
    else if (!GuardedRunMustStop())
      ShowRunSummary(page, outcome, outgoing, outcome.handled > 0 ? &record : nullptr, SummaryListingMessage);
  }
  // A quit request is honoured once the run is over: the wizard ends, as it would have on a
  // quit while idle; so does the end of the session.
  if (quitRequested || SessionEnded()) {
    EndDialog(page, PageStop);
    return;
  }
  LeavePage(page, PageNext);
}

}  // namespace

INT_PTR CALLBACK AddressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerSessionEnd(page, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page);
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (activeRun != nullptr) {
        // Nothing starts anew while a change runs; Cancel and Esc offer to stop it.
        if (id == IDC_CANCEL || id == IDCANCEL) AskToStop(*activeRun);
        return TRUE;
      }
      if (id == IDC_NEXT) {
        Change(page);
        return TRUE;
      }
      if (id == IDC_ADD || id == IDC_REMOVE) {
        if (code == BN_CLICKED) {
          ProcessWizardState().operation = id == IDC_ADD ? Operation::Add : Operation::Remove;
          ShowOptionAvailability(page, ProcessWizardState().operation);
        }
        return TRUE;
      }
      if (id == IDC_SKIP_AS_SOURCE) {
        // The box's own check, whoever changed it: a click, the space bar, its access key.
        if (code == BN_CLICKED)
          ProcessWizardState().skipAsSource =
              SendDlgItemMessageW(page, IDC_SKIP_AS_SOURCE, BM_GETCHECK, 0, 0) == BST_CHECKED;
        return TRUE;
      }
      if (const Field* field = FieldOf(id); field != nullptr) {
        if (code == EN_UPDATE) FieldUpdated(page, *field);
        return TRUE;
      }
      return HandleBackOrCancel(page, id);
    }
    case WM_TIMER:
      if (wParam == RunDisplayTimer && activeRun != nullptr && activeRun->displayWaiting)
        ShowRunDisplay(*activeRun);
      return TRUE;
    case WM_CLOSE:
      if (activeRun != nullptr) AskToStop(*activeRun);
      else ConfirmStop(page);
      return TRUE;
    case WM_DPICHANGED:
    case ScaleSettledMessage:
      FollowPageScale(page, message, lParam);
      return message == ScaleSettledMessage;
    default:
      return FALSE;
  }
}
