// The event each recorded run writes into the Application log, under the source the package
// registers, whose message table (in ipctl.exe) words it for Event Viewer.
#pragma once

#include "platform/win.h"

#include "engine/run_record.h"
#include "suite_events.h"

constexpr const WCHAR* EventSourceName = TEXT("Network Setup Suite");
// Event ids: the message ids of the table (suite_events.mc), severity and facility 0.
constexpr DWORD EventRunDone = MSG_RUN_DONE;             // information
constexpr DWORD EventRunPartial = MSG_RUN_PARTLY_DONE;   // warning
constexpr DWORD EventRunFailed = MSG_RUN_FAILED;         // error
constexpr DWORD EventRunUndone = MSG_RUN_UNDONE;         // information: an undo took back all there was
constexpr int EventStringCount = 12;

// The event of record: its id and type.
struct RunEvent {
  DWORD id;
  WORD type;
};
RunEvent RunEventOf(const RunRecord& record);

// The insertion strings of record's event, in the order the message table takes them:
// user, program and version, adapter name, adapter GUID, operation, first address, addresses,
// changed, already as asked, not as asked, record id, the id an undo takes back ("-" for a run).
struct RunEventStrings {
  RecordText text[EventStringCount];
};
void MakeRunEventStrings(const RunRecord& record, RunEventStrings& strings);

// Reports record's event; false when the log could not take it (GetLastError tells why).
bool ReportRunEvent(const RunRecord& record);
