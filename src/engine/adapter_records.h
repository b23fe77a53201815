// The adapter records of the IP Helper, read afresh for each query through iphlpapi.dll,
// which is loaded from the system folder for the query and freed after it: an elevated
// program never loads a copy lying beside it. The records lie in storage of the size the
// system asks for; while the adapters change between its answer and the next call, the
// query is tried again, a few times.
#pragma once

#include <cstdint>

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"
#include "support/handles.h"

#include <memory>

// Storage that holds one query's records and all they point to.
struct AdapterRecords {
  std::unique_ptr<std::uint64_t[]> storage;  // 8-byte units, aligned as the records need
};

constexpr int RecordsRead = 1;
constexpr int NoRecords = 0;     // the system reports no adapter
constexpr int RecordsFailed = -1;  // no library, no function, no memory, or an error

// Keeps iphlpapi.dll loaded while the caller holds the module, so that a series of queries
// (one for each address of a change run) does not load and unload it every time; invalid
// when it cannot be loaded, which only costs the queries their own loads.
UniqueModule HoldIpHelper();

// The IPv4 adapters with their address lists (GetAdaptersInfo), which leave out the
// software loopback interface. first is the first record when RecordsRead.
int ReadAdaptersInfo(AdapterRecords& records, const IP_ADAPTER_INFO*& first);

// The IPv4 adapters (GetAdaptersAddresses, AF_INET) with their descriptions and friendly
// names in UTF-16, the loopback interface among them, without their address lists.
int ReadAdaptersAddresses(AdapterRecords& records, const IP_ADAPTER_ADDRESSES*& first);
// The same records with each adapter's unicast addresses and where duplicate address
// detection stands for each (FirstUnicastAddress).
int ReadAdaptersUnicast(AdapterRecords& records, const IP_ADAPTER_ADDRESSES*& first);

// The machine's IPv4 TCP connections (GetTcpTable, unsorted), the table first in the storage;
// asked again once when the system answers that the table changed too often while it was
// read, as GetTcpTable's reference page advises. RecordsRead, or RecordsFailed (an empty
// table is read, not failed); table is null then.
int ReadTcpTable(AdapterRecords& records, const MIB_TCPTABLE*& table);

// The adapter among the records from first on whose description is description (compared
// code unit by code unit), null when none is, or description is null.
const IP_ADAPTER_ADDRESSES* FindAdapterByDescription(const IP_ADAPTER_ADDRESSES* first, const WCHAR* description);
// The IPv4 address of a unicast entry, in host order (10.0.0.1 is 0x0A000001); false for an
// entry of another family or without an address.
bool UnicastIPv4(const IP_ADAPTER_UNICAST_ADDRESS& entry, std::uint32_t& value);

// The functions of the IP stack's tables (routes, interfaces, unicast addresses), which
// iphlpapi.dll has from Windows Vista on, from one load of the library that the holder keeps
// while it lives. Each table they give is freed with freeMibTable (MibTable below) while the
// library is still loaded.
struct IpTableFunctions {
  UniqueModule library;
  decltype(&GetIpForwardTable2) getIpForwardTable2 = nullptr;
  decltype(&GetUnicastIpAddressTable) getUnicastIpAddressTable = nullptr;
  decltype(&FreeMibTable) freeMibTable = nullptr;
};
// Loads the library and finds every function; false when the library cannot be loaded or
// lacks one of them.
bool LoadIpTableFunctions(IpTableFunctions& functions);

// One table that a function of the IP stack allocated, freed when the owner goes. Declared
// after the IpTableFunctions that gave it, so that the library outlives it.
template <typename Table>
class MibTable {
 public:
  explicit MibTable(const IpTableFunctions& functions) : free_(functions.freeMibTable) {}
  ~MibTable() {
    if (table_ != nullptr && free_ != nullptr) free_(table_);
  }
  MibTable(const MibTable&) = delete;
  MibTable& operator=(const MibTable&) = delete;
  // Runs call(Table**), a call of one of the table functions, and keeps the table it gave
  // when it answered NO_ERROR; after any other answer there is no table to free. Its answer.
  template <typename Call>
  DWORD Fill(Call call) {
    Table* received = nullptr;
    const DWORD result = call(&received);
    if (result == NO_ERROR) table_ = received;
    return result;
  }
  const Table* Get() const { return table_; }

 private:
  decltype(&FreeMibTable) free_;
  Table* table_ = nullptr;
};
// The IPv4 address of a socket address of the IP stack's tables, in host order; false for
// another family.
bool InetIPv4(const SOCKADDR_INET& address, std::uint32_t& value);
