// The yardstick of a run of ipctl that finds nothing to do: one read of the adapters as
// ipctl reads an adapter's addresses, and nothing else. GetAdaptersAddresses for IPv4 with
// the unicast addresses (no anycast, multicast or DNS server addresses) into a 15 KB buffer
// first, as its reference page recommends, and again with the size it asks for while the
// list grows; the adapter found by its name and its addresses counted.
//
//   adapter_read NAME [READS]
//
// With READS (1 to 100000) the read is made that many times in a row and their time told,
// the cost of one read inside a process. Prints "NAME: N IPv4 addresses, READS reads in M ms"
// and ends with 0, or with 1 when the adapter is not there or a read fails, 2 for a bad
// command line.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// One read: the number of the adapter's IPv4 addresses, or -1 when it is not there or the
// read failed.
long ReadAdapter(const wchar_t* name) {
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  ULONG size = 15000;
  std::unique_ptr<unsigned long long[]> storage;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int call = 0; call < 6 && result == ERROR_BUFFER_OVERFLOW; ++call) {
    storage.reset(new (std::nothrow) unsigned long long[size / 8 + 1]);
    if (!storage) return -1;
    result = GetAdaptersAddresses(AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.get()),
                                  &size);
  }
  if (result != NO_ERROR) {
    std::fprintf(stderr, "adapter_read: GetAdaptersAddresses answered %lu\n", result);
    return -1;
  }
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(storage.get()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->FriendlyName == nullptr || std::wcscmp(adapter->FriendlyName, name) != 0) continue;
    long count = 0;
    for (const IP_ADAPTER_UNICAST_ADDRESS* address = adapter->FirstUnicastAddress; address != nullptr;
         address = address->Next)
      ++count;
    return count;
  }
  std::fprintf(stderr, "adapter_read: no adapter named %ls\n", name);
  return -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  long reads = 1;
  if (argc == 3) {
    wchar_t* end = nullptr;
    reads = std::wcstol(argv[2], &end, 10);
    if (*end != 0) reads = 0;
  }
  if (argc < 2 || argc > 3 || reads < 1 || reads > 100000) {
    std::fprintf(stderr, "usage: adapter_read NAME [READS]\n");
    return 2;
  }
  LARGE_INTEGER frequency, started, ended;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  long count = 0;
  for (long read = 0; read < reads; ++read) {
    count = ReadAdapter(argv[1]);
    if (count < 0) return 1;
  }
  QueryPerformanceCounter(&ended);
  std::printf("%ls: %ld IPv4 addresses, %ld reads in %.1f ms\n", argv[1], count, reads,
              1000.0 * static_cast<double>(ended.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart));
  return 0;
}
