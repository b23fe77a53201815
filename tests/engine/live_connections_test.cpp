// The connections a removal would cut, against simwin's TCP connection table and registry:
// counted on the run's addresses, named by kind from the local port, the remote-desktop port
// as the listener is configured, and a table that cannot be read told as such.
#include "engine/live_connections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/registry_control.h"

namespace {

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

const char16_t RdpKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\WinStations\\RDP-Tcp";

simwin::SimTcpConnection Connection(const std::string& local, std::uint16_t port, DWORD state = MIB_TCP_STATE_ESTAB) {
  return {local, port, "192.0.2.50", 50123, state};
}

// What a count shows, as one comparable text: "total/addresses kinds: address=count/kinds ...".
std::string Shown(const LiveConnections& live) {
  std::string text = std::to_string(live.total) + "/" + std::to_string(live.addresses) + " " +
                     std::to_string(live.kinds) + ":";
  const std::uint32_t shown =
      live.addresses < static_cast<std::uint32_t>(ShownAddresses) ? live.addresses : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i)
    text += " ." + std::to_string(live.shown[i].address & 255) + "=" + std::to_string(live.shown[i].count) + "/" +
            std::to_string(live.shown[i].kinds);
  return text;
}

class LiveConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// The run is 10.0.0.5 to 10.0.0.7. Each connection counts on its local address and is named
// by its local port; the remote-desktop port is the configured one.
TEST_F(LiveConnectionsTest, EstablishedConnectionsOnTheRunAreCountedByAddressAndKind) {
  struct Case {
    const char* what;
    std::vector<simwin::SimTcpConnection> connections;
    DWORD rdpPort;  // 0: not configured
    std::string shown;
  };
  const unsigned Rdp = ConnectionRemoteDesktop, WinRm = ConnectionRemoteManagement, Ssh = ConnectionSsh,
                 Smb = ConnectionFileSharing, Other = ConnectionOther;
  const Case cases[] = {
      {"remote desktop on 3389, none configured", {Connection("10.0.0.5", 3389)}, 0,
       "1/1 " + std::to_string(Rdp) + ": .5=1/" + std::to_string(Rdp)},
      {"remote desktop on its configured port; 3389 is then another port",
       {Connection("10.0.0.6", 3390), Connection("10.0.0.7", 3389)}, 3390,
       "2/2 " + std::to_string(Rdp | Other) + ": .6=1/" + std::to_string(Rdp) + " .7=1/" + std::to_string(Other)},
      {"remote management over HTTP and HTTPS", {Connection("10.0.0.5", 5985), Connection("10.0.0.7", 5986)}, 0,
       "2/2 " + std::to_string(WinRm) + ": .5=1/" + std::to_string(WinRm) + " .7=1/" + std::to_string(WinRm)},
      {"SSH, file sharing and another port on one address",
       {Connection("10.0.0.7", 22), Connection("10.0.0.7", 445), Connection("10.0.0.7", 49700)}, 0,
       "3/1 " + std::to_string(Ssh | Smb | Other) + ": .7=3/" + std::to_string(Ssh | Smb | Other)},
      {"not established: a listener, one closing, one being opened",
       {Connection("10.0.0.5", 3389, MIB_TCP_STATE_LISTEN), Connection("10.0.0.5", 22, MIB_TCP_STATE_TIME_WAIT),
        Connection("10.0.0.5", 445, MIB_TCP_STATE_SYN_RCVD)},
       0, "0/0 0:"},
      {"outside the run: its neighbours, the loopback, every address",
       {Connection("10.0.0.4", 3389), Connection("10.0.0.8", 3389), Connection("127.0.0.1", 3389),
        Connection("0.0.0.0", 3389)},
       0, "0/0 0:"},
      {"a run's addresses in the run's order, whatever the table's",
       {Connection("10.0.0.7", 22), Connection("10.0.0.5", 445), Connection("10.0.0.7", 22)}, 0,
       "3/2 " + std::to_string(Ssh | Smb) + ": .5=1/" + std::to_string(Smb) + " .7=2/" + std::to_string(Ssh)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::TcpConnections() = c.connections;
    if (c.rdpPort != 0) simwin::SetRegistryDword(RdpKey, u"PortNumber", c.rdpPort);
    LiveConnections live;
    ASSERT_EQ(ReadLiveConnections(Ip(10, 0, 0, 5), 3, live), ConnectionsRead);
    EXPECT_TRUE(live.read);
    EXPECT_EQ(Shown(live), c.shown);
    EXPECT_EQ(live.remoteDesktopPort, c.rdpPort != 0 ? c.rdpPort : DefaultRemoteDesktopPort);
    ExpectNothingHeld();  // the library freed, the key closed
  }
}

// More addresses carry connections than are named: the first ones in the run's order are,
// the rest counted; the run's last address counts.
TEST_F(LiveConnectionsTest, TheFirstAddressesAreNamedAndTheRestCounted) {
  for (unsigned last = 1; last <= 8; ++last) simwin::TcpConnections().push_back(Connection("10.0.0." + std::to_string(last * 30), 22));
  LiveConnections live;
  ASSERT_EQ(ReadLiveConnections(Ip(10, 0, 0, 30), 211, live), ConnectionsRead);
  EXPECT_EQ(Shown(live), "8/8 4: .30=1/4 .60=1/4 .90=1/4 .120=1/4 .150=1/4");
}

// A removal leaves alone the addresses of the run that are not on the adapter: what is made on
// them is not cut and does not count, wherever they lie in the run.
TEST_F(LiveConnectionsTest, AddressesLeftOutDoNotCount) {
  simwin::TcpConnections() = {Connection("10.0.0.5", 3389), Connection("10.0.0.6", 22), Connection("10.0.0.7", 445)};
  const bool leaveOut[] = {true, false, true};
  LiveConnections live;
  ASSERT_EQ(ReadLiveConnections(Ip(10, 0, 0, 5), 3, live, leaveOut), ConnectionsRead);
  EXPECT_EQ(Shown(live), "1/1 " + std::to_string(ConnectionSsh) + ": .6=1/" + std::to_string(ConnectionSsh));
  const bool all[] = {true, true, true};
  ASSERT_EQ(ReadLiveConnections(Ip(10, 0, 0, 5), 3, live, all), ConnectionsRead);
  EXPECT_TRUE(live.read);
  EXPECT_EQ(Shown(live), "0/0 0:");
}

// The remote-desktop port: the configured DWORD from 1 to 65535; anything else, or nothing
// readable, is 3389; the key is closed on every way out.
TEST_F(LiveConnectionsTest, TheRemoteDesktopPortIsTheConfiguredOneOr3389) {
  struct Case {
    const char* what;
    void (*arrange)();
    std::uint16_t port;
  };
  const Case cases[] = {
      {"configured", [] { simwin::SetRegistryDword(RdpKey, u"PortNumber", 13389); }, 13389},
      {"the highest port", [] { simwin::SetRegistryDword(RdpKey, u"PortNumber", 65535); }, 65535},
      {"no key", [] {}, 3389},
      {"the key without the value", [] { simwin::AddRegistryKey(RdpKey); }, 3389},
      {"port 0", [] { simwin::SetRegistryDword(RdpKey, u"PortNumber", 0); }, 3389},
      {"past the last port", [] { simwin::SetRegistryDword(RdpKey, u"PortNumber", 65536 + 22); }, 3389},
      {"a string", [] { simwin::SetRegistryString(RdpKey, u"PortNumber", u"3390"); }, 3389},
      {"four bytes that are no DWORD",
       [] { simwin::SetRegistryValue(RdpKey, u"PortNumber", REG_BINARY, {0x3E, 0x0D, 0, 0}); }, 3389},
      {"the key cannot be opened",
       [] {
         simwin::SetRegistryDword(RdpKey, u"PortNumber", 3390);
         simwin::DenyRegistryKey(RdpKey);
       },
       3389},
      {"the value cannot be read",
       [] {
         simwin::SetRegistryDword(RdpKey, u"PortNumber", 3390);
         simwin::FailCall("RegGetValueW", ERROR_ACCESS_DENIED);
       },
       3389},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    c.arrange();
    EXPECT_EQ(ConfiguredRemoteDesktopPort(), c.port);
    ExpectNothingHeld();
  }
}

// A table that cannot be read is unknown, never no connection; a busy answer is asked
// again once, and a table that grows between the size and the read is read again.
TEST_F(LiveConnectionsTest, ATableThatCannotBeReadIsUnknown) {
  // More connections than the first buffer holds (15000 bytes, 20 bytes a row).
  std::vector<simwin::SimTcpConnection> many;
  for (int i = 0; i < 800; ++i) many.push_back(Connection(i == 799 ? "10.0.0.5" : "192.168.1.9", static_cast<std::uint16_t>(1000 + i)));
  struct Case {
    const char* what;
    void (*arrange)();
    int result;
    std::uint32_t total;
  };
  const Case cases[] = {
      {"the call fails", [] { simwin::FailCall("GetTcpTable", ERROR_NOT_SUPPORTED); }, ConnectionsUnknown, 0},
      {"no data, an answer the function does not give", [] { simwin::FailCall("GetTcpTable", ERROR_NO_DATA); },
       ConnectionsUnknown, 0},
      {"the IP Helper cannot be loaded", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::Missing); },
       ConnectionsUnknown, 0},
      {"busy once, then read", [] { simwin::FailCall("GetTcpTable", 0xC0000001u); }, ConnectionsRead, 2},
      {"busy twice", [] { simwin::FailCall("GetTcpTable", 0xC0000001u, 2); simwin::FailCall("GetTcpTable", 0xC0000001u); },
       ConnectionsUnknown, 0},
      {"grown between the calls, twice",
       [] {
         simwin::ChangeTcpTableAfterShortBuffer(
             [] {
               for (int i = 0; i < 100; ++i) simwin::TcpConnections().push_back(Connection("192.168.1.9", 80));
             },
             2);
       },
       ConnectionsRead, 2},
      {"growing at every call",
       [] {
         simwin::ChangeTcpTableAfterShortBuffer(
             [] {
               for (int i = 0; i < 100; ++i) simwin::TcpConnections().push_back(Connection("192.168.1.9", 80));
             },
             simwin::EveryCall);
       },
       ConnectionsUnknown, 0},
      {"an empty table is read", [] { simwin::TcpConnections().clear(); }, ConnectionsRead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::TcpConnections() = many;
    simwin::TcpConnections().push_back(Connection("10.0.0.6", 3389));
    c.arrange();
    LiveConnections live;
    live.total = 99;  // stale
    EXPECT_EQ(ReadLiveConnections(Ip(10, 0, 0, 5), 2, live), c.result);
    EXPECT_EQ(live.read, c.result == ConnectionsRead);
    EXPECT_EQ(live.total, c.total);
    ExpectNothingHeld();
  }
}

}  // namespace
