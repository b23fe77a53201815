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

// One unicast address of an adapter record (GetAdaptersAddresses without
// GAA_FLAG_SKIP_UNICAST), up to its detection state; the fields after it are not reported.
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
};

// The other address chains of the adapter records; simwin reports none of them.
struct IP_ADAPTER_ANYCAST_ADDRESS;
struct IP_ADAPTER_MULTICAST_ADDRESS;
struct IP_ADAPTER_DNS_SERVER_ADDRESS;

// The record up to Ipv6IfIndex; the fields after it are not reported.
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
