// The event log: sources registered by name, the events reported through them in the order
// they came, and the limits ReportEventW's page gives.
#include <string>
#include <vector>

#include "errors.h"
#include "machine.h"
#include "security.h"
#include "simwin/eventlog_control.h"
#include "simwin/simwin.h"

namespace {

// Handles are made from this base plus 8 per source, so sources[2] has SourceBase + 16. SourceOf
// undoes the sum, and both must change together.
constexpr std::uintptr_t SourceBase = 0x7D000000000ull;
constexpr std::size_t MaxStringChars = 31839;
constexpr DWORD MaxDataBytes = 61440;

struct Source {
  std::u16string name;
  bool open = true;
};

struct EventLogState {
  // Entries are not removed when a source closes, because a handle is an index into this vector
  // and removal would shift the later ones.
  std::vector<Source> sources;  // by handle
  std::vector<simwin::ReportedEvent> events;
  int badDeregisters = 0;
};

// The area's state: one record, reset whole.
EventLogState& State() {
  static EventLogState state;
  return state;
}

// Null for a value below the base, off the step of 8, past the last source or already
// deregistered. The pointer lasts only until the next registration, which may move the vector.
Source* SourceOf(HANDLE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value < SourceBase || (value - SourceBase) % 8 != 0) return nullptr;
  const std::size_t index = (value - SourceBase) / 8;
  if (index >= State().sources.size() || !State().sources[index].open) return nullptr;
  return &State().sources[index];
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Compares whole values, not bits: an error type combined with a warning type (1 | 2 = 3) is
// refused.
bool KnownType(WORD type) {
  return type == EVENTLOG_SUCCESS || type == EVENTLOG_ERROR_TYPE || type == EVENTLOG_WARNING_TYPE ||
         type == EVENTLOG_INFORMATION_TYPE || type == EVENTLOG_AUDIT_SUCCESS || type == EVENTLOG_AUDIT_FAILURE;
}

}  // namespace

namespace simwin {

// A reference to the live vector, so events reported later show up in it and ResetEventLog empties
// it.
const std::vector<ReportedEvent>& ReportedEvents() { return State().events; }

int EventSourcesOpen() {
  int open = 0;
  for (const Source& source : State().sources) open += source.open ? 1 : 0;
  return open;
}

}  // namespace simwin

namespace simwin::detail {

// Handle values start again from SourceBase afterwards, so a handle kept from before can come to
// name a new source.
void ResetEventLog() { State() = EventLogState(); }

void ReportEventLog(Report& lines) {
  const auto open = static_cast<std::size_t>(EventSourcesOpen());
  if (open > 0) lines.push_back(Counted(open, "event source not deregistered", "event sources not deregistered"));
  if (State().badDeregisters > 0)
    lines.push_back(Counted(static_cast<std::size_t>(State().badDeregisters), "bad DeregisterEventSource call",
                            "bad DeregisterEventSource calls"));
}

}  // namespace simwin::detail

HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source) {
  if (simwin::detail::CallFails("RegisterEventSourceW")) return nullptr;
  // A null or empty server name means the local machine; any other name is treated as a server
  // that cannot be reached.
  if (server != nullptr && server[0] != 0) {
    SetLastError(1722);  // RPC_S_SERVER_UNAVAILABLE
    return nullptr;
  }
  if (source == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The name is not looked up: registering one twice gives two entries, each with its own handle
  // to deregister.
  State().sources.push_back({source, true});
  return reinterpret_cast<HANDLE>(SourceBase + 8 * (State().sources.size() - 1));
}

BOOL ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID userSid, WORD numStrings,
                  DWORD dataSize, LPCWSTR* strings, LPVOID data) {
  if (simwin::detail::CallFails("ReportEventW")) return FALSE;
  const Source* source = SourceOf(eventLog);
  if (source == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!KnownType(type) || (numStrings > 0 && strings == nullptr) || (dataSize > 0 && data == nullptr))
    return Fail(ERROR_INVALID_PARAMETER);
  if (dataSize > MaxDataBytes) return Fail(RPC_S_INVALID_BOUND);
  // Built apart and stored only at the end, so a bad SID or string halfway through leaves no
  // partial event in the log.
  simwin::ReportedEvent event;
  event.source = source->name;
  event.type = type;
  event.category = category;
  event.eventId = eventId;
  if (userSid != nullptr) {
    const std::string sid = simwin::detail::SidText(userSid);
    if (sid.empty()) return Fail(ERROR_INVALID_PARAMETER);
    event.userSid.assign(sid.begin(), sid.end());
  }
  for (WORD i = 0; i < numStrings; ++i) {
    if (strings[i] == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string text = strings[i];
    if (text.size() > MaxStringChars) return Fail(ERROR_INVALID_PARAMETER);
    event.strings.push_back(std::move(text));
  }
  // Given with its length, so zero bytes inside the data are kept.
  if (dataSize > 0) event.data.assign(static_cast<const char*>(data), dataSize);
  State().events.push_back(std::move(event));
  return TRUE;
}

BOOL DeregisterEventSource(HANDLE eventLog) {
  if (simwin::detail::CallFails("DeregisterEventSource")) return FALSE;
  Source* source = SourceOf(eventLog);
  if (source == nullptr) {
    // Also reached by a second call on the same handle, since SourceOf no longer finds a closed
    // source.
    ++State().badDeregisters;
    return Fail(ERROR_INVALID_HANDLE);
  }
  source->open = false;
  return TRUE;
}
