#include "ipctl/ipctl_report.h"

#include <new>

#include "ipctl/ipctl_messages.h"
#include "support/bounded_text.h"

namespace {

// Room for the longest message with its arguments: the help text, or a line with an adapter
// name and netsh's words.
constexpr std::size_t MessageChars = 4096;

const FoundAddress* Find(const FoundAddress* found, std::size_t count, std::uint32_t address) {
  for (std::size_t i = 0; i < count; ++i)
    if (found[i].value == address) return &found[i];
  return nullptr;
}

WideText Dotted(std::uint32_t address) {
  WCHAR text[AddressTextChars];
  FormatDottedQuad(address, text);
  return text;
}

WideText Decimal(long long value) {
  WCHAR text[DecimalChars];
  DecimalText(value, text);
  return text;
}

void AppendLine(WideText& lines, const WideText& line) {
  lines += line;
  lines += TEXT("\r\n");
}

// The line of an address that changed, was refused or is not as asked; empty for one that was
// already as asked.
WideText EntryLine(const AddressEntry& entry) {
  const WideText address = Dotted(entry.address);
  const WCHAR* a = address.c_str();
  switch (entry.outcome) {
    case AddressOutcome::Added:
      return MessageText(entry.tentative ? TentativeLine : AddedLine, a);
    case AddressOutcome::Removed:
      return MessageText(RemovedLine, a);
    case AddressOutcome::Refused: {
      const Refusal& refusal = entry.refusal;
      if (refusal.ended) return MessageText(EndedLine, a, Decimal(NetshLimitMinutes).c_str());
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
    case AddressOutcome::Already:
    case AddressOutcome::Absent:
      break;
  }
  return WideText();
}

void AppendJsonNumber(ByteText& json, long long value) {
  WCHAR text[DecimalChars];
  DecimalText(value, text);
  for (const WCHAR* at = text; *at != 0; ++at) json += static_cast<char>(*at);
}

void AppendJsonAddress(ByteText& json, std::uint32_t address) {
  const WideText text = Dotted(address);
  AppendJsonString(json, text);
}

const char* OperationWord(Operation operation) { return operation == Operation::Add ? "add" : "remove"; }

}  // namespace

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

bool IsAsAsked(AddressOutcome outcome) {
  return outcome == AddressOutcome::Added || outcome == AddressOutcome::Removed ||
         outcome == AddressOutcome::Already || outcome == AddressOutcome::Absent;
}

WideText MessageText(int id, const WCHAR* first, const WCHAR* second, const WCHAR* third) {
  std::unique_ptr<WCHAR[]> buffer(new WCHAR[MessageChars]);
  TextBuilder builder = StartText(buffer.get(), MessageChars);
  const WCHAR* args[] = {first != nullptr ? first : TEXT(""), second != nullptr ? second : TEXT(""),
                         third != nullptr ? third : TEXT("")};
  AppendPattern(builder, IpctlText(id), args, 3);
  return WideText(buffer.get());
}

bool StartReport(RunReport& report, const IpctlCommand& command, const WCHAR* adapterName,
                 const WCHAR* adapterDescription) {
  report = RunReport();
  report.operation = command.verb == Verb::Remove ? Operation::Remove : Operation::Add;
  report.check = command.check;
  report.start = command.start;
  report.count = command.count <= MaxRunAddresses ? command.count : 0;
  report.mask = command.mask;
  report.skipAsSource = command.skipAsSource && report.operation == Operation::Add;
  if (adapterName != nullptr) report.adapterName = adapterName;
  if (adapterDescription != nullptr) report.adapterDescription = adapterDescription;
  report.entries.reset(new (std::nothrow) AddressEntry[report.count == 0 ? 1 : report.count]);
  if (!report.entries) return false;
  for (std::uint32_t place = 0; place < report.count; ++place) report.entries[place].address = report.start + place;
  return true;
}

void NoteBefore(RunReport& report, const FoundAddress* present, std::size_t count, bool* alreadyDone) {
  const bool adding = report.operation == Operation::Add;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    AddressEntry& entry = report.entries[place];
    const bool there = Find(present, count, entry.address) != nullptr;
    const bool already = there == adding;
    if (alreadyDone != nullptr) alreadyDone[place] = already;
    if (already) entry.outcome = adding ? AddressOutcome::Already : AddressOutcome::Absent;
    else if (report.check) entry.outcome = adding ? AddressOutcome::WouldAdd : AddressOutcome::WouldRemove;
  }
}

void NoteRefused(RunReport& report, const Refusal& refusal) {
  const std::uint32_t place = refusal.address - report.start;
  if (place >= report.count) return;
  AddressEntry& entry = report.entries[place];
  entry.refused = true;
  entry.refusal = refusal;
}

void NoteAfter(RunReport& report, std::uint32_t handled, bool readable, const FoundAddress* found, std::size_t count,
               bool connected) {
  const bool adding = report.operation == Operation::Add;
  report.handled = handled < report.count ? handled : report.count;
  report.readBackFailed = !readable;
  report.notConnected = readable && !connected;
  // Without a link no detection runs, and what the adapter shows is not known to be in use.
  const bool checkable = readable && connected;
  for (std::uint32_t place = 0; place < report.handled; ++place) {
    AddressEntry& entry = report.entries[place];
    const bool already = entry.outcome == AddressOutcome::Already || entry.outcome == AddressOutcome::Absent;
    if (entry.refused && !already) {
      entry.outcome = AddressOutcome::Refused;
      continue;
    }
    if (!already) entry.outcome = adding ? AddressOutcome::Added : AddressOutcome::Removed;
    if (!checkable) continue;
    const FoundAddress* there = Find(found, count, entry.address);
    if (adding) {
      if (there == nullptr) entry.outcome = AddressOutcome::Missing;
      else if (there->dadState == DadDuplicate) entry.outcome = AddressOutcome::Duplicate;
      else entry.tentative = there->dadState == DadTentative && entry.outcome == AddressOutcome::Added;
    } else if (there != nullptr) {
      entry.outcome = AddressOutcome::StillThere;
    }
  }
}

int ReportExitCode(const RunReport& report) {
  bool asAsked = true;
  for (std::uint32_t place = 0; place < report.count; ++place)
    asAsked = asAsked && IsAsAsked(report.entries[place].outcome);
  if (report.check) return asAsked ? ExitAsAsked : ExitNotAsAsked;
  return asAsked && !report.stopped && !report.adapterLost && !report.readBackFailed ? ExitAsAsked : ExitIncomplete;
}

namespace {

bool IsErrorOutcome(AddressOutcome outcome) {
  return !IsAsAsked(outcome) && outcome != AddressOutcome::WouldAdd && outcome != AddressOutcome::WouldRemove;
}

}  // namespace

WideText ReportLines(const RunReport& report, ReportPart part) {
  const bool output = part != ReportPart::Errors;
  const bool errors = part != ReportPart::Output;
  WideText lines;
  std::uint32_t changed = 0, already = 0, notAsAsked = 0, wouldChange = 0;
  for (std::uint32_t place = 0; place < report.count; ++place) {
    const AddressEntry& entry = report.entries[place];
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
  if (output && report.notConnected) AppendLine(lines, MessageText(NotConnectedNote));
  if (!output) return lines;
  const WCHAR* name = report.adapterName.c_str();
  const bool adding = report.operation == Operation::Add;
  const WideText total = Decimal(report.count);
  if (report.check) {
    if (wouldChange == 0) AppendLine(lines, MessageText(adding ? AddCheckedSummary : RemoveCheckedSummary, total.c_str(), name));
    else AppendLine(lines, MessageText(adding ? WouldAddSummary : WouldRemoveSummary, Decimal(wouldChange).c_str(),
                                       total.c_str(), name));
    return lines;
  }
  if (report.stopped) AppendLine(lines, MessageText(StoppedSummary, Decimal(report.handled).c_str(), total.c_str()));
  if (ReportExitCode(report) == ExitAsAsked) {
    AppendLine(lines, MessageText(adding ? AddDoneSummary : RemoveDoneSummary, Decimal(changed).c_str(),
                                  Decimal(already).c_str(), name));
  } else {
    AppendLine(lines, MessageText(NotDoneSummary, Decimal(notAsAsked).c_str(), total.c_str(), name));
  }
  return lines;
}

void AppendJsonString(ByteText& json, const WCHAR* text, std::size_t length) {
  static const char hex[] = "0123456789abcdef";
  json += '"';
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned unit = static_cast<unsigned>(text[i]) & 0xFFFFu;
    if (unit == '"' || unit == '\\') {
      json += '\\';
      json += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit < 0x7F) {
      json += static_cast<char>(unit);
    } else {
      json += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) json += hex[(unit >> shift) & 0xF];
    }
  }
  json += '"';
}

ByteText ReportJson(const RunReport& report, int exitCode) {
  ByteText json = "{\"operation\":\"";
  json += OperationWord(report.operation);
  json += "\",\"check\":";
  json += report.check ? "true" : "false";
  json += ",\"adapter\":{\"name\":";
  AppendJsonString(json, report.adapterName);
  json += ",\"description\":";
  AppendJsonString(json, report.adapterDescription);
  json += "},\"start\":";
  AppendJsonAddress(json, report.start);
  json += ",\"count\":";
  AppendJsonNumber(json, report.count);
  json += ",\"mask\":";
  if (report.mask != 0) AppendJsonAddress(json, report.mask);
  else json += "null";
  json += ",\"skipAsSource\":";
  json += report.skipAsSource ? "true" : "false";
  json += ",\"addresses\":[";
  for (std::uint32_t place = 0; place < report.count; ++place) {
    const AddressEntry& entry = report.entries[place];
    json += place == 0 ? "{\"address\":" : ",{\"address\":";
    AppendJsonAddress(json, entry.address);
    json += ",\"outcome\":\"";
    json += OutcomeWord(entry.outcome);
    json += '"';
    if (entry.tentative) json += ",\"tentative\":true";
    if (entry.outcome == AddressOutcome::Refused) {
      const Refusal& refusal = entry.refusal;
      json += ",\"netsh\":{\"started\":";
      json += refusal.started ? "true" : "false";
      json += ",\"ended\":";
      json += refusal.ended ? "true" : "false";
      json += refusal.started ? ",\"exitCode\":" : ",\"error\":";
      AppendJsonNumber(json, refusal.exitCode);
      json += ",\"message\":";
      AppendJsonString(json, refusal.message, BoundedLength(refusal.message, NetshLineChars));
      json += '}';
    }
    json += '}';
  }
  json += "],\"stopped\":";
  json += report.stopped ? "true" : "false";
  json += ",\"adapterLost\":";
  json += report.adapterLost ? "true" : "false";
  json += ",\"readBack\":\"";
  json += report.check ? "none" : report.readBackFailed ? "failed" : report.notConnected ? "not-connected" : "checked";
  json += "\",\"exitCode\":";
  AppendJsonNumber(json, exitCode);
  json += "}\n";
  return json;
}

ByteText ErrorJson(const char* operation, int exitCode, const WideText& message) {
  ByteText json = "{\"operation\":";
  if (operation != nullptr) {
    json += '"';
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
