// The record of an address run: who changed which addresses of which adapter when, with what,
// and how each address ended, as the one JSON document a record file holds; and what an undo
// takes from the records: the run it takes back, and the addresses of that run to take back.
// Platform-free: the folder, the files and the clock are record_store's.
//
// A record file (UTF-8, every character outside printable ASCII escaped):
//   {"format":1,"id":"20270104-120000-123","kind":"run","undoes":null,
//    "time":"2027-01-04T12:00:00.123Z",
//    "user":{"domain":"SERVER01","name":"Administrator"},
//    "program":{"name":"ipctl","version":"1.4.0"},
//    "adapter":{"name":"Ethernet","guid":"{...}","description":"..."},
//    "operation":"add","start":"10.0.0.1","count":2,"mask":"255.255.255.0","skipAsSource":false,
//    "result":"done","changed":2,"already":0,"notAsAsked":0,
//    "addresses":[{"address":"10.0.0.1","outcome":"added"},
//                 {"address":"10.0.0.2","outcome":"added"}]}
// A removal keeps, for each address it removed, the prefix length and skip-as-source flag the
// address had ("prefixLength":24,"skipAsSource":false), so that its undo adds it back as it
// was. An undo's record has "kind":"undo", "undoes" the id it takes back, the operation it
// ran, and only the addresses of that run it took care of.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/address_rules.h"
#include "engine/change_outcome.h"
#include "support/growing_text.h"

constexpr int RecordFormat = 1;
// The records kept: a new one beyond this many removes the oldest.
constexpr std::size_t KeptRecords = 200;
// "20270104-120000-123" and a collision's "-9", and a terminator.
constexpr std::size_t RecordIdChars = 24;
// A prefix length not known (the run did not see the address before removing it).
constexpr std::uint8_t UnknownPrefix = 255;
// The largest record file read: 256 addresses take about 20 KB.
constexpr std::size_t MaxRecordBytes = 256 * 1024;

using RecordText = GrowingText<WCHAR>;
using RecordBytes = GrowingText<char>;

// How one address of a run ended; the words are those of ipctl's report.
enum class RecordedOutcome : std::uint8_t {
  NotRun,      // the run stopped, or the adapter went, before it
  Added,
  Removed,
  Already,     // an addition found it on the adapter before the run: not changed
  Absent,      // a removal found it not on the adapter before the run: not changed
  Refused,     // netsh refused it, could not be started, or was ended at its limit
  Missing,     // netsh accepted the addition, the adapter does not hold it after the run
  Duplicate,   // added, but another computer on the network has it
  StillThere,  // netsh accepted the removal, the adapter still holds it after the run
};
const char* RecordedOutcomeWord(RecordedOutcome outcome);
// Whether the address is as the run asked (Added, Removed, Already, Absent).
bool RecordedAsAsked(RecordedOutcome outcome);
// Whether the run itself changed the address on the adapter: what an undo takes back (Added,
// Duplicate, which the run did put there, and Removed).
bool RecordedChange(RecordedOutcome outcome);

struct RecordedAddress {
  std::uint32_t address = 0;
  RecordedOutcome outcome = RecordedOutcome::NotRun;
  // For an address removed (or added back by an undo): its on-link prefix length and whether
  // it was kept out of source address selection; UnknownPrefix when not known.
  std::uint8_t prefixLength = UnknownPrefix;
  bool skipAsSource = false;
};

// UTC, to the millisecond.
struct RecordTime {
  std::uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

enum class RecordResult { Done, Partial, Failed };

struct RunRecord {
  WCHAR id[RecordIdChars] = {};
  bool undo = false;                   // an undo's record
  WCHAR undoes[RecordIdChars] = {};    // an undo: the record it takes back
  RecordTime time;
  RecordText userDomain, userName;
  RecordText program, version;         // "ipctl", "1.4.0"
  RecordText adapterName, adapterGuid, adapterDescription;
  Operation operation = Operation::Add;
  std::uint32_t start = 0;
  std::uint32_t count = 0;             // of the run as asked (an undo: of its addresses)
  std::uint32_t mask = 0;              // 0: none (a removal, an undo that adds back)
  bool skipAsSource = false;
  std::unique_ptr<RecordedAddress[]> addresses;
  std::uint32_t addressCount = 0;
  bool stopped = false;                // the run stopped before its end
};

// A record with room for count addresses, each NotRun; false when memory cannot be had or
// count is above MaxRecordAddresses.
constexpr std::uint32_t MaxRecordAddresses = 256;
bool StartRecord(RunRecord& record, std::uint32_t count);

struct RecordCounts {
  std::uint32_t changed = 0;     // Added and Removed
  std::uint32_t already = 0;     // Already and Absent
  std::uint32_t notAsAsked = 0;  // the rest
};
RecordCounts CountRecord(const RunRecord& record);
// Done: every address as asked and the run not stopped; Failed: none changed and some not as
// asked; Partial otherwise.
RecordResult RecordResultOf(const RunRecord& record);
const char* RecordResultWord(RecordResult result);

// The id of a record made at time: "YYYYMMDD-HHMMSS-mmm", with "-n" after it for the nth
// (2 to 9) record of the same millisecond. Ids of one machine sort as their records were made.
void MakeRecordId(const RecordTime& time, int collision, WCHAR (&id)[RecordIdChars]);
// Whether text (length units) is an id MakeRecordId could make: what a record file's name and
// an id given on a command line must be, so that neither ever names another path.
bool IsRecordId(const WCHAR* text, std::size_t length);

// Whether two ids (each terminated within RecordIdChars units) are the same.
bool SameRecordId(const WCHAR* a, const WCHAR* b);

// "2027-01-04T12:00:00.123Z".
void FormatRecordTime(const RecordTime& time, WCHAR (&text)[32]);

// The record's JSON document, ending in a line feed.
RecordBytes RecordJson(const RunRecord& record);
// Reads a record's document (length bytes) into record; false for anything that is not a
// whole record of this format: a known member of the wrong kind, an address, outcome,
// operation or id that does not read, more than MaxRecordAddresses addresses. Unknown members
// are passed over, so that a later format's additions do not make a record unreadable.
bool ReadRecordJson(const char* text, std::size_t length, RunRecord& record);

// Each address's outcome of a run of record.count addresses from record.start (its addresses
// made by StartRecord), from the adapter as read before the run (present), what netsh did
// (outcome: handled, refusals by place) and the adapter as read after it (after, or null when
// that read failed: what netsh accepted then counts as done). An address already as asked
// before the run is Already or Absent whatever netsh said of it.
void NoteRunOutcomes(RunRecord& record, const ChangeOutcome& outcome, const FoundAddress* present,
                     std::size_t presentCount, const FoundAddress* after, std::size_t afterCount);

// The run an undo takes back, from the records newest first (count of them): the newest run
// (not an undo) that changed something and that no complete undo after it has taken back. -1
// when there is none.
int ChooseRunToUndo(const RunRecord* const* newestFirst, std::size_t count);
// Whether the record of id has been taken back whole by a later undo among the records.
bool RecordTakenBack(const RunRecord* const* newestFirst, std::size_t count, const WCHAR* id);

// An address of a run to take back and how the undo does it.
struct UndoAddress {
  std::uint32_t address;
  std::uint8_t prefixLength;  // when adding back; UnknownPrefix: the run's mask's, or /32
  bool skipAsSource;
};
// What the undo of run does: it removes what an addition put there and adds back what a
// removal took, in the run's order (targets must hold run.addressCount entries). The
// operation of the undo is the opposite of the run's. The count of targets.
std::uint32_t UndoTargets(const RunRecord& run, UndoAddress* targets);
