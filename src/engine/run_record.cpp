/*
 * Keeps the rules of a run record: what became of each address, how the record is written as JSON
 * and read back, and what an undo would act on. StartRecord allocates the entries and
 * NoteRunOutcomes fills them; counts and result are then worked out from the entries on each use,
 * so they cannot disagree with them. RecordJson and ReadRecordJson are a pair, and a member
 * changed in one needs the same change in the other. For an undo, ChooseRunToUndo picks the run
 * from a list sorted newest first, and UndoTargets lists the addresses that run changed.
 */
#include "engine/run_record.h"

#include <new>

#include "support/json_text.h"

namespace {

// Indexed by the value of RecordedOutcome, for writing and reading alike, so the order here must
// stay that of the enum. The words are stored in files: a reworded one makes records that hold the
// old word unreadable.
constexpr const char* OutcomeWords[] = {"not-run", "added",   "removed",   "already",    "absent",
                                        "refused", "missing", "duplicate", "still-there"};
constexpr std::size_t OutcomeWordCount = sizeof OutcomeWords / sizeof OutcomeWords[0];

// Stops at RecordIdChars, so an id array without a terminator is not read past its end.
std::size_t IdLength(const WCHAR* id) {
  std::size_t length = 0;
  while (length < RecordIdChars && id[length] != 0) ++length;
  return length;
}

// Fills the field from its last digit backwards, with leading zeros: value 7 in 3 digits gives
// "007" and moves at on by 3. Digits that do not fit are dropped from the front. No terminator is
// written; the caller adds it at the end.
void AppendDigits(WCHAR* text, std::size_t& at, unsigned value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    text[at + static_cast<std::size_t>(i)] = static_cast<WCHAR>('0' + value % 10);
    value /= 10;
  }
  at += static_cast<std::size_t>(digits);
}

void AppendAscii(RecordBytes& json, const char* text) { json += text; }

void AppendAddress(RecordBytes& json, std::uint32_t address) {
  WCHAR text[AddressTextChars];
  FormatDottedQuad(address, text);
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  AppendJsonString(json, text, length);
}

void AppendText(RecordBytes& json, const RecordText& text) { AppendJsonString(json, text.data(), text.size()); }

void AppendId(RecordBytes& json, const WCHAR* id) { AppendJsonString(json, id, IdLength(id)); }

void AppendBool(RecordBytes& json, bool value) { json += value ? "true" : "false"; }

// Reads a dotted address value.
bool ReadAddress(JsonReader& reader, std::uint32_t& value) {
  JsonWide text;
  // Text too long for a dotted quad is refused before it is parsed.
  if (!JsonString(reader, text) || text.size() >= AddressTextChars) return false;
  return ParseDottedQuad(text.c_str(), value);
}

// The shape is checked before the copy, which bounds the text to 21 characters; the loop runs to i
// == size so that the terminator is copied as well.
bool ReadId(JsonReader& reader, WCHAR (&id)[RecordIdChars]) {
  JsonWide text;
  if (!JsonString(reader, text) || !IsRecordId(text.data(), text.size())) return false;
  for (std::size_t i = 0; i <= text.size(); ++i) id[i] = text.c_str()[i];
  return true;
}

bool ReadSmall(JsonReader& reader, std::uint64_t limit, std::uint32_t& value) {
  std::uint64_t number;
  // The limit is tested on the 64-bit number, before narrowing: 4294967297 is refused and does not
  // turn into 1. On failure value keeps what it had.
  if (!JsonUnsigned(reader, number) || number > limit) return false;
  value = static_cast<std::uint32_t>(number);
  return true;
}

// "2027-01-04T12:00:00.123Z"
bool ParseTime(const JsonWide& text, RecordTime& time) {
  // A 'd' stands for a digit and any other character for itself. Once the whole text has matched,
  // the fields can be taken from fixed places without further checks.
  static const char shape[] = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (text.size() != sizeof shape - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const WCHAR c = text[i];
    if (shape[i] == 'd' ? (c < '0' || c > '9') : c != static_cast<WCHAR>(shape[i])) return false;
  }
  // Reads digits from a fixed place: number(20, 3) on the time above gives 123.
  auto number = [&](std::size_t at, std::size_t digits) {
    unsigned value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value * 10 + static_cast<unsigned>(text[at + i] - '0');
    return static_cast<std::uint16_t>(value);
  };
  time.year = number(0, 4);
  time.month = number(5, 2);
  time.day = number(8, 2);
  time.hour = number(11, 2);
  time.minute = number(14, 2);
  time.second = number(17, 2);
  time.milliseconds = number(20, 3);
  // The day is checked against 31 whatever the month, and second 60 is let through, as a leap
  // second has it.
  return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 && time.hour < 24 &&
         time.minute < 60 && time.second < 61;
}

bool ReadTextMember(JsonReader& reader, RecordText& text) {
  JsonWide value;
  if (!JsonString(reader, value)) return false;
  text = static_cast<JsonWide&&>(value);
  return true;
}

// {"domain":..,"name":..} and the like: each named member a string into its text.
bool ReadPair(JsonReader& reader, const char* firstName, RecordText& first, const char* secondName,
              RecordText& second, const char* thirdName = nullptr, RecordText* third = nullptr) {
  if (!JsonBeginObject(reader)) return false;
  JsonWide name;
  // Members may come in any order, unknown ones are skipped, and a missing one leaves its text as
  // it was, so an empty object reads successfully.
  while (JsonNextMember(reader, name)) {
    bool read;
    if (JsonNameIs(name, firstName)) read = ReadTextMember(reader, first);
    else if (JsonNameIs(name, secondName)) read = ReadTextMember(reader, second);
    else if (third != nullptr && JsonNameIs(name, thirdName)) read = ReadTextMember(reader, *third);
    else read = JsonSkip(reader);
    if (!read) return false;
  }
  // The loop ends at the closing brace but also on broken JSON; this tells the two apart.
  return !JsonFailed(reader);
}

// An unknown word fails the entry, and with it the whole record, because a guessed outcome could
// make an undo act on the wrong addresses.
bool ReadOutcome(JsonReader& reader, RecordedOutcome& outcome) {
  JsonWide word;
  if (!JsonString(reader, word)) return false;
  for (std::size_t i = 0; i < OutcomeWordCount; ++i) {
    if (JsonNameIs(word, OutcomeWords[i])) {
      outcome = static_cast<RecordedOutcome>(i);
      return true;
    }
  }
  return false;
}

// An entry needs its address and its outcome. prefixLength and skipAsSource may be missing, as
// RecordJson leaves both out when the prefix length is not known; the entry then keeps its initial
// values.
bool ReadAddressEntry(JsonReader& reader, RecordedAddress& entry) {
  if (!JsonBeginObject(reader)) return false;
  bool hasAddress = false, hasOutcome = false;
  JsonWide name;
  while (JsonNextMember(reader, name)) {
    bool read;
    if (JsonNameIs(name, "address")) {
      read = hasAddress = ReadAddress(reader, entry.address);
    } else if (JsonNameIs(name, "outcome")) {
      read = hasOutcome = ReadOutcome(reader, entry.outcome);
    } else if (JsonNameIs(name, "prefixLength")) {
      std::uint32_t length = 0;
      read = ReadSmall(reader, 32, length);
      entry.prefixLength = static_cast<std::uint8_t>(length);
    } else if (JsonNameIs(name, "skipAsSource")) {
      read = JsonBool(reader, entry.skipAsSource);
    } else {
      read = JsonSkip(reader);
    }
    if (!read) return false;
  }
  return !JsonFailed(reader) && hasAddress && hasOutcome;
}

bool ReadAddresses(JsonReader& reader, RunRecord& record) {
  if (!JsonBeginArray(reader)) return false;
  // The number of elements is not known until the array ends, so room for the maximum is taken at
  // once. A failed allocation makes the read fail, without an exception.
  std::unique_ptr<RecordedAddress[]> entries(new (std::nothrow) RecordedAddress[MaxRecordAddresses]);
  if (!entries) return false;
  std::uint32_t count = 0;
  while (JsonNextElement(reader)) {
    // The count is tested first, so an element beyond the maximum is refused before anything is
    // written past the array.
    if (count == MaxRecordAddresses || !ReadAddressEntry(reader, entries[count])) return false;
    ++count;
  }
  if (JsonFailed(reader)) return false;
  // The record gets the array only after all of it has been read.
  record.addresses = static_cast<std::unique_ptr<RecordedAddress[]>&&>(entries);
  record.addressCount = count;
  return true;
}

}  // namespace

const char* RecordedOutcomeWord(RecordedOutcome outcome) {
  const auto index = static_cast<std::size_t>(outcome);
  // A value outside the table is written as "not-run".
  return index < OutcomeWordCount ? OutcomeWords[index] : OutcomeWords[0];
}

// These are the four outcomes that CountRecord does not put under notAsAsked.
bool RecordedAsAsked(RecordedOutcome outcome) {
  return outcome == RecordedOutcome::Added || outcome == RecordedOutcome::Removed ||
         outcome == RecordedOutcome::Already || outcome == RecordedOutcome::Absent;
}

// Duplicate belongs here although it is not as asked: the address was put on the adapter, so an
// undo has to take it off. This differs from counts.changed, which leaves duplicates out.
bool RecordedChange(RecordedOutcome outcome) {
  return outcome == RecordedOutcome::Added || outcome == RecordedOutcome::Duplicate ||
         outcome == RecordedOutcome::Removed;
}

// Any earlier entries are freed. A count over the maximum leaves the record untouched; a failed
// allocation leaves it with no entries and addressCount 0, so that loops over it do nothing.
bool StartRecord(RunRecord& record, std::uint32_t count) {
  if (count > MaxRecordAddresses) return false;
  // One entry is allocated even for a count of 0, so that a null pointer can only mean that memory
  // ran out.
  record.addresses.reset(new (std::nothrow) RecordedAddress[count == 0 ? 1 : count]());
  record.addressCount = record.addresses ? count : 0;
  return record.addresses != nullptr;
}

// Each entry adds to exactly one count. NotRun, Duplicate and StillThere are among those that fall
// to notAsAsked.
RecordCounts CountRecord(const RunRecord& record) {
  RecordCounts counts;
  for (std::uint32_t i = 0; i < record.addressCount; ++i) {
    const RecordedOutcome outcome = record.addresses[i].outcome;
    if (outcome == RecordedOutcome::Added || outcome == RecordedOutcome::Removed) ++counts.changed;
    else if (outcome == RecordedOutcome::Already || outcome == RecordedOutcome::Absent) ++counts.already;
    else ++counts.notAsAsked;
  }
  return counts;
}

// With 7 added, 2 already there and 1 refused the result is Partial; with 9 already there and 1
// refused it is Failed, since nothing changed. If all were already there it is Done. A stopped run
// is never Done, even when every entry is as asked.
RecordResult RecordResultOf(const RunRecord& record) {
  const RecordCounts counts = CountRecord(record);
  if (counts.notAsAsked == 0 && !record.stopped) return RecordResult::Done;
  return counts.changed == 0 ? RecordResult::Failed : RecordResult::Partial;
}

const char* RecordResultWord(RecordResult result) {
  switch (result) {
    case RecordResult::Done: return "done";
    case RecordResult::Partial: return "partial";
    case RecordResult::Failed: return "failed";
  }
  return "failed";
}

// 2027-01-04 12:00:00.123 gives "20270104-120000-123", and collision 2 adds "-2". Fixed widths
// make the text order of ids follow their time. A collision outside 2 to 9 adds nothing, so such a
// call returns the plain id again.
void MakeRecordId(const RecordTime& time, int collision, WCHAR (&id)[RecordIdChars]) {
  std::size_t at = 0;
  AppendDigits(id, at, time.year % 10000u, 4);
  AppendDigits(id, at, time.month % 100u, 2);
  AppendDigits(id, at, time.day % 100u, 2);
  id[at++] = '-';
  AppendDigits(id, at, time.hour % 100u, 2);
  AppendDigits(id, at, time.minute % 100u, 2);
  AppendDigits(id, at, time.second % 100u, 2);
  id[at++] = '-';
  AppendDigits(id, at, time.milliseconds % 1000u, 3);
  if (collision >= 2 && collision <= 9) {
    id[at++] = '-';
    id[at++] = static_cast<WCHAR>('0' + collision);
  }
  id[at] = 0;
}

// Equal only if both end at the same place within RecordIdChars. Two empty ids count as the same.
bool SameRecordId(const WCHAR* a, const WCHAR* b) {
  for (std::size_t i = 0; i < RecordIdChars; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return false;
}

// Accepts the two forms MakeRecordId makes, 19 characters or 21 with a suffix. Only the shape is
// checked, not whether the digits are a real date. Digits and hyphens alone can pass, so an
// accepted id holds no path separator or dot.
bool IsRecordId(const WCHAR* text, std::size_t length) {
  static const char shape[] = "dddddddd-dddddd-ddd";
  const std::size_t base = sizeof shape - 1;
  if (text == nullptr || (length != base && length != base + 2)) return false;
  for (std::size_t i = 0; i < base; ++i) {
    const WCHAR c = text[i];
    if (shape[i] == 'd' ? (c < '0' || c > '9') : c != '-') return false;
  }
  return length == base || (text[base] == '-' && text[base + 1] >= '2' && text[base + 1] <= '9');
}

// Writes exactly 24 characters and a terminator, in the shape ParseTime demands; RecordJson relies
// on that length.
void FormatRecordTime(const RecordTime& time, WCHAR (&text)[32]) {
  std::size_t at = 0;
  AppendDigits(text, at, time.year % 10000u, 4);
  text[at++] = '-';
  AppendDigits(text, at, time.month % 100u, 2);
  text[at++] = '-';
  AppendDigits(text, at, time.day % 100u, 2);
  text[at++] = 'T';
  AppendDigits(text, at, time.hour % 100u, 2);
  text[at++] = ':';
  AppendDigits(text, at, time.minute % 100u, 2);
  text[at++] = ':';
  AppendDigits(text, at, time.second % 100u, 2);
  text[at++] = '.';
  AppendDigits(text, at, time.milliseconds % 1000u, 3);
  text[at++] = 'Z';
  text[at] = 0;
}

RecordBytes RecordJson(const RunRecord& record) {
  RecordBytes json = "{\"format\":";
  AppendJsonNumber(json, RecordFormat);
  AppendAscii(json, ",\"id\":");
  AppendId(json, record.id);
  // A run has null under undoes, so the member is present in both kinds of record.
  AppendAscii(json, record.undo ? ",\"kind\":\"undo\",\"undoes\":" : ",\"kind\":\"run\",\"undoes\":");
  if (record.undo) AppendId(json, record.undoes);
  else AppendAscii(json, "null");
  WCHAR time[32];
  FormatRecordTime(record.time, time);
  AppendAscii(json, ",\"time\":");
  AppendJsonString(json, time, 24);
  AppendAscii(json, ",\"user\":{\"domain\":");
  AppendText(json, record.userDomain);
  AppendAscii(json, ",\"name\":");
  AppendText(json, record.userName);
  AppendAscii(json, "},\"program\":{\"name\":");
  AppendText(json, record.program);
  AppendAscii(json, ",\"version\":");
  AppendText(json, record.version);
  AppendAscii(json, "},\"adapter\":{\"name\":");
  AppendText(json, record.adapterName);
  AppendAscii(json, ",\"guid\":");
  AppendText(json, record.adapterGuid);
  AppendAscii(json, ",\"description\":");
  AppendText(json, record.adapterDescription);
  AppendAscii(json, "},\"operation\":");
  AppendAscii(json, record.operation == Operation::Add ? "\"add\"" : "\"remove\"");
  AppendAscii(json, ",\"start\":");
  AppendAddress(json, record.start);
  AppendAscii(json, ",\"count\":");
  AppendJsonNumber(json, record.count);
  AppendAscii(json, ",\"mask\":");
  // A mask of 0 means that none is known; it is written as null, and the reader then leaves its
  // mask unset.
  if (record.mask != 0) AppendAddress(json, record.mask);
  else AppendAscii(json, "null");
  AppendAscii(json, ",\"skipAsSource\":");
  AppendBool(json, record.skipAsSource);
  AppendAscii(json, ",\"stopped\":");
  AppendBool(json, record.stopped);
  // Result and counts are written for people and other programs; ReadRecordJson skips them.
  const RecordCounts counts = CountRecord(record);
  AppendAscii(json, ",\"result\":\"");
  AppendAscii(json, RecordResultWord(RecordResultOf(record)));
  AppendAscii(json, "\",\"changed\":");
  AppendJsonNumber(json, counts.changed);
  AppendAscii(json, ",\"already\":");
  AppendJsonNumber(json, counts.already);
  AppendAscii(json, ",\"notAsAsked\":");
  AppendJsonNumber(json, counts.notAsAsked);
  AppendAscii(json, ",\"addresses\":[");
  for (std::uint32_t i = 0; i < record.addressCount; ++i) {
    const RecordedAddress& entry = record.addresses[i];
    AppendAscii(json, i == 0 ? "{\"address\":" : ",{\"address\":");
    AppendAddress(json, entry.address);
    AppendAscii(json, ",\"outcome\":\"");
    AppendAscii(json, RecordedOutcomeWord(entry.outcome));
    json += '"';
    // A prefix length over 32 marks one that is not known. skipAsSource is left out with it, so a
    // reader sees either both or neither.
    if (entry.prefixLength <= 32) {
      AppendAscii(json, ",\"prefixLength\":");
      AppendJsonNumber(json, entry.prefixLength);
      AppendAscii(json, ",\"skipAsSource\":");
      AppendBool(json, entry.skipAsSource);
    }
    json += '}';
  }
  AppendAscii(json, "]}\n");
  return json;
}

bool ReadRecordJson(const char* text, std::size_t length, RunRecord& record) {
  // All is read into a record of its own, so the caller's stays unchanged whenever false is
  // returned.
  RunRecord read;
  JsonReader reader = StartJson(text, length);
  if (!JsonBeginObject(reader)) return false;
  bool hasFormat = false, hasId = false, hasKind = false, hasOperation = false, hasAddresses = false,
       hasTime = false;
  JsonWide name;
  while (JsonNextMember(reader, name)) {
    bool ok;
    if (JsonNameIs(name, "format")) {
      std::uint32_t format = 0;
      // Another format number fails the read at once, so members of a format this code does not
      // know are never taken for its own.
      ok = hasFormat = ReadSmall(reader, 1000, format) && format == RecordFormat;
    } else if (JsonNameIs(name, "id")) {
      ok = hasId = ReadId(reader, read.id);
    } else if (JsonNameIs(name, "kind")) {
      JsonWide kind;
      ok = hasKind = JsonString(reader, kind) && (JsonNameIs(kind, "run") || JsonNameIs(kind, "undo"));
      // Kind is settled here, but whether undoes is present can be checked only after the loop,
      // because the members may come in any order.
      read.undo = ok && JsonNameIs(kind, "undo");
    } else if (JsonNameIs(name, "undoes")) {
      ok = JsonNull(reader) || ReadId(reader, read.undoes);
    } else if (JsonNameIs(name, "time")) {
      JsonWide time;
      ok = hasTime = JsonString(reader, time) && ParseTime(time, read.time);
    } else if (JsonNameIs(name, "user")) {
      ok = ReadPair(reader, "domain", read.userDomain, "name", read.userName);
    } else if (JsonNameIs(name, "program")) {
      ok = ReadPair(reader, "name", read.program, "version", read.version);
    } else if (JsonNameIs(name, "adapter")) {
      ok = ReadPair(reader, "name", read.adapterName, "guid", read.adapterGuid, "description",
                    &read.adapterDescription);
    } else if (JsonNameIs(name, "operation")) {
      JsonWide word;
      ok = hasOperation = JsonString(reader, word) && (JsonNameIs(word, "add") || JsonNameIs(word, "remove"));
      read.operation = ok && JsonNameIs(word, "add") ? Operation::Add : Operation::Remove;
    } else if (JsonNameIs(name, "start")) {
      ok = ReadAddress(reader, read.start);
    } else if (JsonNameIs(name, "count")) {
      ok = ReadSmall(reader, MaxRecordAddresses, read.count);
    } else if (JsonNameIs(name, "mask")) {
      // Only a mask with its ones in one block has a prefix length, which UndoTargets may later
      // take from it.
      ok = JsonNull(reader) || (ReadAddress(reader, read.mask) && MaskIsContiguous(read.mask));
    } else if (JsonNameIs(name, "skipAsSource")) {
      ok = JsonBool(reader, read.skipAsSource);
    } else if (JsonNameIs(name, "stopped")) {
      ok = JsonBool(reader, read.stopped);
    } else if (JsonNameIs(name, "addresses")) {
      ok = hasAddresses = ReadAddresses(reader, read);
    } else {
      // result and the counts are written for readers; they follow from the addresses.
      ok = JsonSkip(reader);
    }
    if (!ok) return false;
  }
  // These six members must be there and nothing may follow the object. User, program, adapter,
  // start, count and mask may be missing and then keep their initial values.
  if (!JsonEnd(reader) || !hasFormat || !hasId || !hasKind || !hasOperation || !hasAddresses || !hasTime)
    return false;
  // An undo that names no run could never be matched to one by RecordTakenBack.
  if (read.undo && read.undoes[0] == 0) return false;
  record = static_cast<RunRecord&&>(read);
  return true;
}

namespace {

// A null list is searched as an empty one.
const FoundAddress* FindFound(const FoundAddress* found, std::size_t count, std::uint32_t address) {
  for (std::size_t i = 0; found != nullptr && i < count; ++i)
    if (found[i].value == address) return &found[i];
  return nullptr;
}

}  // namespace

void NoteRunOutcomes(RunRecord& record, const ChangeOutcome& outcome, const FoundAddress* present,
                     std::size_t presentCount, const FoundAddress* after, std::size_t afterCount) {
  const bool adding = record.operation == Operation::Add;
  for (std::uint32_t place = 0; place < record.addressCount; ++place) {
    RecordedAddress& entry = record.addresses[place];
    entry.address = record.start + place;
    const bool there = FindFound(present, presentCount, entry.address) != nullptr;
    // One test for both directions: an address present before an addition, or absent before a
    // removal, needed no change. It comes first, so such an address is not called NotRun when the
    // run stopped before reaching it.
    if (there == adding) {
      entry.outcome = adding ? RecordedOutcome::Already : RecordedOutcome::Absent;
    } else if (place >= outcome.handled) {
      entry.outcome = RecordedOutcome::NotRun;
    } else if (place < MaxRunAddresses && outcome.refusedAt[place]) {
      entry.outcome = RecordedOutcome::Refused;
    } else if (after == nullptr) {
      // Without a read-back, a change that was handled and not refused is taken as made. A list
      // that is empty but not null is a read-back that found nothing, and makes an added address
      // Missing.
      entry.outcome = adding ? RecordedOutcome::Added : RecordedOutcome::Removed;
    } else {
      const FoundAddress* found = FindFound(after, afterCount, entry.address);
      if (adding) {
        // Windows keeps an address that failed duplicate detection on the adapter, so being found
        // is not enough to call it Added.
        entry.outcome = found == nullptr                ? RecordedOutcome::Missing
                        : found->dadState == DadDuplicate ? RecordedOutcome::Duplicate
                                                          : RecordedOutcome::Added;
      } else {
        entry.outcome = found == nullptr ? RecordedOutcome::Removed : RecordedOutcome::StillThere;
      }
    }
  }
}

bool RecordTakenBack(const RunRecord* const* newestFirst, std::size_t count, const WCHAR* id) {
  for (std::size_t i = 0; i < count; ++i) {
    const RunRecord& record = *newestFirst[i];
    // Only a complete undo counts. After a partial or failed one the run can still be chosen, so
    // the undo can be tried again.
    if (record.undo && SameRecordId(record.undoes, id) && RecordResultOf(record) == RecordResult::Done) return true;
  }
  return false;
}

namespace {

// Looks at the entries and not at counts.changed, so a run that left nothing but duplicates can
// still be undone, although its result is Failed.
bool ChangedAny(const RunRecord& record) {
  for (std::uint32_t i = 0; i < record.addressCount; ++i)
    if (RecordedChange(record.addresses[i].outcome)) return true;
  return false;
}

}  // namespace

// Returns an index into the list, or -1 when there is nothing to undo. Passing i as the count
// limits the search to newer records, which is right only if the list is newest first. With a
// complete undo of B, then B, then A, B is passed over and 2 is returned for A.
int ChooseRunToUndo(const RunRecord* const* newestFirst, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const RunRecord& record = *newestFirst[i];
    // A run that changed nothing has nothing to take back; only undos newer than a run can
    // have taken it back.
    if (!record.undo && ChangedAny(record) && !RecordTakenBack(newestFirst, i, record.id)) return static_cast<int>(i);
  }
  return -1;
}

// The caller provides room for run.addressCount targets; the return value says how many were
// filled, in the order of the run.
std::uint32_t UndoTargets(const RunRecord& run, UndoAddress* targets) {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < run.addressCount; ++i) {
    const RecordedAddress& entry = run.addresses[i];
    if (!RecordedChange(entry.outcome)) continue;
    UndoAddress& target = targets[count++];
    target.address = entry.address;
    target.prefixLength = entry.prefixLength;
    target.skipAsSource = entry.skipAsSource;
    if (run.operation == Operation::Remove && entry.prefixLength > 32 && run.mask != 0) {
      target.prefixLength = static_cast<std::uint8_t>(MaskPrefixLength(run.mask));
    }
  }
  return count;
}
