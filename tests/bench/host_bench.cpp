// Host benchmarks of the suite's cores against simwin: the id matcher, the device walk as the
// machine grows, the message catalog, and the address run with its netsh commands.
#include <benchmark/benchmark.h>

#include <string>

#include "loopctl64/device_walk.h"
#include "loopctl64/id_pattern.h"
#include "ipwizard/address_rules.h"
#include "simwin/control.h"
#include "simwin/setupapi_control.h"
#include "support/catalog.h"
#include "test_text.h"

namespace {

const WCHAR LongId[] = TEXT("PCI\\VEN_8086&DEV_100E&SUBSYS_001E8086&REV_02");

void MatchLiteral(benchmark::State& state) {
  const IdPattern pattern = ParseIdPattern(TEXT("pci\\ven_8086&dev_100e&subsys_001e8086&rev_02"));
  for (auto _ : state) benchmark::DoNotOptimize(MatchIdPattern(LongId, pattern));
}
BENCHMARK(MatchLiteral);

void MatchWildcards(benchmark::State& state) {
  const IdPattern pattern = ParseIdPattern(TEXT("PCI\\*DEV_*SUBSYS*REV_02"));
  for (auto _ : state) benchmark::DoNotOptimize(MatchIdPattern(LongId, pattern));
}
BENCHMARK(MatchWildcards);

void MatchWildcardMiss(benchmark::State& state) {
  const IdPattern pattern = ParseIdPattern(TEXT("*MSLOOP"));
  for (auto _ : state) benchmark::DoNotOptimize(MatchIdPattern(LongId, pattern));
}
BENCHMARK(MatchWildcardMiss);

int CountVisit(HDEVINFO, SP_DEVINFO_DATA*, DWORD, void* context) {
  ++*static_cast<int*>(context);
  return 0;
}

// The walk that "get *MSLOOP" makes, over N network adapters of which one is the loopback
// adapter; the walk reads every device's hardware and compatible ids.
void DeviceWalk(benchmark::State& state) {
  simwin::ResetMachine();
  simwin::AddDeviceClass(TEXT("Net"), simwin::NetClassGuid);
  const int devices = static_cast<int>(state.range(0));
  for (int i = 0; i < devices; ++i) {
    simwin::DeviceSetup d;
    WideString id = u"PCI\\VEN_8086&DEV_100E\\3&";
    for (char c : std::to_string(i)) id += static_cast<char16_t>(c);
    d.instanceId = i == 0 ? WideString(u"ROOT\\NET\\0000") : id;
    d.classGuid = simwin::NetClassGuid;
    d.hardwareIds = {i == 0 ? u"*MSLOOP" : u"PCI\\VEN_8086&DEV_100E"};
    simwin::AddDevice(d);
  }
  const WCHAR* argv[] = {TEXT("*MSLOOP")};
  int visits = 0;
  for (auto _ : state) {
    visits = 0;
    ForEachMatchingDevice(nullptr, DIGCF_PRESENT, 1, argv, CountVisit, &visits);
  }
  if (visits != 1) state.SkipWithError("the walk did not find the one loopback adapter");
  state.SetComplexityN(devices);
  simwin::ResetMachine();
}
BENCHMARK(DeviceWalk)->Arg(1)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

const WCHAR Message[] = TEXT("The loopback network adapter is installed. \x30A2\x30C0\x30D7\x30BF");

// Registering one message: its UTF-16, ANSI and UTF-8 copies, replacing the old ones.
void CatalogSetText(benchmark::State& state) {
  MessageProc::Instance();
  for (auto _ : state) MessageProc::SetText(1101, Language::English, Message);
  MessageProc::ClearAll();
}
BENCHMARK(CatalogSetText);

// A program's start: every message of both languages registered into an empty catalog.
void CatalogFill(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    MessageProc::ClearAll();
    for (int id = 0; id < messages; ++id) {
      MessageProc::SetText(1000 + id, Language::English, Message);
      MessageProc::SetText(1000 + id, Language::Japanese, Message);
    }
  }
  MessageProc::ClearAll();
}
BENCHMARK(CatalogFill)->Arg(40)->Unit(benchmark::kMicrosecond);

void CatalogLookup(benchmark::State& state) {
  MessageProc::SetLanguageMode(ModeJapanese);
  MessageProc::SetText(1101, Language::Japanese, Message);
  for (auto _ : state) benchmark::DoNotOptimize(MessageProc::Text(1101));
  MessageProc::ClearAll();
}
BENCHMARK(CatalogLookup);

// The wizard's whole run of 256 addresses: each address and its netsh add command.
void AddressRunCommands(benchmark::State& state) {
  const AddressRun run = MakeAddressRun(0x0A000000u, static_cast<std::uint32_t>(state.range(0)));
  WCHAR address[AddressTextChars];
  WCHAR command[CommandChars];
  for (auto _ : state) {
    for (std::uint32_t a = run.start; a != run.end; ++a) {
      FormatDottedQuad(a, address);
      BuildNetshCommand(Operation::Add, TEXT("Local Area Connection 2"), address, TEXT("255.255.255.0"),
                        command);
      benchmark::DoNotOptimize(command);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AddressRunCommands)->Arg(256);

void RangeExpansion(benchmark::State& state) {
  WCHAR address[AddressTextChars];
  for (auto _ : state) {
    const AddressRun run = MakeAddressRun(0xC0A80100u, 256);
    for (std::uint32_t a = run.start; a != run.end; ++a) {
      FormatDottedQuad(a, address);
      benchmark::DoNotOptimize(address);
    }
  }
}
BENCHMARK(RangeExpansion);

}  // namespace

BENCHMARK_MAIN();
