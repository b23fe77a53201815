// The wizard as a front end of the address engine: the run its fields ask for, the wait that
// keeps its pages answering while a netsh runs, the read of the adapter after a run, and the
// record each run leaves with its event.
#pragma once

#include "engine/adapter_reads.h"
#include "engine/change_outcome.h"
#include "engine/record_store.h"
#include "engine/run_record.h"
#include "engine/run_request.h"
#include "ipwizard/wizard_state.h"

// The run of count addresses (none when negative) that the state's operation, chosen
// adapter, start fields, mask fields and skipAsSource describe. The request names the
// adapter by the state's selectedDescription, so the state must outlive the run.
RunRequest WizardRunRequest(const WizardState& state, int count);

// The wizard's runs handle the thread's messages while each netsh runs.
RunOptions WizardRunOptions();

// How long the wizard waits, after a run that added addresses, for Windows to finish
// detecting whether another computer has them (a few seconds per address, run side by
// side), and how often it looks.
constexpr ULONGLONG DetectionWaitMs = 6000;
constexpr DWORD DetectionLookMs = 250;

// Who watches the read after a run: asked between looks whether the wait goes on, told once
// when it begins to wait for detection (null: nobody is).
struct ReadBackWatch {
  bool (*awaited)(void* context);
  void (*waiting)(void* context);
  void* context;
};
// Reads the adapter of description again and compares it with what netsh accepted
// (CheckReadBack into outcome), while the page answers; an added address still tentative is
// waited for, up to DetectionWaitMs, unless the watch ends the wait: what was seen by then is
// told. An adapter that is not connected detects nothing, and is not waited for. after gets
// the last read; its items are null when the read failed.
void ReadBackAfterRun(const WCHAR* description, Operation operation, ChangeOutcome& outcome,
                      const ReadBackWatch& watch, AdapterAddressList& after);

// What became of a record and its event.
struct RecordOutcome {
  bool written = false;
  RecordsProblem problem;  // why not, when not written
  bool eventFailed = false;
  DWORD eventError = 0;
};
// Stamps record as the wizard's, writes it into the records' folder (made where missing and
// checked, engine/record_store.h) and reports its event in the Application log, which names
// the record's id, or "-" when it could not be written. Neither failure stops anything: both
// are told in outcome.
void WriteWizardRecord(RunRecord& record, RecordOutcome& outcome);
