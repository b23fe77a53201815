// The test side of simwin's IP Helper: the machine's adapters, and failures of the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

struct SimAdapter {
  std::u16string description;   // as GetAdaptersAddresses reports it
  std::u16string friendlyName;  // the connection name netsh takes
  DWORD index = 0;
  std::vector<std::string> addresses;  // IPv4, in the order the system reports them
  // GetAdaptersInfo's ANSI description; when unset, the description in code page 1252,
  // cut to 131 bytes, as Windows reports it.
  bool hasAnsiDescription = false;
  std::string ansiDescription;
  // IF_TYPE_SOFTWARE_LOOPBACK: the loopback interface, which GetAdaptersInfo leaves out.
  DWORD ifType = 6;  // IF_TYPE_ETHERNET_CSMACD
  // Duplicate address detection of addresses by their text, as GetAdaptersAddresses reports
  // it: tentative until the virtual clock reaches tentativeUntil, then settled. An address
  // not named here is preferred (detection done, the address in use).
  struct Detection {
    std::uint64_t tentativeUntil = 0;
    int settled = 4;  // IpDadStatePreferred; 2 IpDadStateDuplicate: another computer has it
  };
  std::map<std::string, Detection> detection;
  // IfOperStatusUp (1), or another IF_OPER_STATUS: 2 down (a cable out), 7 lower layer down.
  int operStatus = 1;
  // Addresses added with skipassource=true: kept out of source selection and DNS.
  std::set<std::string> skipAsSource;
  // The on-link prefix length of addresses by their text (OnLinkPrefixLength in both the
  // adapter records and the unicast address table); 24 for an address not named here. Any
  // value is reported as it is, an invalid one (above 32) too.
  std::map<std::string, std::uint8_t> prefixLength;
  // The interface's IPv4 metric (GetIpInterfaceEntry's Metric, GetAdaptersAddresses'
  // Ipv4Metric), which the system adds to each route's own metric.
  ULONG ipv4Metric = 25;
  // The interface's LUID; 0 makes it from ifType and index, as AdapterLuid tells.
  std::uint64_t luid = 0;
  // "Register this connection's addresses in DNS" (IP_ADAPTER_DDNS_ENABLED in the adapter
  // record's Flags), on as Windows sets it up.
  bool dnsRegistration = true;
};

// The machine's adapters, in the order the system reports them; tests and simulated child
// processes change them freely.
std::vector<SimAdapter>& Adapters();
// The LUID the system reports for the adapter: its luid, or one made of its type and index.
std::uint64_t AdapterLuid(const SimAdapter& adapter);

// One IPv4 route of the machine's routing table (GetIpForwardTable2). Windows also keeps a
// route for each address's own subnet and host; simwin has only the routes a test puts here.
struct SimRoute {
  std::string destination = "0.0.0.0";  // the destination prefix's address; 0.0.0.0/0: a default route
  std::uint8_t prefixLength = 0;
  std::string nextHop = "0.0.0.0";  // the gateway; 0.0.0.0 for a destination on the local link
  DWORD interfaceIndex = 0;  // the adapter of that index (a route may name an index no adapter has)
  ULONG metric = 0;          // the route's own metric, added to its interface's metric
};
// The routes in the order the table lists them; tests and child processes change them freely.
std::vector<SimRoute>& Routes();

int AdaptersInfoCalls();       // calls made, size queries included
int AdaptersAddressesCalls();
struct AdaptersAddressesCall {
  ULONG family;
  ULONG flags;
  bool reserved;  // a reserved argument was passed
};
const std::vector<AdaptersAddressesCall>& AdaptersAddressesCallLog();

// The adapters changing between a program's calls: change runs right after a call of
// GetAdaptersInfo or GetAdaptersAddresses has answered ERROR_BUFFER_OVERFLOW with the size
// it needs, so that the program's next call finds that size too small again. It runs after
// each of the next `times` such answers, or after every one until the reset with EveryCall
// (control.h); HeldResources reports the changes a program's calls left unmade.
void ChangeAdaptersAfterOverflow(std::function<void()> change, int times = 1);

// One IPv4 TCP connection of the machine (GetTcpTable), by its texts and host-order ports.
struct SimTcpConnection {
  std::string localAddress;
  std::uint16_t localPort = 0;
  std::string remoteAddress;
  std::uint16_t remotePort = 0;
  DWORD state = 5;  // MIB_TCP_STATE_ESTAB; 2 (LISTEN) for a listener, 11 (TIME_WAIT) ...
};
// The connections in the order the table lists them; tests and child processes change them
// freely.
std::vector<SimTcpConnection>& TcpConnections();
// The connections changing between a program's calls: change runs right after a call of
// GetTcpTable has answered ERROR_INSUFFICIENT_BUFFER, after each of the next `times` such
// answers or after every one with EveryCall; HeldResources reports the changes left unmade.
void ChangeTcpTableAfterShortBuffer(std::function<void()> change, int times = 1);

// Wine's GetBestRoute2, which answers ERROR_NOT_SUPPORTED to every call (true), or Windows'
// (false, as the machine starts).
void SetBestRouteUnsupported(bool unsupported);
// The calls of GetBestRoute2 made since the reset.
int BestRouteCalls();

// iphlpapi.dll, which LoadLibraryExW finds in the system folder (Present), or a system where
// it cannot be loaded, or one whose library lacks one of the two adapter functions, or the
// library of Windows XP, without the table functions Windows Vista brought
// (GetIpForwardTable2, GetIpInterfaceEntry, InitializeIpInterfaceEntry,
// GetUnicastIpAddressTable, FreeMibTable, GetBestRoute2); GetTcpTable is in every one.
enum class IpHelperDll { Present, Missing, WithoutAdaptersInfo, WithoutAdaptersAddresses, BeforeVista };
void SetIpHelperDll(IpHelperDll state);

}  // namespace simwin
