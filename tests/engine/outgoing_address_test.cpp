// The outgoing address through the adapter's gateway against simwin's routes, addresses and
// source choice: the system's answer, the rule where the system gives none (as Wine), the
// forecast of a run, and the read after it that tells where the address went.
#include "engine/outgoing_address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/iphlpapi_control.h"

namespace {

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

std::string Dotted(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." + std::to_string(a >> 8 & 255) + "." +
         std::to_string(a & 255);
}

// A tally as comparable text: "10.0.0.5 10.0.0.6".
std::string Named(const AddressTally& tally) {
  std::string text;
  for (std::uint32_t i = 0; i < tally.count && i < static_cast<std::uint32_t>(ShownAddresses); ++i)
    text += (i == 0 ? "" : " ") + Dotted(tally.shown[i]);
  return text;
}

const char16_t Description[] = u"Intel(R) Ethernet";

// The adapter of the runs (index 4, gateway 10.0.0.1 through its default route) beside another
// one with a default route of a lower metric.
void Machine(const std::vector<std::string>& addresses) {
  simwin::SimAdapter adapter;
  adapter.description = Description;
  adapter.friendlyName = u"LAN";
  adapter.index = 4;
  adapter.addresses = addresses;
  simwin::SimAdapter other;
  other.description = u"Wireless";
  other.friendlyName = u"Wi-Fi";
  other.index = 7;
  other.addresses = {"10.0.0.2"};
  simwin::Adapters() = {adapter, other};
  simwin::Routes() = {{"0.0.0.0", 0, "10.0.0.1", 4, 20}, {"10.0.0.0", 24, "0.0.0.0", 4, 0},
                      {"0.0.0.0", 0, "10.0.0.1", 7, 0}};
}

class OutgoingAddressTest : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// The system's answer where it gives one, the rule's where GetBestRoute2 fails (Wine answers
// ERROR_NOT_SUPPORTED) or there is none; both pass over addresses kept out of source
// selection or not yet preferred, and only the adapter's own addresses count.
TEST_F(OutgoingAddressTest, TheSystemsAnswerOrTheRulesWhereItGivesNone) {
  struct Case {
    const char* what;
    void (*arrange)();
    bool fromSystem;
    std::string now;
  };
  const auto windows = [] {};
  const Case cases[] = {
      {"Windows names it", windows, true, "10.0.0.9"},
      {"Wine: ERROR_NOT_SUPPORTED", [] { simwin::SetBestRouteUnsupported(true); }, false, "10.0.0.9"},
      {"another failure", [] { simwin::FailCall("GetBestRoute2", ERROR_NOT_FOUND); }, false, "10.0.0.9"},
      {"kept out of source selection",
       [] { simwin::Adapters()[0].skipAsSource = {"10.0.0.9"}; }, true, "10.0.0.20"},
      {"still tentative", [] { simwin::Adapters()[0].detection["10.0.0.9"] = {~0ull, IpDadStatePreferred}; }, true,
       "10.0.0.20"},
      {"still tentative, by the rule",
       [] {
         simwin::SetBestRouteUnsupported(true);
         simwin::Adapters()[0].detection["10.0.0.9"] = {~0ull, IpDadStatePreferred};
       },
       false, "10.0.0.20"},
      {"another computer has it, by the rule",
       [] {
         simwin::SetBestRouteUnsupported(true);
         simwin::Adapters()[0].detection["10.0.0.9"] = {0, IpDadStateDuplicate};
       },
       false, "10.0.0.20"},
      {"the rule, and a tie it tells as one",
       [] {
         simwin::SetBestRouteUnsupported(true);
         simwin::Adapters()[0].addresses.push_back("10.0.0.12");
       },
       false, "10.0.0.9 10.0.0.12"},
      {"no address can be the source",
       [] {
         simwin::SetBestRouteUnsupported(true);
         simwin::Adapters()[0].skipAsSource = {"10.0.0.9", "10.0.0.20", "10.0.1.5"};
       },
       false, ""},
      {"the system names none", [] { simwin::Adapters()[0].skipAsSource = {"10.0.0.9", "10.0.0.20", "10.0.1.5"}; },
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    Machine({"10.0.1.5", "10.0.0.20", "10.0.0.9"});
    c.arrange();
    OutgoingState state;
    ASSERT_EQ(ReadOutgoingState(Description, state), OutgoingRead);
    const OutgoingAddress& outgoing = state.outgoing;
    EXPECT_TRUE(outgoing.gateway);
    EXPECT_EQ(Dotted(outgoing.nextHop), "10.0.0.1");
    EXPECT_EQ(outgoing.fromSystem, c.fromSystem);
    EXPECT_EQ(Named(outgoing.now), c.now);
    EXPECT_EQ(outgoing.matchLength, c.now.empty() ? -1 : CommonPrefixLength(outgoing.now.shown[0], outgoing.nextHop));
    EXPECT_EQ(state.count, simwin::Adapters()[0].addresses.size());  // the other adapter's 10.0.0.2 is not its
    EXPECT_GE(simwin::BestRouteCalls(), 1);
    ExpectNothingHeld();
  }
}

// The gateway is that of the adapter's own default route of the lowest metric; an adapter
// without one, or with a default route on its link alone, has nothing to tell.
TEST_F(OutgoingAddressTest, TheGatewayOfTheAdaptersBestDefaultRouteOrNothingToTell) {
  struct Case {
    const char* what;
    std::vector<simwin::SimRoute> routes;
    bool gateway;
    std::string nextHop;
  };
  const Case cases[] = {
      {"the lower of two metrics", {{"0.0.0.0", 0, "10.0.0.1", 4, 50}, {"0.0.0.0", 0, "10.0.0.129", 4, 10}}, true,
       "10.0.0.129"},
      {"another adapter's lower metric does not count",
       {{"0.0.0.0", 0, "192.168.1.1", 7, 0}, {"0.0.0.0", 0, "10.0.0.1", 4, 90}}, true, "10.0.0.1"},
      {"no route at all", {}, false, "0.0.0.0"},
      {"routes to networks only", {{"10.0.0.0", 24, "0.0.0.0", 4, 0}, {"172.16.0.0", 12, "10.0.0.1", 4, 0}}, false,
       "0.0.0.0"},
      {"a default route on the link itself", {{"0.0.0.0", 0, "0.0.0.0", 4, 0}}, false, "0.0.0.0"},
      {"only another adapter's default route", {{"0.0.0.0", 0, "192.168.1.1", 7, 0}}, false, "0.0.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    Machine({"10.0.0.9", "10.0.0.200"});
    simwin::Routes() = c.routes;
    OutgoingState state;
    ASSERT_EQ(ReadOutgoingState(Description, state), OutgoingRead);
    EXPECT_EQ(state.outgoing.gateway, c.gateway);
    EXPECT_EQ(Dotted(state.outgoing.nextHop), c.nextHop);
    EXPECT_EQ(state.outgoing.now.count, c.gateway ? 1u : 0u);
    EXPECT_EQ(state.count, 2u);
    // The gateway's neighbour would take the role; without a gateway nothing would.
    const std::uint32_t neighbour = c.gateway ? state.outgoing.nextHop ^ 1 : Ip(10, 0, 0, 1);
    EXPECT_EQ(ForecastOutgoing(state.outgoing, state.candidates.get(), state.count, Operation::Add, neighbour, 1, false)
                  .move,
              c.gateway ? OutgoingMove::Will : OutgoingMove::None);
    ExpectNothingHeld();
  }
}

// A read that fails is unknown, not nothing to tell; the DNS-registration flag is the
// adapter's.
TEST_F(OutgoingAddressTest, AFailedReadIsUnknownAndTheDnsFlagIsTheAdapters) {
  struct Case {
    const char* what;
    const char16_t* description;
    void (*arrange)();
  };
  const Case cases[] = {
      {"the routes", Description, [] { simwin::FailCall("GetIpForwardTable2", ERROR_NOT_ENOUGH_MEMORY); }},
      {"the addresses", Description, [] { simwin::FailCall("GetUnicastIpAddressTable", ERROR_NOT_ENOUGH_MEMORY); }},
      {"the adapters", Description,
       [] { simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY, simwin::EveryCall); }},
      {"an IP Helper without the tables", Description, [] { simwin::SetIpHelperDll(simwin::IpHelperDll::BeforeVista); }},
      {"no IP Helper", Description, [] { simwin::SetIpHelperDll(simwin::IpHelperDll::Missing); }},
      {"the adapter is gone", u"Another", [] {}},
      {"no adapter named", nullptr, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    Machine({"10.0.0.9"});
    c.arrange();
    OutgoingAddress outgoing;
    outgoing.gateway = true;  // stale
    EXPECT_EQ(ReadOutgoingAddress(c.description, outgoing), OutgoingUnknown);
    EXPECT_FALSE(outgoing.gateway);
    ExpectNothingHeld();
  }

  for (const bool registers : {true, false}) {
    simwin::ResetMachine();
    Machine({"10.0.0.9"});
    simwin::Adapters()[0].dnsRegistration = registers;
    OutgoingAddress outgoing;
    ASSERT_EQ(ReadOutgoingAddress(Description, outgoing), OutgoingRead);
    EXPECT_EQ(outgoing.registersInDns, registers);
  }
}

// A whole run as a front end makes it: the forecast before, the change as netsh would make
// it, and the read after, which names the address the forecast named (Will) or one of
// those (May), and otherwise the same address as before. The adapter holds 10.0.0.20 (the
// outgoing address, 27 bits shared with the gateway 10.0.0.1) and 10.0.0.40 (26 bits).
TEST_F(OutgoingAddressTest, TheForecastOfARunAndTheReadAfterIt) {
  struct Case {
    const char* what;
    bool wine;  // GetBestRoute2 unsupported: the rule before and after
    Operation operation;
    std::uint32_t start, count;
    bool skipAsSource;
    OutgoingMove move;
    std::string named;  // ADD: forecast.to; REMOVE: the replacement
    std::string after;  // the outgoing address read after the run
  };
  const Case cases[] = {
      {"an addition next to the gateway", false, Operation::Add, Ip(10, 0, 0, 2), 1, false, OutgoingMove::Will,
       "10.0.0.2", "10.0.0.2"},
      {"the same under Wine", true, Operation::Add, Ip(10, 0, 0, 2), 1, false, OutgoingMove::Will, "10.0.0.2",
       "10.0.0.2"},
      {"two as close to the gateway: the system picks one", false, Operation::Add, Ip(10, 0, 0, 2), 2, false,
       OutgoingMove::Will, "10.0.0.2 10.0.0.3", "10.0.0.2"},
      {"an addition as close: may", true, Operation::Add, Ip(10, 0, 0, 25), 1, false, OutgoingMove::May, "10.0.0.25",
       "10.0.0.20 10.0.0.25"},
      {"an addition kept out of source selection", false, Operation::Add, Ip(10, 0, 0, 2), 2, true, OutgoingMove::None,
       "", "10.0.0.20"},
      {"an addition far from the gateway", false, Operation::Add, Ip(10, 0, 0, 64), 16, false, OutgoingMove::None, "",
       "10.0.0.20"},
      {"a removal of the outgoing address", false, Operation::Remove, Ip(10, 0, 0, 20), 1, false, OutgoingMove::Will,
       "10.0.0.40", "10.0.0.40"},
      {"a removal of the other address", false, Operation::Remove, Ip(10, 0, 0, 40), 1, false, OutgoingMove::None, "",
       "10.0.0.20"},
      {"a removal of both", true, Operation::Remove, Ip(10, 0, 0, 20), 21, false, OutgoingMove::Will, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    Machine({"10.0.0.20", "10.0.0.40"});
    simwin::SetBestRouteUnsupported(c.wine);
    OutgoingState before;
    ASSERT_EQ(ReadOutgoingState(Description, before), OutgoingRead);
    ASSERT_EQ(Named(before.outgoing.now), "10.0.0.20");
    const OutgoingForecast forecast = ForecastOutgoing(before.outgoing, before.candidates.get(), before.count,
                                                       c.operation, c.start, c.count, c.skipAsSource);
    EXPECT_EQ(forecast.move, c.move);
    EXPECT_EQ(Named(c.operation == Operation::Add ? forecast.to : forecast.replacement.best), c.named);

    std::vector<std::string>& addresses = simwin::Adapters()[0].addresses;
    for (std::uint32_t place = 0; place < c.count; ++place) {
      const std::string address = Dotted(c.start + place);
      if (c.operation == Operation::Add) {
        addresses.push_back(address);
        if (c.skipAsSource) simwin::Adapters()[0].skipAsSource.insert(address);
      } else {
        addresses.erase(std::remove(addresses.begin(), addresses.end(), address), addresses.end());
      }
    }
    OutgoingAddress after;
    ASSERT_EQ(ReadOutgoingAddress(Description, after), OutgoingRead);
    EXPECT_EQ(Named(after.now), c.after);
    EXPECT_EQ(OutgoingChanged(before.outgoing, after), c.after != "10.0.0.20");
    ExpectNothingHeld();
  }
}

}  // namespace
