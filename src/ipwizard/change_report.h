// What the person is told about a change run: before it, what it will do (with a way back);
// after it, which addresses netsh refused and where a stopped run stopped. Pure text work.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ipwizard/address_rules.h"

constexpr int PreviewChars = AdapterNameChars + 512;  // the adapter's name and the sentences
constexpr int NetshLineChars = 160;                    // the part of netsh's message that is kept
constexpr int ShownRefusals = 10;                      // listed by address; the rest are counted
constexpr int SummaryChars = 4096;                     // ten lines of at most 180 units and the rest
// How long one netsh may take before the wizard ends it: far more than any address takes,
// short enough that a hung netsh does not hold the person and the session for long.
constexpr std::uint32_t NetshLimitMinutes = 2;

// The text of the box before the run: the operation, the adapter by the name it was offered
// under, the first and last address and their number, the mask when adding (or why nothing
// will change), then the notice that the run takes a while.
void BuildChangePreview(Operation operation, const WCHAR* adapterName, std::uint32_t start,
                        std::uint32_t count, const WCHAR* mask, WCHAR* out, std::size_t capacity);

// One address that netsh did not carry out.
struct Refusal {
  std::uint32_t address;
  bool started;                  // false: netsh could not be started at all
  bool ended;                    // it did not finish within NetshLimitMinutes and was ended
  std::uint32_t exitCode;        // when started; the system's error code when not
  WCHAR message[NetshLineChars];  // the first line netsh wrote, or the system's text of the
                                  // failure to start it; may be empty
};

// The outcome of a run, address by address.
struct ChangeOutcome {
  std::uint32_t total = 0;    // addresses in the run
  std::uint32_t handled = 0;  // addresses whose netsh was started or tried
  bool stopped = false;       // the person (or the end of the session) stopped it early
  std::uint32_t refused = 0;  // addresses netsh did not carry out
  Refusal shown[ShownRefusals] = {};  // the first ShownRefusals of them
};

// Counts a refusal; the first ShownRefusals keep their address, code and netsh's first
// line out of output (length units, not terminated), whose blank lines and surrounding
// blanks are skipped. For a netsh that could not be started, exitCode is the system's error
// (0: unknown) and output the system's text of it.
void NoteRefusal(ChangeOutcome& outcome, std::uint32_t address, bool started, std::uint32_t exitCode,
                 const WCHAR* output, std::size_t length);
// Counts the address of a netsh that did not finish in time and was ended.
void NoteEndedNetsh(ChangeOutcome& outcome, std::uint32_t address);

// The first line of text that holds more than blanks, without its surrounding blanks; cut
// with "..." when longer than the line.
void FirstTextLine(const WCHAR* text, std::size_t length, WCHAR (&line)[NetshLineChars]);

// Whether the run has anything to tell after it: a refusal or a stop.
bool HasSummary(const ChangeOutcome& outcome);
// Where it stopped, how many of how many addresses netsh refused, and for each of the first
// ten its address and netsh's message.
void BuildRunSummary(const ChangeOutcome& outcome, WCHAR* out, std::size_t capacity);
