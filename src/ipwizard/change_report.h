// What the person is told about a change run: before it, what it will do and what it will
// meet on the adapter (with a way back); after it, which addresses netsh refused, where a
// stopped run stopped, and what a read of the adapter found against what netsh accepted.
// Pure text work.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ipwizard/address_rules.h"

constexpr int PreviewChars = AdapterNameChars + 1536;  // the adapter's name and the sentences
constexpr int NetshLineChars = 160;                    // the part of netsh's message that is kept
constexpr int ShownRefusals = 10;                      // listed by address; the rest are counted
constexpr int SummaryChars = 4096;                     // ten lines of at most 180 units and the rest
// How long one netsh may take before the wizard ends it: far more than any address takes,
// short enough that a hung netsh does not hold the person and the session for long.
constexpr std::uint32_t NetshLimitMinutes = 2;
// The most addresses a run has (the count's limit).
constexpr std::uint32_t MaxRunAddresses = 256;
// Addresses named in a line about what a run meets or what a read found; the rest counted.
constexpr int ShownAddresses = 5;
// Where duplicate address detection stands for an address (the platform's IP_DAD_STATE).
constexpr int DadTentative = 1;
constexpr int DadDuplicate = 2;

// One address of the adapter as a read of it found it.
struct FoundAddress {
  std::uint32_t value;
  int dadState;
};

// Some addresses, counted, the first ShownAddresses of them kept.
struct AddressTally {
  std::uint32_t count = 0;
  std::uint32_t shown[ShownAddresses] = {};
};
void Tally(AddressTally& tally, std::uint32_t address);

// What a run will meet on the adapter, from a read of it before the run.
struct RunMeeting {
  AddressTally meets;       // ADD: addresses of the run already on it; REMOVE: not on it
  bool takesFirst = false;  // REMOVE: the run holds the adapter's first address
  bool takesAll = false;    // REMOVE: the run holds every address the adapter has
  std::uint32_t first = 0;  // the adapter's first address, when it has one
};
// present: the adapter's addresses in the order it lists them.
RunMeeting MeetRun(Operation operation, std::uint32_t start, std::uint32_t count, const FoundAddress* present,
                   std::size_t presentCount);
// Whether the box before the run warns that this computer may lose its connections: Cancel
// is then its default answer.
bool PreviewWarns(const RunMeeting& meeting);

// The text of the box before the run: the operation, the adapter by the name it was offered
// under, the first and last address and their number, the mask when adding (or why nothing
// will change), then the notice that the run takes a while.
void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, WCHAR* out, std::size_t capacity);
// The same with, after the first sentence, that added addresses stay out of this computer's
// own traffic (skipAsSource, when adding), what the run will meet (meeting, when the adapter
// could be read) and the warning of a removal that may cut this computer's connections.
void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, bool skipAsSource, const RunMeeting* meeting,
                        WCHAR* out, std::size_t capacity);

// One address that netsh did not carry out.
struct Refusal {
  std::uint32_t address;
  bool started;                  // false: netsh could not be started at all
  bool ended;                    // it did not finish within NetshLimitMinutes and was ended
  bool noPath;                   // not started: netsh's path in the system folder could not be made
  std::uint32_t exitCode;        // when started; the system's error code when not
  WCHAR message[NetshLineChars];  // the first line netsh wrote, or the system's text of the
                                  // failure to start it; may be empty
};

// What a read of the adapter after the run found against what netsh accepted.
struct ReadBack {
  bool checked = false;      // the adapter was read after the run
  bool failed = false;       // the read failed: the outcome could not be checked
  AddressTally missing;      // ADD: accepted, not on the adapter
  AddressTally duplicate;    // ADD: on it, but another computer on the network has it
  AddressTally stillThere;   // REMOVE: accepted, still on the adapter
  AddressTally unconfirmed;  // ADD: on it, but still tentative in duplicate address detection
                             // when the wait for it ran out or was left
  bool notConnected = false; // the adapter is not connected: what it holds cannot be confirmed
};

// The outcome of a run, address by address.
struct ChangeOutcome {
  std::uint32_t start = 0;    // the run's first address
  std::uint32_t total = 0;    // addresses in the run
  std::uint32_t handled = 0;  // addresses whose netsh was started or tried
  bool stopped = false;       // the person (or the end of the session) stopped it early
  std::uint32_t refused = 0;  // addresses netsh did not carry out
  Refusal shown[ShownRefusals] = {};  // the first ShownRefusals of them
  bool refusedAt[MaxRunAddresses] = {};  // by the address's place in the run
  ReadBack readBack;
};

// Counts a refusal; the first ShownRefusals keep their address, code and netsh's first
// line out of output (length units, not terminated), whose blank lines and surrounding
// blanks are skipped. For a netsh that could not be started, exitCode is the system's error
// (0: unknown) and output the system's text of it.
void NoteRefusal(ChangeOutcome& outcome, std::uint32_t address, bool started, std::uint32_t exitCode,
                 const WCHAR* output, std::size_t length);
// Counts the address of a netsh that did not finish in time and was ended.
void NoteEndedNetsh(ChangeOutcome& outcome, std::uint32_t address);
// Counts an address for which netsh could not be started because its path could not be made.
void NoteNoNetshPath(ChangeOutcome& outcome, std::uint32_t address);

// The first line of text that holds more than blanks, without its surrounding blanks; cut
// with "..." when longer than the line.
void FirstTextLine(const WCHAR* text, std::size_t length, WCHAR (&line)[NetshLineChars]);

// Compares what netsh accepted (every handled address of the run that was not refused) with
// the adapter as read after the run (found, count entries), into outcome.readBack. On an
// adapter that is not connected nothing is confirmed or called missing: it is named as not
// connected. An accepted addition still tentative is named as not yet confirmed.
void CheckReadBack(ChangeOutcome& outcome, Operation operation, const FoundAddress* found, std::size_t count,
                   bool connected = true);
// Whether an accepted added address is still tentative in duplicate address detection.
bool AwaitsDetection(const ChangeOutcome& outcome, Operation operation, const FoundAddress* found, std::size_t count);

// Whether the run has anything to tell after it: a refusal, a stop, or a read-back that
// failed or found the adapter other than asked.
bool HasSummary(const ChangeOutcome& outcome);
// Whether that is a problem (a warning) rather than only a stop.
bool SummaryWarns(const ChangeOutcome& outcome);
// Where it stopped, how many of how many addresses netsh refused, and for each of the first
// ten its address and netsh's message.
void BuildRunSummary(const ChangeOutcome& outcome, WCHAR* out, std::size_t capacity);
