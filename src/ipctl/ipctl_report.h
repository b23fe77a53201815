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

#include "engine/change_outcome.h"
#include "ipctl/ipctl_arguments.h"

using WideText = GrowingText<WCHAR>;
using ByteText = GrowingText<char>;

// The exit codes, the whole contract with the fleet tools that run the command.
constexpr int ExitAsAsked = 0;         // every address of the run is as asked
constexpr int ExitNotAsAsked = 1;      // --check only: the adapter is not as asked
constexpr int ExitIncomplete = 2;      // the run ended with addresses not as asked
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
};

// A report of the command's run, every address NotRun; false when memory cannot be had.
bool StartReport(RunReport& report, const IpctlCommand& command, const WCHAR* adapterName,
                 const WCHAR* adapterDescription);
// From the adapter as read before the run: Already or Absent for the addresses already as
// asked, WouldAdd or WouldRemove for the others when the report is a check. alreadyDone, when
// given, gets by place which addresses the run hands to no netsh.
void NoteBefore(RunReport& report, const FoundAddress* present, std::size_t count, bool* alreadyDone);
// netsh's refusal of an address of the run.
void NoteRefused(RunReport& report, const Refusal& refusal);
// What the run did with the addresses it handed to netsh (handled: how many from the start it
// got to), checked against the adapter as read after it: found/count, or readable false when
// that read failed.
void NoteAfter(RunReport& report, std::uint32_t handled, bool readable, const FoundAddress* found, std::size_t count,
               bool connected);

int ReportExitCode(const RunReport& report);

// The lines for a person: one per address that changed, was refused or is not as asked (each
// would-be change, for a check), a note on what could not be confirmed, and the summary.
// Output: the changes, the would-be changes, a note that the adapter is not connected and the
// summary, for standard output. Errors: the addresses not as asked after a run (refused,
// missing, duplicate, still there, not run) and why the run could not be made or checked
// whole, for standard error; none after a run that succeeded.
enum class ReportPart { All, Output, Errors };
WideText ReportLines(const RunReport& report, ReportPart part = ReportPart::All);
// One JSON document, ending in a line feed; non-ASCII characters are written as \u escapes,
// so that the document reads the same whatever code page a reader decodes it with.
ByteText ReportJson(const RunReport& report, int exitCode);
// The JSON of a command that ended before any address: its operation word ("add", "remove",
// "show" or null for none), the exit code and the message.
ByteText ErrorJson(const char* operation, int exitCode, const WideText& message);

// JSON text of a string, quoted, with every character outside printable ASCII escaped.
void AppendJsonString(ByteText& json, const WCHAR* text, std::size_t length);
inline void AppendJsonString(ByteText& json, const WideText& text) {
  AppendJsonString(json, text.data(), text.size());
}

// A message of ipctl_messages.h with its arguments filled in.
WideText MessageText(int id, const WCHAR* first = nullptr, const WCHAR* second = nullptr,
                           const WCHAR* third = nullptr);
