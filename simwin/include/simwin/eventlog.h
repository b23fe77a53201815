// The event log (advapi32), as a program reports its own events to the Application log under
// its source (simwin/eventlog_control.h reads what was reported).
#pragma once

#include "simwin/system.h"  // PSID
#include "simwin/types.h"

#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004
#define EVENTLOG_AUDIT_SUCCESS 0x0008
#define EVENTLOG_AUDIT_FAILURE 0x0010

#define RPC_S_INVALID_BOUND 1734L

// A handle of the source for ReportEventW, to be closed with DeregisterEventSource (it is no
// kernel handle). server null or "": this machine (simwin has no other: a name fails with
// RPC_S_SERVER_UNAVAILABLE). A source the registry does not name succeeds all the same, as on
// Windows, and its events go to the Application log. Null with ERROR_INVALID_PARAMETER for a
// null source name.
HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source);
// One event at the end of the log: type (one of the EVENTLOG_ values above), category, event
// id, the user's SID (null: none), numStrings insertion strings, dataSize bytes of data.
// strings and data must be valid pointers (or null) even with a count of 0. Fails with
// ERROR_INVALID_HANDLE for a handle that is no registered source, ERROR_INVALID_PARAMETER for
// another type, a null string among those counted (or null strings with a count), a string
// of more than 31,839 characters, a SID that is not well formed, or null data with a size;
// RPC_S_INVALID_BOUND for more than 61,440 bytes of data. Nothing is logged then.
BOOL ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID userSid, WORD numStrings,
                  DWORD dataSize, LPCWSTR* strings, LPVOID data);
// FALSE with ERROR_INVALID_HANDLE for a handle that is no registered source (a bad
// DeregisterEventSource call of the report).
BOOL DeregisterEventSource(HANDLE eventLog);
