// The established TCP connections that a removal of a run of addresses would cut: the
// machine's IPv4 connection table read before the run, each connection counted on the
// address of the run it is made on, and named by kind from its local port (a remote desktop
// session, remote management, SSH, file sharing). Each front end words it its own way.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <cstdint>

#include "engine/change_outcome.h"

// Kinds of connection, by the local port they are made on; a mask of them tells what an
// address carries.
constexpr unsigned ConnectionRemoteDesktop = 1u;     // the remote-desktop listener's port
constexpr unsigned ConnectionRemoteManagement = 2u;  // WinRM: 5985 (HTTP), 5986 (HTTPS)
constexpr unsigned ConnectionSsh = 4u;               // 22
constexpr unsigned ConnectionFileSharing = 8u;       // SMB: 445
constexpr unsigned ConnectionOther = 16u;            // any other port

// The port remote desktop listens on when none is configured, or what is configured is no
// port.
constexpr std::uint16_t DefaultRemoteDesktopPort = 3389;

// The kind of a connection whose local port is localPort, where remote desktop listens on
// remoteDesktopPort: exactly one of the Connection* bits. The remote-desktop port comes first,
// so that a listener moved onto another service's port is still named as remote desktop.
unsigned ConnectionKindOfPort(std::uint16_t localPort, std::uint16_t remoteDesktopPort);

// The port the remote-desktop listener is configured with: REG_DWORD PortNumber of
// HKLM\SYSTEM\CurrentControlSet\Control\Terminal Server\WinStations\RDP-Tcp (RegOpenKeyExW with
// KEY_QUERY_VALUE, RegGetValueW with RRF_RT_REG_DWORD). DefaultRemoteDesktopPort when the key or
// the value is missing, cannot be read, is not a DWORD or is outside 1 to 65535.
std::uint16_t ConfiguredRemoteDesktopPort();

// One connection of the table as the count takes it.
struct TcpConnection {
  std::uint32_t localAddress;  // host order: 10.0.0.1 is 0x0A000001
  std::uint16_t localPort;     // host order
  bool established;            // in state MIB_TCP_STATE_ESTAB
};

// The established connections of one address of the run.
struct AddressConnections {
  std::uint32_t address = 0;
  std::uint32_t count = 0;  // established connections on it
  unsigned kinds = 0;       // Connection* bits of their kinds
};

// What a removal of the run would cut, as a read of the connection table before it found.
struct LiveConnections {
  // The table was read. False: nothing is known (a front end says it could not check, never
  // that nothing would be cut), and everything below is zero.
  bool read = false;
  std::uint16_t remoteDesktopPort = DefaultRemoteDesktopPort;  // taken as remote desktop's
  std::uint32_t total = 0;      // established connections on the run's addresses
  unsigned kinds = 0;           // Connection* bits of all of them
  std::uint32_t addresses = 0;  // addresses of the run that carry at least one
  // The first ShownAddresses of those addresses, in the run's order; the rest only counted.
  AddressConnections shown[ShownAddresses] = {};
};

// The count, as plain data: the established connections among rows (count of them) whose
// local address lies in the run of count addresses from start, by address of the run, each
// named by ConnectionKindOfPort with remoteDesktopPort. Connections in any other state, or on
// an address outside the run (another address of the adapter, another adapter's, the
// loopback), do not count. leaveOut, when given, holds by place in the run the addresses the
// removal leaves alone (not on the adapter: what is made on them is not cut); they do not
// count either. The result is marked read.
LiveConnections CountLiveConnections(std::uint32_t start, std::uint32_t count, const TcpConnection* rows,
                                     std::size_t rowCount, std::uint16_t remoteDesktopPort,
                                     const bool* leaveOut = nullptr);

constexpr int ConnectionsRead = 1;
constexpr int ConnectionsUnknown = -1;  // the table could not be read (or no memory)

// A fresh read of the machine's IPv4 TCP connection table (GetTcpTable from iphlpapi.dll in
// the system folder, adapter_records.h's ReadTcpTable) and of the remote-desktop port, counted
// for the run by CountLiveConnections, with its leaveOut. ConnectionsRead, or ConnectionsUnknown
// with live left unread (read false). Needs no administrator rights.
int ReadLiveConnections(std::uint32_t start, std::uint32_t count, LiveConnections& live,
                        const bool* leaveOut = nullptr);
