// Option reading and dispatch: any argument vector gives one of the tool's exit codes, the
// handler sees a machine inside its own argument, and a restart follows only a result of 1.
#include <cstdlib>

#include "loopctl64/command_line.h"
#include "loopctl64/exit_codes.h"
#include "fuzz_text.h"

namespace {

int handlerResult = 0;
int handlerCalls = 0;
int reboots = 0;
std::vector<FuzzText>* currentArgs = nullptr;

bool PointsIntoAnArgument(const WCHAR* p) {
  for (const FuzzText& arg : *currentArgs) {
    if (p >= arg.data() && p < arg.data() + arg.size()) return true;
  }
  return false;
}

int Handler(const WCHAR* machine, int argc, const WCHAR* const* argv) {
  ++handlerCalls;
  if (machine != nullptr && (!PointsIntoAnArgument(machine) || machine[0] == 0)) std::abort();
  if (argc < 0 || argc > static_cast<int>(currentArgs->size())) std::abort();
  for (int i = 0; i < argc; ++i) {
    if (!PointsIntoAnArgument(argv[i])) std::abort();
  }
  return handlerResult;
}

void Reboot() { ++reboots; }

const CommandEntry Table[] = {
    {TEXT("get"), Handler}, {TEXT("install"), Handler}, {TEXT("remove"), Handler}, {nullptr, nullptr}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int results[] = {ExitDone, ExitRebootNeeded, ExitFailed, ExitAdapterPresent};
  handlerResult = results[data[0] % 4];
  std::vector<FuzzText> args = SplitUnits(data + 1, size - 1, 16);
  currentArgs = &args;
  std::vector<const WCHAR*> argv;
  for (const FuzzText& arg : args) argv.push_back(arg.data());
  handlerCalls = 0;
  reboots = 0;
  const int code = DispatchCommand(Table, static_cast<int>(argv.size()), argv.data(), Reboot);
  if (handlerCalls == 0 && code != ExitUsage) std::abort();
  if (handlerCalls == 1 && code != handlerResult) std::abort();
  if (handlerCalls > 1 || reboots > 1) std::abort();
  if (reboots == 1 && code != ExitRebootNeeded) std::abort();
  return 0;
}
