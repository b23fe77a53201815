// Simulated IP Helper: the adapters a test set up, written into the caller's buffer as the
// real calls do, records first and the data they point to after them; the tables of the
// IP stack (routes, unicast addresses) in storage of their own, which the program frees; the
// best route and source address to a destination; and the TCP connection table.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

#include "machine.h"
#include "simwin/control.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"

namespace {

// A change of the machine that a test makes happen right after a program's call was told its
// buffer is too small.
struct ChangeAfterShortAnswer {
  std::function<void()> change;
  int left = 0;  // changes still to make
  bool every = false;  // after every such answer until the reset

  // A fixed number of times is counted down in left. With EveryCall left stays 0, so
  // ReportIpHelper does not take an endless change for one that was missed.
  void Set(std::function<void()> made, int times) {
    change = std::move(made);
    every = times == simwin::EveryCall;
    left = every ? 0 : times;
  }
  void Run() {
    if (!change || (!every && left <= 0)) return;
    if (!every) --left;
    // The count goes down and the function is copied before it runs, because the change may itself
    // call Set or reset the state. That would replace the std::function while it is executing.
    const std::function<void()> made = change;
    made();
  }
};

// Everything the simulated calls read or count. The tests reach the three lists directly through
// Adapters, Routes and TcpConnections.
struct IpHelperState {
  std::vector<simwin::SimAdapter> adapters;
  std::vector<simwin::SimRoute> routes;
  std::vector<simwin::SimTcpConnection> connections;
  // Each table is entered by NewTable and leaves through FreeMibTable or a reset. What remains at
  // the report is a table the program did not free.
  std::set<void*> tables;  // allocated by the table functions, not yet freed
  // Calls of FreeMibTable with null or with a pointer that is not in tables, a second free of the
  // same table included.
  int badFrees = 0;
  int infoCalls = 0;
  int addressesCalls = 0;
  int bestRouteCalls = 0;
  std::vector<simwin::AdaptersAddressesCall> addressesLog;
  ChangeAfterShortAnswer overflowChange;  // after ERROR_BUFFER_OVERFLOW of the adapter calls
  ChangeAfterShortAnswer tcpChange;       // after ERROR_INSUFFICIENT_BUFFER of GetTcpTable
  bool bestRouteUnsupported = false;
  simwin::IpHelperDll dll = simwin::IpHelperDll::Present;
  int liveModules = 0;  // loaded iphlpapi.dll references
};

// The area's state: one record, reset whole.
IpHelperState& State() {
  static IpHelperState state;
  return state;
}

std::string AnsiDescription(const simwin::SimAdapter& a) {
  // An ANSI text given by the test is used as it is, without conversion, and cut to the same
  // length as a converted one.
  if (a.hasAnsiDescription) return a.ansiDescription.substr(0, MAX_ADAPTER_DESCRIPTION_LENGTH + 3);
  std::string out;
  const simwin::detail::OwnCalls own;
  // With a length of -1 the count includes the closing zero. The first call measures, the second
  // converts, and the last resize drops the zero again: a text of 5 single-byte characters gives n
  // = 6 and a string of 5.
  const int n = WideCharToMultiByte(1252, 0, a.description.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(1252, 0, a.description.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
  }
  return out.substr(0, MAX_ADAPTER_DESCRIPTION_LENGTH + 3);
}

// Copies what fits and always ends with a zero: a field of 16 takes at most 15 characters. The
// capacity must be at least 1, since 0 would wrap around in capacity - 1.
void CopyAnsi(char* to, std::size_t capacity, const std::string& from) {
  const std::size_t n = std::min(capacity - 1, from.size());
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// Rounds up to a multiple of 8: 12 becomes 16, 40 stays 40. The data behind the records holds
// structures with pointers, so each piece has to start aligned.
constexpr std::size_t Align8(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

// The answer to a buffer that cannot hold needed bytes; the adapters may change just after.
ULONG Overflow(ULONG* size, std::size_t needed) {
  *size = static_cast<ULONG>(needed);
  // The needed size was worked out before this change. If the change adds an adapter, a retry with
  // exactly that size is too small again, which is how a test drives the program's retry loop.
  State().overflowChange.Run();
  return ERROR_BUFFER_OVERFLOW;
}

bool Loopback(const simwin::SimAdapter& a) { return a.ifType == IF_TYPE_SOFTWARE_LOOPBACK; }

// A dotted IPv4 text as an address in network byte order; 0.0.0.0 for a text that is none.
in_addr AddressOf(const std::string& text) {
  unsigned parts[4] = {};
  char end = 0;
  in_addr address = {};
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &end) != 4) return address;
  for (int k = 0; k < 4; ++k) address.s_bytes[k] = static_cast<unsigned char>(parts[k]);
  return address;
}

SOCKADDR_INET InetAddressOf(const std::string& text) {
  SOCKADDR_INET address;
  // The whole union is cleared, not just the IPv4 part, so the port and the bytes beyond the IPv4
  // address are zero in the rows the program gets.
  std::memset(&address, 0, sizeof address);
  address.Ipv4.sin_family = AF_INET;
  address.Ipv4.sin_addr = AddressOf(text);
  return address;
}

// Where duplicate address detection stands for the adapter's address now.
IP_DAD_STATE DetectionState(const simwin::SimAdapter& a, const std::string& address) {
  // An address with no entry counts as preferred. Otherwise the virtual clock decides at the
  // moment of the call: with tentativeUntil at 5000 the address is tentative at 4999 and has its
  // settled state from 5000 on.
  const auto found = a.detection.find(address);
  if (found == a.detection.end()) return IpDadStatePreferred;
  return static_cast<IP_DAD_STATE>(simwin::VirtualClock() < found->second.tentativeUntil ? IpDadStateTentative
                                                                                        : found->second.settled);
}

std::uint8_t PrefixLengthOf(const simwin::SimAdapter& a, const std::string& address) {
  const auto found = a.prefixLength.find(address);
  // An address without a prefix length of its own gets 24, a mask of 255.255.255.0.
  return found == a.prefixLength.end() ? 24 : found->second;
}

NET_LUID LuidOf(std::uint64_t value) {
  NET_LUID luid;
  luid.Value = value;
  return luid;
}

// The LUID Windows makes for an interface of that type and index.
std::uint64_t MadeLuid(DWORD ifType, DWORD index) {
  // The type goes into the top 16 bits and the index into the 24 below them; the low 24 bits stay
  // zero. Type 6 with index 5 gives 0x0006000005000000.
  return static_cast<std::uint64_t>(ifType & 0xFFFF) << 48 | static_cast<std::uint64_t>(index & 0xFFFFFF) << 24;
}

// The first adapter wins when two share an index. The pointer leads into the live list, so it must
// not be kept across anything that changes the adapters.
const simwin::SimAdapter* AdapterWithIndex(DWORD index) {
  for (const auto& a : State().adapters)
    if (a.index == index) return &a;
  return nullptr;
}

const simwin::SimAdapter* AdapterWithLuid(std::uint64_t luid) {
  // Compared through AdapterLuid, so an adapter without a LUID of its own is found by the one made
  // from its type and index.
  for (const auto& a : State().adapters)
    if (simwin::AdapterLuid(a) == luid) return &a;
  return nullptr;
}

// A table of count rows of Row, zeroed, in storage the program frees with FreeMibTable; null
// when there is no memory for it.
template <typename Table, typename Row>
Table* NewTable(std::size_t count) {
  // The rows start at the offset of the Table member, which counts any padding after NumEntries.
  // There is room for at least one row, as the declared structure has one.
  const std::size_t bytes = offsetof(Table, Table) + (count > 0 ? count : 1) * sizeof(Row);
  auto* table = static_cast<Table*>(std::calloc(1, bytes));
  if (table == nullptr) return nullptr;
  table->NumEntries = static_cast<ULONG>(count);
  // Registered here so that FreeMibTable accepts the pointer, ReportIpHelper can count it and
  // ResetIpHelper can free it.
  State().tables.insert(table);
  return table;
}

// The row of the route table that tells route.
void FillRouteRow(const simwin::SimRoute& route, MIB_IPFORWARD_ROW2& row) {
  std::memset(&row, 0, sizeof row);
  // A route of an interface no adapter has keeps the LUID an Ethernet interface of its index
  // would have.
  const simwin::SimAdapter* adapter = AdapterWithIndex(route.interfaceIndex);
  row.InterfaceLuid = LuidOf(adapter != nullptr ? simwin::AdapterLuid(*adapter)
                                                : MadeLuid(IF_TYPE_ETHERNET_CSMACD, route.interfaceIndex));
  row.InterfaceIndex = route.interfaceIndex;
  row.DestinationPrefix.Prefix = InetAddressOf(route.destination);
  row.DestinationPrefix.PrefixLength = route.prefixLength;
  row.NextHop = InetAddressOf(route.nextHop);
  // All bits set stands for an infinite lifetime.
  row.ValidLifetime = row.PreferredLifetime = 0xFFFFFFFF;
  row.Metric = route.metric;
  row.Protocol = 3;  // RouteProtocolNetMgmt: set by hand or by the system's configuration
  row.Immortal = 1;
}

// An address in network byte order as a host-order value (10.0.0.1 is 0x0A000001).
std::uint32_t HostOrder(const in_addr& address) {
  // Each byte is widened to an unsigned 32-bit value before the shift; as a plain int, a first
  // byte of 128 or more would be shifted into the sign bit.
  return static_cast<std::uint32_t>(address.s_bytes[0]) << 24 | static_cast<std::uint32_t>(address.s_bytes[1]) << 16 |
         static_cast<std::uint32_t>(address.s_bytes[2]) << 8 | address.s_bytes[3];
}

// How many leading bits two addresses share.
int CommonPrefix(std::uint32_t a, std::uint32_t b) {
  int bits = 0;
  for (std::uint32_t differ = a ^ b; bits < 32 && (differ & 0x80000000u) == 0; differ <<= 1) ++bits;
  return bits;
}

// The checks every table function makes first; NO_ERROR when the call goes on.
ULONG TableCallFails(const char* function, ADDRESS_FAMILY family, const void* table) {
  // A failure asked for by the test comes before the argument checks, and its code is handed back
  // as the return value, since these functions report errors that way.
  if (simwin::detail::CallFails(function)) return GetLastError();
  if (table == nullptr || (family != AF_UNSPEC && family != AF_INET && family != AF_INET6))
    return ERROR_INVALID_PARAMETER;
  return NO_ERROR;
}

}  // namespace

namespace simwin {
// The reference leads to the live list, so a test's edits show in the next call. It outlasts a
// reset, which assigns to the same state object, but pointers to single adapters do not.
std::vector<SimAdapter>& Adapters() { return State().adapters; }
std::vector<SimRoute>& Routes() { return State().routes; }
std::vector<SimTcpConnection>& TcpConnections() { return State().connections; }
void ChangeTcpTableAfterShortBuffer(std::function<void()> change, int times) {
  State().tcpChange.Set(std::move(change), times);
}
void SetBestRouteUnsupported(bool unsupported) { State().bestRouteUnsupported = unsupported; }
int BestRouteCalls() { return State().bestRouteCalls; }
std::uint64_t AdapterLuid(const SimAdapter& adapter) {
  // A LUID of 0 means that the test gave none; the made one then follows the adapter's type and
  // index.
  return adapter.luid != 0 ? adapter.luid : MadeLuid(adapter.ifType, adapter.index);
}
int AdaptersInfoCalls() { return State().infoCalls; }
int AdaptersAddressesCalls() { return State().addressesCalls; }
const std::vector<AdaptersAddressesCall>& AdaptersAddressesCallLog() { return State().addressesLog; }

void ChangeAdaptersAfterOverflow(std::function<void()> change, int times) {
  State().overflowChange.Set(std::move(change), times);
}

// Takes effect at the next LoadIpHelper or IpHelperExport. References already counted stay, and so
// do function pointers already handed out.
void SetIpHelperDll(IpHelperDll state) { State().dll = state; }
}  // namespace simwin

namespace simwin::detail {
void ResetIpHelper() {
  // The tables have to be freed before the state is replaced, because the set holds the
  // simulator's own pointers to them.
  for (void* table : State().tables) std::free(table);
  State() = IpHelperState();
}

void ReportIpHelper(Report& lines) {
  const IpHelperState& s = State();
  // Changes that were asked for but never triggered are reported, since the test then did not
  // exercise the retry it was written for.
  const int left = s.overflowChange.left;
  if (left > 0) lines.push_back(Counted(static_cast<std::size_t>(left), "adapter change after an overflow not made",
                                        "adapter changes after an overflow not made"));
  const int tcpLeft = s.tcpChange.left;
  if (tcpLeft > 0)
    lines.push_back(Counted(static_cast<std::size_t>(tcpLeft), "TCP table change after a short buffer not made",
                            "TCP table changes after a short buffer not made"));
  if (!s.tables.empty())
    lines.push_back(Counted(s.tables.size(), "IP Helper table not freed", "IP Helper tables not freed"));
  if (s.badFrees > 0)
    lines.push_back(Counted(static_cast<std::size_t>(s.badFrees), "bad FreeMibTable call", "bad FreeMibTable calls"));
}

// A missing DLL fails without touching the count, so a failed load needs no matching free.
bool LoadIpHelper() {
  if (State().dll == IpHelperDll::Missing) return false;
  ++State().liveModules;
  return true;
}

bool FreeIpHelper() {
  // The count never goes below zero; a free without a load reports failure.
  if (State().liveModules == 0) return false;
  --State().liveModules;
  return true;
}

int LiveIpHelperModules() { return State().liveModules; }

FARPROC IpHelperExport(LPCSTR name) {
  const IpHelperDll dll = State().dll;
  // Without a loaded reference no function is found, whatever the DLL is set to offer.
  if (State().liveModules == 0 || name == nullptr) return nullptr;
  // When the DLL is set to lack this function, the name matches nothing further down either and
  // the lookup ends in null. Names are compared exactly, case included.
  if (std::strcmp(name, "GetAdaptersInfo") == 0 && dll != IpHelperDll::WithoutAdaptersInfo)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetAdaptersInfo));
  if (std::strcmp(name, "GetAdaptersAddresses") == 0 && dll != IpHelperDll::WithoutAdaptersAddresses)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetAdaptersAddresses));
  if (std::strcmp(name, "GetTcpTable") == 0) return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetTcpTable));
  // The three functions above are found on every system; those in the table below are hidden from
  // a program that runs as if before Vista.
  if (dll == IpHelperDll::BeforeVista) return nullptr;
  const struct {
    const char* name;
    void* function;
  } tables[] = {{"GetIpForwardTable2", reinterpret_cast<void*>(&GetIpForwardTable2)},
                {"GetIpInterfaceEntry", reinterpret_cast<void*>(&GetIpInterfaceEntry)},
                {"InitializeIpInterfaceEntry", reinterpret_cast<void*>(&InitializeIpInterfaceEntry)},
                {"GetUnicastIpAddressTable", reinterpret_cast<void*>(&GetUnicastIpAddressTable)},
                {"FreeMibTable", reinterpret_cast<void*>(&FreeMibTable)},
                {"GetIfEntry2", reinterpret_cast<void*>(&GetIfEntry2)},
                {"GetBestRoute2", reinterpret_cast<void*>(&GetBestRoute2)}};
  for (const auto& table : tables)
    if (std::strcmp(name, table.name) == 0) return reinterpret_cast<FARPROC>(table.function);
  return nullptr;
}
}  // namespace simwin::detail

ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapters, ULONG* size) {
  // Counted ahead of every check, so calls that fail or just ask for the size count too.
  ++State().infoCalls;
  if (simwin::detail::CallFails("GetAdaptersInfo")) return GetLastError();
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  // Loopback adapters are left out of this older call, while GetAdaptersAddresses lists them. A
  // machine with nothing but loopback therefore answers ERROR_NO_DATA here.
  std::vector<simwin::SimAdapter> list;
  for (const auto& a : State().adapters)
    if (!Loopback(a)) list.push_back(a);
  if (list.empty()) return ERROR_NO_DATA;
  // One record per adapter holds its first address; each further address takes a chain
  // entry after the records. An adapter without IPv4 address reports 0.0.0.0.
  std::size_t needed = 0;
  for (const auto& a : list) {
    needed += sizeof(IP_ADAPTER_INFO);
    // The test for more than one address also keeps the unsigned size() - 1 from wrapping for an
    // adapter without any. Two adapters with 3 and 0 addresses need two records and two chain
    // entries.
    if (a.addresses.size() > 1) needed += (a.addresses.size() - 1) * sizeof(IP_ADDR_STRING);
  }
  if (adapters == nullptr || *size < needed) return Overflow(size, needed);
  auto* bytes = reinterpret_cast<unsigned char*>(adapters);
  // Just the needed bytes are cleared, as the buffer may be larger. The zeros also end each
  // address chain, because Next is never written for the last entry.
  std::memset(bytes, 0, needed);
  // Chain entries of all adapters lie in one run behind the last record. The pointer is not set
  // back between adapters, so the total matches the size counted above.
  auto* extra = reinterpret_cast<IP_ADDR_STRING*>(bytes + list.size() * sizeof(IP_ADAPTER_INFO));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& a = list[i];
    IP_ADAPTER_INFO& r = adapters[i];
    r.Next = i + 1 < list.size() ? &adapters[i + 1] : nullptr;
    r.ComboIndex = a.index;
    CopyAnsi(r.AdapterName, sizeof r.AdapterName, "{ADAPTER-" + std::to_string(a.index) + "}");
    CopyAnsi(r.Description, sizeof r.Description, AnsiDescription(a));
    r.Index = a.index;
    r.Type = 6;  // Ethernet
    CopyAnsi(r.IpAddressList.IpAddress.String, sizeof r.IpAddressList.IpAddress.String,
             a.addresses.empty() ? std::string("0.0.0.0") : a.addresses[0]);
    CopyAnsi(r.IpAddressList.IpMask.String, sizeof r.IpAddressList.IpMask.String, "0.0.0.0");
    // Starts at the address inside the record, so the first further address is linked from there
    // and each later one from the entry before it.
    IP_ADDR_STRING* last = &r.IpAddressList;
    for (std::size_t k = 1; k < a.addresses.size(); ++k, ++extra) {
      CopyAnsi(extra->IpAddress.String, sizeof extra->IpAddress.String, a.addresses[k]);
      CopyAnsi(extra->IpMask.String, sizeof extra->IpMask.String, "0.0.0.0");
      last->Next = extra;
      last = extra;
    }
  }
  return NO_ERROR;
}

ULONG GetAdaptersAddresses(ULONG family, ULONG flags, LPVOID reserved, PIP_ADAPTER_ADDRESSES adapters,
                           ULONG* size) {
  ++State().addressesCalls;
  // Logged before any check, so a test can see the arguments of refused calls as well. Of the
  // reserved pointer just its presence is kept.
  State().addressesLog.push_back({family, flags, reserved != nullptr});
  if (simwin::detail::CallFails("GetAdaptersAddresses")) return GetLastError();
  if (size == nullptr || reserved != nullptr ||
      (family != AF_UNSPEC && family != AF_INET && family != AF_INET6))
    return ERROR_INVALID_PARAMETER;
  const std::vector<simwin::SimAdapter> list = State().adapters;
  if (list.empty()) return ERROR_NO_DATA;
  // The simulated addresses are all IPv4. A question for IPv6 still lists the adapters, but
  // without unicast entries.
  const bool unicast = (flags & GAA_FLAG_SKIP_UNICAST) == 0 && family != AF_INET6;
  // Records first, then each adapter's name, description and friendly name, and its unicast
  // addresses (a record and a socket address each) when asked for.
  constexpr std::size_t UnicastBytes = Align8(sizeof(IP_ADAPTER_UNICAST_ADDRESS)) + Align8(sizeof(sockaddr_in));
  // This sum must mirror the writing below piece by piece; a string or entry added to one side
  // alone would run past the buffer or leave a gap. A description of 5 characters takes (5 + 1) *
  // 2 = 12 bytes, rounded to 16. The lone WCHAR is the empty DNS suffix.
  std::size_t needed = Align8(list.size() * sizeof(IP_ADAPTER_ADDRESSES));
  for (const auto& a : list)
    needed += Align8(40) + Align8((a.description.size() + 1) * sizeof(WCHAR)) +
              Align8((a.friendlyName.size() + 1) * sizeof(WCHAR)) + Align8(sizeof(WCHAR)) +
              (unicast ? a.addresses.size() * UnicastBytes : 0);
  if (adapters == nullptr || *size < needed) return Overflow(size, needed);
  auto* bytes = reinterpret_cast<unsigned char*>(adapters);
  std::memset(bytes, 0, needed);
  unsigned char* data = bytes + Align8(list.size() * sizeof(IP_ADAPTER_ADDRESSES));
  // Writes a text with its closing zero at data, moves data on by the rounded size and returns
  // where the text begins. The calls must stay in step with the sizes counted in needed.
  auto wide = [&data](const std::u16string& text) {
    auto* out = reinterpret_cast<WCHAR*>(data);
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    data += Align8((text.size() + 1) * sizeof(WCHAR));
    return out;
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& a = list[i];
    IP_ADAPTER_ADDRESSES& r = adapters[i];
    r.Length = sizeof(IP_ADAPTER_ADDRESSES);
    r.IfIndex = a.index;
    r.Next = i + 1 < list.size() ? &adapters[i + 1] : nullptr;
    r.AdapterName = reinterpret_cast<char*>(data);
    // 40 bytes are enough for any index: the fixed characters take 10 and a 32-bit number at most
    // 10 digits, plus the closing zero.
    CopyAnsi(r.AdapterName, 40, "{ADAPTER-" + std::to_string(a.index) + "}");
    data += Align8(40);
    r.DnsSuffix = wide(u"");
    r.Description = wide(a.description);
    r.FriendlyName = wide(a.friendlyName);
    r.Mtu = 1500;
    r.IfType = a.ifType;
    r.OperStatus = static_cast<IF_OPER_STATUS>(a.operStatus);
    r.Ipv4Metric = a.ipv4Metric;
    r.Flags = a.dnsRegistration ? IP_ADAPTER_DDNS_ENABLED : 0;
    r.Luid = LuidOf(simwin::AdapterLuid(a));
    if (!unicast) continue;
    // Points at the field that is to receive the next entry: first the record's own, then the Next
    // of the entry just written. An adapter without addresses keeps the null from the memset.
    IP_ADAPTER_UNICAST_ADDRESS** link = &r.FirstUnicastAddress;
    for (const std::string& text : a.addresses) {
      auto* entry = reinterpret_cast<IP_ADAPTER_UNICAST_ADDRESS*>(data);
      data += Align8(sizeof(IP_ADAPTER_UNICAST_ADDRESS));
      // Each entry is followed directly by the socket address it points to, which is the pair
      // UnicastBytes counts.
      auto* socket = reinterpret_cast<sockaddr_in*>(data);
      data += Align8(sizeof(sockaddr_in));
      entry->Length = 48;  // as Windows reports it on every version, the lifetimes not counted
      entry->Address.lpSockaddr = reinterpret_cast<LPSOCKADDR>(socket);
      entry->Address.iSockaddrLength = sizeof(sockaddr_in);
      socket->sin_family = AF_INET;
      socket->sin_addr = AddressOf(text);
      entry->DadState = DetectionState(a, text);
      entry->ValidLifetime = entry->PreferredLifetime = entry->LeaseLifetime = 0xFFFFFFFF;
      entry->OnLinkPrefixLength = PrefixLengthOf(a, text);
      *link = entry;
      link = &entry->Next;
    }
  }
  return NO_ERROR;
}

ULONG GetIpForwardTable2(ADDRESS_FAMILY family, PMIB_IPFORWARD_TABLE2* table) {
  const ULONG refused = TableCallFails("GetIpForwardTable2", family, table);
  if (refused != NO_ERROR) return refused;
  // The simulated routes are all IPv4, so AF_INET and AF_UNSPEC give the same table, and AF_INET6
  // ends in ERROR_NOT_FOUND.
  const std::vector<simwin::SimRoute> routes = family == AF_INET6 ? std::vector<simwin::SimRoute>() : State().routes;
  if (routes.empty()) return ERROR_NOT_FOUND;
  // The caller's pointer is written once the rows are filled, so every failing path leaves it as
  // it was. From then on the program owns the table and must pass it to FreeMibTable.
  auto* answer = NewTable<MIB_IPFORWARD_TABLE2, MIB_IPFORWARD_ROW2>(routes.size());
  if (answer == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  for (std::size_t i = 0; i < routes.size(); ++i) FillRouteRow(routes[i], answer->Table[i]);
  *table = answer;
  return NO_ERROR;
}

ULONG GetUnicastIpAddressTable(ADDRESS_FAMILY family, PMIB_UNICASTIPADDRESS_TABLE* table) {
  const ULONG refused = TableCallFails("GetUnicastIpAddressTable", family, table);
  if (refused != NO_ERROR) return refused;
  // The addresses are counted first because the table is a single allocation. The loops below must
  // visit the same addresses, or the rows would not match NumEntries.
  std::size_t count = 0;
  if (family != AF_INET6)
    for (const auto& a : State().adapters) count += a.addresses.size();
  if (count == 0) return ERROR_NOT_FOUND;
  auto* answer = NewTable<MIB_UNICASTIPADDRESS_TABLE, MIB_UNICASTIPADDRESS_ROW>(count);
  if (answer == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  // Runs on across the adapters: with 2 and 1 addresses, the second adapter's row is number 2.
  std::size_t i = 0;
  for (const auto& a : State().adapters) {
    for (const std::string& text : a.addresses) {
      MIB_UNICASTIPADDRESS_ROW& row = answer->Table[i++];
      row.Address = InetAddressOf(text);
      row.InterfaceLuid = LuidOf(simwin::AdapterLuid(a));
      row.InterfaceIndex = a.index;
      row.PrefixOrigin = row.SuffixOrigin = 1;  // manual
      row.ValidLifetime = row.PreferredLifetime = 0xFFFFFFFF;
      row.OnLinkPrefixLength = PrefixLengthOf(a, text);
      row.SkipAsSource = a.skipAsSource.count(text) != 0 ? 1 : 0;
      row.DadState = DetectionState(a, text);
    }
  }
  *table = answer;
  return NO_ERROR;
}

// Prepares a row for GetIpInterfaceEntry. The family is left unspecified, which that call refuses,
// so the program has to set it together with a LUID or an index.
void InitializeIpInterfaceEntry(PMIB_IPINTERFACE_ROW row) {
  if (row == nullptr) return;
  std::memset(row, 0, sizeof *row);
  row->Family = AF_UNSPEC;
}

ULONG GetIpInterfaceEntry(PMIB_IPINTERFACE_ROW row) {
  // The interface is found first, so that an injection for one interface meets the calls
  // that name it by LUID as well as those that name it by index.
  const simwin::SimAdapter* adapter = nullptr;
  if (row != nullptr)
    adapter = row->InterfaceLuid.Value != 0 ? AdapterWithLuid(row->InterfaceLuid.Value)
                                            : AdapterWithIndex(row->InterfaceIndex);
  // An interface that no adapter has is still matched by the index the caller gave, so a failure
  // can be injected for it too. A null row matches as 0.
  const int match = adapter != nullptr ? static_cast<int>(adapter->index)
                                       : row != nullptr ? static_cast<int>(row->InterfaceIndex) : 0;
  if (simwin::detail::CallFails("GetIpInterfaceEntry", match)) return GetLastError();
  if (row == nullptr || (row->Family != AF_INET && row->Family != AF_INET6) ||
      (row->InterfaceLuid.Value == 0 && row->InterfaceIndex == 0))
    return ERROR_INVALID_PARAMETER;
  if (adapter == nullptr) return ERROR_FILE_NOT_FOUND;
  // The adapter exists but has no IPv6 interface, which is a different answer from an interface
  // that is not there at all.
  if (row->Family == AF_INET6) return ERROR_NOT_FOUND;
  // Saved because the memset clears the caller's row, which is both question and answer. Every
  // failing path returns before this and leaves the row alone.
  const ADDRESS_FAMILY family = row->Family;
  std::memset(row, 0, sizeof *row);
  row->Family = family;
  row->InterfaceLuid = LuidOf(simwin::AdapterLuid(*adapter));
  row->InterfaceIndex = adapter->index;
  row->UseAutomaticMetric = 1;
  row->Metric = adapter->ipv4Metric;
  row->NlMtu = 1500;
  row->Connected = adapter->operStatus == IfOperStatusUp ? 1 : 0;
  return NO_ERROR;
}

void FreeMibTable(void* memory) {
  IpHelperState& s = State();
  // Erasing from the set tells whether the pointer is a live table. An unknown one or a second
  // free is counted and never reaches std::free, so the test run goes on and ReportIpHelper names
  // the mistake.
  if (memory == nullptr || s.tables.erase(memory) == 0) {
    ++s.badFrees;
    return;
  }
  std::free(memory);
}

ULONG GetIfEntry2(PMIB_IF_ROW2 row) {
  const simwin::SimAdapter* adapter = nullptr;
  if (row != nullptr)
    adapter = row->InterfaceLuid.Value != 0 ? AdapterWithLuid(row->InterfaceLuid.Value)
                                            : AdapterWithIndex(row->InterfaceIndex);
  // Unlike in GetIpInterfaceEntry, an interface that was not found is matched as 0, not by the
  // index asked for.
  if (simwin::detail::CallFails("GetIfEntry2", adapter != nullptr ? static_cast<int>(adapter->index) : 0))
    return GetLastError();
  if (row == nullptr || (row->InterfaceLuid.Value == 0 && row->InterfaceIndex == 0)) return ERROR_INVALID_PARAMETER;
  if (adapter == nullptr) return ERROR_FILE_NOT_FOUND;
  // The row can be cleared now, since its LUID and index have served the lookup and adapter points
  // into the state.
  std::memset(row, 0, sizeof *row);
  row->InterfaceLuid = LuidOf(simwin::AdapterLuid(*adapter));
  row->InterfaceIndex = adapter->index;
  // Both are cut to the row's fields, as the interface's own strings are limited to them.
  const auto copy = [](WCHAR* field, const std::u16string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), IF_MAX_STRING_SIZE);
    std::memcpy(field, text.data(), length * sizeof(WCHAR));
    field[length] = 0;
  };
  copy(row->Alias, adapter->friendlyName);
  copy(row->Description, adapter->description);
  return NO_ERROR;
}

ULONG GetBestRoute2(NET_LUID* interfaceLuid, NET_IFINDEX interfaceIndex, const SOCKADDR_INET* source,
                    const SOCKADDR_INET* destination, ULONG addressSortOptions, PMIB_IPFORWARD_ROW2 bestRoute,
                    SOCKADDR_INET* bestSource) {
  // The sort options have no effect on the choice made here.
  static_cast<void>(addressSortOptions);
  IpHelperState& s = State();
  ++s.bestRouteCalls;
  if (simwin::detail::CallFails("GetBestRoute2")) return GetLastError();
  if (destination == nullptr || bestRoute == nullptr || bestSource == nullptr ||
      (destination->si_family != AF_INET && destination->si_family != AF_INET6))
    return ERROR_INVALID_PARAMETER;
  if (s.bestRouteUnsupported || destination->si_family == AF_INET6) return ERROR_NOT_SUPPORTED;
  const simwin::SimAdapter* named = nullptr;
  // A nonzero LUID takes precedence over the index. An interface that is named but unknown ends
  // the call; the search does not fall back to the other interfaces.
  if (interfaceLuid != nullptr && interfaceLuid->Value != 0) {
    named = AdapterWithLuid(interfaceLuid->Value);
    if (named == nullptr) return ERROR_FILE_NOT_FOUND;
  } else if (interfaceIndex != 0) {
    named = AdapterWithIndex(interfaceIndex);
    if (named == nullptr) return ERROR_FILE_NOT_FOUND;
  }
  // The route of the longest prefix that holds the destination, then of the lowest metric.
  const std::uint32_t to = HostOrder(destination->Ipv4.sin_addr);
  const simwin::SimRoute* best = nullptr;
  const simwin::SimAdapter* bestAdapter = nullptr;
  std::uint64_t bestMetric = 0;
  for (const simwin::SimRoute& route : s.routes) {
    const simwin::SimAdapter* adapter = AdapterWithIndex(route.interfaceIndex);
    // A route takes part if an adapter has its interface, if that is the interface named by the
    // caller, when one is named, and if its prefix fits into 32 bits.
    if (adapter == nullptr || (named != nullptr && adapter != named) || route.prefixLength > 32) continue;
    if (route.prefixLength > 0 && CommonPrefix(HostOrder(AddressOf(route.destination)), to) < route.prefixLength)
      continue;
    // Route and interface metric are added, so a route of 10 on an interface of 25 weighs 35. The
    // sum is 64 bits wide and cannot wrap.
    const std::uint64_t metric = static_cast<std::uint64_t>(route.metric) + adapter->ipv4Metric;
    // A longer prefix wins whatever its metric. On a full tie the earlier route in the list stays,
    // because the comparison is strict.
    if (best == nullptr || route.prefixLength > best->prefixLength ||
        (route.prefixLength == best->prefixLength && metric < bestMetric)) {
      best = &route;
      bestAdapter = adapter;
      bestMetric = metric;
    }
  }
  if (best == nullptr) return ERROR_NETWORK_UNREACHABLE;
  // The source: a preferred address of the route's interface that is not kept out of source
  // selection, the given one when it is such an address, else the one that shares the
  // longest prefix with the next hop.
  const std::uint32_t nextHop = HostOrder(AddressOf(best->nextHop)) != 0 ? HostOrder(AddressOf(best->nextHop)) : to;
  const std::string* chosen = nullptr;
  // Below any real count, so that an address sharing no bit at all can still be chosen.
  int chosenBits = -1;
  for (const std::string& text : bestAdapter->addresses) {
    if (DetectionState(*bestAdapter, text) != IpDadStatePreferred || bestAdapter->skipAsSource.count(text) != 0)
      continue;
    const std::uint32_t value = HostOrder(AddressOf(text));
    // The caller's source ends the search at once, but it has to pass the same checks as the
    // others. One that is tentative, kept out or not on this interface is ignored without an
    // error.
    if (source != nullptr && source->si_family == AF_INET && HostOrder(source->Ipv4.sin_addr) == value) {
      chosen = &text;
      break;
    }
    const int bits = CommonPrefix(value, nextHop);
    if (bits > chosenBits) {
      chosen = &text;
      chosenBits = bits;
    }
  }
  FillRouteRow(*best, *bestRoute);
  std::memset(bestSource, 0, sizeof *bestSource);
  // With no usable address the call still succeeds: the route is filled in and the source stays
  // all zeros, family included.
  if (chosen != nullptr) *bestSource = InetAddressOf(*chosen);
  return NO_ERROR;
}

ULONG GetTcpTable(PMIB_TCPTABLE table, ULONG* size, BOOL order) {
  IpHelperState& s = State();
  if (simwin::detail::CallFails("GetTcpTable")) return GetLastError();
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  // A copy, so sorting for this answer leaves the test's list in its own order.
  std::vector<simwin::SimTcpConnection> rows = s.connections;
  // Room for one row is asked for even when there are no connections. With a 4-byte count and rows
  // of 20 bytes, 3 connections need 64 bytes and none need 24.
  const std::size_t needed = offsetof(MIB_TCPTABLE, table) + (rows.empty() ? 1 : rows.size()) * sizeof(MIB_TCPROW);
  if (table == nullptr || *size < needed) {
    *size = static_cast<ULONG>(needed);
    // Runs after the size is written, so the table may have grown by the time the program retries
    // with that size.
    s.tcpChange.Run();
    return ERROR_INSUFFICIENT_BUFFER;
  }
  if (order) {
    std::stable_sort(rows.begin(), rows.end(), [](const simwin::SimTcpConnection& a, const simwin::SimTcpConnection& b) {
      const auto key = [](const simwin::SimTcpConnection& c) {
        return std::make_tuple(HostOrder(AddressOf(c.localAddress)), c.localPort, HostOrder(AddressOf(c.remoteAddress)),
                               c.remotePort);
      };
      return key(a) < key(b);
    });
  }
  std::memset(table, 0, needed);
  table->dwNumEntries = static_cast<DWORD>(rows.size());
  // A port's two bytes, most significant first, in the low 16 bits as they lie in memory; the
  // upper 16 bits hold what the documentation allows there: anything.
  const auto port = [](DWORD& field, std::uint16_t value) {
    // Port 80 is stored as the bytes 00 50 A5 5A. A program that takes the low 16 bits and swaps
    // them gets 80, while one that uses the whole field gets a wrong number and fails its test.
    unsigned char bytes[4] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value & 0xFF), 0xA5,
                              0x5A};
    std::memcpy(&field, bytes, sizeof bytes);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    MIB_TCPROW& row = table->table[i];
    row.dwState = rows[i].state;
    const in_addr local = AddressOf(rows[i].localAddress);
    const in_addr remote = AddressOf(rows[i].remoteAddress);
    // Copied byte for byte, because the field holds the address in network byte order; an
    // assignment from HostOrder would reverse it on a little-endian machine.
    std::memcpy(&row.dwLocalAddr, local.s_bytes, 4);
    std::memcpy(&row.dwRemoteAddr, remote.s_bytes, 4);
    port(row.dwLocalPort, rows[i].localPort);
    port(row.dwRemotePort, rows[i].remotePort);
  }
  return NO_ERROR;
}
