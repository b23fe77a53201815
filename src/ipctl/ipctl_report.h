// What ipctl reports: each address of the run with its outcome, from the adapter as read
// before the run (already as asked, or what a run would do) and after it (what netsh did and
// what a read of the adapter found), the exit code that sums it up, and the two forms of the
// report, lines for a person and one JSON document for a program. Platform-free.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/growing_text.h"
#include "support/json_text.h"

#include "engine/change_outcome.h"
#include "engine/live_connections.h"
#include "engine/outgoing_address.h"
#include "ipctl/ipctl_arguments.h"

using WideText = GrowingText<WCHAR>;
using ByteText = GrowingText<char>;

// The exit codes, the whole contract with the fleet tools that run the command.
constexpr int ExitAsAsked = 0;         // every address of the run is as asked
constexpr int ExitNotAsAsked = 1;      // --check only: the adapter is not as asked
constexpr int ExitIncomplete = 2;      // the run ended with addresses not as asked
// remove: nothing changed, no netsh started: the removal would cut established connections,
// or the connection table could not be read, and --allow-disconnect was not given
constexpr int ExitWouldDisconnect = 3;
// undo, history: the records' folder can be written to by others, or is a junction
constexpr int ExitRecordsUnsafe = 5;         // ERROR_ACCESS_DENIED
constexpr int ExitBadCommandLine = 87;       // ERROR_INVALID_PARAMETER
constexpr int ExitNeedsElevation = 740;      // ERROR_ELEVATION_REQUIRED
constexpr int ExitNoAdapter = 1168;          // ERROR_NOT_FOUND
constexpr int ExitAnotherRun = 1618;         // ERROR_INSTALL_ALREADY_RUNNING, which fleet tools retry

// The outcome of one address; its word in the JSON is OutcomeWord's.
enum class AddressOutcome {
  NotRun,       // the run stopped, or the adapter went, before it
  Added,
  Removed,
  Already,      // an addition found it on the adapter before the run
  Absent,       // a removal found it not on the adapter before the run
  Refused,      // netsh refused it, could not be started for it, or was ended at its limit
  Missing,      // netsh accepted the addition, the adapter does not hold it after the run
  Duplicate,    // on the adapter, but another computer on the network has it
  StillThere,   // netsh accepted the removal, the adapter still holds it after the run
  WouldAdd,     // --check: an addition would add it
  WouldRemove,  // --check: a removal would remove it
};
const char* OutcomeWord(AddressOutcome outcome);
// Whether the address is as the operation asks (Added, Removed, Already, Absent).
bool IsAsAsked(AddressOutcome outcome);

struct AddressEntry {
  std::uint32_t address = 0;
  AddressOutcome outcome = AddressOutcome::NotRun;
  bool tentative = false;  // Added, but duplicate address detection had not finished
  bool refused = false;    // refusal holds netsh's refusal
  Refusal refusal = {};
  bool ran = false;        // handed to netsh
  // An undo: the address is no part of the run taken back (the run left it alone, or it is
  // in the range of the undo only between two that are): left out of everything reported.
  bool outside = false;
};

struct RunReport {
  Operation operation = Operation::Add;
  bool check = false;
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  std::uint32_t mask = 0;
  bool skipAsSource = false;
  WideText adapterName;
  WideText adapterDescription;
  std::unique_ptr<AddressEntry[]> entries;  // count of them, by place in the run
  std::uint32_t handled = 0;  // addresses the run got to, from the start
  bool stopped = false;        // Ctrl+C, a closed console or the session's end, or a hung netsh
  bool adapterLost = false;    // the adapter went, or its name became unusable, mid-run
  bool readBackFailed = false;
  bool notConnected = false;   // the adapter is not connected: nothing could be confirmed

  // REMOVE: the established connections on the addresses the run removes, as read before it
  // (read false: the table could not be read); nothing is known to be cut where the run
  // removes nothing.
  bool allowDisconnect = false;
  LiveConnections connections;
  bool disconnectRefused = false;  // the run was refused for them: ExitWouldDisconnect

  // The outgoing address through the adapter's gateway, read before the run with what the run
  // would do to it, and read again after it (after the wait for detection).
  bool outgoingRead = false;  // false: the routes or addresses could not be read
  OutgoingAddress outgoingBefore;
  OutgoingForecast forecast;
  bool outgoingAfterRead = false;  // false in a check, or when the read after failed
  OutgoingAddress outgoingAfter;

  // The record of the run: its id once written, or why it was not (empty when no record was
  // due: a check, or nothing handed to netsh). An undo names the record it takes back.
  WideText recordId;
  WideText recordProblem;
  WideText undoes;
};
// Addresses of the report that are part of the run (an undo leaves some of its range out).
std::uint32_t InsideCount(const RunReport& report);

// A report of the command's run, every address NotRun; false when memory cannot be had.
bool StartReport(RunReport& report, const IpctlCommand& command, const WCHAR* adapterName,
                 const WCHAR* adapterDescription);
// From the adapter as read before the run: Already or Absent for the addresses already as
// asked, WouldAdd or WouldRemove for the others when the report is a check. alreadyDone, when
// given, gets by place which addresses the run hands to no netsh.
void NoteBefore(RunReport& report, const FoundAddress* present, std::size_t count, bool* alreadyDone);
// REMOVE: the connections read before the run (connectionsRead false: the table could not be
// read) on the addresses it removes; a run that is no check is refused, unless
// --allow-disconnect was given, when any would be cut or the table could not be read.
void NoteConnections(RunReport& report, bool connectionsRead, const LiveConnections& connections);
// Whether a removal would cut connections, or cannot tell.
bool WouldDisconnect(const RunReport& report);
// The outgoing address read before the run (the forecast made from it), and after it.
void NoteOutgoingBefore(RunReport& report, const OutgoingAddress& outgoing, const OutgoingForecast& forecast);
void NoteOutgoingAfter(RunReport& report, const OutgoingAddress& outgoing);
// netsh's refusal of an address of the run.
void NoteRefused(RunReport& report, const Refusal& refusal);
// An address handed to netsh.
void NoteRan(RunReport& report, std::uint32_t address);
// What the run did with the addresses it handed to netsh (handled: how many from the start it
// got to; an address noted as ran counts as handled wherever it stands), checked against the adapter as read after it: found/count, or readable false when
// that read failed.
void NoteAfter(RunReport& report, std::uint32_t handled, bool readable, const FoundAddress* found, std::size_t count,
               bool connected);

int ReportExitCode(const RunReport& report);

// The lines for a person: one per address that changed, was refused or is not as asked (each
// would-be change, for a check), a note on what could not be confirmed, and the summary.
// Output: what the run moves of the outgoing address and the connections it cuts (or would),
// the changes, the would-be changes, a note that the adapter is not connected, the outgoing
// address moved by the run, and the summary, for standard output. Errors: the addresses not as
// asked after a run (refused, missing, duplicate, still there, not run) and why the run could
// not be made or checked whole, for standard error; none after a run that succeeded. A run
// refused for its connections has them and the refusal on standard error and nothing else.
enum class ReportPart { All, Output, Errors };
WideText ReportLines(const RunReport& report, ReportPart part = ReportPart::All);
// One JSON document, ending in a line feed; non-ASCII characters are written as \u escapes,
// so that the document reads the same whatever code page a reader decodes it with.
ByteText ReportJson(const RunReport& report, int exitCode);
// The JSON of a command that ended before any address: its operation word ("add", "remove",
// "show" or null for none), the exit code and the message.
ByteText ErrorJson(const char* operation, int exitCode, const WideText& message);


// An address's dotted text.
WideText Dotted(std::uint32_t address);

// A message of ipctl_messages.h with its arguments filled in.
WideText MessageText(int id, const WCHAR* first = nullptr, const WCHAR* second = nullptr,
                           const WCHAR* third = nullptr);
