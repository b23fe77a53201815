// The IP Helper calls the suite makes, with the leading fields of their documented records.
// The records are laid out one after another in the caller's buffer, as on Windows.
#pragma once

#include <ctime>

#include "simwin/types.h"

#define ERROR_NOT_SUPPORTED 50L
#define ERROR_BUFFER_OVERFLOW 111L

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_INET6 23

// GetAdaptersAddresses: parts of each record left out of the answer.
#define GAA_FLAG_SKIP_UNICAST 0x0001
#define GAA_FLAG_SKIP_ANYCAST 0x0002
#define GAA_FLAG_SKIP_MULTICAST 0x0004
#define GAA_FLAG_SKIP_DNS_SERVER 0x0008

// GetAdaptersAddresses: the adapter record's Flags.
#define IP_ADAPTER_DDNS_ENABLED 0x0001  // the adapter registers its addresses in DNS

// Interface types (IfType).
#define IF_TYPE_ETHERNET_CSMACD 6
#define IF_TYPE_SOFTWARE_LOOPBACK 24

// IF_OPER_STATUS: whether the interface can pass packets.
enum IF_OPER_STATUS : int {
  IfOperStatusUp = 1,
  IfOperStatusDown = 2,
  IfOperStatusTesting = 3,
  IfOperStatusUnknown = 4,
  IfOperStatusDormant = 5,
  IfOperStatusNotPresent = 6,
  IfOperStatusLowerLayerDown = 7,
};

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8

struct IP_ADDRESS_STRING {
  char String[4 * 4];
};
using IP_MASK_STRING = IP_ADDRESS_STRING;

struct IP_ADDR_STRING {
  IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_MASK_STRING IpMask;
  DWORD Context;
};
using PIP_ADDR_STRING = IP_ADDR_STRING*;

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  PIP_ADDR_STRING CurrentIpAddress;
  IP_ADDR_STRING IpAddressList;
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  BOOL HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  std::time_t LeaseObtained;
  std::time_t LeaseExpires;
};
using PIP_ADAPTER_INFO = IP_ADAPTER_INFO*;

// Socket addresses: an IPv4 one is laid out as Windows lays out SOCKADDR_IN, its address in
// network byte order.
struct sockaddr {
  unsigned short sa_family;
  char sa_data[14];
};
using LPSOCKADDR = sockaddr*;
struct in_addr {
  unsigned char s_bytes[4];
};
struct sockaddr_in {
  short sin_family;
  unsigned short sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};
struct SOCKET_ADDRESS {
  LPSOCKADDR lpSockaddr;
  int iSockaddrLength;
};

// Where duplicate address detection stands for an address.
enum IP_DAD_STATE {
  IpDadStateInvalid = 0,
  IpDadStateTentative = 1,
  IpDadStateDuplicate = 2,
  IpDadStateDeprecated = 3,
  IpDadStatePreferred = 4,
};

using NL_DAD_STATE = IP_DAD_STATE;

// One unicast address of an adapter record (GetAdaptersAddresses without
// GAA_FLAG_SKIP_UNICAST), as Windows Vista and later lay it out, up to the length of its
// on-link prefix. Its Length is 48 on every version, as Windows' is: it does not tell
// whether the members after DadState are there (they are from Windows Vista on).
struct IP_ADAPTER_UNICAST_ADDRESS {
  union {
    std::uint64_t Alignment;
    struct {
      ULONG Length;
      DWORD Flags;
    };
  };
  IP_ADAPTER_UNICAST_ADDRESS* Next;
  SOCKET_ADDRESS Address;
  int PrefixOrigin;
  int SuffixOrigin;
  IP_DAD_STATE DadState;
  ULONG ValidLifetime;
  ULONG PreferredLifetime;
  ULONG LeaseLifetime;
  std::uint8_t OnLinkPrefixLength;  // 0 to 32 for IPv4; anything above is no valid length
};

// The other address chains of the adapter records; simwin reports none of them.
struct IP_ADAPTER_ANYCAST_ADDRESS;
struct IP_ADAPTER_MULTICAST_ADDRESS;
struct IP_ADAPTER_DNS_SERVER_ADDRESS;
struct IP_ADAPTER_PREFIX;
struct IP_ADAPTER_WINS_SERVER_ADDRESS;
struct IP_ADAPTER_GATEWAY_ADDRESS;

// An interface's locally unique identifier (Windows Vista and later): its type, and its
// number among the interfaces of that type.
union NET_LUID {
  std::uint64_t Value;
  struct {
    std::uint64_t Reserved : 24;
    std::uint64_t NetLuidIndex : 24;
    std::uint64_t IfType : 16;
  } Info;
};
using NET_IFINDEX = ULONG;

// The record as Windows Vista and later lay it out, up to Luid; the fields after it are not
// reported.
struct IP_ADAPTER_ADDRESSES {
  union {
    std::uint64_t Alignment;
    struct {
      ULONG Length;
      DWORD IfIndex;
    };
  };
  IP_ADAPTER_ADDRESSES* Next;
  char* AdapterName;
  IP_ADAPTER_UNICAST_ADDRESS* FirstUnicastAddress;
  IP_ADAPTER_ANYCAST_ADDRESS* FirstAnycastAddress;
  IP_ADAPTER_MULTICAST_ADDRESS* FirstMulticastAddress;
  IP_ADAPTER_DNS_SERVER_ADDRESS* FirstDnsServerAddress;
  WCHAR* DnsSuffix;
  WCHAR* Description;
  WCHAR* FriendlyName;
  BYTE PhysicalAddress[MAX_ADAPTER_ADDRESS_LENGTH];
  ULONG PhysicalAddressLength;
  ULONG Flags;
  ULONG Mtu;
  DWORD IfType;
  IF_OPER_STATUS OperStatus;
  DWORD Ipv6IfIndex;
  ULONG ZoneIndices[16];
  IP_ADAPTER_PREFIX* FirstPrefix;
  std::uint64_t TransmitLinkSpeed;
  std::uint64_t ReceiveLinkSpeed;
  IP_ADAPTER_WINS_SERVER_ADDRESS* FirstWinsServerAddress;
  IP_ADAPTER_GATEWAY_ADDRESS* FirstGatewayAddress;
  ULONG Ipv4Metric;  // the interface's IPv4 metric
  ULONG Ipv6Metric;
  NET_LUID Luid;
};
using PIP_ADAPTER_ADDRESSES = IP_ADAPTER_ADDRESSES*;

// Exported by iphlpapi.dll, which the wizard loads at run time from the system folder; they
// are reached through GetProcAddress, so the declarations are the types to cast to.
// Size query and fill: with *size too small (0 to ask), ERROR_BUFFER_OVERFLOW and the
// bytes needed; ERROR_NO_DATA when there is no adapter. GetAdaptersInfo leaves out the
// software loopback interface, GetAdaptersAddresses reports it.
ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapters, ULONG* size);
ULONG GetAdaptersAddresses(ULONG family, ULONG flags, LPVOID reserved,
                           PIP_ADAPTER_ADDRESSES adapters, ULONG* size);

// --- The tables of the IP stack (Windows Vista and later) ---
// Each call allocates its table, which the program frees with FreeMibTable; the rows lie in
// the table's Table array, NumEntries of them. The calls return NO_ERROR or an error:
// ERROR_INVALID_PARAMETER for a null Table or another family than AF_INET, AF_INET6 and
// AF_UNSPEC, ERROR_NOT_FOUND when there is no entry of the family, ERROR_NOT_ENOUGH_MEMORY.
// simwin models IPv4 only: an AF_INET6 table has no entry, AF_UNSPEC gives the IPv4 one.
#define ERROR_NOT_FOUND 1168L
#define ANY_SIZE 1

using BOOLEAN = BYTE;
using ADDRESS_FAMILY = std::uint16_t;

struct in6_addr {
  unsigned char s6_bytes[16];
};
struct sockaddr_in6 {
  ADDRESS_FAMILY sin6_family;
  std::uint16_t sin6_port;
  ULONG sin6_flowinfo;
  in6_addr sin6_addr;
  ULONG sin6_scope_id;
};
// An IPv4 or IPv6 socket address; si_family tells which.
union SOCKADDR_INET {
  sockaddr_in Ipv4;
  sockaddr_in6 Ipv6;
  ADDRESS_FAMILY si_family;
};

struct IP_ADDRESS_PREFIX {
  SOCKADDR_INET Prefix;
  std::uint8_t PrefixLength;  // 0 for a default route
};

union SCOPE_ID {
  ULONG Value;
};

// A route. Its Metric is added to the metric of its interface (MIB_IPINTERFACE_ROW) to give
// the metric by which the system prefers one route to another.
struct MIB_IPFORWARD_ROW2 {
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  IP_ADDRESS_PREFIX DestinationPrefix;
  SOCKADDR_INET NextHop;  // all zero for a route on the local link
  std::uint8_t SitePrefixLength;
  ULONG ValidLifetime;
  ULONG PreferredLifetime;
  ULONG Metric;
  int Protocol;  // NL_ROUTE_PROTOCOL
  BOOLEAN Loopback;
  BOOLEAN AutoconfigureAddress;
  BOOLEAN Publish;
  BOOLEAN Immortal;
  ULONG Age;
  int Origin;  // NL_ROUTE_ORIGIN
};
using PMIB_IPFORWARD_ROW2 = MIB_IPFORWARD_ROW2*;
struct MIB_IPFORWARD_TABLE2 {
  ULONG NumEntries;
  MIB_IPFORWARD_ROW2 Table[ANY_SIZE];
};
using PMIB_IPFORWARD_TABLE2 = MIB_IPFORWARD_TABLE2*;

// The IP settings of one interface for one family.
struct NL_INTERFACE_OFFLOAD_ROD {
  BOOLEAN Flags;
};
struct MIB_IPINTERFACE_ROW {
  ADDRESS_FAMILY Family;
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  ULONG MaxReassemblySize;
  std::uint64_t InterfaceIdentifier;
  ULONG MinRouterAdvertisementInterval;
  ULONG MaxRouterAdvertisementInterval;
  BOOLEAN AdvertisingEnabled;
  BOOLEAN ForwardingEnabled;
  BOOLEAN WeakHostSend;
  BOOLEAN WeakHostReceive;
  BOOLEAN UseAutomaticMetric;
  BOOLEAN UseNeighborUnreachabilityDetection;
  BOOLEAN ManagedAddressConfigurationSupported;
  BOOLEAN OtherStatefulConfigurationSupported;
  BOOLEAN AdvertiseDefaultRoute;
  int RouterDiscoveryBehavior;
  ULONG DadTransmits;
  ULONG BaseReachableTime;
  ULONG RetransmitTime;
  ULONG PathMtuDiscoveryTimeout;
  int LinkLocalAddressBehavior;
  ULONG LinkLocalAddressTimeout;
  ULONG ZoneIndices[16];
  ULONG SitePrefixLength;
  ULONG Metric;  // the interface's metric, added to each of its routes' own
  ULONG NlMtu;
  BOOLEAN Connected;
  BOOLEAN SupportsWakeUpPatterns;
  BOOLEAN SupportsNeighborDiscovery;
  BOOLEAN SupportsRouterDiscovery;
  ULONG ReachableTime;
  NL_INTERFACE_OFFLOAD_ROD TransmitOffload;
  NL_INTERFACE_OFFLOAD_ROD ReceiveOffload;
  BOOLEAN DisableDefaultRoutes;
};
using PMIB_IPINTERFACE_ROW = MIB_IPINTERFACE_ROW*;

// A unicast address of the machine, with the interface that has it.
struct MIB_UNICASTIPADDRESS_ROW {
  SOCKADDR_INET Address;
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  int PrefixOrigin;  // NL_PREFIX_ORIGIN
  int SuffixOrigin;  // NL_SUFFIX_ORIGIN
  ULONG ValidLifetime;
  ULONG PreferredLifetime;
  std::uint8_t OnLinkPrefixLength;
  BOOLEAN SkipAsSource;  // kept out of source address selection
  NL_DAD_STATE DadState;
  SCOPE_ID ScopeId;
  LARGE_INTEGER CreationTimeStamp;
};
struct MIB_UNICASTIPADDRESS_TABLE {
  ULONG NumEntries;
  MIB_UNICASTIPADDRESS_ROW Table[ANY_SIZE];
};
using PMIB_UNICASTIPADDRESS_TABLE = MIB_UNICASTIPADDRESS_TABLE*;

// The routes of the family (AF_INET, AF_INET6 or AF_UNSPEC).
ULONG GetIpForwardTable2(ADDRESS_FAMILY family, PMIB_IPFORWARD_TABLE2* table);
// The machine's unicast addresses of the family, interface by interface in the order the
// adapters are listed.
ULONG GetUnicastIpAddressTable(ADDRESS_FAMILY family, PMIB_UNICASTIPADDRESS_TABLE* table);
// Sets Family to AF_UNSPEC, InterfaceLuid to the unspecified (zero) LUID and every other
// member to zero, as a row must be before GetIpInterfaceEntry.
void InitializeIpInterfaceEntry(PMIB_IPINTERFACE_ROW row);
// Fills the row of the interface named by its InterfaceLuid or, when that is zero, its
// InterfaceIndex, for its Family (AF_INET or AF_INET6). ERROR_INVALID_PARAMETER for a null
// row, another family or neither named; ERROR_FILE_NOT_FOUND when no interface of the machine
// has that LUID or index; ERROR_NOT_FOUND when the interface has no entry of the family (in
// simwin: AF_INET6).
ULONG GetIpInterfaceEntry(PMIB_IPINTERFACE_ROW row);
// Frees a table the functions above allocated.
void FreeMibTable(void* memory);

// The longest interface alias or description without its terminating null.
#define IF_MAX_STRING_SIZE 256
// The leading fields of one interface's row (GetIfEntry2).
struct MIB_IF_ROW2 {
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  GUID InterfaceGuid;
  WCHAR Alias[IF_MAX_STRING_SIZE + 1];        // the friendly name
  WCHAR Description[IF_MAX_STRING_SIZE + 1];  // as GetAdaptersAddresses reports it
};
using PMIB_IF_ROW2 = MIB_IF_ROW2*;
// Fills the row of the interface named by its InterfaceLuid or, when that is zero, its
// InterfaceIndex. ERROR_INVALID_PARAMETER for a null row or neither named;
// ERROR_FILE_NOT_FOUND when no interface of the machine has that LUID or index.
ULONG GetIfEntry2(PMIB_IF_ROW2 row);

// The best route to destination and the source address the system would send from
// (GetBestRoute2, Windows Vista and later). The interface is named by *interfaceLuid when it is
// given and not zero, else by interfaceIndex when that is not zero; with neither, every
// interface's routes count. source: a preferred source address, or null. addressSortOptions
// is unused. ERROR_INVALID_PARAMETER for a null destination, bestRoute or bestSource, or a
// destination of another family than AF_INET and AF_INET6; ERROR_FILE_NOT_FOUND when no
// interface has that LUID or index; ERROR_NOT_SUPPORTED for an AF_INET6 destination (simwin
// has no IPv6 stack), and for every call on a system whose IP Helper does not carry it out
// (simwin::SetBestRouteUnsupported: Wine's); ERROR_NETWORK_UNREACHABLE when no route of the
// table leads to the destination (simwin's own choice among the undocumented errors).
// The route is the one of the longest prefix that holds the destination, of the lowest
// metric (its own plus its interface's) among those. The source is chosen among the route's
// interface's IPv4 addresses that are preferred in duplicate address detection and not kept
// out of source selection: the one that shares the longest prefix with the route's next hop
// (the destination itself for a route on the local link), the first of them as the adapter
// lists them when several share as long a prefix. An interface without such an address gives
// NO_ERROR with the route and a bestSource of family AF_UNSPEC, all zero.
#define ERROR_NETWORK_UNREACHABLE 1231L
ULONG GetBestRoute2(NET_LUID* interfaceLuid, NET_IFINDEX interfaceIndex, const SOCKADDR_INET* source,
                    const SOCKADDR_INET* destination, ULONG addressSortOptions, PMIB_IPFORWARD_ROW2 bestRoute,
                    SOCKADDR_INET* bestSource);

// --- The IPv4 TCP connection table (GetTcpTable, Windows 2000 and later) ---
#define MIB_TCP_STATE_CLOSED 1
#define MIB_TCP_STATE_LISTEN 2
#define MIB_TCP_STATE_SYN_SENT 3
#define MIB_TCP_STATE_SYN_RCVD 4
#define MIB_TCP_STATE_ESTAB 5
#define MIB_TCP_STATE_FIN_WAIT1 6
#define MIB_TCP_STATE_FIN_WAIT2 7
#define MIB_TCP_STATE_CLOSE_WAIT 8
#define MIB_TCP_STATE_CLOSING 9
#define MIB_TCP_STATE_LAST_ACK 10
#define MIB_TCP_STATE_TIME_WAIT 11
#define MIB_TCP_STATE_DELETE_TCB 12

// One connection. The addresses are in network byte order (their bytes in memory are the
// dotted address's, most significant first); a port is in network byte order in the low 16
// bits of its DWORD, and the upper 16 bits may hold anything.
struct MIB_TCPROW {
  DWORD dwState;  // MIB_TCP_STATE_*
  DWORD dwLocalAddr;
  DWORD dwLocalPort;
  DWORD dwRemoteAddr;
  DWORD dwRemotePort;
};
using PMIB_TCPROW = MIB_TCPROW*;
struct MIB_TCPTABLE {
  DWORD dwNumEntries;
  MIB_TCPROW table[ANY_SIZE];
};
using PMIB_TCPTABLE = MIB_TCPTABLE*;

// The machine's IPv4 TCP connections into the caller's buffer of *size bytes, sorted by local
// address, local port, remote address and remote port when order is TRUE, in the system's
// order otherwise. ERROR_INSUFFICIENT_BUFFER with the bytes needed in *size when the buffer
// is too small or null; ERROR_INVALID_PARAMETER for a null size.
ULONG GetTcpTable(PMIB_TCPTABLE table, ULONG* size, BOOL order);
