#include "ipwizard/change_runner.h"

#include <cstdint>
#include <memory>
#include <new>

#include "ipwizard/address_rules.h"
#include "support/child_process.h"
#include "support/program_path.h"

namespace {

// The longest the wizard goes without looking at a running netsh; its end and every window
// message are noticed at once.
constexpr DWORD PollMilliseconds = 10;

// Finds the adapter by description in a fresh GetAdaptersAddresses query and builds the
// command for it. False when it is not there (a failed query counts as no adapter) or when
// its friendly name cannot be put into the command safely.
bool CommandForAdapter(const WizardState& state, Operation operation, const WCHAR* address,
                       const WCHAR* mask, WCHAR (&command)[CommandChars]) {
  ULONG size = 0;
  GetAdaptersAddresses(AF_INET, 0, nullptr, nullptr, &size);
  const std::size_t units = (static_cast<std::size_t>(size) + 7) / 8;
  std::unique_ptr<std::uint64_t[]> storage(new (std::nothrow) std::uint64_t[units == 0 ? 1 : units]);
  if (!storage) return false;
  auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.get());
  if (GetAdaptersAddresses(AF_INET, 0, nullptr, first, &size) != NO_ERROR) return false;
  for (const IP_ADAPTER_ADDRESSES* adapter = first; adapter != nullptr; adapter = adapter->Next) {
    if (adapter->Description != nullptr && lstrcmpW(adapter->Description, state.selectedDescription) == 0)
      return adapter->FriendlyName != nullptr &&
             BuildNetshCommand(operation, adapter->FriendlyName, address, mask, command);
  }
  return false;
}

}  // namespace

int RunAddressChange(const WizardState& state, int count, const ChangeObserver* observer) {
  const Operation operation = state.operation;
  WCHAR mask[AddressTextChars];
  BuildMaskText(state, mask);
  const AddressRun run =
      MakeAddressRun(StartAddressValue(state), count < 0 ? 0u : static_cast<std::uint32_t>(count));
  const std::uint32_t total = AddressRunLength(run);
  if (total == 0) return ChangeDone;

  // netsh.exe in the system directory. The command line still names plain "netsh", but the
  // program that runs is pinned, so that a netsh.exe in the current directory never runs
  // with the wizard's administrator rights.
  WCHAR netsh[MAX_PATH];
  const bool canStart = SystemProgramPath(TEXT("netsh.exe"), netsh, MAX_PATH);
  std::uint32_t done = 0;
  for (std::uint32_t address = run.start; address < run.end; ++address, ++done) {
    // Asked before each address, the first included: a stop may be asked for before the
    // first netsh (the session ending while the notice is shown).
    if (observer != nullptr && observer->stopRequested != nullptr && observer->stopRequested(observer->context))
      return ChangeStopped;
    WCHAR addressText[AddressTextChars];
    FormatDottedQuad(address, addressText);
    WCHAR command[CommandChars];
    if (!CommandForAdapter(state, operation, addressText, mask, command)) return ChangeAdapterNotFound;
    if (observer != nullptr && observer->addressStarting != nullptr)
      observer->addressStarting(observer->context, done, total, addressText);
    // A command that cannot be started leaves nothing to wait for.
    if (canStart)
      RunChild(netsh, command, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, WaitPumpingMessages, PollMilliseconds);
  }
  return ChangeDone;
}
