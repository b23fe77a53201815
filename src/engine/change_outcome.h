// What an address run meets and how it ended, as data: the addresses of the run already on
// the adapter (or not on it) before it, the addresses netsh refused with its own words, where
// a stopped run stopped, and what a read of the adapter after the run found against what
// netsh accepted. Each front end words it its own way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/address_rules.h"

constexpr int NetshLineChars = 160;  // the part of netsh's message that is kept
constexpr int ShownRefusals = 10;    // kept by address; the rest are counted
// How long one netsh may take before the run ends it: far more than any address takes,
// short enough that a hung netsh does not hold whoever waits for the run for long.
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
  bool stopped = false;       // stopped early: the observer asked for it (the person, the end of the
                              // session), or a netsh did not finish in time
  std::uint32_t refused = 0;  // addresses netsh did not carry out
  Refusal shown[ShownRefusals] = {};  // the first ShownRefusals of them
  bool refusedAt[MaxRunAddresses] = {};  // by the address's place in the run
  ReadBack readBack;
};

// The refusal of address: its code and netsh's first line out of output (length units, not
// terminated), whose blank lines and surrounding blanks are skipped. For a netsh that could
// not be started, exitCode is the system's error (0: unknown) and output the system's text of it.
Refusal MakeRefusal(std::uint32_t address, bool started, std::uint32_t exitCode, const WCHAR* output,
                    std::size_t length);
// Counts a refusal by its address's place in the run; the first ShownRefusals are kept whole.
void RecordRefusal(ChangeOutcome& outcome, const Refusal& refusal);
// MakeRefusal, then RecordRefusal.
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
