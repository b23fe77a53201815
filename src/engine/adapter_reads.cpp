/*
 * Finds the adapter with a given description and lists its unicast IPv4 addresses with their
 * duplicate address detection states, and whether the adapter is up, clearing the caller's list
 * before anything can fail.
 */
#include "engine/adapter_reads.h"

#include <cstdint>
#include <new>

#include "engine/adapter_records.h"

int ReadAdapterAddresses(const WCHAR* description, AdapterAddressList& list) {
  list = AdapterAddressList();
  if (description == nullptr) return QueryFailed;
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* adapter = nullptr;
  if (ReadAdaptersUnicast(records, adapter) != RecordsRead) return QueryFailed;
  adapter = FindAdapterByDescription(adapter, description);
  if (adapter == nullptr) return QueryFailed;
  list.connected = adapter->OperStatus == IfOperStatusUp;
  std::size_t count = 0;
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr; entry = entry->Next)
    ++count;
  // Sized for every unicast address, so the IPv4 ones kept below always fit; an adapter without
  // addresses still gets one slot and a complete, empty listing.
  list.items.reset(new (std::nothrow) FoundAddress[count > 0 ? count : 1]);
  if (!list.items) return QueryFailed;
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr; entry = entry->Next) {
    std::uint32_t value = 0;
    if (UnicastIPv4(*entry, value)) list.items[list.count++] = {value, static_cast<int>(entry->DadState)};
  }
  return ListingComplete;
}
