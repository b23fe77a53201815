#include "engine/adapter_select.h"

#include <cstdint>
#include <new>
#include <utility>

#include "engine/adapter_records.h"
#include "support/bounded_text.h"

namespace {

// A copy of text on the heap, of its own size; null when there is no memory.
std::unique_ptr<WCHAR[]> CopyText(const WCHAR* text) {
  const std::size_t length = BoundedLength(text, SIZE_MAX);
  std::unique_ptr<WCHAR[]> copy(new (std::nothrow) WCHAR[length + 1]);
  if (!copy) return copy;
  for (std::size_t i = 0; i < length; ++i) copy[i] = text[i];
  copy[length] = 0;
  return copy;
}

// Whether a run can use the adapter: it finds the adapter by its description, and names it
// to netsh by its friendly name.
bool Usable(const IP_ADAPTER_ADDRESSES& adapter) {
  return adapter.Description != nullptr && adapter.FriendlyName != nullptr;
}

// The adapter's GUID as the system names it ("{...}", ASCII in AdapterName); empty when it has
// none or it is no GUID's text.
std::unique_ptr<WCHAR[]> GuidText(const char* name) {
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[AdapterGuidChars]());
  if (!text || name == nullptr) return text;
  std::size_t length = 0;
  while (length < AdapterGuidChars - 1 && name[length] != 0) ++length;
  if (name[length] != 0) return text;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x21 || c > 0x7E) {
      text[0] = 0;
      return text;
    }
    text[i] = static_cast<WCHAR>(c);
  }
  text[length] = 0;
  return text;
}

int Choose(const IP_ADAPTER_ADDRESSES& adapter, ChosenAdapter& chosen) {
  ChosenAdapter made;
  made.description = CopyText(adapter.Description);
  made.friendlyName = CopyText(adapter.FriendlyName);
  made.guid = GuidText(adapter.AdapterName);
  if (!made.description || !made.friendlyName || !made.guid) return AdapterQueryFailed;
  made.interfaceIndex = adapter.IfIndex;
  made.luid = adapter.Luid;
  chosen = std::move(made);
  return AdapterChosen;
}

// The listed adapter a route leads out of: by the route's LUID, or by its interface index
// when the route has no LUID.
const IP_ADAPTER_ADDRESSES* AdapterOfRoute(const IP_ADAPTER_ADDRESSES* first, const MIB_IPFORWARD_ROW2& route) {
  for (const IP_ADAPTER_ADDRESSES* adapter = first; adapter != nullptr; adapter = adapter->Next) {
    const bool same = route.InterfaceLuid.Value != 0 ? adapter->Luid.Value == route.InterfaceLuid.Value
                                                     : adapter->IfIndex == route.InterfaceIndex;
    if (same) return adapter;
  }
  return nullptr;
}

// Sets skipAsSource of each listed address that the unicast address table shows kept out of
// source address selection on the adapter of that LUID; leaves every one false when the
// table cannot be read.
void MarkSkippedAsSource(const IpTableFunctions& functions, const NET_LUID& luid, AdapterListing& listing) {
  MibTable<MIB_UNICASTIPADDRESS_TABLE> table(functions);
  const DWORD result = table.Fill([&functions](MIB_UNICASTIPADDRESS_TABLE** received) {
    return static_cast<DWORD>(functions.getUnicastIpAddressTable(AF_INET, received));
  });
  if (result != NO_ERROR || table.Get() == nullptr) return;
  const MIB_UNICASTIPADDRESS_TABLE& rows = *table.Get();
  for (ULONG i = 0; i < rows.NumEntries; ++i) {
    const MIB_UNICASTIPADDRESS_ROW& row = rows.Table[i];
    std::uint32_t value = 0;
    if (row.InterfaceLuid.Value != luid.Value || !InetIPv4(row.Address, value)) continue;
    for (std::size_t k = 0; k < listing.count; ++k)
      if (listing.items[k].value == value) listing.items[k].skipAsSource = row.SkipAsSource != 0;
  }
}

// The first adapter a run can use, in the system's order, for which match answers 1 (0: not
// this one; -1: it could not tell, and then nothing is chosen).
template <typename Match>
int ChooseFirst(ChosenAdapter& chosen, Match match) {
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* adapter = nullptr;
  const int read = ReadAdaptersAddresses(records, adapter);
  if (read == NoRecords) return AdapterNotFound;
  if (read != RecordsRead) return AdapterQueryFailed;
  for (; adapter != nullptr; adapter = adapter->Next) {
    if (!Usable(*adapter)) continue;
    const int matched = match(*adapter);
    if (matched < 0) return AdapterQueryFailed;
    if (matched > 0) return Choose(*adapter, chosen);
  }
  return AdapterNotFound;
}

}  // namespace

int FindAdapterByName(const WCHAR* name, ChosenAdapter& chosen) {
  chosen = ChosenAdapter();
  if (name == nullptr) return AdapterNotFound;
  const std::size_t length = BoundedLength(name, MaxConnectionNameChars + 1);
  if (length == 0 || length > MaxConnectionNameChars) return AdapterNotFound;
  return ChooseFirst(chosen, [name, length](const IP_ADAPTER_ADDRESSES& adapter) {
    const int compared = CompareStringOrdinal(adapter.FriendlyName, -1, name, static_cast<int>(length), TRUE);
    return compared == 0 ? -1 : compared == CSTR_EQUAL ? 1 : 0;
  });
}

int FindAdapterByDescription(const WCHAR* description, ChosenAdapter& chosen) {
  chosen = ChosenAdapter();
  if (description == nullptr || description[0] == 0) return AdapterNotFound;
  return ChooseFirst(chosen, [description](const IP_ADAPTER_ADDRESSES& adapter) {
    return lstrcmpW(adapter.Description, description) == 0 ? 1 : 0;
  });
}

int FindAdapterByGuid(const WCHAR* guid, ChosenAdapter& chosen) {
  chosen = ChosenAdapter();
  const std::size_t length = guid == nullptr ? 0 : BoundedLength(guid, AdapterGuidChars);
  if (length == 0 || length >= AdapterGuidChars) return AdapterNotFound;
  return ChooseFirst(chosen, [guid, length](const IP_ADAPTER_ADDRESSES& adapter) {
    const std::unique_ptr<WCHAR[]> text = GuidText(adapter.AdapterName);
    if (!text) return -1;
    return text[0] != 0 && CompareStringOrdinal(text.get(), -1, guid, static_cast<int>(length), TRUE) == CSTR_EQUAL
               ? 1
               : 0;
  });
}

int FindDefaultRouteAdapter(ChosenAdapter& chosen) {
  chosen = ChosenAdapter();
  // Declared before the tables, so that the library outlives them.
  IpTableFunctions functions;
  if (!LoadIpTableFunctions(functions)) return AdapterQueryFailed;
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* first = nullptr;
  const int read = ReadAdaptersAddresses(records, first);
  if (read == NoRecords) return AdapterNotFound;
  if (read != RecordsRead) return AdapterQueryFailed;

  MibTable<MIB_IPFORWARD_TABLE2> table(functions);
  const DWORD result = table.Fill([&functions](MIB_IPFORWARD_TABLE2** received) {
    return static_cast<DWORD>(functions.getIpForwardTable2(AF_INET, received));
  });
  if (result == ERROR_NOT_FOUND) return AdapterNotFound;  // no IPv4 route at all
  if (result != NO_ERROR || table.Get() == nullptr) return AdapterQueryFailed;

  const IP_ADAPTER_ADDRESSES* best = nullptr;
  std::uint64_t bestMetric = 0;
  const MIB_IPFORWARD_TABLE2& routes = *table.Get();
  for (ULONG i = 0; i < routes.NumEntries; ++i) {
    const MIB_IPFORWARD_ROW2& route = routes.Table[i];
    if (route.DestinationPrefix.PrefixLength != 0 || route.DestinationPrefix.Prefix.si_family != AF_INET) continue;
    const IP_ADAPTER_ADDRESSES* adapter = AdapterOfRoute(first, route);
    if (adapter == nullptr || !Usable(*adapter)) continue;
    // The interface's IPv4 metric as the adapter's record gives it (GetIpInterfaceEntry gives
    // the same, but not every IP Helper has it). Both are 32-bit; their sum is not.
    const std::uint64_t metric = static_cast<std::uint64_t>(route.Metric) + adapter->Ipv4Metric;
    if (best == nullptr || metric < bestMetric || (metric == bestMetric && adapter->IfIndex < best->IfIndex)) {
      best = adapter;
      bestMetric = metric;
    }
  }
  if (best == nullptr) return AdapterNotFound;
  return Choose(*best, chosen);
}

int ReadAdapterListing(const WCHAR* description, AdapterListing& listing) {
  listing = AdapterListing();
  if (description == nullptr) return QueryFailed;
  // Loaded first, so that the adapters' read below finds the library loaded; a system without
  // the tables still lists the addresses, none kept out of source selection.
  IpTableFunctions functions;
  const bool tables = LoadIpTableFunctions(functions);
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* adapter = nullptr;
  if (ReadAdaptersUnicast(records, adapter) != RecordsRead) return QueryFailed;
  adapter = FindAdapterByDescription(adapter, description);
  if (adapter == nullptr) return QueryFailed;

  std::size_t count = 0;
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr; entry = entry->Next)
    ++count;
  AdapterListing read;
  read.items.reset(new (std::nothrow) ListedAddress[count > 0 ? count : 1]);
  if (!read.items) return QueryFailed;
  read.connected = adapter->OperStatus == IfOperStatusUp;
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr; entry = entry->Next) {
    std::uint32_t value = 0;
    if (!UnicastIPv4(*entry, value)) continue;
    // The member is there from Windows Vista on, whatever the entry's Length says.
    const std::uint8_t prefix = entry->OnLinkPrefixLength <= 32 ? entry->OnLinkPrefixLength : UnknownPrefixLength;
    read.items[read.count++] = {value, prefix, static_cast<int>(entry->DadState), false};
  }
  if (tables && read.count > 0) MarkSkippedAsSource(functions, adapter->Luid, read);
  listing = std::move(read);
  return ListingComplete;
}
