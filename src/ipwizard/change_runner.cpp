#include "ipwizard/change_runner.h"

#include <cstdint>
#include <memory>
#include <new>

#include "ipwizard/address_rules.h"
#include "support/bounded_text.h"
#include "support/handles.h"

namespace {

constexpr DWORD PollMilliseconds = 10;

// netsh.exe in the system directory. The command line still names plain "netsh", but the
// program that runs is pinned, so that a netsh.exe in the current directory never runs
// with the wizard's administrator rights. False when the path cannot be had.
bool NetshPath(WCHAR (&path)[MAX_PATH]) {
  WCHAR system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  TextBuilder text = StartText(path, MAX_PATH);
  AppendText(text, system);
  AppendText(text, TEXT("\\netsh.exe"));
  return !text.overflow;
}

// Finds the adapter by description in a fresh GetAdaptersAddresses query and builds the
// command for it. False when it is not there (a failed query counts as no adapter) or when
// its friendly name cannot be put into the command safely.
bool CommandForAdapter(const WizardState& state, std::int32_t operation, const WCHAR* address,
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

// Starts the command hidden and waits for its end, polling the exit code. A command that
// cannot be started leaves nothing to wait for.
void RunHidden(const WCHAR* program, WCHAR* commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started))
    return;
  UniqueHandle process(started.hProcess);
  UniqueHandle thread(started.hThread);
  DWORD exitCode = STILL_ACTIVE;
  do {
    Sleep(PollMilliseconds);
    // A process whose state cannot be read is not waited for any longer.
    if (!GetExitCodeProcess(process.Get(), &exitCode)) break;
  } while (exitCode == STILL_ACTIVE);
}

}  // namespace

int RunAddressChange(const WizardState& state, int count) {
  const std::int32_t operation = state.operation;
  WCHAR mask[AddressTextChars];
  BuildMaskText(state, mask);
  const AddressRun run =
      MakeAddressRun(StartAddressValue(state), count < 0 ? 0u : static_cast<std::uint32_t>(count));
  if (AddressRunLength(run) == 0) return ChangeDone;

  WCHAR netsh[MAX_PATH];
  const bool canStart = NetshPath(netsh);
  for (std::uint32_t address = run.start; address < run.end; ++address) {
    WCHAR addressText[AddressTextChars];
    FormatDottedQuad(address, addressText);
    WCHAR command[CommandChars];
    if (!CommandForAdapter(state, operation, addressText, mask, command)) return ChangeAdapterNotFound;
    if (canStart) RunHidden(netsh, command);
  }
  return ChangeDone;
}
