// The test side of the event log: the events the program reported, in order. The report of
// what is held names the event sources not deregistered and the bad DeregisterEventSource
// calls (simwin/control.h).
#pragma once

#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

struct ReportedEvent {
  std::u16string source;  // as registered
  WORD type = 0;          // EVENTLOG_ERROR_TYPE, ...
  WORD category = 0;
  DWORD eventId = 0;
  std::u16string userSid;  // "S-1-5-18", "" for none
  std::vector<std::u16string> strings;
  std::string data;
};

const std::vector<ReportedEvent>& ReportedEvents();
// Sources registered and not yet deregistered.
int EventSourcesOpen();

}  // namespace simwin
