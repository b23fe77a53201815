/*
 * Collects what a run did, or would do, to each address, and turns it into an exit code, lines of
 * text or one JSON document. StartReport lays out one entry per address; NoteBefore,
 * NoteConnections and NoteOutgoingBefore add what was read beforehand, NoteRefused and NoteRan
 * what happened to single addresses, and NoteAfter settles the outcomes from a second reading.
 * Those steps must come in that order, because NoteAfter builds on the outcomes and marks left by
 * the earlier ones. ReportExitCode, ReportLines and ReportJson only read the finished report, so
 * text and JSON describe the same result. Entries marked outside keep their place in the array but
 * are left out of totals, lines and JSON.
 */
#include "ipctl/ipctl_report.h"

#include <new>

#include "ipctl/ipctl_messages.h"
#include "support/bounded_text.h"

namespace {

// Room for the longest message with its arguments: the help text, or a line with an adapter
// name and netsh's words.
constexpr std::size_t MessageChars = 4096;

// Scans from the front and returns the first match as a pointer into the caller's array, so it is
// valid only as long as that array. A count of 0 gives null without touching found, which may then
// be null itself.
const FoundAddress* Find(const FoundAddress* found, std::size_t count, std::uint32_t address) {
  for (std::size_t i = 0; i < count; ++i)
    if (found[i].value == address) return &found[i];
  return nullptr;
}

// Returns an object instead of a pointer to the local buffer, which is gone on return. Callers
// write Decimal(n).c_str() directly as an argument of MessageText: the temporary lives to the end
// of that full expression, long enough for the text to be filled in. Keeping only the pointer for
// a later statement would leave it dangling.
WideText Decimal(long long value) {
  WCHAR text[DecimalChars];
  DecimalText(value, text);
  return text;
}

// Ends each line with CR LF, the last one included, so that blocks of lines can be joined without
// a separator.
void AppendLine(WideText& lines, const WideText& line) {
  lines += line;
  lines += TEXT("\r\n");
}

// The line of an address that changed, was refused or is not as asked; empty for one that was
// already as asked.
WideText EntryLine(const AddressEntry& entry) {
  // The dotted text is kept in a named object because a points into it for the rest of the
  // function.
  const WideText address = Dotted(entry.address);
  const WCHAR* a = address.c_str();
  switch (entry.outcome) {
    case AddressOutcome::Added:
      return MessageText(entry.tentative ? TentativeLine : AddedLine, a);
    case AddressOutcome::Removed:
      return MessageText(RemovedLine, a);
    case AddressOutcome::Refused: {
      const Refusal& refusal = entry.refusal;
      // The order of these tests decides the wording. A netsh that was ended for taking too long
      // is told first, since its exit code and output say nothing useful then; next comes one that
      // never started; only after that are netsh's own words used, and the bare exit code is the
      // last resort.
      if (refusal.ended) return MessageText(EndedLine, a, Decimal(NetshLimitMinutes).c_str());
      // When netsh did not start, exitCode holds the error of the start, which the JSON writes
      // under "error". Without a message the number takes its place, so that the line never ends
      // in nothing.
      if (!refusal.started)
        return MessageText(NotStartedLine, a,
                           refusal.message[0] != 0 ? refusal.message : Decimal(refusal.exitCode).c_str());
      if (refusal.message[0] != 0) return MessageText(RefusedLine, a, refusal.message);
      WCHAR code[DecimalChars + 8];
      TextBuilder builder = StartText(code, sizeof code / sizeof code[0]);
      AppendExitCode(builder, refusal.exitCode);
      return MessageText(RefusedCodeLine, a, code);
    }
    case AddressOutcome::Missing:
      return MessageText(MissingLine, a);
    case AddressOutcome::Duplicate:
      return MessageText(DuplicateLine, a);
    case AddressOutcome::StillThere:
      return MessageText(StillThereLine, a);
    case AddressOutcome::NotRun:
      return MessageText(NotRunLine, a);
    case AddressOutcome::WouldAdd:
      return MessageText(WouldAddLine, a);
    case AddressOutcome::WouldRemove:
      return MessageText(WouldRemoveLine, a);
    // An address that needed no change gives an empty text, which ReportLines leaves out. Such
    // addresses appear only as a number in the summary, so repeating a finished run prints no line
    // for each address.
    case AddressOutcome::Already:
    case AddressOutcome::Absent:
      break;
  }
  return WideText();
}

void AppendJsonAddress(ByteText& json, std::uint32_t address) {
  const WideText text = Dotted(address);
  AppendJsonString(json, text);
}

// Addresses any of which may be the one: "10.0.0.2 or 10.0.0.3"; the word for none when empty.
WideText Alternatives(const AddressTally& tally) {
  // Zero addresses is a valid answer here, for instance when no outgoing address was in use, and
  // needs a word because the result is put into the middle of a sentence.
  if (tally.count == 0) return IpctlText(NoAddressWord);
  WideText text;
  // The count may be larger than the number of addresses kept in shown, so the loop stops at
  // ShownAddresses. Addresses beyond that are not named in the text.
  const std::uint32_t shown = tally.count < static_cast<std::uint32_t>(ShownAddresses) ? tally.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i) {
    if (i > 0) text += IpctlText(AlternativeSeparator);
    text += Dotted(tally.shown[i]);
  }
  return text;
}

// The named kinds among kinds (Connection* bits), as a list; empty when none is named.
WideText KindList(unsigned kinds) {
  // The order of this table is the order of the words in the sentence. ConnectionOther is left out
  // on purpose of the result: a connection of that kind alone gives an empty list, and
  // ConnectionsOf then picks a line that names no kind.
  static const struct {
    unsigned kind;
    int word;
  } named[] = {{ConnectionRemoteDesktop, RemoteDesktopKind},
               {ConnectionRemoteManagement, RemoteManagementKind},
               {ConnectionSsh, SshKind},
               {ConnectionFileSharing, FileSharingKind}};
  // The kinds are counted before the list is built, because the separator before the last one
  // differs. With remote desktop, SSH and file sharing, total is 3: the second kind has placed at
  // 1, and 2 is not 3, so it gets the comma; the third has placed at 2, and 3 equals 3, so it gets
  // " and ". With two kinds the only separator is " and ".
  int total = 0;
  for (const auto& item : named) total += (kinds & item.kind) != 0 ? 1 : 0;
  WideText list;
  int placed = 0;
  for (const auto& item : named) {
    if ((kinds & item.kind) == 0) continue;
    if (placed > 0) list += IpctlText(placed + 1 == total ? ListLastSeparator : ListSeparator);
    list += IpctlText(item.word);
    ++placed;
  }
  return list;
}

// The line of an address of the run that carries connections.
WideText ConnectionsOf(const AddressConnections& on) {
  // Picks one of four patterns by two questions: one connection or several, and whether a kind has
  // a name. The single forms take no count, so the numbers of their arguments differ from the
  // plural forms: the kinds are %2 for one connection and %3 for several.
  const WideText address = Dotted(on.address);
  const WideText kinds = KindList(on.kinds);
  if (on.count == 1)
    return kinds.empty() ? MessageText(ConnectionLine, address.c_str())
                         : MessageText(ConnectionKindLine, address.c_str(), kinds.c_str());
  const WideText count = Decimal(on.count);
  return kinds.empty() ? MessageText(ConnectionsLine, address.c_str(), count.c_str())
                       : MessageText(ConnectionsKindsLine, address.c_str(), count.c_str(), kinds.c_str());
}

// What a removal cuts, address by address, and what becomes of the run for it (the last
// line: refused, went on, or what a run would do).
void AppendConnections(WideText& lines, const RunReport& report) {
  const LiveConnections& live = report.connections;
  // Without a reading there are no figures to show, so one line says that the connections are
  // unknown and what follows from it. Check is tested first because NoteConnections never sets
  // disconnectRefused for a check; what remains when neither holds is a removal that went on.
  if (!live.read) {
    AppendLine(lines, MessageText(report.check             ? CheckConnectionsUnknownNote
                                  : report.disconnectRefused ? ConnectionsUnknownMessage
                                                             : ConnectionsUnknownAllowedNote));
    return;
  }
  // Sums the connections of the addresses that get their own line, so that the closing line can
  // give the rest. With a total of 12 and 9 of them on the addresses shown, it reports 3.
  std::uint32_t shownConnections = 0;
  for (std::uint32_t i = 0; i < live.addresses && i < static_cast<std::uint32_t>(ShownAddresses); ++i) {
    AppendLine(lines, ConnectionsOf(live.shown[i]));
    shownConnections += live.shown[i].count;
  }
  // The test also protects the subtraction: the counts are unsigned, and with fewer addresses than
  // ShownAddresses the difference would wrap to a huge number.
  if (live.addresses > static_cast<std::uint32_t>(ShownAddresses))
    AppendLine(lines, MessageText(MoreConnectionsLine, Decimal(live.addresses - ShownAddresses).c_str(),
                                  Decimal(live.total - shownConnections).c_str()));
  AppendLine(lines, MessageText(report.check             ? CheckWouldDisconnectNote
                                : report.disconnectRefused ? WouldDisconnectMessage
                                                           : DisconnectAllowedNote));
}

// What the run would do to the outgoing address, told before it.
void AppendOutgoingForecast(WideText& lines, const RunReport& report) {
  const OutgoingForecast& forecast = report.forecast;
  // Stays silent both when the outgoing address was not read and when no move is expected. Past
  // this point outgoingBefore and forecast have been filled by NoteOutgoingBefore.
  if (!report.outgoingRead || forecast.move == OutgoingMove::None) return;
  const OutgoingAddress& outgoing = report.outgoingBefore;
  const WideText gateway = Dotted(outgoing.nextHop);
  const bool may = forecast.move == OutgoingMove::May;
  if (report.operation == Operation::Add) {
    const WideText to = Alternatives(forecast.to);
    // With no address in use there is nothing to be replaced, so the sentence has no "instead of",
    // and the difference between will and may is not made.
    if (outgoing.now.count == 0) AppendLine(lines, MessageText(OutgoingNewLine, gateway.c_str(), to.c_str()));
    else
      AppendLine(lines, MessageText(may ? OutgoingMayLine : OutgoingWillLine, gateway.c_str(), to.c_str(),
                                    Alternatives(outgoing.now).c_str()));
    if (outgoing.registersInDns) AppendLine(lines, MessageText(DnsRegistrationLine));
    AppendLine(lines, MessageText(SkipAsSourceHint));
    return;
  }
  // The run's addresses that are (or may be) the outgoing address.
  AddressTally taken;
  const std::uint32_t shown =
      outgoing.now.count < static_cast<std::uint32_t>(ShownAddresses) ? outgoing.now.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i)
    if (outgoing.now.shown[i] - report.start < report.count) Tally(taken, outgoing.now.shown[i]);
  // Nothing is said when none of the addresses looked at lies in the range: the sentence would
  // have no address to name.
  if (taken.count == 0) return;
  WideText names;
  for (std::uint32_t i = 0; i < taken.count; ++i) {
    if (i > 0) names += IpctlText(ListSeparator);
    names += Dotted(taken.shown[i]);
  }
  AppendLine(lines, MessageText(may ? OutgoingMayRemovedLine : OutgoingRemovedLine, names.c_str(), gateway.c_str()));
  // An empty replacement is reported in words of its own, because it means that no address left on
  // the adapter can take over.
  AppendLine(lines, forecast.replacement.best.count == 0
                        ? MessageText(OutgoingNoReplacementLine)
                        : MessageText(OutgoingReplacementLine, Alternatives(forecast.replacement.best).c_str()));
}

// Compares only when both readings exist. False therefore means either unchanged or unknown;
// AppendJsonOutgoing tests outgoingAfterRead first in order to tell these apart.
bool OutgoingMoved(const RunReport& report) {
  return report.outgoingRead && report.outgoingAfterRead && OutgoingChanged(report.outgoingBefore, report.outgoingAfter);
}

void AppendJsonAddresses(ByteText& json, const AddressTally& tally) {
  json += '[';
  for (std::uint32_t i = 0; i < tally.count && i < static_cast<std::uint32_t>(ShownAddresses); ++i) {
    if (i > 0) json += ',';
    AppendJsonAddress(json, tally.shown[i]);
  }
  json += ']';
}

// Has its own table because these words are for programs: they are the same in each language.
// Unlike KindList it also names ConnectionOther, so a connection of no special kind still shows up
// in the array.
void AppendJsonKinds(ByteText& json, unsigned kinds) {
  static const struct {
    unsigned kind;
    const char* word;
  } words[] = {{ConnectionRemoteDesktop, "remote-desktop"},
               {ConnectionRemoteManagement, "remote-management"},
               {ConnectionSsh, "ssh"},
               {ConnectionFileSharing, "file-sharing"},
               {ConnectionOther, "other"}};
  json += '[';
  bool first = true;
  for (const auto& item : words) {
    if ((kinds & item.kind) == 0) continue;
    json += first ? "\"" : ",\"";
    json += item.word;
    json += '"';
    first = false;
  }
  json += ']';
}

// "connections": what a removal cuts (null for an addition).
void AppendJsonConnections(ByteText& json, const RunReport& report) {
  json += ",\"connections\":";
  // An addition writes null, not an object with zero connections, since the question does not
  // arise for it.
  if (report.operation != Operation::Remove) {
    json += "null";
    return;
  }
  const LiveConnections& live = report.connections;
  json += "{\"checked\":";
  json += live.read ? "true" : "false";
  json += ",\"count\":";
  // A count of null means unknown. Writing 0 here would look like a reading that found no
  // connections.
  if (live.read) AppendJsonNumber(json, live.total);
  else json += "null";
  json += ",\"kinds\":";
  AppendJsonKinds(json, live.kinds);
  json += ",\"addresses\":[";
  for (std::uint32_t i = 0; i < live.addresses && i < static_cast<std::uint32_t>(ShownAddresses); ++i) {
    const AddressConnections& on = live.shown[i];
    json += i == 0 ? "{\"address\":" : ",{\"address\":";
    AppendJsonAddress(json, on.address);
    json += ",\"count\":";
    AppendJsonNumber(json, on.count);
    json += ",\"kinds\":";
    AppendJsonKinds(json, on.kinds);
    json += '}';
  }
  json += "],\"moreAddresses\":";
  // Gives the number of addresses left out of the array above, so a reader can tell a shortened
  // list from a complete one. The condition keeps the unsigned subtraction from wrapping when the
  // list is complete.
  AppendJsonNumber(json, live.addresses > static_cast<std::uint32_t>(ShownAddresses) ? live.addresses - ShownAddresses : 0);
  json += '}';
}

// "outgoingAddress": null when it could not be read.
void AppendJsonOutgoing(ByteText& json, const RunReport& report) {
  json += ",\"outgoingAddress\":";
  if (!report.outgoingRead) {
    json += "null";
    return;
  }
  const OutgoingAddress& before = report.outgoingBefore;
  json += "{\"gateway\":";
  // A missing gateway gives null inside the object, while a failed reading gives null for the
  // whole object.
  if (before.gateway) AppendJsonAddress(json, before.nextHop);
  else json += "null";
  json += ",\"before\":";
  AppendJsonAddresses(json, before.now);
  json += ",\"after\":";
  if (report.outgoingAfterRead) AppendJsonAddresses(json, report.outgoingAfter.now);
  else json += "null";
  json += ",\"changed\":";
  // Three answers: null when there was no second reading, as OutgoingMoved would return false
  // there, and otherwise true or false.
  json += !report.outgoingAfterRead ? "null" : OutgoingMoved(report) ? "true" : "false";
  const OutgoingForecast& forecast = report.forecast;
  json += ",\"predicted\":{\"move\":";
  json += forecast.move == OutgoingMove::Will ? "\"will\"" : forecast.move == OutgoingMove::May ? "\"may\"" : "null";
  json += ",\"addresses\":";
  // An addition predicts the address that takes over, a removal the one that replaces the address
  // lost. Without a move an empty tally is passed, so the field is an empty array and not null.
  AppendJsonAddresses(json, forecast.move == OutgoingMove::None ? AddressTally()
                            : report.operation == Operation::Add ? forecast.to
                                                                 : forecast.replacement.best);
  json += "},\"fromSystem\":";
  json += before.fromSystem ? "true" : "false";
  json += ",\"registersInDns\":";
  json += before.registersInDns ? "true" : "false";
  json += '}';
}

const char* OperationWord(Operation operation) { return operation == Operation::Add ? "add" : "remove"; }

}  // namespace

WideText Dotted(std::uint32_t address) {
  WCHAR text[AddressTextChars];
  FormatDottedQuad(address, text);
  return text;
}

// Gives each outcome a fixed word for the JSON, independent of the chosen language. The switch has
// no default case, and the return after it serves a value outside the enum, which the language
// allows an enum variable to hold.
const char* OutcomeWord(AddressOutcome outcome) {
  switch (outcome) {
    case AddressOutcome::NotRun: return "not-run";
    case AddressOutcome::Added: return "added";
    case AddressOutcome::Removed: return "removed";
    case AddressOutcome::Already: return "already";
    case AddressOutcome::Absent: return "absent";
    case AddressOutcome::Refused: return "refused";
    case AddressOutcome::Missing: return "missing";
    case AddressOutcome::Duplicate: return "duplicate";
    case AddressOutcome::StillThere: return "still-there";
    case AddressOutcome::WouldAdd: return "would-add";
    case AddressOutcome::WouldRemove: return "would-remove";
  }
  return "not-run";
}

// The two "would" outcomes are not as asked, since the change is still to be made; this is what
// makes a check answer ExitNotAsAsked. NotRun is not as asked either, so an address that was never
// reached keeps a run from counting as complete.
bool IsAsAsked(AddressOutcome outcome) {
  return outcome == AddressOutcome::Added || outcome == AddressOutcome::Removed ||
         outcome == AddressOutcome::Already || outcome == AddressOutcome::Absent;
}

// Fills a pattern by argument number, so each language can place the values in its own order: the
// English AddDoneSummary uses %1, %3, %2 and the Japanese one %3, %1, %2. A null argument becomes
// an empty text, so callers pass only what the pattern uses. The buffer of MessageChars units is
// taken from the heap, as it is large for the stack and this is called for each line. Failure to
// get it is an exception, unlike in StartReport, which returns false.
WideText MessageText(int id, const WCHAR* first, const WCHAR* second, const WCHAR* third) {
  std::unique_ptr<WCHAR[]> buffer(new WCHAR[MessageChars]);
  TextBuilder builder = StartText(buffer.get(), MessageChars);
  const WCHAR* args[] = {first != nullptr ? first : TEXT(""), second != nullptr ? second : TEXT(""),
                         third != nullptr ? third : TEXT("")};
  AppendPattern(builder, IpctlText(id), args, 3);
  return WideText(buffer.get());
}

// Must run first: it discards whatever the report held and sets entry p to the address start + p,
// the rule by which NoteRefused and NoteRan find an entry. After false there are no entries
// although count may be above 0, so such a report must not be given to the functions that walk
// them.
bool StartReport(RunReport& report, const IpctlCommand& command, const WCHAR* adapterName,
                 const WCHAR* adapterDescription) {
  report = RunReport();
  // Each verb other than Remove becomes an addition here. A command with another verb is therefore
  // reported as an addition unless the caller sets the operation itself.
  report.operation = command.verb == Verb::Remove ? Operation::Remove : Operation::Add;
  report.check = command.check;
  report.start = command.start;
  // A count above the limit is not cut down to it but becomes 0, which gives a report without
  // addresses.
  report.count = command.count <= MaxRunAddresses ? command.count : 0;
  report.mask = command.mask;
  // An option that does not belong to the operation is dropped, so the JSON shows false for it and
  // later tests of allowDisconnect matter for removals only.
  report.skipAsSource = command.skipAsSource && report.operation == Operation::Add;
  report.allowDisconnect = command.allowDisconnect && report.operation == Operation::Remove;
  // Until a read says otherwise: nothing is cut.
  report.connections.read = true;
  if (adapterName != nullptr) report.adapterName = adapterName;
  if (adapterDescription != nullptr) report.adapterDescription = adapterDescription;
  // Even a count of 0 allocates one entry, which no loop reads because they all run to count. The
  // pointer is null only when the allocation failed.
  report.entries.reset(new (std::nothrow) AddressEntry[report.count == 0 ? 1 : report.count]);
  if (!report.entries) return false;
  for (std::uint32_t place = 0; place < report.count; ++place) report.entries[place].address = report.start + place;
  return true;
}

// The number of addresses the report is really about, used for the totals in text and JSON. With a
// count of 8 and 3 entries marked outside it is 5. The loops still run to report.count, because
// places in the array follow from the addresses.
std::uint32_t InsideCount(const RunReport& report) {
  std::uint32_t inside = 0;
  for (std::uint32_t place = 0; place < report.count; ++place) inside += report.entries[place].outside ? 0 : 1;
  return inside;
}

// Compares each address with what the adapter held before the run. Entries to be left out must be
// marked outside before this call. If alreadyDone is given it needs room for report.count values,
// and it tells the caller place by place which addresses need no work; it may be null.
void NoteBefore(RunReport& report, const FoundAddress* present, std::size_t count, bool* alreadyDone) {
  const bool adding = report.operation == Operation::Add;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    AddressEntry& entry = report.entries[place];
    if (entry.outside) {
      // An outside entry counts as done, so that a caller going by alreadyDone leaves the address
      // alone; its outcome is not touched.
      if (alreadyDone != nullptr) alreadyDone[place] = true;
      continue;
    }
    const bool there = Find(present, count, entry.address) != nullptr;
    // One comparison serves both operations. Adding an address that is there compares true with
    // true, and removing one that is absent compares false with false: both are already as asked.
    const bool already = there == adding;
    if (alreadyDone != nullptr) alreadyDone[place] = already;
    // In a real run an address that needs work gets no outcome here; NoteAfter gives it one when
    // the run has dealt with it.
    if (already) entry.outcome = adding ? AddressOutcome::Already : AddressOutcome::Absent;
    else if (report.check) entry.outcome = adding ? AddressOutcome::WouldAdd : AddressOutcome::WouldRemove;
  }
}

void NoteConnections(RunReport& report, bool connectionsRead, const LiveConnections& connections) {
  // An addition keeps the state set by StartReport, in which nothing is cut.
  if (report.operation != Operation::Remove) return;
  report.connections = connections;
  // Set after the copy, which would otherwise overwrite it with the flag inside connections.
  report.connections.read = connectionsRead;
  // Comes last because WouldDisconnect looks at the connections just stored. A check is never
  // refused, since it changes nothing; it only tells what a removal would meet.
  report.disconnectRefused = !report.check && !report.allowDisconnect && WouldDisconnect(report);
}

// Connections that could not be read count like connections that would be cut, so a removal
// without --allow-disconnect is refused in both cases.
bool WouldDisconnect(const RunReport& report) {
  return report.operation == Operation::Remove && (!report.connections.read || report.connections.total > 0);
}

// The flag is set only by this call. A caller whose reading failed leaves the call out, and the
// report then has no forecast line and null in the JSON.
void NoteOutgoingBefore(RunReport& report, const OutgoingAddress& outgoing, const OutgoingForecast& forecast) {
  report.outgoingRead = true;
  report.outgoingBefore = outgoing;
  report.forecast = forecast;
}

// Separate from the reading before the run because either can fail alone; a change is reported
// only when both calls were made.
void NoteOutgoingAfter(RunReport& report, const OutgoingAddress& outgoing) {
  report.outgoingAfterRead = true;
  report.outgoingAfter = outgoing;
}

void NoteRefused(RunReport& report, const Refusal& refusal) {
  // An address below start wraps to a large number, so the one test that follows rejects addresses
  // on both sides of the run.
  const std::uint32_t place = refusal.address - report.start;
  if (place >= report.count) return;
  AddressEntry& entry = report.entries[place];
  // Only the facts are noted here; NoteAfter turns them into the outcome. The mark ran goes with
  // them so that NoteAfter does not pass over the entry when its place is beyond the handled ones.
  entry.refused = true;
  entry.ran = true;
  entry.refusal = refusal;
}

// Marks an address as dealt with even if the run did not get through all places before it. If 3
// places were handled and the one at place 5 ran as well, NoteAfter settles places 0, 1, 2 and 5
// and leaves 3 and 4 as they were. Addresses that are not in the run are ignored.
void NoteRan(RunReport& report, std::uint32_t address) {
  const std::uint32_t place = address - report.start;
  if (place < report.count) report.entries[place].ran = true;
}

// Settles the outcome of each address that was dealt with, in three steps: a refusal stands,
// everything else is first taken as done, and the second reading then corrects that where the
// adapter shows something different. It needs the outcomes of NoteBefore and the marks of
// NoteRefused and NoteRan. When readable is false, found is not looked at.
void NoteAfter(RunReport& report, std::uint32_t handled, bool readable, const FoundAddress* found, std::size_t count,
               bool connected) {
  const bool adding = report.operation == Operation::Add;
  report.handled = handled < report.count ? handled : report.count;
  report.readBackFailed = !readable;
  // Set only after a successful reading, so a failed reading and a missing link are never reported
  // together.
  report.notConnected = readable && !connected;
  // Without a link no detection runs, and what the adapter shows is not known to be in use.
  const bool checkable = readable && connected;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    AddressEntry& entry = report.entries[place];
    // An entry the run never reached keeps its outcome from before, so an address that was already
    // as asked still counts as such after a stop.
    if (entry.outside || (place >= report.handled && !entry.ran)) continue;
    const bool already = entry.outcome == AddressOutcome::Already || entry.outcome == AddressOutcome::Absent;
    // A refusal does not count against an address that was as asked before the run: it goes on to
    // be compared with the second reading.
    if (entry.refused && !already) {
      entry.outcome = AddressOutcome::Refused;
      continue;
    }
    if (!already) entry.outcome = adding ? AddressOutcome::Added : AddressOutcome::Removed;
    // Without a usable reading the presumed outcome stays. A note tells the user, and a failed
    // reading also keeps ReportExitCode from answering ExitAsAsked, whereas a missing link does
    // not.
    if (!checkable) continue;
    const FoundAddress* there = Find(found, count, entry.address);
    // The reading also corrects addresses that were there beforehand: one that has gone since
    // becomes Missing, and one found in conflict becomes Duplicate. Only an address added by this
    // run can be marked tentative; the outcome stays Added, so it still counts as done.
    if (adding) {
      if (there == nullptr) entry.outcome = AddressOutcome::Missing;
      else if (there->dadState == DadDuplicate) entry.outcome = AddressOutcome::Duplicate;
      else entry.tentative = there->dadState == DadTentative && entry.outcome == AddressOutcome::Added;
    } else if (there != nullptr) {
      entry.outcome = AddressOutcome::StillThere;
    }
  }
}

// A refused removal is answered first, because its entries were never worked on and would
// otherwise look like an incomplete run. A check knows only two answers. A real run must have each
// address as asked and also not have been stopped, lost the adapter or failed to read it back.
// ReportLines calls this to choose its summary, so the words and the exit code agree.
int ReportExitCode(const RunReport& report) {
  if (report.disconnectRefused) return ExitWouldDisconnect;
  bool asAsked = true;
  for (std::uint32_t place = 0; place < report.count; ++place)
    asAsked = asAsked && (report.entries[place].outside || IsAsAsked(report.entries[place].outcome));
  if (report.check) return asAsked ? ExitAsAsked : ExitNotAsAsked;
  return asAsked && !report.stopped && !report.adapterLost && !report.readBackFailed ? ExitAsAsked : ExitIncomplete;
}

namespace {

// Decides which stream an address line belongs to. What a check would change is an expected answer
// and goes to the output, although IsAsAsked is false for it; refused, missing, duplicate, still
// present and not reached go to the errors.
bool IsErrorOutcome(AddressOutcome outcome) {
  return !IsAsAsked(outcome) && outcome != AddressOutcome::WouldAdd && outcome != AddressOutcome::WouldRemove;
}

}  // namespace

// Builds the text for one stream or for both: part Output and part Errors each switch the other
// off, and another value gives all lines in one text. Calling it once for each stream yields each
// line in just one of them.
WideText ReportLines(const RunReport& report, ReportPart part) {
  const bool output = part != ReportPart::Errors;
  const bool errors = part != ReportPart::Output;
  WideText lines;
  // A refused removal changed nothing, so it has no address lines or summary. The reason goes to
  // the errors alone, and the output part is empty.
  if (report.disconnectRefused) {
    if (errors) AppendConnections(lines, report);
    return lines;
  }
  if (output) {
    AppendOutgoingForecast(lines, report);
    // Reached for a check or for a removal allowed to go on, as the refused one has returned
    // above; AppendConnections ends with the matching note.
    if (WouldDisconnect(report)) AppendConnections(lines, report);
  }
  // Counted over all inside entries whichever part is asked for, because the summary needs the
  // full figures even when the error lines are left out.
  std::uint32_t changed = 0, already = 0, notAsAsked = 0, wouldChange = 0;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    const AddressEntry& entry = report.entries[place];
    if (entry.outside) continue;
    switch (entry.outcome) {
      case AddressOutcome::Added:
      case AddressOutcome::Removed:
        ++changed;
        break;
      case AddressOutcome::Already:
      case AddressOutcome::Absent:
        ++already;
        break;
      case AddressOutcome::WouldAdd:
      case AddressOutcome::WouldRemove:
        ++wouldChange;
        break;
      default:
        ++notAsAsked;
        break;
    }
    const WideText line = EntryLine(entry);
    if (!line.empty() && (IsErrorOutcome(entry.outcome) ? errors : output)) AppendLine(lines, line);
  }
  if (errors && report.adapterLost) AppendLine(lines, MessageText(AdapterLostMessage));
  if (errors && report.readBackFailed) AppendLine(lines, MessageText(ReadBackFailedNote));
  if (errors && !report.recordProblem.empty())
    AppendLine(lines, MessageText(NotRecordedMessage, report.recordProblem.c_str()));
  if (output && report.notConnected) AppendLine(lines, MessageText(NotConnectedNote));
  // What follows is the summary, which belongs to the output only.
  if (!output) return lines;
  const WCHAR* name = report.adapterName.c_str();
  const bool adding = report.operation == Operation::Add;
  const WideText total = Decimal(InsideCount(report));
  if (report.check) {
    // For a check without outside entries, 16 addresses of which 5 are missing give "5 of the 16
    // addresses would be added"; with none missing the line says that all 16 are there.
    if (wouldChange == 0) AppendLine(lines, MessageText(adding ? AddCheckedSummary : RemoveCheckedSummary, total.c_str(), name));
    else AppendLine(lines, MessageText(adding ? WouldAddSummary : WouldRemoveSummary, Decimal(wouldChange).c_str(),
                                       total.c_str(), name));
    return lines;
  }
  // Told after a real run only and only if both readings exist; it states what was observed, while
  // the forecast at the top states what was expected.
  if (OutgoingMoved(report))
    AppendLine(lines, MessageText(OutgoingMovedLine, Dotted(report.outgoingBefore.nextHop).c_str(),
                                  Alternatives(report.outgoingBefore.now).c_str(),
                                  Alternatives(report.outgoingAfter.now).c_str()));
  if (report.stopped) AppendLine(lines, MessageText(StoppedSummary, Decimal(report.handled).c_str(), total.c_str()));
  if (ReportExitCode(report) == ExitAsAsked) {
    AppendLine(lines, MessageText(adding ? AddDoneSummary : RemoveDoneSummary, Decimal(changed).c_str(),
                                  Decimal(already).c_str(), name));
  } else {
    AppendLine(lines, MessageText(NotDoneSummary, Decimal(notAsAsked).c_str(), total.c_str(), name));
  }
  if (!report.recordId.empty()) AppendLine(lines, MessageText(RecordedNote, report.recordId.c_str()));
  return lines;
}

// Writes the report as one object on one line, ending in a newline. The top-level fields are
// present in each document, with null where there is no value, so a reader need not test for them.
// The exit code comes from the caller and is not worked out here, so it can be the one the process
// really ends with.
ByteText ReportJson(const RunReport& report, int exitCode) {
  ByteText json = "{\"operation\":\"";
  json += OperationWord(report.operation);
  json += "\",\"undoes\":";
  if (report.undoes.empty()) json += "null";
  else AppendJsonString(json, report.undoes);
  json += ",\"check\":";
  json += report.check ? "true" : "false";
  json += ",\"adapter\":{\"name\":";
  AppendJsonString(json, report.adapterName);
  json += ",\"description\":";
  AppendJsonString(json, report.adapterDescription);
  json += "},\"start\":";
  AppendJsonAddress(json, report.start);
  json += ",\"count\":";
  // Uses InsideCount to match the length of the array below, which leaves outside entries out as
  // well.
  AppendJsonNumber(json, InsideCount(report));
  json += ",\"mask\":";
  if (report.mask != 0) AppendJsonAddress(json, report.mask);
  else json += "null";
  json += ",\"skipAsSource\":";
  json += report.skipAsSource ? "true" : "false";
  json += ",\"allowDisconnect\":";
  json += report.allowDisconnect ? "true" : "false";
  json += ",\"addresses\":[";
  bool first = true;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    const AddressEntry& entry = report.entries[place];
    if (entry.outside) continue;
    json += first ? "{\"address\":" : ",{\"address\":";
    // A flag and not place == 0 decides about the comma, since the first places may be outside and
    // skipped.
    first = false;
    AppendJsonAddress(json, entry.address);
    json += ",\"outcome\":\"";
    json += OutcomeWord(entry.outcome);
    json += '"';
    // Written only when true, so its absence means that detection was not seen to be unfinished.
    if (entry.tentative) json += ",\"tentative\":true";
    if (entry.outcome == AddressOutcome::Refused) {
      const Refusal& refusal = entry.refusal;
      json += ",\"netsh\":{\"started\":";
      json += refusal.started ? "true" : "false";
      json += ",\"ended\":";
      json += refusal.ended ? "true" : "false";
      // The same number gets a different name by its meaning: netsh's exit code if it started, the
      // error of the start if it did not.
      json += refusal.started ? ",\"exitCode\":" : ",\"error\":";
      AppendJsonNumber(json, refusal.exitCode);
      json += ",\"message\":";
      // The length is bounded by NetshLineChars, so the search for the end does not go past that
      // many units.
      AppendJsonString(json, refusal.message, BoundedLength(refusal.message, NetshLineChars));
      json += '}';
    }
    json += '}';
  }
  json += "],\"stopped\":";
  json += report.stopped ? "true" : "false";
  json += ",\"adapterLost\":";
  json += report.adapterLost ? "true" : "false";
  AppendJsonConnections(json, report);
  json += ",\"disconnect\":";
  // Says how the removal stands towards open connections. For a check without --allow-disconnect
  // it reads "refused" although disconnectRefused is false, because it tells what a real removal
  // would get. Unreadable connections never give "none".
  json += report.operation != Operation::Remove ? "null"
          : !WouldDisconnect(report)            ? "\"none\""
          : report.allowDisconnect              ? "\"allowed\""
                                                : "\"refused\"";
  AppendJsonOutgoing(json, report);
  json += ",\"readBack\":\"";
  // The order matters: a check or a refused removal had no run to read back, so "none" comes
  // before the flags of the second reading are looked at.
  json += report.check || report.disconnectRefused ? "none" : report.readBackFailed ? "failed" : report.notConnected ? "not-connected" : "checked";
  json += "\",\"record\":";
  // An id wins over a problem, so the object has exactly one of the two filled. Null for the whole
  // field means that neither was noted.
  if (!report.recordId.empty()) {
    json += "{\"id\":";
    AppendJsonString(json, report.recordId);
    json += ",\"problem\":null}";
  } else if (!report.recordProblem.empty()) {
    json += "{\"id\":null,\"problem\":";
    AppendJsonString(json, report.recordProblem);
    json += '}';
  } else {
    json += "null";
  }
  json += ",\"exitCode\":";
  AppendJsonNumber(json, exitCode);
  json += "}\n";
  return json;
}

// Writes the document for a call that ended before there was a report. It has exitCode in common
// with ReportJson, so a caller can read that field in both cases. A null operation is written as
// null.
ByteText ErrorJson(const char* operation, int exitCode, const WideText& message) {
  ByteText json = "{\"operation\":";
  if (operation != nullptr) {
    json += '"';
    // The word is copied without escaping, so it must be plain text such as "add"; the message
    // goes through AppendJsonString, as it may hold quotes or backslashes from the command line.
    json += operation;
    json += '"';
  } else {
    json += "null";
  }
  json += ",\"exitCode\":";
  AppendJsonNumber(json, exitCode);
  json += ",\"error\":";
  AppendJsonString(json, message);
  json += "}\n";
  return json;
}
