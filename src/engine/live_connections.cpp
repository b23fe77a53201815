#include "engine/live_connections.h"

#include <memory>
#include <new>

#include "engine/adapter_records.h"

unsigned ConnectionKindOfPort(std::uint16_t localPort, std::uint16_t remoteDesktopPort) {
  if (localPort == remoteDesktopPort) return ConnectionRemoteDesktop;
  switch (localPort) {
    case 5985:
    case 5986:
      return ConnectionRemoteManagement;
    case 22:
      return ConnectionSsh;
    case 445:
      return ConnectionFileSharing;
    default:
      return ConnectionOther;
  }
}

std::uint16_t ConfiguredRemoteDesktopPort() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\WinStations\\RDP-Tcp"),
                    0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return DefaultRemoteDesktopPort;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS read = RegGetValueW(key, nullptr, TEXT("PortNumber"), RRF_RT_REG_DWORD, nullptr, &value, &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || size != sizeof value || value < 1 || value > 65535) return DefaultRemoteDesktopPort;
  return static_cast<std::uint16_t>(value);
}

LiveConnections CountLiveConnections(std::uint32_t start, std::uint32_t count, const TcpConnection* rows,
                                     std::size_t rowCount, std::uint16_t remoteDesktopPort,
                                     const bool* leaveOut) {
  LiveConnections live;
  live.read = true;
  live.remoteDesktopPort = remoteDesktopPort;
  const AddressRun run = MakeAddressRun(start, count);
  const std::uint32_t length = AddressRunLength(run);
  // By place in the run; a run has at most MaxRunAddresses, and no more are counted.
  AddressConnections byPlace[MaxRunAddresses] = {};
  for (std::size_t i = 0; i < rowCount; ++i) {
    const TcpConnection& row = rows[i];
    const std::uint32_t place = row.localAddress - run.start;
    if (!row.established || place >= length || place >= MaxRunAddresses) continue;
    if (leaveOut != nullptr && leaveOut[place]) continue;
    AddressConnections& on = byPlace[place];
    ++on.count;
    on.kinds |= ConnectionKindOfPort(row.localPort, remoteDesktopPort);
  }
  for (std::uint32_t place = 0; place < length && place < MaxRunAddresses; ++place) {
    AddressConnections& on = byPlace[place];
    if (on.count == 0) continue;
    on.address = run.start + place;
    live.total += on.count;
    live.kinds |= on.kinds;
    if (live.addresses < static_cast<std::uint32_t>(ShownAddresses)) live.shown[live.addresses] = on;
    ++live.addresses;
  }
  return live;
}

namespace {

// Four bytes in network order, as they lie in memory, as a host-order value.
std::uint32_t NetworkAddress(const DWORD& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// A port: in network order in the low 16 bits of the DWORD, which on the little-endian
// machines Windows runs on are its first two bytes in memory; the upper 16 bits may hold
// anything and are not read.
std::uint16_t NetworkPort(const DWORD& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

int ReadLiveConnections(std::uint32_t start, std::uint32_t count, LiveConnections& live, const bool* leaveOut) {
  live = LiveConnections();
  AdapterRecords records;
  const MIB_TCPTABLE* table = nullptr;
  if (ReadTcpTable(records, table) != RecordsRead || table == nullptr) return ConnectionsUnknown;
  const std::size_t rowCount = table->dwNumEntries;
  std::unique_ptr<TcpConnection[]> rows(new (std::nothrow) TcpConnection[rowCount > 0 ? rowCount : 1]);
  if (!rows) return ConnectionsUnknown;
  for (std::size_t i = 0; i < rowCount; ++i) {
    const MIB_TCPROW& row = table->table[i];
    rows[i] = {NetworkAddress(row.dwLocalAddr), NetworkPort(row.dwLocalPort), row.dwState == MIB_TCP_STATE_ESTAB};
  }
  live = CountLiveConnections(start, count, rows.get(), rowCount, ConfiguredRemoteDesktopPort(), leaveOut);
  return ConnectionsRead;
}
