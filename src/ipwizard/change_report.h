// What the person is told about a change run: before it, what it will do and what it will
// meet on the adapter (with a way back), or why it cannot start; after it, which addresses netsh refused, where a
// stopped run stopped, and what a read of the adapter found against what netsh accepted.
// Pure text work over the engine's outcome (engine/change_outcome.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/change_outcome.h"
#include "engine/run_lock.h"
#include "ipwizard/address_rules.h"

constexpr int PreviewChars = AdapterNameChars + 1536;  // the adapter's name and the sentences
constexpr int SummaryChars = 4096;                     // ten lines of at most 180 units and the rest
constexpr int RunRefusalChars = 512;                   // a sentence and the system's line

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

// Whether the run has anything to tell after it: a refusal, a stop, or a read-back that
// failed or found the adapter other than asked.
bool HasSummary(const ChangeOutcome& outcome);
// Whether that is a problem (a warning) rather than only a stop.
bool SummaryWarns(const ChangeOutcome& outcome);
// Where it stopped, how many of how many addresses netsh refused, and for each of the first
// ten its address and netsh's message.
void BuildRunSummary(const ChangeOutcome& outcome, WCHAR* out, std::size_t capacity);

// The box when the run's lock was not taken, so that nothing runs: another run is under way on
// this computer (Busy), or the lock cannot be had at all (Failed), told with the system's text
// of error (reason, of which the first line is kept) or, when there is none, its code.
void BuildRunRefusal(RunLockResult result, DWORD error, const WCHAR* reason, std::size_t reasonLength, WCHAR* out,
                     std::size_t capacity);
