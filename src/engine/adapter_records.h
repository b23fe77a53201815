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
