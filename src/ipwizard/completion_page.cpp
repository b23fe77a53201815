// The completion page (138): the adapter's addresses after the change, the undo of the change
// just made, and Close.
#include <memory>
#include <new>

#include "engine/adapter_select.h"
#include "engine/change_runner.h"
#include "engine/live_connections.h"
#include "engine/outgoing_address.h"
#include "engine/run_lock.h"
#include "ipwizard/change_report.h"
#include "ipwizard/messages.h"
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "ipwizard/wizard_records.h"
#include "ipwizard/wizard_run.h"
#include "support/bounded_text.h"
#include "support/child_process.h"
#include "support/run_guard.h"

namespace {

// --- the undo ---
//
// "Undo this change" takes back what the address page's run did, as its record says: an
// addition's undo removes the addresses it added, a removal's adds back those it removed with
// the prefix length and skip-as-source flag each had; nothing else. It is offered while the run
// was recorded and something of it is left to take back. Its notice says what it will do, and
// it runs as the address page's run does: under the machine's run lock, looked at without a
// wait; guarded (the session end refused, a held key acting once, a quit request a stop); the
// page answering meanwhile, its buttons greyed, the listing naming the address at work; Esc or
// the close box offering to stop after it. Then the read-back, the undo's record and event, the
// box that tells what it did, and the listing read again.

// The undo under way; the page's handler is entered again from inside it for every message
// the page receives meanwhile.
struct UndoView {
  HWND page = nullptr;
  const UndoPlan* plan = nullptr;
  bool* ran = nullptr;          // by place: handed to netsh
  bool stopRequested = false;
  bool readingBack = false;
  std::uint32_t started = 0;    // addresses handed to netsh so far, the one at work included
  WCHAR current[AddressTextChars] = {};
};
UndoView* activeUndo = nullptr;

// The listing while the undo runs: that it is at work, and line.
void ShowUndoLine(const UndoView& view, const WCHAR* line) {
  WCHAR text[256];
  TextBuilder built = StartText(text, 256);
  AppendText(built, WizardText(UndoingMessage));
  AppendText(built, TEXT("\r\n"));
  AppendText(built, line);
  SetDlgItemTextW(view.page, IDC_RESULT_LISTING, text);
}

// The line naming the address at work: pattern takes the address (%1), its number counted
// from 1 (%2) and the addresses due (%3).
void ShowUndoStatus(const UndoView& view, int pattern) {
  WCHAR number[DecimalChars], length[DecimalChars];
  DecimalText(view.started, number);
  DecimalText(view.plan->due, length);
  const WCHAR* const args[] = {view.current, number, length};
  WCHAR line[96];
  TextBuilder text = StartText(line, 96);
  AppendPattern(text, WizardText(pattern), args, 3);
  ShowUndoLine(view, line);
}

void UndoAddressStarting(void* context, std::uint32_t, std::uint32_t, const WCHAR* address) {
  UndoView& view = *static_cast<UndoView*>(context);
  TextBuilder current = StartText(view.current, AddressTextChars);
  AppendText(current, address);
  ++view.started;
  SetRunSessionEndReason(view.plan->operation, view.started - 1, view.plan->due);
  if (!view.stopRequested)
    ShowUndoStatus(view, view.plan->operation == Operation::Add ? AddingMessage : RemovingMessage);
}

void UndoAddressDone(void* context, std::uint32_t address, const Refusal*) {
  UndoView& view = *static_cast<UndoView*>(context);
  const std::uint32_t place = address - view.plan->start;
  if (place < view.plan->count) view.ran[place] = true;
}

// The person's answer, a quit request or the session's end.
bool UndoStopRequested(void* context) {
  const UndoView& view = *static_cast<const UndoView*>(context);
  return view.stopRequested || GuardedRunMustStop();
}

bool UndoReadBackAwaited(void* context) { return !UndoStopRequested(context); }

void UndoReadBackWaiting(void* context) {
  const UndoView& view = *static_cast<const UndoView*>(context);
  ShowUndoLine(view, WizardText(ReadBackWaitingMessage));
}

// Esc or a close request during the undo: the running netsh is left to end, and no further
// address is run.
void AskToStopUndo(UndoView& view) {
  if (view.stopRequested) return;
  const bool asked = !SessionEnded() && !view.readingBack;
  if (!StopRunAsked(view.page, view.readingBack)) return;
  view.stopRequested = true;
  if (asked) ShowUndoStatus(view, StoppingMessage);
}

// The undo of the run the state keeps, or false when there is none to offer: the run was not
// recorded, was taken back whole already, or changed nothing that an undo could take back.
bool PlanUndo(const WizardState& state, UndoPlan& plan) {
  return state.runRecorded && !state.undoneWhole && MakeUndoPlan(state.madeRun, plan);
}

void ShowUndoAvailability(HWND page) {
  std::unique_ptr<UndoPlan> plan(new (std::nothrow) UndoPlan);
  EnableWindow(GetDlgItem(page, IDC_UNDO), plan && PlanUndo(ProcessWizardState(), *plan));
}

// The notice before the undo, from fresh reads: what it will take back on which adapter and
// what it leaves as it is (plan, brought up to date from the read of the adapter, which before
// keeps for the undo's record: its items null when it failed), the connections a removal cuts
// (those on addresses it leaves alone do not count) and the outgoing address it moves, with OK
// and Cancel; Cancel is the default where a removal cuts this computer's connections or takes
// every address. True for OK; outgoing gets the outgoing address as read.
bool ConfirmUndo(HWND page, const WizardState& state, UndoPlan& plan, OutgoingReads& outgoing,
                 AdapterListing& before) {
  const WCHAR* description = state.selectedDescription;
  const bool read = ReadAdapterListing(description, before) == ListingComplete;
  if (!read) before = AdapterListing();
  NoteUndoBefore(plan, read ? before.items.get() : nullptr, read ? before.count : 0);
  UndoPreviewFacts facts;
  facts.operation = plan.operation;
  facts.adapterName = description;
  facts.start = plan.start;
  facts.count = plan.count;
  facts.leaveOut = plan.leaveOut;
  facts.due = plan.due;
  facts.mask = plan.mask;
  facts.keptOutOfSource = plan.keptOutOfSource;
  facts.already = plan.already;
  facts.adapterRead = read;
  facts.takesAll = plan.takesAll;
  if (plan.due > 0 && plan.operation == Operation::Remove) {
    facts.connectionsLooked = true;
    ReadLiveConnections(plan.start, plan.count, facts.connections, plan.leaveOut);
  }
  OutgoingState now;
  if (plan.due > 0 && ReadOutgoingState(description, now) == OutgoingRead) {
    // An address that goes back kept out of source selection can become no source.
    bool unchanged[MaxRunAddresses];
    for (std::uint32_t place = 0; place < MaxRunAddresses; ++place)
      unchanged[place] = plan.leaveOut[place] || (plan.operation == Operation::Add && plan.back[place].skipAsSource);
    facts.outgoingRead = true;
    facts.outgoing = now.outgoing;
    facts.forecast = ForecastOutgoing(now.outgoing, now.candidates.get(), now.count, plan.operation, plan.start,
                                      plan.count, false, unchanged);
    outgoing.before = true;
    outgoing.beforeAddress = now.outgoing;
  }
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[PreviewChars]);
  if (!text) return false;
  BuildUndoPreview(facts, text.get(), PreviewChars);
  const UINT defaultAnswer = UndoPreviewWarns(facts) ? MB_DEFBUTTON2 : 0;
  return MessageBoxW(page, text.get(), WizardText(WizardCaptionMessage),
                     MB_ICONINFORMATION | MB_OKCANCEL | defaultAnswer) == IDOK;
}

// The undo's runs: one for a removal, one for each prefix length and flag of an add-back, each
// over the plan's range with every other place left out. The merged outcome; false when the
// adapter was not found.
bool RunUndo(const WizardState& state, const UndoPlan& plan, UndoView& view, ChangeOutcome& merged) {
  merged = ChangeOutcome();
  merged.start = plan.start;
  merged.total = plan.count;
  bool grouped[MaxRunAddresses] = {};
  bool skip[MaxRunAddresses] = {};
  std::uint8_t prefixLength = 32;
  bool skipAsSource = false;
  const ChangeObserver observer = {UndoAddressStarting, UndoStopRequested, &view, UndoAddressDone};
  while (NextUndoGroup(plan, grouped, skip, prefixLength, skipAsSource)) {
    RunRequest request;
    request.operation = plan.operation;
    request.adapterDescription = state.selectedDescription;
    request.start = plan.start;
    request.count = plan.count;
    request.skipAsSource = plan.operation == Operation::Add && skipAsSource;
    if (plan.operation == Operation::Add) FormatDottedQuad(PrefixMask(prefixLength), request.mask);
    request.alreadyDone = skip;
    ChangeOutcome group;
    const int result = RunAddressChange(request, WizardRunOptions(), &observer, &group);
    MergeUndoGroup(merged, group);
    if (result == ChangeAdapterNotFound) return false;
    if (result != ChangeDone) return true;
  }
  return true;
}

void EnableButtons(HWND page, bool enabled) {
  EnableWindow(GetDlgItem(page, IDC_NEXT), enabled);
  EnableWindow(GetDlgItem(page, IDC_UNDO), enabled);
}

void FocusControl(HWND page, int controlId) {
  SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, controlId)), TRUE);
}

void Undo(HWND page) {
  WizardState& state = ProcessWizardState();
  std::unique_ptr<UndoPlan> plan(new (std::nothrow) UndoPlan);
  std::unique_ptr<bool[]> ran(new (std::nothrow) bool[MaxRunAddresses]());
  if (!plan || !ran || !PlanUndo(state, *plan)) return;
  bool quitRequested = false;
  {
    // From the press of Undo: the notice is not closed by the repeats of the key that pressed
    // it. The session end is refused from the first address on.
    GuardedRunScope guard(page, nullptr);
    OutgoingReads outgoing;
    AdapterListing before;
    if (!ConfirmUndo(page, state, *plan, outgoing, before)) {
      if (SessionEnded()) EndDialog(page, PageStop);
      return;
    }
    // An undo is a run as any other.
    RunLock lock;
    if (!TakeRunLockForPage(page, lock)) return;
    ChangeOutcome merged;
    ChangeOutcome told;
    bool adapterFound = true;
    RunRecord undo;
    RecordOutcome record;
    {
      // The adapter's connection name and GUID now, for the undo's record.
      ChosenAdapter adapter;
      FindAdapterByDescription(state.selectedDescription, adapter);
      UndoView view;
      view.page = page;
      view.plan = plan.get();
      view.ran = ran.get();
      activeUndo = &view;
      // The focus leaves the buttons before they are greyed, for the listing, where Esc still
      // reaches the page.
      FocusControl(page, IDC_RESULT_LISTING);
      EnableButtons(page, false);
      ShowUndoLine(view, TEXT(""));
      adapterFound = RunUndo(state, *plan, view, merged);
      SetGuardedRunReason(nullptr);
      bool handed = false;
      for (std::uint32_t place = 0; place < plan->count; ++place) handed = handed || ran[place];
      UndoReadBackView(merged, *plan, ran.get(), told);
      AdapterAddressList after;
      if (adapterFound && handed && !GuardedRunMustStop()) {
        view.readingBack = true;
        ReadBackAfterRun(state.selectedDescription, plan->operation, told,
                         ReadBackWatch{UndoReadBackAwaited, UndoReadBackWaiting, &view}, after);
        if (outgoing.before && outgoing.beforeAddress.gateway)
          outgoing.after = ReadOutgoingAddress(state.selectedDescription, outgoing.afterAddress) == OutgoingRead;
      }
      merged.readBack = told.readBack;
      merged.stopped = merged.stopped || !adapterFound;
      // An undo is recorded however it ended, so that a later undo goes on to the run before.
      if (NoteUndoRecord(undo, state.madeRun, *plan, merged, ran.get(), before.items.get(), before.count,
                         before.items != nullptr, after.items ? after.items.get() : nullptr, after.count)) {
        undo.adapterName = adapter.friendlyName ? adapter.friendlyName.get() : state.madeRun.adapterName.c_str();
        undo.adapterGuid = adapter.guid ? adapter.guid.get() : state.madeRun.adapterGuid.c_str();
        undo.adapterDescription = state.selectedDescription;
        WriteWizardRecord(undo, record);
        if (RecordResultOf(undo) == RecordResult::Done) state.undoneWhole = true;
      } else {
        record.problem.result = RecordsFailed;
        record.problem.error = ERROR_NOT_ENOUGH_MEMORY;
      }
      lock.mutex.Reset();
      activeUndo = nullptr;
    }
    quitRequested = QuitRequested();
    if (!adapterFound) {
      ShowWarning(page, WizardText(ChangeErrorMessage));
    } else if (!GuardedRunMustStop()) {
      UndoSummaryView(told, *plan, ran.get());
      ShowRunSummary(page, told, outgoing, &record, UndoSummaryListingMessage);
    }
  }
  if (quitRequested || SessionEnded()) {
    EndDialog(page, PageStop);
    return;
  }
  if (!ShowAddressListing(page, IDC_RESULT_LISTING)) return;
  EnableWindow(GetDlgItem(page, IDC_NEXT), TRUE);
  ShowUndoAvailability(page);
  FocusControl(page, IDC_NEXT);
}

}  // namespace

INT_PTR CALLBACK CompletionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerSessionEnd(page, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      PreparePage(page);
      if (!ShowAddressListing(page, IDC_RESULT_LISTING)) return FALSE;
      ShowUndoAvailability(page);
      return FALSE;  // no focus: the listing is there to be read
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (activeUndo != nullptr) {
        // Nothing starts anew while the undo runs; Esc offers to stop it.
        if (id == IDCANCEL) AskToStopUndo(*activeUndo);
        return TRUE;
      }
      if (id == IDC_UNDO) {
        if (HIWORD(wParam) == BN_CLICKED) Undo(page);
        return TRUE;
      }
      if (id != IDC_NEXT) return FALSE;
      LeavePage(page, PageNext);
      return TRUE;
    }
    case WM_CLOSE:
      if (activeUndo != nullptr) {
        AskToStopUndo(*activeUndo);
        return TRUE;
      }
      // The work is done and nothing is left to stop: the close box ends the wizard as
      // Close does. Esc (IDCANCEL) still does nothing, as on every page.
      LeavePage(page, PageNext);
      return TRUE;
    case WM_DPICHANGED:
    case ScaleSettledMessage:
      FollowPageScale(page, message, lParam);
      return message == ScaleSettledMessage;
    default:
      return FALSE;
  }
}
