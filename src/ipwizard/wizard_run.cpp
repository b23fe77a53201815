#include "ipwizard/wizard_run.h"

#include <utility>

#include "engine/run_events.h"
#include "ipwizard/address_rules.h"
#include "support/child_process.h"

RunRequest WizardRunRequest(const WizardState& state, int count) {
  RunRequest request;
  request.operation = state.operation;
  request.adapterDescription = state.selectedDescription;
  request.start = StartAddressValue(state);
  request.count = count < 0 ? 0u : static_cast<std::uint32_t>(count);
  BuildMaskText(state, request.mask);
  request.skipAsSource = state.skipAsSource;
  return request;
}

RunOptions WizardRunOptions() {
  RunOptions options;
  options.wait = WaitPumpingMessagesWaking;
  return options;
}

void ReadBackAfterRun(const WCHAR* description, Operation operation, ChangeOutcome& outcome,
                      const ReadBackWatch& watch, AdapterAddressList& after) {
  const ULONGLONG end = GetTickCount64() + DetectionWaitMs;
  bool said = false;
  for (;;) {
    AdapterAddressList found;
    if (ReadAdapterAddresses(description, found) != ListingComplete) {
      outcome.readBack = ReadBack();
      outcome.readBack.failed = true;
      after = AdapterAddressList();
      return;
    }
    const bool awaited = watch.awaited(watch.context);
    if (!found.connected || !AwaitsDetection(outcome, operation, found.items.get(), found.count) ||
        GetTickCount64() >= end || !awaited) {
      CheckReadBack(outcome, operation, found.items.get(), found.count, found.connected);
      after = std::move(found);
      return;
    }
    if (!said && watch.waiting != nullptr) watch.waiting(watch.context);
    said = true;
    // A wait that fails passes no time: what was seen is told rather than read for good.
    const WaitWake wake = {watch.awaited, watch.context};
    if (!PumpMessagesWhile(DetectionLookMs, wake)) {
      CheckReadBack(outcome, operation, found.items.get(), found.count, found.connected);
      after = std::move(found);
      return;
    }
  }
}

void WriteWizardRecord(RunRecord& record, RecordOutcome& outcome) {
  outcome = RecordOutcome();
  StampRecord(record, TEXT("ipwizard"));
  RecordFolder folder;
  outcome.written = OpenRecordFolder(true, folder, outcome.problem) == RecordsDone &&
                    WriteRecord(folder, record, outcome.problem) == RecordsDone;
  // The event of a run whose record is missing says so by its id.
  if (!outcome.written) record.id[0] = TEXT('-'), record.id[1] = 0;
  if (!ReportRunEvent(record)) {
    outcome.eventFailed = true;
    outcome.eventError = GetLastError();
  }
}
