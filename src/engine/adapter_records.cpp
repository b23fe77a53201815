#include "engine/adapter_records.h"

#include <cstddef>
#include <new>

#include "support/system_library.h"

namespace {

// The first buffer that GetAdaptersAddresses's reference page recommends (15 KB): a typical
// machine's answer fits, so one call is enough. GetAdaptersInfo and GetTcpTable start with it
// too (GetTcpTable's rows are 20 bytes: 750 connections).
constexpr ULONG FirstBufferBytes = 15000;
// Calls again while the system answers that the size it asked for became too small: the
// adapters changed in between.
constexpr int SizeRetries = 4;

// Calls query(buffer, size) with FirstBufferBytes of storage, then, when that was too small
// (the answer tooSmall, the function's own error for it), with the size the system asks for,
// and again up to SizeRetries times while that size grows. query is a call of one of the
// sized reads, whose other results they share.
template <typename Query>
int FetchRecords(AdapterRecords& records, ULONG tooSmall, Query query) {
  ULONG size = FirstBufferBytes;
  for (int call = 0; call < 2 + SizeRetries; ++call) {
    const std::size_t units = (static_cast<std::size_t>(size) + 7) / 8;
    records.storage.reset(new (std::nothrow) std::uint64_t[units]);
    if (!records.storage) return RecordsFailed;
    ULONG asked = size;
    const ULONG result = query(records.storage.get(), &asked);
    if (result == NO_ERROR) return RecordsRead;
    if (result == ERROR_NO_DATA) return NoRecords;
    // Grown since the last answer: again with the size now asked for. Any other answer, or
    // one that asks for no more than it had, is a failure.
    if (result != tooSmall || asked <= size) break;
    size = asked;
  }
  records.storage.reset();
  return RecordsFailed;
}

// Runs read with the named function of iphlpapi.dll; the library is freed before the
// records are looked at, as they lie in the caller's storage.
template <typename Function, typename Read>
int WithIpHelper(const char* name, Read read) {
  const UniqueModule library = LoadSystemLibrary(TEXT("iphlpapi.dll"));
  if (!library.Valid()) return RecordsFailed;
  const auto function = LibraryFunction<Function>(library, name);
  if (function == nullptr) return RecordsFailed;
  return read(function);
}

}  // namespace

UniqueModule HoldIpHelper() { return LoadSystemLibrary(TEXT("iphlpapi.dll")); }

int ReadAdaptersInfo(AdapterRecords& records, const IP_ADAPTER_INFO*& first) {
  using Function = decltype(&GetAdaptersInfo);
  const int read = WithIpHelper<Function>("GetAdaptersInfo", [&records](Function function) {
    return FetchRecords(records, ERROR_BUFFER_OVERFLOW, [function](std::uint64_t* buffer, ULONG* size) {
      return static_cast<ULONG>(function(reinterpret_cast<IP_ADAPTER_INFO*>(buffer), size));
    });
  });
  first = read == RecordsRead ? reinterpret_cast<const IP_ADAPTER_INFO*>(records.storage.get()) : nullptr;
  return read;
}

namespace {

int ReadAdaptersAddressesWith(ULONG flags, AdapterRecords& records, const IP_ADAPTER_ADDRESSES*& first) {
  using Function = decltype(&GetAdaptersAddresses);
  const int read = WithIpHelper<Function>("GetAdaptersAddresses", [&records, flags](Function function) {
    return FetchRecords(records, ERROR_BUFFER_OVERFLOW, [function, flags](std::uint64_t* buffer, ULONG* size) {
      return static_cast<ULONG>(
          function(AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer), size));
    });
  });
  first = read == RecordsRead ? reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(records.storage.get()) : nullptr;
  return read;
}

}  // namespace

int ReadAdaptersAddresses(AdapterRecords& records, const IP_ADAPTER_ADDRESSES*& first) {
  // Only the records and their names are read: the address lists would only make the
  // answer larger (one entry per address, and a change run adds up to 256).
  return ReadAdaptersAddressesWith(
      GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, records,
      first);
}

int ReadAdaptersUnicast(AdapterRecords& records, const IP_ADAPTER_ADDRESSES*& first) {
  return ReadAdaptersAddressesWith(GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                   records, first);
}

namespace {

// GetTcpTable's answer when the table changed too often while it was read (a busy system); a
// second call usually clears it, its reference page says. NTSTATUS STATUS_UNSUCCESSFUL, which
// the SDK's winnt.h does not define.
constexpr ULONG TcpTableUnsuccessful = 0xC0000001u;

}  // namespace

int ReadTcpTable(AdapterRecords& records, const MIB_TCPTABLE*& table) {
  using Function = decltype(&GetTcpTable);
  const int read = WithIpHelper<Function>("GetTcpTable", [&records](Function function) {
    return FetchRecords(records, ERROR_INSUFFICIENT_BUFFER, [function](std::uint64_t* buffer, ULONG* size) {
      const ULONG asked = *size;
      ULONG result = static_cast<ULONG>(function(reinterpret_cast<MIB_TCPTABLE*>(buffer), size, FALSE));
      if (result == TcpTableUnsuccessful) {
        *size = asked;
        result = static_cast<ULONG>(function(reinterpret_cast<MIB_TCPTABLE*>(buffer), size, FALSE));
      }
      // The rows it counts must lie in the storage it was given.
      constexpr std::size_t header = offsetof(MIB_TCPTABLE, table);
      const std::size_t capacity = asked >= header ? (asked - header) / sizeof(MIB_TCPROW) : 0;
      if (result == NO_ERROR && reinterpret_cast<const MIB_TCPTABLE*>(buffer)->dwNumEntries > capacity)
        return static_cast<ULONG>(ERROR_INVALID_DATA);
      return result;
    });
  });
  // Not an answer of this function: no table is not an empty one.
  if (read == NoRecords) {
    records.storage.reset();
    return RecordsFailed;
  }
  table = read == RecordsRead ? reinterpret_cast<const MIB_TCPTABLE*>(records.storage.get()) : nullptr;
  return read;
}

const IP_ADAPTER_ADDRESSES* FindAdapterByDescription(const IP_ADAPTER_ADDRESSES* first, const WCHAR* description) {
  if (description == nullptr) return nullptr;
  const IP_ADAPTER_ADDRESSES* adapter = first;
  while (adapter != nullptr &&
         (adapter->Description == nullptr || lstrcmpW(adapter->Description, description) != 0))
    adapter = adapter->Next;
  return adapter;
}

namespace {

// Four bytes in network order as a host-order value.
std::uint32_t FromNetworkBytes(const void* address) {
  const auto* bytes = static_cast<const unsigned char*>(address);
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

bool UnicastIPv4(const IP_ADAPTER_UNICAST_ADDRESS& entry, std::uint32_t& value) {
  const SOCKET_ADDRESS& socket = entry.Address;
  if (socket.lpSockaddr == nullptr || socket.iSockaddrLength < static_cast<int>(sizeof(sockaddr_in)) ||
      socket.lpSockaddr->sa_family != AF_INET)
    return false;
  value = FromNetworkBytes(&reinterpret_cast<const sockaddr_in*>(socket.lpSockaddr)->sin_addr);
  return true;
}

bool InetIPv4(const SOCKADDR_INET& address, std::uint32_t& value) {
  if (address.si_family != AF_INET) return false;
  value = FromNetworkBytes(&address.Ipv4.sin_addr);
  return true;
}

bool LoadIpTableFunctions(IpTableFunctions& functions) {
  functions = IpTableFunctions();
  functions.library = LoadSystemLibrary(TEXT("iphlpapi.dll"));
  if (!functions.library.Valid()) return false;
  const UniqueModule& library = functions.library;
  functions.getIpForwardTable2 = LibraryFunction<decltype(&GetIpForwardTable2)>(library, "GetIpForwardTable2");
  functions.getUnicastIpAddressTable =
      LibraryFunction<decltype(&GetUnicastIpAddressTable)>(library, "GetUnicastIpAddressTable");
  functions.freeMibTable = LibraryFunction<decltype(&FreeMibTable)>(library, "FreeMibTable");
  return functions.getIpForwardTable2 != nullptr && functions.getUnicastIpAddressTable != nullptr &&
         functions.freeMibTable != nullptr;
}
