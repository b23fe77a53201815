// What the person is told about a change run: before it, what it will do, what it will meet
// on the adapter, the connections a removal cuts and the outgoing address it moves (with a
// way back), or why it cannot start; after it, which addresses netsh refused, where a stopped
// run stopped, what a read of the adapter found against what netsh accepted, and where the
// outgoing address went.
// Pure text work over the engine's outcome (engine/change_outcome.h).
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <cstdint>

#include "engine/change_outcome.h"
#include "engine/live_connections.h"
#include "engine/outgoing_address.h"
#include "engine/record_store.h"
#include "engine/run_lock.h"
#include "ipwizard/address_rules.h"

constexpr int PreviewChars = AdapterNameChars + 3072;  // the adapter's name and the sentences
constexpr int SummaryChars = 5120;  // ten lines of at most 180 units, the rest, and the record's lines
constexpr int RunRefusalChars = 512;                   // a sentence and the system's line

// What the box before a run tells beyond the run itself, from reads of the machine made just
// before it; each part only where it was read.
struct PreviewFacts {
  bool adapterRead = false;  // meeting holds what the run meets on the adapter
  RunMeeting meeting;
  // REMOVE: the connections on the run's addresses were looked for; connections.read tells
  // whether the table could be read.
  bool connectionsLooked = false;
  LiveConnections connections;
  bool outgoingRead = false;  // outgoing and forecast hold the outgoing address and its move
  OutgoingAddress outgoing;
  OutgoingForecast forecast;
};

// Whether the box before the run warns that this computer will or may lose connections: a
// removal that cuts established connections or takes every address. Cancel is then its
// default answer.
bool PreviewWarns(Operation operation, const PreviewFacts& facts);

// The text of the box before the run: the operation, the adapter by the name it was offered
// under, the first and last address and their number, the mask when adding (or why nothing
// will change), then the notice that the run takes a while.
void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, WCHAR* out, std::size_t capacity);
// The same with, after the first sentence, that added addresses stay out of this computer's
// own traffic (skipAsSource, when adding), what the run will meet, the warning of a removal
// of every address, the connections a removal cuts address by address (or that they could
// not be checked), and the outgoing address the run moves, each from facts.
void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, bool skipAsSource, const PreviewFacts& facts,
                        WCHAR* out, std::size_t capacity);

// The outgoing address as read before a run and again after it.
struct OutgoingReads {
  bool before = false;  // beforeAddress was read
  bool after = false;   // afterAddress was read
  OutgoingAddress beforeAddress;
  OutgoingAddress afterAddress;
};
// Whether both reads were made and the address moved between them.
bool OutgoingMoved(const OutgoingReads& reads);

// Whether the run has anything to tell after it: a refusal, a stop, a read-back that failed
// or found the adapter other than asked, or (with reads) an outgoing address that moved.
bool HasSummary(const ChangeOutcome& outcome);
bool HasSummary(const ChangeOutcome& outcome, const OutgoingReads& reads);
// Whether that is a problem (a warning) rather than only a stop or a moved outgoing address.
bool SummaryWarns(const ChangeOutcome& outcome);
// Where it stopped, how many of how many addresses netsh refused, and for each of the first
// ten its address and netsh's message, what the read-back found, and (with reads) from which
// outgoing address to which the run moved this computer's connections.
void BuildRunSummary(const ChangeOutcome& outcome, WCHAR* out, std::size_t capacity);
void BuildRunSummary(const ChangeOutcome& outcome, const OutgoingReads& reads, WCHAR* out, std::size_t capacity);
// The same with note (a line, or null or empty for none) after what the run did, and ending with
// listingMessage, which says where the adapter's addresses are listed now.
void BuildRunSummary(const ChangeOutcome& outcome, const OutgoingReads& reads, const WCHAR* note,
                     int listingMessage, WCHAR* out, std::size_t capacity);

// What became of a run's record and its event.
struct RecordNote {
  int result = RecordsDone;  // RecordsUnsafe or RecordsFailed: the record was not written
  DWORD error = 0;
  const WCHAR* folder = nullptr;  // the folder concerned
  const WCHAR* reason = nullptr;  // the system's text of error (its first line is kept), or null
  std::size_t reasonLength = 0;
  bool eventFailed = false;  // the Application log did not take the event
  DWORD eventError = 0;
  const WCHAR* eventReason = nullptr;
  std::size_t eventReasonLength = 0;
};
constexpr int RecordNoteChars = 1024;  // two sentences, the folder and the system's lines
// The line of the box after a run that tells that its record was not written (with the folder
// and why: others can write to it, or the system's text of the error, or its code), and the
// line that tells that its event was not; empty when both were.
void BuildRecordNote(const RecordNote& note, WCHAR* out, std::size_t capacity);

// What the notice before the completion page's undo tells: the undo's operation (the opposite
// of the run's), the range from the first address it takes back to the last, start and count,
// with the places it leaves alone (leaveOut, count entries: addresses of the range the run did
// not change, and those already as the undo asks), each from fresh reads made just before it.
struct UndoPreviewFacts {
  Operation operation = Operation::Remove;
  const WCHAR* adapterName = TEXT("");
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  const bool* leaveOut = nullptr;
  std::uint32_t due = 0;              // addresses it hands to netsh
  std::uint32_t mask = 0;             // an add-back: the one mask of them all; 0 when they differ
  std::uint32_t keptOutOfSource = 0;  // an add-back: how many go back kept out of source selection
  AddressTally already;               // addresses the run changed that are as before it already
  bool adapterRead = false;
  bool takesAll = false;              // a removal of every address the adapter has
  bool connectionsLooked = false;     // REMOVE: connections holds what the removal cuts
  LiveConnections connections;
  bool outgoingRead = false;
  OutgoingAddress outgoing;
  OutgoingForecast forecast;
};
// Whether the undo's notice warns that this computer will or may lose connections: Cancel is
// then its default answer.
bool UndoPreviewWarns(const UndoPreviewFacts& facts);
// The undo's notice: which addresses it removes or adds back on which adapter (as ranges, the
// mask they go back with), those it leaves as they are, the warning of a removal of every
// address, the connections a removal cuts and the outgoing address it moves; or that nothing
// is left to undo. Then the notice that the undo takes a while and the page then shows the
// adapter.
void BuildUndoPreview(const UndoPreviewFacts& facts, WCHAR* out, std::size_t capacity);

// The box when the run's lock was not taken, so that nothing runs: another run is under way on
// this computer (Busy), or the lock cannot be had at all (Failed), told with the system's text
// of error (reason, of which the first line is kept) or, when there is none, its code.
void BuildRunRefusal(RunLockResult result, DWORD error, const WCHAR* reason, std::size_t reasonLength, WCHAR* out,
                     std::size_t capacity);
