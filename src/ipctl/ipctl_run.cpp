#include "ipctl/ipctl_run.h"

#include <memory>
#include <new>

#include "engine/adapter_reads.h"
#include "engine/adapter_select.h"
#include "engine/change_runner.h"
#include "engine/live_connections.h"
#include "engine/outgoing_address.h"
#include "engine/run_lock.h"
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

void AddressDone(void* context, std::uint32_t, const Refusal* refusal) {
  if (refusal != nullptr) NoteRefused(*static_cast<RunWatch*>(context)->report, *refusal);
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
                                        report.start, report.count, report.skipAsSource));
  return true;
}

// add and remove, with or without --check.
int Change(Streams& streams, const IpctlCommand& command, const ChosenAdapter& adapter) {
  if (!NameFitsQuotes(adapter.friendlyName.get()))
    return Fail(streams, command, ExitIncomplete, MessageText(UnsafeNameMessage, adapter.friendlyName.get()));
  RunReport report;
  std::unique_ptr<bool[]> alreadyDone(new (std::nothrow) bool[MaxRunAddresses]());
  if (!alreadyDone || !StartReport(report, command, adapter.friendlyName.get(), adapter.description.get()))
    return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
  const WCHAR* description = adapter.description.get();

  if (command.check) {
    AdapterAddressList present;
    bool due = false;
    if (!ReadBefore(report, description, present, alreadyDone.get(), due))
      return Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    return Report(streams, command, report);
  }

  // From here a Ctrl+C, a closed console or the session's end stops the run after its address.
  UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle reported(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  stopEvent = stop.Get();
  reportedEvent = reported.Get();
  const bool handled = stop.Valid() && reported.Valid() && SetConsoleCtrlHandler(OnConsoleControl, TRUE) != FALSE;
  int exitCode = ExitIncomplete;
  {
    RunLock lock = TakeAddressRunLock(command.waitSeconds * 1000u, stopEvent);
    AdapterAddressList present;
    bool due = false;
    if (lock.result == RunLockResult::Busy) {
      WCHAR seconds[DecimalChars];
      DecimalText(command.waitSeconds, seconds);
      exitCode = StopRequested() ? Fail(streams, command, ExitIncomplete, MessageText(StoppedWaitingMessage))
                                 : Fail(streams, command, ExitAnotherRun, MessageText(BusyMessage, seconds));
    } else if (lock.result == RunLockResult::Failed) {
      exitCode = Fail(streams, command, ExitIncomplete, MessageText(LockFailedMessage, SystemText(lock.error).c_str()));
    } else if (!ReadBefore(report, description, present, alreadyDone.get(), due)) {
      exitCode = Fail(streams, command, ExitIncomplete, MessageText(AdaptersUnreadableMessage));
    } else if (report.disconnectRefused) {
      // Nothing is handed to netsh: the connections, or that they could not be checked, and
      // the refusal are the report.
      exitCode = Report(streams, command, report);
    } else {
      if (due) {
        RunRequest request;
        request.operation = report.operation;
        request.adapterDescription = description;
        request.start = command.start;
        request.count = command.count;
        if (command.mask != 0) FormatDottedQuad(command.mask, request.mask);
        request.skipAsSource = report.skipAsSource;
        request.alreadyDone = alreadyDone.get();
        RunWatch watch{&report, &streams.out, streams.out.console && !command.json};
        ChangeObserver observer = {AddressStarting, RunStopRequested, &watch, AddressDone};
        ChangeOutcome outcome;
        const int result = RunAddressChange(request, RunOptions(), &observer, &outcome);
        ClearLine(streams.out);
        report.stopped = result == ChangeStopped;
        report.adapterLost = result == ChangeAdapterNotFound;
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
      exitCode = Report(streams, command, report);
    }
  }
  if (reported.Valid()) SetEvent(reported.Get());
  if (handled) SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  stopEvent = nullptr;
  reportedEvent = nullptr;
  return exitCode;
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
  if (command.verb != Verb::Show && !command.check && !RunsElevated())
    return Fail(streams, command, ExitNeedsElevation, MessageText(NotElevatedMessage));
  ChosenAdapter adapter;
  const int chosen = ChooseAdapter(streams, command, adapter);
  if (chosen != AdapterChosen) return chosen;
  return command.verb == Verb::Show ? Show(streams, command, adapter) : Change(streams, command, adapter);
}
