#include "ipctl/ipctl_run.h"

#include <memory>
#include <new>

#include "engine/adapter_reads.h"
#include "engine/adapter_select.h"
#include "engine/change_runner.h"
#include "engine/live_connections.h"
#include "engine/outgoing_address.h"
#include "engine/record_store.h"
#include "engine/run_events.h"
#include "engine/run_lock.h"
#include "engine/run_record.h"
#include "ipctl/console_output.h"
#include "ipctl/ipctl_messages.h"
#include "ipctl/ipctl_report.h"
#include "support/bounded_text.h"
#include "support/handles.h"

namespace {

// After a run that added addresses, how long ipctl waits for Windows to finish detecting
// whether another computer has them, and how often it looks: as the wizard does.
constexpr ULONGLONG DetectionWaitMs = 6000;
constexpr DWORD DetectionLookMs = 250;
// How long a handler of a closed console, a log-off or a shutdown holds the process for the
// run to stop after its address and report: the system ends the process once the handler
// returns, and by itself some seconds after a close (5 s).
constexpr DWORD EndingHoldMs = 4500;

// Set by the console's control handler (on a thread of its own) and read by the run: a
// manual-reset event, so that a wait for the lock or for detection ends at once too.
HANDLE stopEvent = nullptr;
// Set by the run when it has reported, for a handler that holds the process until then.
HANDLE reportedEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD controlType) {
  if (stopEvent != nullptr) SetEvent(stopEvent);
  switch (controlType) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    default:
      // A closed console, a log-off or a shutdown: the process ends when this returns.
      if (reportedEvent != nullptr) WaitForSingleObject(reportedEvent, EndingHoldMs);
      return TRUE;
  }
}

bool StopRequested() { return stopEvent != nullptr && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0; }

struct Streams {
  OutputStream out = StandardStream(STD_OUTPUT_HANDLE);
  OutputStream error = StandardStream(STD_ERROR_HANDLE);
};

const char* VerbWord(Verb verb) {
  switch (verb) {
    case Verb::Add: return "add";
    case Verb::Remove: return "remove";
    case Verb::Show: return "show";
    case Verb::Undo: return "undo";
    case Verb::History: return "history";
    case Verb::Help: break;
  }
  return nullptr;
}

// A failure before any address: its message on standard error and, when JSON was asked for,
// a document that says the same on standard output.
int Fail(Streams& streams, const IpctlCommand& command, int exitCode, const WideText& message) {
  WriteText(streams.error, message + TEXT("\r\n"));
  if (command.json) WriteUtf8(streams.out, ErrorJson(VerbWord(command.verb), exitCode, message));
  return exitCode;
}

// The system's text of an error, on one line.
WideText SystemText(DWORD error) {
  WCHAR text[512];
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                      text, sizeof text / sizeof text[0], nullptr);
  WideText result;
  for (DWORD i = 0; i < length; ++i) {
    if (text[i] != TEXT('\r') && text[i] != TEXT('\n')) result += text[i];
    else if (!result.empty() && result.back() != TEXT(' ')) result += TEXT(' ');
  }
  while (!result.empty() && result.back() == TEXT(' ')) result.pop_back();
  if (result.empty()) {
    WCHAR code[DecimalChars];
    DecimalText(error, code);
    result = code;
  }
  return result;
}

// Whether the process runs with the Administrators group in force (an elevated administrator,
// or SYSTEM); a token that cannot be asked counts as elevated, and netsh then answers for it.
bool RunsElevated() {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                0, &administrators)) {
    return true;
  }
  BOOL member = FALSE;
  const BOOL asked = CheckTokenMembership(nullptr, administrators, &member);
  FreeSid(administrators);
  return !asked || member != FALSE;
}

// The adapter the command names: AdapterChosen, or the exit code of a failure already reported.
int ChooseAdapter(Streams& streams, const IpctlCommand& command, ChosenAdapter& adapter) {
  const int found = command.defaultRoute ? FindDefaultRouteAdapter(adapter)
                                         : FindAdapterByName(command.adapterName, adapter);
  if (found == AdapterChosen) return AdapterChosen;
  if (found == AdapterNotFound)
    return Fail(streams, command, ExitNoAdapter,
                command.defaultRoute ? MessageText(NoDefaultRouteMessage)
                                     : MessageText(NoAdapterNamedMessage, command.adapterName));
  return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
}

const char* StateWord(int dadState) {
  switch (dadState) {
    case 0: return "invalid";
    case DadTentative: return "tentative";
    case DadDuplicate: return "duplicate";
    case 3: return "deprecated";
    case 4: return "preferred";
  }
  return "unknown";
}

int Show(Streams& streams, const IpctlCommand& command, const ChosenAdapter& adapter) {
  AdapterListing listing;
  if (ReadAdapterListing(adapter.description.get(), listing) != ListingComplete)
    return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
  if (command.json) {
    ByteText json = "{\"operation\":\"show\",\"adapter\":{\"name\":";
    AppendJsonString(json, adapter.friendlyName.get(), BoundedLength(adapter.friendlyName.get(), SIZE_MAX));
    json += ",\"description\":";
    AppendJsonString(json, adapter.description.get(), BoundedLength(adapter.description.get(), SIZE_MAX));
    json += "},\"connected\":";
    json += listing.connected ? "true" : "false";
    json += ",\"addresses\":[";
    for (std::size_t i = 0; i < listing.count; ++i) {
      const ListedAddress& item = listing.items[i];
      WCHAR address[AddressTextChars], mask[AddressTextChars], prefix[DecimalChars];
      FormatDottedQuad(item.value, address);
      FormatDottedQuad(PrefixMask(item.prefixLength), mask);
      DecimalText(item.prefixLength, prefix);
      json += i == 0 ? "{\"address\":" : ",{\"address\":";
      AppendJsonString(json, address, BoundedLength(address, AddressTextChars));
      // A prefix length the system gives as none (or 0) has no mask to show.
      const bool hasPrefix = item.prefixLength >= 1 && item.prefixLength <= 32;
      json += ",\"prefixLength\":";
      if (hasPrefix) {
        for (const WCHAR* at = prefix; *at != 0; ++at) json += static_cast<char>(*at);
        json += ",\"mask\":";
        AppendJsonString(json, mask, BoundedLength(mask, AddressTextChars));
      } else {
        json += "null,\"mask\":null";
      }
      json += ",\"state\":\"";
      json += StateWord(item.dadState);
      json += "\",\"skipAsSource\":";
      json += item.skipAsSource ? "true" : "false";
      json += '}';
    }
    json += "],\"exitCode\":0}\n";
    return WriteUtf8(streams.out, json) ? ExitAsAsked : ExitIncomplete;
  }
  WideText lines = MessageText(ShowHeader, adapter.friendlyName.get(), adapter.description.get()) + TEXT("\r\n");
  for (std::size_t i = 0; i < listing.count; ++i) {
    const ListedAddress& item = listing.items[i];
    WCHAR address[AddressTextChars], prefix[DecimalChars];
    FormatDottedQuad(item.value, address);
    DecimalText(item.prefixLength, prefix);
    WideText line = TEXT("  ");
    line += address;
    if (item.prefixLength >= 1 && item.prefixLength <= 32) {
      line += TEXT("/");
      line += prefix;
    }
    line.append(line.size() < 22 ? 22 - line.size() : 1, TEXT(' '));
    for (const char* word = StateWord(item.dadState); *word != 0; ++word) line += static_cast<WCHAR>(*word);
    if (item.skipAsSource) line += TEXT(", skip-as-source");
    lines += line + TEXT("\r\n");
  }
  if (listing.count == 0) {
    lines += TEXT("  ");
    lines += MessageText(ShowNoAddress) + TEXT("\r\n");
  }
  if (!listing.connected) lines += MessageText(ShowNotConnected) + TEXT("\r\n");
  return WriteText(streams.out, lines) ? ExitAsAsked : ExitIncomplete;
}

// What the runner tells while it runs: progress on a console, refusals into the report.
struct RunWatch {
  RunReport* report;
  OutputStream* out;
  bool progress;
};

void AddressStarting(void* context, std::uint32_t done, std::uint32_t total, const WCHAR* address) {
  const RunWatch& watch = *static_cast<const RunWatch*>(context);
  if (!watch.progress) return;
  WCHAR number[DecimalChars], all[DecimalChars];
  DecimalText(done + 1, number);
  DecimalText(total, all);
  WriteOverLine(*watch.out, MessageText(ProgressLine, address, number, all));
}

bool RunStopRequested(void*) { return StopRequested(); }

void AddressDone(void* context, std::uint32_t address, const Refusal* refusal) {
  RunReport& report = *static_cast<RunWatch*>(context)->report;
  NoteRan(report, address);
  if (refusal != nullptr) NoteRefused(report, *refusal);
}

// Reads the adapter after the run into the report; an addition still in duplicate address
// detection is waited for a few seconds, or until a stop is asked for.
void ReadBack(RunReport& report, const WCHAR* description, const ChangeOutcome& outcome) {
  const ULONGLONG end = GetTickCount64() + DetectionWaitMs;
  for (;;) {
    AdapterAddressList found;
    if (ReadAdapterAddresses(description, found) != ListingComplete) {
      NoteAfter(report, outcome.handled, false, nullptr, 0, true);
      return;
    }
    const bool settled = !found.connected || !AwaitsDetection(outcome, report.operation, found.items.get(), found.count);
    // A wait that fails passes no time: what was seen is told rather than read for good.
    if (settled || GetTickCount64() >= end || StopRequested() || stopEvent == nullptr ||
        WaitForSingleObject(stopEvent, DetectionLookMs) == WAIT_FAILED) {
      NoteAfter(report, outcome.handled, true, found.items.get(), found.count, found.connected);
      return;
    }
  }
}

// Writes the report in the form asked for; the exit code.
int Report(Streams& streams, const IpctlCommand& command, const RunReport& report) {
  const int exitCode = ReportExitCode(report);
  const bool written = command.json ? WriteUtf8(streams.out, ReportJson(report, exitCode))
                                    : WriteText(streams.out, ReportLines(report, ReportPart::Output));
  if (!written && !streams.out.console && streams.out.handle != nullptr && streams.out.handle != INVALID_HANDLE_VALUE)
    WriteText(streams.error, MessageText(OutputFailedMessage) + TEXT("\r\n"));
  // What went wrong goes to standard error, where a caller looks for it; nothing does after a
  // run that succeeded.
  WriteText(streams.error, ReportLines(report, ReportPart::Errors));
  return exitCode;
}

// The reads before a run or a check, into the report: the adapter's addresses and which of
// the run are already as asked (alreadyDone, MaxRunAddresses of them, by place), the
// established connections on the addresses a removal takes, and the outgoing address with what
// the run would do to it. due tells whether any address is left for netsh. False when the
// adapter cannot be read; connections or routes that cannot be read are noted as such.
bool ReadBefore(RunReport& report, const WCHAR* description, AdapterAddressList& present, bool* alreadyDone,
                bool& due) {
  if (ReadAdapterAddresses(description, present) != ListingComplete) return false;
  NoteBefore(report, present.items.get(), present.count, alreadyDone);
  due = false;
  for (std::uint32_t place = 0; place < report.count; ++place) due = due || !alreadyDone[place];
  if (report.operation == Operation::Remove && due) {
    LiveConnections live;
    const int read = ReadLiveConnections(report.start, report.count, live, alreadyDone);
    NoteConnections(report, read == ConnectionsRead, live);
  }
  OutgoingState state;
  if (ReadOutgoingState(description, state) == OutgoingRead)
    NoteOutgoingBefore(report, state.outgoing,
                       ForecastOutgoing(state.outgoing, state.candidates.get(), state.count, report.operation,
                                        report.start, report.count, report.skipAsSource,
                                        // An undo's range holds addresses it leaves alone.
                                        report.undoes.empty() ? nullptr : alreadyDone));
  return true;
}

// What a run does beyond the command's own range: an undo names the record it takes back and,
// when it adds back, the prefix length and skip-as-source flag of each address by place.
struct RunPlan {
  const RunRecord* undoes = nullptr;
  std::unique_ptr<UndoAddress[]> byPlace;
};

RecordedOutcome RecordedOf(AddressOutcome outcome) {
  switch (outcome) {
    case AddressOutcome::Added: return RecordedOutcome::Added;
    case AddressOutcome::Removed: return RecordedOutcome::Removed;
    case AddressOutcome::Already: return RecordedOutcome::Already;
    case AddressOutcome::Absent: return RecordedOutcome::Absent;
    case AddressOutcome::Refused: return RecordedOutcome::Refused;
    case AddressOutcome::Missing: return RecordedOutcome::Missing;
    case AddressOutcome::Duplicate: return RecordedOutcome::Duplicate;
    case AddressOutcome::StillThere: return RecordedOutcome::StillThere;
    default: break;
  }
  return RecordedOutcome::NotRun;
}

// Why records cannot be used, in words.
WideText ProblemText(const RecordsProblem& problem) {
  if (problem.result == RecordsUnsafe) return MessageText(RecordsUnsafeText, problem.folder.c_str());
  return MessageText(RecordsFailedText, problem.folder.c_str(), SystemText(problem.error).c_str());
}

// Writes the run's record and its event; the record's id, or why there is none, into the report.
void Record(Streams& streams, RunReport& report, const ChosenAdapter& adapter, const AdapterListing& before,
            const RunPlan& plan, const RecordFolder* folder) {
  RunRecord record;
  if (!StartRecord(record, InsideCount(report))) return;
  record.undo = plan.undoes != nullptr;
  if (record.undo) {
    for (std::size_t i = 0; i < RecordIdChars; ++i) record.undoes[i] = plan.undoes->id[i];
    report.undoes = plan.undoes->id;
  }
  record.operation = report.operation;
  record.count = record.addressCount;
  record.mask = report.mask;
  record.skipAsSource = report.skipAsSource;
  record.stopped = report.stopped || report.adapterLost;
  record.adapterName = adapter.friendlyName.get();
  record.adapterGuid = adapter.guid.get();
  record.adapterDescription = adapter.description.get();
  std::uint32_t at = 0;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    const AddressEntry& entry = report.entries[place];
    if (entry.outside) continue;
    RecordedAddress& recorded = record.addresses[at++];
    recorded.address = entry.address;
    recorded.outcome = RecordedOf(entry.outcome);
    if (plan.byPlace) {
      recorded.prefixLength = plan.byPlace[place].prefixLength;
      recorded.skipAsSource = plan.byPlace[place].skipAsSource;
    } else if (report.operation == Operation::Remove) {
      for (std::size_t i = 0; i < before.count; ++i) {
        if (before.items[i].value != entry.address) continue;
        recorded.prefixLength = before.items[i].prefixLength <= 32 ? before.items[i].prefixLength : UnknownPrefix;
        recorded.skipAsSource = before.items[i].skipAsSource;
      }
    }
  }
  record.start = record.addressCount > 0 ? record.addresses[0].address : report.start;
  StampRecord(record, TEXT("ipctl"));
  if (folder != nullptr) {
    RecordsProblem problem;
    if (WriteRecord(*folder, record, problem) == RecordsDone) report.recordId = record.id;
    else report.recordProblem = ProblemText(problem);
  }
  if (report.recordId.empty()) record.id[0] = TEXT('-'), record.id[1] = 0;
  if (!ReportRunEvent(record))
    WriteText(streams.error, MessageText(EventFailedMessage, SystemText(GetLastError()).c_str()) + TEXT("\r\n"));
}

// The adapter's addresses with their prefix lengths, before a removal takes them: what its
// record keeps so that an undo adds them back as they were.
void ReadBeforeListing(const RunReport& report, const WCHAR* description, AdapterListing& listing) {
  if (report.operation == Operation::Remove) ReadAdapterListing(description, listing);
}

// Hands the run to the engine: once for an addition or a removal, once for each prefix length
// and skip-as-source flag of an undo that adds back.
void RunEngine(RunReport& report, const IpctlCommand& command, const WCHAR* description, const RunPlan& plan,
               const bool* alreadyDone, Streams& streams, ChangeOutcome& merged) {
  RunWatch watch{&report, &streams.out, streams.out.console && !command.json};
  ChangeObserver observer = {AddressStarting, RunStopRequested, &watch, AddressDone};
  std::unique_ptr<bool[]> skip(new (std::nothrow) bool[MaxRunAddresses]());
  std::unique_ptr<bool[]> grouped(new (std::nothrow) bool[MaxRunAddresses]());
  if (!skip || !grouped) {
    report.adapterLost = true;
    return;
  }
  for (;;) {
    // The next group: the first address due that no group has taken, and all due like it.
    std::uint32_t first = report.count;
    for (std::uint32_t place = 0; place < report.count && first == report.count; ++place)
      if (!alreadyDone[place] && !grouped[place]) first = place;
    if (first == report.count) return;
    RunRequest request;
    request.operation = report.operation;
    request.adapterDescription = description;
    request.start = report.start;
    request.count = report.count;
    request.skipAsSource = report.skipAsSource;
    std::uint32_t mask = report.mask;
    if (plan.byPlace) {
      const UndoAddress& like = plan.byPlace[first];
      mask = PrefixMask(like.prefixLength <= 32 && like.prefixLength >= 1 ? like.prefixLength : 32);
      request.skipAsSource = like.skipAsSource;
    }
    for (std::uint32_t place = 0; place < report.count; ++place) {
      const bool same = !plan.byPlace || (plan.byPlace[place].prefixLength == plan.byPlace[first].prefixLength &&
                                          plan.byPlace[place].skipAsSource == plan.byPlace[first].skipAsSource);
      const bool take = !alreadyDone[place] && !grouped[place] && same;
      skip[place] = !take;
      if (take) grouped[place] = true;
    }
    if (mask != 0) FormatDottedQuad(mask, request.mask);
    request.alreadyDone = skip.get();
    ChangeOutcome outcome;
    const int result = RunAddressChange(request, RunOptions(), &observer, &outcome);
    merged.start = outcome.start;
    merged.total = outcome.total;
    merged.handled = outcome.handled;
    for (std::uint32_t place = 0; place < MaxRunAddresses; ++place)
      merged.refusedAt[place] = merged.refusedAt[place] || outcome.refusedAt[place];
    merged.refused += outcome.refused;
    report.stopped = report.stopped || result == ChangeStopped;
    report.adapterLost = report.adapterLost || result == ChangeAdapterNotFound;
    if (result != ChangeDone) return;
  }
}

// The part of a run under the run lock: the reads before it, the run, the read-back, the record
// and the report. The exit code.
int RunLocked(Streams& streams, const IpctlCommand& command, const ChosenAdapter& adapter, RunReport& report,
              const RunPlan& plan, bool* alreadyDone) {
  const WCHAR* description = adapter.description.get();
  AdapterAddressList present;
  bool due = false;
  if (!ReadBefore(report, description, present, alreadyDone, due))
    return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
  // Nothing is handed to netsh: the connections, or that they could not be checked, and the
  // refusal are the report.
  if (report.disconnectRefused) return Report(streams, command, report);
  // A run that hands nothing to netsh changes nothing and leaves no record; an undo always
  // does, so that the next undo goes on to the run before.
  const bool recorded = due || plan.undoes != nullptr;
  RecordFolder folder;
  RecordsProblem problem;
  const bool folderOpen = recorded && OpenRecordFolder(true, folder, problem) == RecordsDone;
  if (recorded && !folderOpen) report.recordProblem = ProblemText(problem);
  AdapterListing before;
  if (due) {
    ReadBeforeListing(report, description, before);
    ChangeOutcome outcome;
    RunEngine(report, command, description, plan, alreadyDone, streams, outcome);
    ClearLine(streams.out);
    // Each address handed to netsh is marked as run: the read-back checks those wherever
    // they stand, and what it was already as asked.
    outcome.handled = plan.byPlace || report.stopped || report.adapterLost ? outcome.handled : report.count;
    ReadBack(report, description, outcome);
    // After the wait for detection: an added address is no source while it is tentative.
    OutgoingAddress after;
    if (report.outgoingRead && ReadOutgoingAddress(description, after) == OutgoingRead)
      NoteOutgoingAfter(report, after);
  } else {
    // Nothing to hand to netsh: the read before the run is the read-back.
    NoteAfter(report, report.count, true, present.items.get(), present.count, present.connected);
    if (report.outgoingRead) NoteOutgoingAfter(report, report.outgoingBefore);
  }
  if (recorded) Record(streams, report, adapter, before, plan, folderOpen ? &folder : nullptr);
  return Report(streams, command, report);
}

// Runs work with the run lock held, Ctrl+C, a closed console or the session's end stopping it
// after the address at work; a check runs without the lock.
template <typename Work>
int UnderRunLock(Streams& streams, const IpctlCommand& command, Work work) {
  if (command.check) return work();
  UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle reported(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  stopEvent = stop.Get();
  reportedEvent = reported.Get();
  const bool handled = stop.Valid() && reported.Valid() && SetConsoleCtrlHandler(OnConsoleControl, TRUE) != FALSE;
  int exitCode = ExitIncomplete;
  {
    RunLock lock = TakeAddressRunLock(command.waitSeconds * 1000u, stopEvent);
    if (lock.result == RunLockResult::Busy) {
      WCHAR seconds[DecimalChars];
      DecimalText(command.waitSeconds, seconds);
      exitCode = StopRequested() ? Fail(streams, command, ExitIncomplete, MessageText(StoppedWaitingMessage))
                                 : Fail(streams, command, ExitAnotherRun, MessageText(BusyMessage, seconds));
    } else if (lock.result == RunLockResult::Failed) {
      exitCode = Fail(streams, command, ExitIncomplete, MessageText(LockFailedMessage, SystemText(lock.error).c_str()));
    } else {
      exitCode = work();
    }
  }
  if (reported.Valid()) SetEvent(reported.Get());
  if (handled) SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  stopEvent = nullptr;
  reportedEvent = nullptr;
  return exitCode;
}

// add and remove, with or without --check.
int Change(Streams& streams, const IpctlCommand& command, const ChosenAdapter& adapter) {
  if (!NameFitsQuotes(adapter.friendlyName.get()))
    return Fail(streams, command, ExitIncomplete, MessageText(UnsafeNameMessage, adapter.friendlyName.get()));
  RunReport report;
  std::unique_ptr<bool[]> alreadyDone(new (std::nothrow) bool[MaxRunAddresses]());
  if (!alreadyDone || !StartReport(report, command, adapter.friendlyName.get(), adapter.description.get()))
    return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
  const RunPlan plan;
  if (command.check) {
    AdapterAddressList present;
    bool due = false;
    if (!ReadBefore(report, adapter.description.get(), present, alreadyDone.get(), due))
      return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    return Report(streams, command, report);
  }
  return UnderRunLock(streams, command,
                      [&] { return RunLocked(streams, command, adapter, report, plan, alreadyDone.get()); });
}

// The records, read: RecordsDone, or the exit code of a failure already reported (an absent
// folder is no failure: no records).
int LoadRecords(Streams& streams, const IpctlCommand& command, RecordList& list) {
  RecordFolder folder;
  RecordsProblem problem;
  const int opened = OpenRecordFolder(false, folder, problem);
  if (opened == RecordsNoFolder) return RecordsDone;
  if (opened == RecordsDone && ReadRecords(folder, list, problem) == RecordsDone) return RecordsDone;
  return Fail(streams, command, problem.result == RecordsUnsafe ? ExitRecordsUnsafe : ExitIncomplete,
              ProblemText(problem));
}

WideText TimeText(const RecordTime& time) {
  WCHAR text[32];
  FormatRecordTime(time, text);
  return WideText(text);
}

// "it added 16 addresses from 10.0.0.1 on "Ethernet"".
WideText WhatRunDid(const RunRecord& run) {
  WCHAR count[DecimalChars];
  DecimalText(run.count, count);
  return MessageText(run.operation == Operation::Add ? UndoWhatAdd : UndoWhatRemove, count, Dotted(run.start).c_str(),
                     run.adapterName.c_str());
}

// An undo with nothing to take back: its message, or a JSON document that says the same.
int Nothing(Streams& streams, const IpctlCommand& command, const WCHAR* runId, const WideText& message) {
  if (!command.json) return WriteText(streams.out, message + TEXT("\r\n")) ? ExitAsAsked : ExitIncomplete;
  ByteText json = "{\"operation\":\"undo\",\"undoes\":";
  if (runId != nullptr) AppendJsonString(json, runId, BoundedLength(runId, RecordIdChars));
  else json += "null";
  json += ",\"check\":";
  json += command.check ? "true" : "false";
  json += ",\"addresses\":[],\"message\":";
  AppendJsonString(json, message);
  json += ",\"exitCode\":0}\n";
  return WriteUtf8(streams.out, json) ? ExitAsAsked : ExitIncomplete;
}

// undo, with or without --check: the run it takes back is chosen under the run lock, so that
// no run is recorded meanwhile.
int Undo(Streams& streams, const IpctlCommand& command) {
  return UnderRunLock(streams, command, [&]() -> int {
    RecordList list;
    const int loaded = LoadRecords(streams, command, list);
    if (loaded != RecordsDone) return loaded;
    std::unique_ptr<const RunRecord*[]> newestFirst(new (std::nothrow) const RunRecord*[list.count + 1]);
    if (!newestFirst) return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    for (std::size_t i = 0; i < list.count; ++i) newestFirst[i] = &list.records[i];
    int chosen = -1;
    if (command.runId != nullptr) {
      for (std::size_t i = 0; i < list.count && chosen < 0; ++i)
        if (CompareStringOrdinal(list.records[i].id, -1, command.runId, -1, FALSE) == CSTR_EQUAL)
          chosen = static_cast<int>(i);
      if (chosen < 0) return Fail(streams, command, ExitNoAdapter, MessageText(NoSuchRunMessage, command.runId));
      if (list.records[chosen].undo)
        return Fail(streams, command, ExitBadCommandLine,
                    MessageText(RunIsUndoMessage, command.runId, list.records[chosen].undoes));
    } else {
      chosen = ChooseRunToUndo(newestFirst.get(), list.count);
      if (chosen < 0) return Nothing(streams, command, nullptr, MessageText(NothingToUndoMessage));
    }
    const RunRecord& run = list.records[chosen];
    ChosenAdapter adapter;
    const int found = FindAdapterByGuid(run.adapterGuid.c_str(), adapter);
    if (found == AdapterQueryFailed) return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    if (found != AdapterChosen)
      return Fail(streams, command, ExitNoAdapter,
                  MessageText(UndoAdapterGoneMessage, run.id, run.adapterName.c_str(), run.adapterGuid.c_str()));
    if (!NameFitsQuotes(adapter.friendlyName.get()))
      return Fail(streams, command, ExitIncomplete, MessageText(UnsafeNameMessage, adapter.friendlyName.get()));

    // The undo's range: from the first address to take back to the last, the others left out.
    std::unique_ptr<UndoAddress[]> targets(new (std::nothrow) UndoAddress[run.addressCount + 1]);
    RunPlan plan;
    plan.undoes = &run;
    plan.byPlace.reset(new (std::nothrow) UndoAddress[MaxRunAddresses]());
    std::unique_ptr<bool[]> alreadyDone(new (std::nothrow) bool[MaxRunAddresses]());
    if (!targets || !plan.byPlace || !alreadyDone)
      return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    const std::uint32_t count = UndoTargets(run, targets.get());
    // A run that changed nothing (named with --run) leaves nothing to take back.
    if (count == 0) return Nothing(streams, command, run.id, MessageText(UndoLeftNothing, run.id));
    std::uint32_t low = count > 0 ? targets[0].address : run.start, high = low;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (targets[i].address < low) low = targets[i].address;
      if (targets[i].address > high) high = targets[i].address;
    }
    IpctlCommand range = command;
    range.verb = run.operation == Operation::Add ? Verb::Remove : Verb::Add;
    range.start = low;
    range.count = count > 0 && high - low < MaxRunAddresses ? high - low + 1 : 0;
    range.mask = 0;
    range.skipAsSource = false;
    RunReport report;
    if (!StartReport(report, range, adapter.friendlyName.get(), adapter.description.get()))
      return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    report.undoes = run.id;
    for (std::uint32_t place = 0; place < report.count; ++place) report.entries[place].outside = true;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t place = targets[i].address - low;
      if (place >= report.count) continue;
      report.entries[place].outside = false;
      plan.byPlace[place] = targets[i];
      if (plan.byPlace[place].prefixLength > 32) plan.byPlace[place].prefixLength = 32;
    }
    if (run.operation == Operation::Add) plan.byPlace.reset();
    // One mask for all of them is the report's; several are told address by address.
    if (plan.byPlace && count > 0) {
      bool one = true;
      for (std::uint32_t i = 1; i < count; ++i) one = one && targets[i].prefixLength == targets[0].prefixLength;
      report.mask = one ? PrefixMask(plan.byPlace[targets[0].address - low].prefixLength) : 0;
      report.skipAsSource = targets[0].skipAsSource;
    }
    if (!command.json)
      WriteText(streams.out, MessageText(command.check ? UndoCheckHeader : UndoHeader, run.id, TimeText(run.time).c_str(), WhatRunDid(run).c_str()) +
                                 TEXT("\r\n"));
    if (command.check) {
      AdapterAddressList present;
      bool due = false;
      if (!ReadBefore(report, adapter.description.get(), present, alreadyDone.get(), due))
        return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
      if (!due && !command.json) WriteText(streams.out, MessageText(UndoLeftNothing, run.id) + TEXT("\r\n"));
      return Report(streams, command, report);
    }
    return RunLocked(streams, command, adapter, report, plan, alreadyDone.get());
  });
}

// history: the records, newest first, as lines or one JSON document of the records as stored.
int History(Streams& streams, const IpctlCommand& command) {
  RecordList list;
  const int loaded = LoadRecords(streams, command, list);
  if (loaded != RecordsDone) return loaded;
  if (command.json) {
    ByteText json = "{\"operation\":\"history\",\"records\":[";
    for (std::size_t i = 0; i < list.count; ++i) {
      RecordBytes record = RecordJson(list.records[i]);
      record.pop_back();  // its line feed
      if (i > 0) json += ',';
      json.append(record.data(), record.size());
    }
    json += "],\"unreadable\":";
    AppendJsonNumber(json, static_cast<long long>(list.unreadable));
    json += ",\"exitCode\":0}\n";
    return WriteUtf8(streams.out, json) ? ExitAsAsked : ExitIncomplete;
  }
  WideText lines;
  if (list.count == 0) lines += MessageText(HistoryNone) + TEXT("\r\n");
  for (std::size_t i = 0; i < list.count; ++i) {
    const RunRecord& record = list.records[i];
    const RecordCounts counts = CountRecord(record);
    WideText line = record.id;
    line += TEXT("  ");
    line += TimeText(record.time);
    line += TEXT("  ");
    line += record.userDomain;
    if (!record.userDomain.empty()) line += TEXT("\\");
    line += record.userName;
    line += TEXT("  ");
    line += record.program + TEXT(" ") + record.version;
    line += TEXT("  ");
    line += record.operation == Operation::Add ? TEXT("add ") : TEXT("remove ");
    WCHAR number[DecimalChars];
    DecimalText(record.count, number);
    line += number;
    line += TEXT(" ");
    line += Dotted(record.start);
    line += TEXT(" \"");
    line += record.adapterName;
    line += TEXT("\"  ");
    for (const char* word = RecordResultWord(RecordResultOf(record)); *word != 0; ++word)
      line += static_cast<WCHAR>(*word);
    DecimalText(counts.changed, number);
    line += TEXT(" (");
    line += number;
    line += TEXT("/");
    DecimalText(record.addressCount, number);
    line += number;
    line += TEXT(")");
    if (record.undo) {
      line += TEXT("  ");
      line += MessageText(HistoryUndoOf, record.undoes);
    } else {
      // The newest undo before it that took it back whole.
      for (std::size_t k = 0; k < i; ++k) {
        const RunRecord& later = list.records[i - 1 - k];
        if (later.undo && CompareStringOrdinal(later.undoes, -1, record.id, -1, FALSE) == CSTR_EQUAL &&
            RecordResultOf(later) == RecordResult::Done) {
          line += TEXT("  ");
          line += MessageText(HistoryUndoneNote, later.id);
          break;
        }
      }
    }
    lines += line + TEXT("\r\n");
  }
  if (list.unreadable > 0) {
    WCHAR number[DecimalChars];
    DecimalText(static_cast<long long>(list.unreadable), number);
    lines += MessageText(HistoryUnreadableNote, number) + TEXT("\r\n");
  }
  return WriteText(streams.out, lines) ? ExitAsAsked : ExitIncomplete;
}

}  // namespace

int RunIpctl(int argc, const WCHAR* const* argv) {
  RegisterIpctlMessages();
  ChooseIpctlLanguage();
  Streams streams;
  IpctlCommand command;
  ArgumentError error;
  if (!ReadIpctlArguments(argc, argv, command, error)) {
    const WideText message = MessageText(error.message, error.first, error.second);
    WriteText(streams.error, message + TEXT("\r\n") + MessageText(UsageHintMessage) + TEXT("\r\n"));
    if (command.json) WriteUtf8(streams.out, ErrorJson(VerbWord(command.verb), ExitBadCommandLine, message));
    return ExitBadCommandLine;
  }
  if (command.verb == Verb::Help) return WriteText(streams.out, MessageText(UsageMessage)) ? ExitAsAsked : ExitIncomplete;
  if (command.verb != Verb::Show && command.verb != Verb::History && !command.check && !RunsElevated())
    return Fail(streams, command, ExitNeedsElevation, MessageText(NotElevatedMessage));
  if (command.verb == Verb::Undo) return Undo(streams, command);
  if (command.verb == Verb::History) return History(streams, command);
  ChosenAdapter adapter;
  const int chosen = ChooseAdapter(streams, command, adapter);
  if (chosen != AdapterChosen) return chosen;
  return command.verb == Verb::Show ? Show(streams, command, adapter) : Change(streams, command, adapter);
}
