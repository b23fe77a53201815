// Simulated IP Helper: the adapters a test set up, written into the caller's buffer as the
// real calls do, records first and the data they point to after them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "machine.h"
#include "simwin/control.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"

namespace {

struct IpHelperState {
  std::vector<simwin::SimAdapter> adapters;
  int infoCalls = 0;
  int addressesCalls = 0;
  std::vector<simwin::AdaptersAddressesCall> addressesLog;
  std::function<void()> overflowChange;
  int overflowChanges = 0;  // still to make; EveryCall: after every overflow
  bool changeEveryOverflow = false;
  simwin::IpHelperDll dll = simwin::IpHelperDll::Present;
  int liveModules = 0;  // loaded iphlpapi.dll references
};

// The area's state: one record, reset whole.
IpHelperState& State() {
  static IpHelperState state;
  return state;
}

std::string AnsiDescription(const simwin::SimAdapter& a) {
  if (a.hasAnsiDescription) return a.ansiDescription.substr(0, MAX_ADAPTER_DESCRIPTION_LENGTH + 3);
  std::string out;
  const simwin::detail::OwnCalls own;
  const int n = WideCharToMultiByte(1252, 0, a.description.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(1252, 0, a.description.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
  }
  return out.substr(0, MAX_ADAPTER_DESCRIPTION_LENGTH + 3);
}

void CopyAnsi(char* to, std::size_t capacity, const std::string& from) {
  const std::size_t n = std::min(capacity - 1, from.size());
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

constexpr std::size_t Align8(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

// The answer to a buffer that cannot hold needed bytes; the adapters may change just after.
ULONG Overflow(ULONG* size, std::size_t needed) {
  *size = static_cast<ULONG>(needed);
  IpHelperState& s = State();
  if (s.overflowChange && (s.changeEveryOverflow || s.overflowChanges > 0)) {
    if (!s.changeEveryOverflow) --s.overflowChanges;
    const std::function<void()> change = s.overflowChange;
    change();
  }
  return ERROR_BUFFER_OVERFLOW;
}

bool Loopback(const simwin::SimAdapter& a) { return a.ifType == IF_TYPE_SOFTWARE_LOOPBACK; }

}  // namespace

namespace simwin {
std::vector<SimAdapter>& Adapters() { return State().adapters; }
int AdaptersInfoCalls() { return State().infoCalls; }
int AdaptersAddressesCalls() { return State().addressesCalls; }
const std::vector<AdaptersAddressesCall>& AdaptersAddressesCallLog() { return State().addressesLog; }

void ChangeAdaptersAfterOverflow(std::function<void()> change, int times) {
  State().overflowChange = std::move(change);
  State().changeEveryOverflow = times == EveryCall;
  State().overflowChanges = times == EveryCall ? 0 : times;
}

void SetIpHelperDll(IpHelperDll state) { State().dll = state; }
}  // namespace simwin

namespace simwin::detail {
void ResetIpHelper() { State() = IpHelperState(); }

void ReportIpHelper(Report& lines) {
  const int left = State().overflowChanges;
  if (left > 0) lines.push_back(Counted(static_cast<std::size_t>(left), "adapter change after an overflow not made",
                                        "adapter changes after an overflow not made"));
}

bool LoadIpHelper() {
  if (State().dll == IpHelperDll::Missing) return false;
  ++State().liveModules;
  return true;
}

bool FreeIpHelper() {
  if (State().liveModules == 0) return false;
  --State().liveModules;
  return true;
}

int LiveIpHelperModules() { return State().liveModules; }

FARPROC IpHelperExport(LPCSTR name) {
  const IpHelperDll dll = State().dll;
  if (State().liveModules == 0 || name == nullptr) return nullptr;
  if (std::strcmp(name, "GetAdaptersInfo") == 0 && dll != IpHelperDll::WithoutAdaptersInfo)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetAdaptersInfo));
  if (std::strcmp(name, "GetAdaptersAddresses") == 0 && dll != IpHelperDll::WithoutAdaptersAddresses)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetAdaptersAddresses));
  return nullptr;
}
}  // namespace simwin::detail

ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapters, ULONG* size) {
  ++State().infoCalls;
  if (simwin::detail::CallFails("GetAdaptersInfo")) return GetLastError();
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<simwin::SimAdapter> list;
  for (const auto& a : State().adapters)
    if (!Loopback(a)) list.push_back(a);
  if (list.empty()) return ERROR_NO_DATA;
  // One record per adapter holds its first address; each further address takes a chain
  // entry after the records. An adapter without IPv4 address reports 0.0.0.0.
  std::size_t needed = 0;
  for (const auto& a : list) {
    needed += sizeof(IP_ADAPTER_INFO);
    if (a.addresses.size() > 1) needed += (a.addresses.size() - 1) * sizeof(IP_ADDR_STRING);
  }
  if (adapters == nullptr || *size < needed) return Overflow(size, needed);
  auto* bytes = reinterpret_cast<unsigned char*>(adapters);
  std::memset(bytes, 0, needed);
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
  State().addressesLog.push_back({family, flags, reserved != nullptr});
  if (simwin::detail::CallFails("GetAdaptersAddresses")) return GetLastError();
  if (size == nullptr || reserved != nullptr ||
      (family != AF_UNSPEC && family != AF_INET && family != AF_INET6))
    return ERROR_INVALID_PARAMETER;
  const std::vector<simwin::SimAdapter> list = State().adapters;
  if (list.empty()) return ERROR_NO_DATA;
  const bool unicast = (flags & GAA_FLAG_SKIP_UNICAST) == 0 && family != AF_INET6;
  // Records first, then each adapter's name, description and friendly name, and its unicast
  // addresses (a record and a socket address each) when asked for.
  constexpr std::size_t UnicastBytes = Align8(sizeof(IP_ADAPTER_UNICAST_ADDRESS)) + Align8(sizeof(sockaddr_in));
  std::size_t needed = Align8(list.size() * sizeof(IP_ADAPTER_ADDRESSES));
  for (const auto& a : list)
    needed += Align8(40) + Align8((a.description.size() + 1) * sizeof(WCHAR)) +
              Align8((a.friendlyName.size() + 1) * sizeof(WCHAR)) + Align8(sizeof(WCHAR)) +
              (unicast ? a.addresses.size() * UnicastBytes : 0);
  if (adapters == nullptr || *size < needed) return Overflow(size, needed);
  auto* bytes = reinterpret_cast<unsigned char*>(adapters);
  std::memset(bytes, 0, needed);
  unsigned char* data = bytes + Align8(list.size() * sizeof(IP_ADAPTER_ADDRESSES));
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
    CopyAnsi(r.AdapterName, 40, "{ADAPTER-" + std::to_string(a.index) + "}");
    data += Align8(40);
    r.DnsSuffix = wide(u"");
    r.Description = wide(a.description);
    r.FriendlyName = wide(a.friendlyName);
    r.Mtu = 1500;
    r.IfType = a.ifType;
    r.OperStatus = static_cast<IF_OPER_STATUS>(a.operStatus);
    if (!unicast) continue;
    IP_ADAPTER_UNICAST_ADDRESS** link = &r.FirstUnicastAddress;
    for (const std::string& text : a.addresses) {
      auto* entry = reinterpret_cast<IP_ADAPTER_UNICAST_ADDRESS*>(data);
      data += Align8(sizeof(IP_ADAPTER_UNICAST_ADDRESS));
      auto* socket = reinterpret_cast<sockaddr_in*>(data);
      data += Align8(sizeof(sockaddr_in));
      entry->Length = sizeof(IP_ADAPTER_UNICAST_ADDRESS);
      entry->Address.lpSockaddr = reinterpret_cast<LPSOCKADDR>(socket);
      entry->Address.iSockaddrLength = sizeof(sockaddr_in);
      socket->sin_family = AF_INET;
      unsigned parts[4] = {};
      std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
      for (int k = 0; k < 4; ++k) socket->sin_addr.s_bytes[k] = static_cast<unsigned char>(parts[k]);
      const auto found = a.detection.find(text);
      int state = IpDadStatePreferred;
      if (found != a.detection.end())
        state = simwin::VirtualClock() < found->second.tentativeUntil ? IpDadStateTentative : found->second.settled;
      entry->DadState = static_cast<IP_DAD_STATE>(state);
      *link = entry;
      link = &entry->Next;
    }
  }
  return NO_ERROR;
}
