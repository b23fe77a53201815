#include "engine/change_runner.h"

#include <cstdint>

#include "engine/adapter_records.h"
#include "engine/address_rules.h"
#include "support/child_process.h"
#include "support/program_path.h"
#include "support/system_library.h"

namespace {

// The longest the runner goes without looking at a running netsh; its end and every window
// message are noticed at once.
constexpr DWORD PollMilliseconds = 10;

// The interface that the last lookup of a run found the adapter on. Asking the system for one
// interface's row by its LUID costs a tenth of a read of all the adapters (about 0.5 ms
// against 5 ms under Wine, more on a server with many adapters and addresses), which a run of
// 256 would otherwise pay before each of its netsh commands.
struct AdapterLookup {
  decltype(&GetIfEntry2) ifEntry = nullptr;  // null: every lookup reads all the adapters
  bool known = false;
  NET_LUID luid = {};
};

// Finds the adapter by description and builds the command for it with the friendly name it
// has now. While the interface the last lookup found still has that description, its row
// gives the name; when the interface is gone or its description changed, or the row cannot
// be had, the adapter is looked up again by its description in a fresh GetAdaptersAddresses
// query. False when it is not there (a failed query counts as no adapter) or when its
// friendly name cannot be put into the command safely.
bool CommandForAdapter(const RunRequest& request, AdapterLookup& lookup, const WCHAR* address,
                       WCHAR (&command)[CommandChars]) {
  if (request.adapterDescription == nullptr) return false;
  if (lookup.known && lookup.ifEntry != nullptr) {
    MIB_IF_ROW2 row = {};
    row.InterfaceLuid = lookup.luid;
    if (lookup.ifEntry(&row) == NO_ERROR && lstrcmpW(row.Description, request.adapterDescription) == 0)
      return BuildNetshCommand(request.operation, row.Alias, address, request.mask, command, request.skipAsSource);
  }
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* first = nullptr;
  lookup.known = ReadAdaptersAddresses(records, first) == RecordsRead &&
                 (first = FindAdapterByDescription(first, request.adapterDescription)) != nullptr;
  if (!lookup.known) return false;
  lookup.luid = first->Luid;
  return first->FriendlyName != nullptr && BuildNetshCommand(request.operation, first->FriendlyName, address,
                                                              request.mask, command, request.skipAsSource);
}

// What one netsh did with its address.
struct NetshResult {
  bool finished = true;  // false: it did not finish in time and was ended
  bool refused = false;
  Refusal refusal = {};
};

// The system's text of a failure to start netsh, as the person's Windows words it.
Refusal NotStarted(std::uint32_t address, DWORD error) {
  WCHAR text[NetshLineChars];
  const DWORD length = error == 0 ? 0
                                  : FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                                   error, 0, text, NetshLineChars, nullptr);
  return MakeRefusal(address, false, error, text, length);
}

// Runs one command. netsh writes its messages with WideCharToMultiByte in the console's
// output code page; a process without a console is given none (GetConsoleOutputCP answers 0,
// which is CP_ACP), so without one its bytes are in the system's ANSI code page.
NetshResult RunNetsh(const WCHAR* netsh, WCHAR* command, ChildWaitWaking wait, std::uint32_t address) {
  NetshResult result;
  if (netsh == nullptr) {
    result.refused = true;
    result.refusal = MakeRefusal(address, false, 0, nullptr, 0);
    result.refusal.noPath = true;
    return result;
  }
  ChildOutput output;
  const ChildRun run = RunChildReadingOutput(netsh, command, NORMAL_PRIORITY_CLASS, wait, PollMilliseconds, output,
                                             NetshLimitMinutes * 60000ull);
  if (!run.started) {
    result.refused = true;
    result.refusal = NotStarted(address, GetLastError());
    return result;
  }
  if (run.overLimit) {
    result.finished = false;
    result.refused = true;
    result.refusal = MakeRefusal(address, true, 0, nullptr, 0);
    result.refusal.ended = true;
    return result;
  }
  // An exit code that cannot be read says nothing either way.
  if (!run.exitCodeRead || run.exitCode == 0) return result;
  WCHAR text[ChildOutputBytes];
  const int length = output.kept == 0 ? 0
                                      : MultiByteToWideChar(CP_ACP, 0, output.bytes, static_cast<int>(output.kept),
                                                            text, static_cast<int>(ChildOutputBytes));
  result.refused = true;
  result.refusal =
      MakeRefusal(address, true, run.exitCode, text, length > 0 ? static_cast<std::size_t>(length) : 0);
  return result;
}

}  // namespace

int RunAddressChange(const RunRequest& request, const RunOptions& options, const ChangeObserver* observer,
                     ChangeOutcome* outcome) {
  ChangeOutcome unused;
  ChangeOutcome& noted = outcome != nullptr ? *outcome : unused;
  noted = ChangeOutcome();
  const ChildWaitWaking wait = options.wait != nullptr ? options.wait : WaitBlockingWaking;
  const AddressRun run = MakeAddressRun(request.start, request.count);
  const std::uint32_t total = AddressRunLength(run);
  noted.start = run.start;
  noted.total = total;
  if (total == 0) return ChangeDone;

  // netsh.exe in the system directory. The command line still names plain "netsh", but the
  // program that runs is pinned, so that a netsh.exe in the current directory never runs
  // with the administrator rights of the program that runs it.
  WCHAR netsh[MAX_PATH];
  const bool canStart = SystemProgramPath(TEXT("netsh.exe"), netsh, MAX_PATH);
  // Each address's lookup of the adapter loads iphlpapi.dll; held here, it is loaded once
  // for the run rather than loaded and unloaded, with all it brings in, for every address.
  const UniqueModule ipHelper = HoldIpHelper();
  AdapterLookup lookup;
  if (ipHelper.Valid())
    lookup.ifEntry = LibraryFunction<decltype(&GetIfEntry2)>(ipHelper, "GetIfEntry2");
  std::uint32_t done = 0;
  for (std::uint32_t address = run.start; address < run.end; ++address, ++done) {
    // Asked before each address, the first included: a stop may be asked for before the
    // first netsh (the session ending while the notice is shown).
    if (observer != nullptr && observer->stopRequested != nullptr && observer->stopRequested(observer->context)) {
      noted.stopped = true;
      return ChangeStopped;
    }
    // Already as asked: nothing to hand to netsh, and the read-back checks it with the rest.
    if (request.alreadyDone != nullptr && done < MaxRunAddresses && request.alreadyDone[done]) {
      noted.handled = done + 1;
      continue;
    }
    WCHAR addressText[AddressTextChars];
    FormatDottedQuad(address, addressText);
    WCHAR command[CommandChars];
    if (!CommandForAdapter(request, lookup, addressText, command)) return ChangeAdapterNotFound;
    if (observer != nullptr && observer->addressStarting != nullptr)
      observer->addressStarting(observer->context, done, total, addressText);
    const NetshResult result = RunNetsh(canStart ? netsh : nullptr, command, wait, address);
    if (result.refused) RecordRefusal(noted, result.refusal);
    noted.handled = done + 1;
    if (observer != nullptr && observer->addressDone != nullptr)
      observer->addressDone(observer->context, address, result.refused ? &result.refusal : nullptr);
    // A netsh that hung may hang again for the next address: the run stops here.
    if (!result.finished) {
      noted.stopped = true;
      return ChangeStopped;
    }
  }
  return ChangeDone;
}
