// ipctl's command line: any argument vector is read or refused, never past its arguments. A
// line that is read asks for a run the engine can make (a count from 1 to 256 that stays below
// 255.255.255.255, a contiguous mask for an addition, one adapter whose name fits netsh's
// quotes); a refusal names a message of ipctl's and points only into the arguments or into
// itself. The report of an accepted run, and its JSON, hold every address and only ASCII.
#include <cstdlib>

#include "engine/change_outcome.h"
#include "fuzz_text.h"
#include "engine/live_connections.h"
#include "ipctl/ipctl_arguments.h"
#include "ipctl/ipctl_messages.h"
#include "ipctl/ipctl_report.h"

namespace {

std::vector<FuzzText>* currentArgs = nullptr;

bool PointsIntoAnArgument(const WCHAR* p) {
  for (const FuzzText& arg : *currentArgs) {
    if (p >= arg.data() && p < arg.data() + arg.size()) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (RegisterIpctlMessages(), true);
  (void)registered;
  std::vector<FuzzText> args = SplitUnits(data, size, 12);
  currentArgs = &args;
  std::vector<const WCHAR*> argv{TEXT("ipctl")};
  for (const FuzzText& arg : args) argv.push_back(arg.data());
  IpctlCommand command;
  ArgumentError error;
  if (!ReadIpctlArguments(static_cast<int>(argv.size()), argv.data(), command, error)) {
    if (error.message < UsageMessage || error.message > AllowDisconnectAddMessage) std::abort();
    for (const WCHAR* p : {error.first, error.second}) {
      if (p != nullptr && p != error.number && !PointsIntoAnArgument(p)) std::abort();
    }
    if (MessageText(error.message, error.first, error.second).empty()) std::abort();
    return 0;
  }
  if (command.waitSeconds > MaxWaitSeconds) std::abort();
  if (command.verb == Verb::Help) return 0;
  if (command.defaultRoute == (command.adapterName != nullptr)) std::abort();
  if (command.adapterName != nullptr && (!PointsIntoAnArgument(command.adapterName) || !NameFitsQuotes(command.adapterName)))
    std::abort();
  // Only a removal can cut connections.
  if (command.allowDisconnect && command.verb != Verb::Remove) std::abort();
  if (command.verb == Verb::Show) return 0;
  if (command.count < 1 || command.count > MaxRunAddresses) std::abort();
  if (static_cast<std::uint64_t>(command.start) + command.count > 0x100000000ull) std::abort();
  if (command.verb == Verb::Add && !MaskIsContiguous(command.mask)) std::abort();
  if (command.mask != 0 && !MaskIsContiguous(command.mask)) std::abort();

  RunReport report;
  if (!StartReport(report, command, command.adapterName, TEXT("adapter"))) std::abort();
  NoteBefore(report, nullptr, 0, nullptr);
  // A remote desktop session on the run's last address: refused unless allowed.
  const TcpConnection session = {command.start + command.count - 1, DefaultRemoteDesktopPort, true};
  NoteConnections(report, true, CountLiveConnections(command.start, command.count, &session, 1, DefaultRemoteDesktopPort));
  if ((ReportExitCode(report) == ExitWouldDisconnect) !=
      (command.verb == Verb::Remove && !command.check && !command.allowDisconnect))
    std::abort();
  if (!report.disconnectRefused) NoteAfter(report, command.count, true, nullptr, 0, true);
  const ByteText json = ReportJson(report, ReportExitCode(report));
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (static_cast<unsigned char>(json[i]) >= 0x80) std::abort();
  }
  if (ReportLines(report).empty()) std::abort();
  return 0;
}
