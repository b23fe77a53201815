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
  while (adapter != nullptr &&
         (adapter->Description == nullptr || lstrcmpW(adapter->Description, description) != 0))
    adapter = adapter->Next;
  if (adapter == nullptr) return QueryFailed;
  list.connected = adapter->OperStatus == IfOperStatusUp;
  std::size_t count = 0;
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr; entry = entry->Next)
    ++count;
  list.items.reset(new (std::nothrow) FoundAddress[count > 0 ? count : 1]);
  if (!list.items) return QueryFailed;
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr; entry = entry->Next) {
    const SOCKET_ADDRESS& socket = entry->Address;
    if (socket.lpSockaddr == nullptr || socket.iSockaddrLength < static_cast<int>(sizeof(sockaddr_in)) ||
        socket.lpSockaddr->sa_family != AF_INET)
      continue;
    // The address in network byte order, read byte by byte.
    const auto* bytes =
        reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(socket.lpSockaddr)->sin_addr);
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                                static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    list.items[list.count++] = {value, static_cast<int>(entry->DadState)};
  }
  return ListingComplete;
}
