// Choosing the adapter of a run as a command line names it, by its connection name or as the
// one that carries the IPv4 default route, and a fresh listing of its IPv4 addresses with what
// the system says of each. Every call reads the system afresh.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/adapter_reads.h"

// An adapter chosen for a run: its description, by which the runner finds it again for every
// address (RunRequest::adapterDescription); its friendly name, the connection name netsh is
// given; its IPv4 interface index and LUID.
// Room for an adapter's GUID as the system names it, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}",
// and a terminator; longer names are no GUID.
constexpr std::size_t AdapterGuidChars = 40;

struct ChosenAdapter {
  std::unique_ptr<WCHAR[]> description;
  std::unique_ptr<WCHAR[]> friendlyName;
  // Its GUID (the adapter record's AdapterName), which stays when the connection is renamed;
  // empty when the system gives none.
  std::unique_ptr<WCHAR[]> guid;
  std::uint32_t interfaceIndex = 0;
  NET_LUID luid = {};
};

constexpr int AdapterChosen = 1;
constexpr int AdapterNotFound = 0;      // no adapter of that name, or none carries a default route
constexpr int AdapterQueryFailed = -1;  // the system could not be read (or no memory)

// The longest connection name Windows gives an interface (IF_MAX_STRING_SIZE); a longer name
// names no adapter.
constexpr std::size_t MaxConnectionNameChars = 256;

// The IPv4 adapter (GetAdaptersAddresses, AF_INET) whose friendly name is name, compared as
// netsh compares interface names: without regard to letter case (CompareStringOrdinal). The
// first one the system lists when several match. AdapterNotFound for a null or empty name, or
// one longer than MaxConnectionNameChars; an adapter without a description is passed over, as
// a run could not find it again. chosen is emptied first and filled only when AdapterChosen.
int FindAdapterByName(const WCHAR* name, ChosenAdapter& chosen);

// The IPv4 adapter whose description is description, compared code unit by code unit as a run
// compares it when it finds the adapter again for every address (RunRequest::adapterDescription):
// how a front end that offers adapters by description (the wizard) learns the connection name
// and GUID of the one chosen. The first one the system lists when several match; one without a
// friendly name is passed over, as netsh could not be given it. AdapterNotFound for a null or
// empty description. chosen is emptied first and filled only when AdapterChosen.
int FindAdapterByDescription(const WCHAR* description, ChosenAdapter& chosen);

// The IPv4 adapter whose GUID is guid (as ChosenAdapter::guid has it), without regard to
// letter case, whatever its connection name is now. AdapterNotFound for a null or empty guid.
int FindAdapterByGuid(const WCHAR* guid, ChosenAdapter& chosen);

// The IPv4 adapter that carries the IPv4 default route (0.0.0.0/0, GetIpForwardTable2) of the
// lowest metric, a route's metric being its own plus its interface's (the adapter record's
// Ipv4Metric, which GetIpInterfaceEntry also gives, but Wine 8 has no GetIpInterfaceEntry);
// of two routes with the same metric, the one of the lower interface index. Only routes of
// adapters that GetAdaptersAddresses lists count. AdapterNotFound when no listed adapter
// carries a default route. chosen is emptied first and filled only when AdapterChosen.
int FindDefaultRouteAdapter(ChosenAdapter& chosen);

// An on-link prefix length the system gave as none (above 32; it uses 255 for that).
constexpr std::uint8_t UnknownPrefixLength = 255;

struct ListedAddress {
  std::uint32_t value;         // 10.0.0.1 is 0x0A000001
  std::uint8_t prefixLength;   // 0 to 32, or UnknownPrefixLength
  int dadState;                // IP_DAD_STATE: where duplicate address detection stands
  bool skipAsSource;           // kept out of source address selection (skipassource=true)
};
struct AdapterListing {
  std::unique_ptr<ListedAddress[]> items;
  std::size_t count = 0;
  bool connected = true;  // its operational status is up: it can pass packets
};

// A fresh read of the IPv4 addresses of the adapter whose description is description, in the
// order the system lists them, each with its on-link prefix length and detection state
// (GetAdaptersAddresses) and whether it is kept out of source address selection (the unicast
// address table, GetUnicastIpAddressTable, by the adapter's LUID and the address; false for
// every address when that table cannot be read). ListingComplete, or QueryFailed when the
// adapters cannot be read, the adapter is gone or description is null (adapter_reads.h).
int ReadAdapterListing(const WCHAR* description, AdapterListing& listing);
