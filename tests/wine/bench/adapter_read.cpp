// The yardstick of a run of ipctl that finds nothing to do: one read of the adapters as
// ipctl reads an adapter's addresses, and nothing else. GetAdaptersAddresses for IPv4 with
// the unicast addresses (no anycast, multicast or DNS server addresses) into a 15 KB buffer
// first, as its reference page recommends, and again with the size it asks for while the
// list grows; the adapter found by its name and its addresses counted.
//
//   adapter_read NAME
//
// Prints "NAME: N IPv4 addresses" and ends with 0, or with 1 when the adapter is not there or
// the read fails, 2 for a bad command line.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: adapter_read NAME\n");
    return 2;
  }
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  ULONG size = 15000;
  std::unique_ptr<unsigned long long[]> storage;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int call = 0; call < 6 && result == ERROR_BUFFER_OVERFLOW; ++call) {
    storage.reset(new (std::nothrow) unsigned long long[size / 8 + 1]);
    if (!storage) return 1;
    result = GetAdaptersAddresses(AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.get()),
                                  &size);
  }
  if (result != NO_ERROR) {
    std::fprintf(stderr, "adapter_read: GetAdaptersAddresses answered %lu\n", result);
    return 1;
  }
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(storage.get()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->FriendlyName == nullptr || std::wcscmp(adapter->FriendlyName, argv[1]) != 0) continue;
    unsigned count = 0;
    for (const IP_ADAPTER_UNICAST_ADDRESS* address = adapter->FirstUnicastAddress; address != nullptr;
         address = address->Next)
      ++count;
    std::printf("%ls: %u IPv4 addresses\n", argv[1], count);
    return 0;
  }
  std::fprintf(stderr, "adapter_read: no adapter named %ls\n", argv[1]);
  return 1;
}
