/*
 * Turns one run record into one entry of the Application log. RunEventOf takes the id and severity
 * from the result worked out of the record's entries, MakeRunEventStrings fills the insertion
 * strings, and ReportRunEvent passes both to the log. The strings are found by position, so an
 * index changed here has to change in the message table too. Nothing is kept between calls: the
 * event source is opened and closed for each event.
 */
#include "engine/run_events.h"

#include "support/bounded_text.h"

namespace {

void Number(RecordText& text, long long value) {
  WCHAR digits[DecimalChars];
  DecimalText(value, digits);
  text = digits;
}

// Clears text first, so old content never stays in front. The step through unsigned char keeps a
// byte above 127 from being sign-extended into an unrelated wide character.
void Ascii(RecordText& text, const char* ascii) {
  text = RecordText();
  for (; *ascii != 0; ++ascii) text += static_cast<WCHAR>(static_cast<unsigned char>(*ascii));
}

// The log takes at most 31,839 characters a string; names are far shorter, but a string is
// never handed over longer.
constexpr std::size_t MaxEventString = 31839;

}  // namespace

// Only a complete undo gets its own id; a partial or failed undo shares the ids of an ordinary
// run. Failed leaves the switch for the last return, which also takes a value outside the enum.
RunEvent RunEventOf(const RunRecord& record) {
  switch (RecordResultOf(record)) {
    case RecordResult::Done:
      return {record.undo ? EventRunUndone : EventRunDone, EVENTLOG_INFORMATION_TYPE};
    case RecordResult::Partial:
      return {EventRunPartial, EVENTLOG_WARNING_TYPE};
    case RecordResult::Failed:
      break;
  }
  return {EventRunFailed, EVENTLOG_ERROR_TYPE};
}

void MakeRunEventStrings(const RunRecord& record, RunEventStrings& strings) {
  RecordText* text = strings.text;
  text[0] = record.userDomain;
  // Without a domain the backslash is left out too, so the text is the bare user name.
  if (!record.userDomain.empty()) text[0] += TEXT("\\");
  text[0] += record.userName;
  text[1] = record.program + TEXT(" ") + record.version;
  text[2] = record.adapterName;
  text[3] = record.adapterGuid;
  // The undo of an addition removes, and the other way round: the words name what was undone.
  if (record.undo) Ascii(text[4], record.operation == Operation::Add ? "undo of remove" : "undo of add");
  else Ascii(text[4], record.operation == Operation::Add ? "add" : "remove");
  WCHAR address[AddressTextChars];
  FormatDottedQuad(record.start, address);
  text[5] = address;
  const RecordCounts counts = CountRecord(record);
  // This is the number asked for. The three counts after it are tallied from the entries and add
  // up to addressCount.
  Number(text[6], record.count);
  Number(text[7], counts.changed);
  Number(text[8], counts.already);
  Number(text[9], counts.notAsAsked);
  text[10] = record.id;
  if (record.undo) text[11] = record.undoes;
  else text[11] = TEXT("-");
  for (int i = 0; i < EventStringCount; ++i) {
    while (text[i].size() > MaxEventString) text[i].pop_back();
  }
}

bool ReportRunEvent(const RunRecord& record) {
  RunEventStrings strings;
  MakeRunEventStrings(record, strings);
  LPCWSTR texts[EventStringCount];
  // These pointers borrow from strings, which therefore has to live until ReportEventW has
  // returned.
  for (int i = 0; i < EventStringCount; ++i) texts[i] = strings.text[i].c_str();
  const RunEvent event = RunEventOf(record);
  HANDLE log = RegisterEventSourceW(nullptr, EventSourceName);
  if (log == nullptr) return false;
  const BOOL reported = ReportEventW(log, event.type, 0, event.id, nullptr, EventStringCount, 0, texts, nullptr);
  // Read before the source is closed, since that call may overwrite the thread's last error; it is
  // put back below for the caller.
  const DWORD error = GetLastError();
  DeregisterEventSource(log);
  if (!reported) SetLastError(error);
  return reported != FALSE;
}
