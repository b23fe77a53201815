#include "engine/outgoing_address.h"

#include <new>
#include <utility>

#include "engine/adapter_records.h"
#include "support/system_library.h"

int CommonPrefixLength(std::uint32_t a, std::uint32_t b) {
  int bits = 0;
  for (std::uint32_t differ = a ^ b; bits < 32 && (differ & 0x80000000u) == 0; differ <<= 1) ++bits;
  return bits;
}

namespace {

bool InRun(std::uint32_t address, std::uint32_t start, std::uint32_t count) {
  const AddressRun run = MakeAddressRun(start, count);
  return address - run.start < AddressRunLength(run);
}

// Whether the run changes address: it is in the run, and not at a place the run leaves alone.
bool ChangedByRun(std::uint32_t address, std::uint32_t start, std::uint32_t count, const bool* leaveOut) {
  if (!InRun(address, start, count)) return false;
  const std::uint32_t place = address - start;
  return leaveOut == nullptr || place >= MaxRunAddresses || !leaveOut[place];
}

bool Among(const AddressTally& tally, std::uint32_t address) {
  const std::uint32_t shown = tally.count < static_cast<std::uint32_t>(ShownAddresses) ? tally.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i)
    if (tally.shown[i] == address) return true;
  return false;
}

}  // namespace

SourcePick PickSourceAddress(std::uint32_t nextHop, const SourceCandidate* candidates, std::size_t count,
                             std::uint32_t leaveOutStart, std::uint32_t leaveOutCount, const bool* kept) {
  SourcePick pick;
  for (std::size_t i = 0; i < count; ++i) {
    const SourceCandidate& candidate = candidates[i];
    if (!candidate.eligible || ChangedByRun(candidate.address, leaveOutStart, leaveOutCount, kept)) continue;
    const int length = CommonPrefixLength(candidate.address, nextHop);
    if (length < pick.matchLength) continue;
    if (length > pick.matchLength) {
      pick.best = AddressTally();
      pick.matchLength = length;
    }
    if (!Among(pick.best, candidate.address)) Tally(pick.best, candidate.address);
  }
  return pick;
}

bool OutgoingChanged(const OutgoingAddress& before, const OutgoingAddress& after) {
  if (!before.gateway || !after.gateway) return false;
  if (before.now.count != after.now.count) return true;
  const std::uint32_t shown = before.now.count < static_cast<std::uint32_t>(ShownAddresses) ? before.now.count
                                                                                          : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i)
    if (!Among(after.now, before.now.shown[i])) return true;
  return false;
}

OutgoingForecast ForecastOutgoing(const OutgoingAddress& outgoing, const SourceCandidate* candidates,
                                  std::size_t candidateCount, Operation operation, std::uint32_t start,
                                  std::uint32_t count, bool skipAsSource, const bool* leaveOut) {
  OutgoingForecast forecast;
  if (!outgoing.gateway) return forecast;
  const AddressRun run = MakeAddressRun(start, count);
  if (operation == Operation::Add) {
    if (skipAsSource) return forecast;
    const auto onAdapter = [candidates, candidateCount](std::uint32_t address) {
      for (std::size_t i = 0; i < candidateCount; ++i)
        if (candidates[i].address == address) return true;
      return false;
    };
    int longest = -1;
    const std::uint32_t length = AddressRunLength(run);
    for (std::uint32_t place = 0; place < length && place < MaxRunAddresses; ++place) {
      const std::uint32_t address = run.start + place;
      if (onAdapter(address) || (leaveOut != nullptr && leaveOut[place])) continue;
      const int length = CommonPrefixLength(address, outgoing.nextHop);
      if (length < longest) continue;
      if (length > longest) forecast.to = AddressTally();
      longest = length;
      Tally(forecast.to, address);
    }
    if (longest < 0 || longest < outgoing.matchLength) {
      forecast.to = AddressTally();
      return forecast;
    }
    forecast.move = longest > outgoing.matchLength ? OutgoingMove::Will : OutgoingMove::May;
    return forecast;
  }
  // A removal: the outgoing address, or the addresses tied for it, in the run. Where the rule
  // gave the tie, its whole set is the eligible candidates of its match length.
  std::uint32_t outgoingInRun = 0;
  std::uint32_t outgoingTotal = 0;
  if (outgoing.fromSystem || outgoing.now.count <= 1) {
    outgoingTotal = outgoing.now.count;
    outgoingInRun = outgoing.now.count == 1 && ChangedByRun(outgoing.now.shown[0], start, count, leaveOut) ? 1 : 0;
  } else {
    for (std::size_t i = 0; i < candidateCount; ++i) {
      const SourceCandidate& candidate = candidates[i];
      if (!candidate.eligible || CommonPrefixLength(candidate.address, outgoing.nextHop) != outgoing.matchLength)
        continue;
      ++outgoingTotal;
      if (ChangedByRun(candidate.address, start, count, leaveOut)) ++outgoingInRun;
    }
  }
  if (outgoingInRun == 0) return forecast;
  forecast.takesOutgoing = true;
  forecast.move = outgoingInRun == outgoingTotal ? OutgoingMove::Will : OutgoingMove::May;
  forecast.replacement = PickSourceAddress(outgoing.nextHop, candidates, candidateCount, start, count, leaveOut);
  return forecast;
}

namespace {

// Whether a route leads out of the adapter: by the route's LUID, or by its interface index
// when the route has no LUID.
bool RouteOfAdapter(const MIB_IPFORWARD_ROW2& route, const IP_ADAPTER_ADDRESSES& adapter) {
  return route.InterfaceLuid.Value != 0 ? route.InterfaceLuid.Value == adapter.Luid.Value
                                        : route.InterfaceIndex == adapter.IfIndex;
}

// The gateway of the adapter's IPv4 default route of the lowest metric; false when it has no
// default route through a gateway (a default route on the link itself has none). read is
// false when the routes cannot be read.
bool DefaultGateway(const IpTableFunctions& functions, const IP_ADAPTER_ADDRESSES& adapter, std::uint32_t& gateway,
                    bool& read) {
  MibTable<MIB_IPFORWARD_TABLE2> table(functions);
  const DWORD result = table.Fill([&functions](MIB_IPFORWARD_TABLE2** received) {
    return static_cast<DWORD>(functions.getIpForwardTable2(AF_INET, received));
  });
  read = result == NO_ERROR || result == ERROR_NOT_FOUND;  // ERROR_NOT_FOUND: no IPv4 route at all
  if (result != NO_ERROR || table.Get() == nullptr) return false;
  bool found = false;
  std::uint64_t bestMetric = 0;
  const MIB_IPFORWARD_TABLE2& routes = *table.Get();
  for (ULONG i = 0; i < routes.NumEntries; ++i) {
    const MIB_IPFORWARD_ROW2& route = routes.Table[i];
    std::uint32_t nextHop = 0;
    if (route.DestinationPrefix.PrefixLength != 0 || route.DestinationPrefix.Prefix.si_family != AF_INET ||
        !RouteOfAdapter(route, adapter) || !InetIPv4(route.NextHop, nextHop) || nextHop == 0)
      continue;
    // Both metrics are 32-bit; their sum is not.
    const std::uint64_t metric = static_cast<std::uint64_t>(route.Metric) + adapter.Ipv4Metric;
    if (!found || metric < bestMetric) {
      found = true;
      bestMetric = metric;
      gateway = nextHop;
    }
  }
  return found;
}

// The adapter's IPv4 addresses from the unicast address table, each with whether it can be a
// source now; false when the table cannot be read.
bool ReadCandidates(const IpTableFunctions& functions, const NET_LUID& luid, OutgoingState& state) {
  MibTable<MIB_UNICASTIPADDRESS_TABLE> table(functions);
  const DWORD result = table.Fill([&functions](MIB_UNICASTIPADDRESS_TABLE** received) {
    return static_cast<DWORD>(functions.getUnicastIpAddressTable(AF_INET, received));
  });
  if (result == ERROR_NOT_FOUND) return true;  // no IPv4 address on the machine
  if (result != NO_ERROR || table.Get() == nullptr) return false;
  const MIB_UNICASTIPADDRESS_TABLE& rows = *table.Get();
  state.candidates.reset(new (std::nothrow) SourceCandidate[rows.NumEntries > 0 ? rows.NumEntries : 1]);
  if (!state.candidates) return false;
  for (ULONG i = 0; i < rows.NumEntries; ++i) {
    const MIB_UNICASTIPADDRESS_ROW& row = rows.Table[i];
    std::uint32_t value = 0;
    if (row.InterfaceLuid.Value != luid.Value || !InetIPv4(row.Address, value)) continue;
    state.candidates[state.count++] = {value, row.DadState == IpDadStatePreferred && row.SkipAsSource == 0};
  }
  return true;
}

// The system's own source address towards gateway on the adapter's interface; false when
// GetBestRoute2 is missing, fails or names no IPv4 address.
bool SystemSource(const IpTableFunctions& functions, const IP_ADAPTER_ADDRESSES& adapter, std::uint32_t gateway,
                  std::uint32_t& source) {
  const auto getBestRoute2 = LibraryFunction<decltype(&GetBestRoute2)>(functions.library, "GetBestRoute2");
  if (getBestRoute2 == nullptr) return false;
  SOCKADDR_INET destination = {};
  destination.Ipv4.sin_family = AF_INET;
  auto* bytes = reinterpret_cast<unsigned char*>(&destination.Ipv4.sin_addr);
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(gateway >> (24 - 8 * k));
  NET_LUID luid = adapter.Luid;
  MIB_IPFORWARD_ROW2 route = {};
  SOCKADDR_INET best = {};
  if (getBestRoute2(&luid, adapter.IfIndex, nullptr, &destination, 0, &route, &best) != NO_ERROR) return false;
  return InetIPv4(best, source) && source != 0;
}

}  // namespace

int ReadOutgoingState(const WCHAR* description, OutgoingState& state) {
  state = OutgoingState();
  if (description == nullptr) return OutgoingUnknown;
  // Declared before the tables, so that the library outlives them.
  IpTableFunctions functions;
  if (!LoadIpTableFunctions(functions)) return OutgoingUnknown;
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* adapter = nullptr;
  if (ReadAdaptersAddresses(records, adapter) != RecordsRead) return OutgoingUnknown;
  adapter = FindAdapterByDescription(adapter, description);
  if (adapter == nullptr) return OutgoingUnknown;

  OutgoingState read;
  bool routesRead = false;
  std::uint32_t gateway = 0;
  const bool hasGateway = DefaultGateway(functions, *adapter, gateway, routesRead);
  if (!routesRead) return OutgoingUnknown;
  if (!ReadCandidates(functions, adapter->Luid, read)) return OutgoingUnknown;
  OutgoingAddress& outgoing = read.outgoing;
  outgoing.registersInDns = (adapter->Flags & IP_ADAPTER_DDNS_ENABLED) != 0;
  if (hasGateway) {
    outgoing.gateway = true;
    outgoing.nextHop = gateway;
    std::uint32_t source = 0;
    if (SystemSource(functions, *adapter, gateway, source)) {
      outgoing.fromSystem = true;
      Tally(outgoing.now, source);
      outgoing.matchLength = CommonPrefixLength(source, gateway);
    } else {
      const SourcePick pick = PickSourceAddress(gateway, read.candidates.get(), read.count);
      outgoing.now = pick.best;
      outgoing.matchLength = pick.matchLength;
    }
  }
  state = std::move(read);
  return OutgoingRead;
}

int ReadOutgoingAddress(const WCHAR* description, OutgoingAddress& outgoing) {
  OutgoingState state;
  const int result = ReadOutgoingState(description, state);
  outgoing = state.outgoing;
  return result;
}
