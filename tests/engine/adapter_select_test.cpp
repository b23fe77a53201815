// Choosing the adapter of a run by its connection name or by the default route it carries,
// and the listing of its addresses, against simwin's adapters, routes and address table.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/adapter_select.h"
#include "held_resources.h"
#include "simwin/iphlpapi_control.h"
#include "test_text.h"

namespace {

simwin::SimAdapter Adapter(const std::u16string& description, const std::u16string& name, DWORD index,
                           ULONG metric = 25) {
  simwin::SimAdapter adapter;
  adapter.description = description;
  adapter.friendlyName = name;
  adapter.index = index;
  adapter.ipv4Metric = metric;
  return adapter;
}

simwin::SimRoute DefaultRoute(DWORD index, ULONG metric, const std::string& gateway = "192.168.1.1") {
  return {"0.0.0.0", 0, gateway, index, metric};
}

// A route to a network on the adapter's own link.
simwin::SimRoute NetworkRoute(DWORD index, const std::string& network, std::uint8_t prefixLength, ULONG metric) {
  return {network, prefixLength, "0.0.0.0", index, metric};
}

// What a choice gave, as one comparable text: "description|name|index|luid".
std::string Chosen(const ChosenAdapter& chosen) {
  if (!chosen.description || !chosen.friendlyName) return "(none)";
  std::string text;
  for (const WCHAR* c = chosen.description.get(); *c != 0; ++c) text += static_cast<char>(*c);
  text += '|';
  for (const WCHAR* c = chosen.friendlyName.get(); *c != 0; ++c) text += static_cast<char>(*c);
  return text + '|' + std::to_string(chosen.interfaceIndex) + '|' + std::to_string(chosen.luid.Value);
}

std::string Expected(const simwin::SimAdapter& adapter) {
  std::string text;
  for (char16_t c : adapter.description) text += static_cast<char>(c);
  text += '|';
  for (char16_t c : adapter.friendlyName) text += static_cast<char>(c);
  return text + '|' + std::to_string(adapter.index) + '|' + std::to_string(simwin::AdapterLuid(adapter));
}

class AdapterSelect : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }

  // A choice made before, so that a failed one shows that it empties what it was given.
  static ChosenAdapter Stale() {
    ChosenAdapter chosen;
    chosen.description.reset(new WCHAR[2]{u'x', 0});
    chosen.friendlyName.reset(new WCHAR[2]{u'y', 0});
    chosen.interfaceIndex = 99;
    chosen.luid.Value = 99;
    return chosen;
  }
};

// netsh takes a connection name in any letter case; a name is the whole name, not a part of
// one; every bad name is simply no adapter's.
TEST_F(AdapterSelect, ANameIsFoundInAnyLetterCaseAndOnlyWhole) {
  simwin::Adapters() = {Adapter(u"Intel(R) Ethernet", u"Ethernet", 4), Adapter(u"Intel(R) Ethernet #2", u"Ethernet 2", 7),
                        Adapter(u"Wireless", u"Wi-Fi", 12)};
  simwin::Adapters()[1].luid = 0x0006000002000000ull;  // a LUID of the system's, not one made from the index
  struct Case {
    const char* what;
    const WCHAR* name;
    int result;
    int adapter;  // its position, when chosen
  };
  const Case cases[] = {
      {"as written", u"Ethernet 2", AdapterChosen, 1},
      {"in other letter case", u"eTHERNET 2", AdapterChosen, 1},
      {"the shorter name, not the first that starts with it", u"ETHERNET", AdapterChosen, 0},
      {"the last adapter listed", u"wi-fi", AdapterChosen, 2},
      {"no such name", u"Ethernet 3", AdapterNotFound, -1},
      {"a part of a name", u"Ether", AdapterNotFound, -1},
      {"a space more", u"Ethernet 2 ", AdapterNotFound, -1},
      {"the description is not the name", u"Intel(R) Ethernet", AdapterNotFound, -1},
      {"empty", u"", AdapterNotFound, -1},
      {"null", nullptr, AdapterNotFound, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChosenAdapter chosen = Stale();
    EXPECT_EQ(FindAdapterByName(c.name, chosen), c.result);
    EXPECT_EQ(Chosen(chosen), c.adapter < 0 ? "(none)" : Expected(simwin::Adapters()[static_cast<std::size_t>(c.adapter)]));
  }
}

// A name is read no further than the longest a connection can have: one of 256 units is an
// adapter's, one longer is nobody's and is not read to its end (it lies on the heap at its
// exact size, so AddressSanitizer would see a read past it).
TEST_F(AdapterSelect, ANameIsReadNoFurtherThanTheLongestConnectionName) {
  const std::u16string longest(MaxConnectionNameChars, u'n');
  simwin::Adapters() = {Adapter(u"Long", longest, 3), Adapter(u"Longer", longest + u"n", 5)};
  ChosenAdapter chosen;
  const std::vector<WCHAR> exact = ExactText(longest);
  EXPECT_EQ(FindAdapterByName(exact.data(), chosen), AdapterChosen);
  EXPECT_EQ(chosen.interfaceIndex, 3u);

  const std::vector<WCHAR> longer = ExactText(longest + u"n");
  EXPECT_EQ(FindAdapterByName(longer.data(), chosen), AdapterNotFound);
  std::vector<WCHAR> unterminated(MaxConnectionNameChars + 1, u'n');  // no terminator at all
  unterminated.shrink_to_fit();
  EXPECT_EQ(FindAdapterByName(unterminated.data(), chosen), AdapterNotFound);
  EXPECT_EQ(Chosen(chosen), "(none)");
}

// Twenty adapters with long descriptions, whose records do not fit the first buffer: the name
// is still found among them, the last one included.
TEST_F(AdapterSelect, ANameIsFoundAmongTwentyAdapters) {
  for (DWORD i = 1; i <= 20; ++i) {
    const std::u16string number(std::u16string(u"") + static_cast<char16_t>(u'0' + i / 10) + static_cast<char16_t>(u'0' + i % 10));
    simwin::Adapters().push_back(
        Adapter(u"Network adapter " + number + u" " + std::u16string(300, u'd'), u"Ethernet " + number, 100 + i));
  }
  const struct {
    const WCHAR* name;
    DWORD index;
  } cases[] = {{u"ethernet 01", 101}, {u"ETHERNET 17", 117}, {u"Ethernet 20", 120}};
  for (const auto& c : cases) {
    ChosenAdapter chosen;
    EXPECT_EQ(FindAdapterByName(c.name, chosen), AdapterChosen);
    EXPECT_EQ(chosen.interfaceIndex, c.index);
  }
  EXPECT_GT(simwin::AdaptersAddressesCalls(), 3);  // the records took more than one call
}

// A read that fails is told apart from a name that no adapter has.
TEST_F(AdapterSelect, AFailedReadIsNotANameNotFound) {
  struct Case {
    const char* what;
    void (*arrange)();
    int result;
  };
  const Case cases[] = {
      {"the adapters cannot be read",
       [] { simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY, simwin::EveryCall); }, AdapterQueryFailed},
      {"the IP Helper cannot be loaded", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::Missing); }, AdapterQueryFailed},
      {"the comparison fails", [] { simwin::FailCall("CompareStringOrdinal", ERROR_INVALID_PARAMETER); },
       AdapterQueryFailed},
      {"no adapter at all", [] { simwin::Adapters().clear(); }, AdapterNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::Adapters() = {Adapter(u"Intel(R) Ethernet", u"Ethernet", 4)};
    c.arrange();
    ChosenAdapter chosen = Stale();
    EXPECT_EQ(FindAdapterByName(u"Ethernet", chosen), c.result);
    EXPECT_EQ(Chosen(chosen), "(none)");
    ExpectNothingHeld();
  }
}

// The wizard offers adapters by description: the one of exactly that description is chosen,
// with the connection name netsh is given and the GUID a record keeps, whatever its place in
// the list; a description in another letter case, a part of one or a friendly name is
// nobody's, as a run would not find the adapter by it.
TEST_F(AdapterSelect, ADescriptionFindsItsAdapterWithItsNameAndGuid) {
  simwin::Adapters() = {Adapter(u"Intel(R) Ethernet", u"Ethernet", 4), Adapter(u"Intel(R) Ethernet #2", u"LAN 2", 7),
                        Adapter(u"ネットワーク アダプター", u"イーサネット 3", 12),
                        Adapter(u"Intel(R) Ethernet #2", u"Second of the same description", 15)};
  struct Case {
    const char* what;
    const WCHAR* description;
    int result;
    int adapter;  // its position, when chosen
  };
  const Case cases[] = {
      {"the first adapter", u"Intel(R) Ethernet", AdapterChosen, 0},
      {"not the first that starts with it", u"Intel(R) Ethernet #2", AdapterChosen, 1},
      {"outside the ANSI code page", u"ネットワーク アダプター", AdapterChosen, 2},
      {"in other letter case", u"intel(r) ethernet", AdapterNotFound, -1},
      {"a part of a description", u"Intel(R)", AdapterNotFound, -1},
      {"a friendly name", u"Ethernet", AdapterNotFound, -1},
      {"empty", u"", AdapterNotFound, -1},
      {"null", nullptr, AdapterNotFound, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChosenAdapter chosen = Stale();
    EXPECT_EQ(FindAdapterByDescription(c.description, chosen), c.result);
    if (c.adapter < 0) {
      EXPECT_EQ(Chosen(chosen), "(none)");
      continue;
    }
    const simwin::SimAdapter& expected = simwin::Adapters()[static_cast<std::size_t>(c.adapter)];
    EXPECT_EQ(WideString(chosen.description.get()), expected.description);
    EXPECT_EQ(WideString(chosen.friendlyName.get()), expected.friendlyName);
    EXPECT_EQ(chosen.interfaceIndex, expected.index);
    EXPECT_EQ(chosen.luid.Value, simwin::AdapterLuid(expected));
    // As FindAdapterByGuid takes it back for an undo.
    ChosenAdapter again;
    ASSERT_EQ(FindAdapterByGuid(chosen.guid.get(), again), AdapterChosen);
    EXPECT_EQ(again.interfaceIndex, expected.index);
  }
  // Among twenty adapters whose records take more than the first buffer; a read that fails is
  // no adapter not found.
  for (DWORD i = 1; i <= 20; ++i)
    simwin::Adapters().push_back(Adapter(u"Adapter " + std::u16string(300, u'a') + static_cast<char16_t>(u'A' + i),
                                         u"LAN", 100 + i));
  ChosenAdapter chosen;
  const std::vector<WCHAR> last = ExactText(u"Adapter " + std::u16string(300, u'a') + u'U');
  EXPECT_EQ(FindAdapterByDescription(last.data(), chosen), AdapterChosen);
  EXPECT_EQ(chosen.interfaceIndex, 120u);
  simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY, simwin::EveryCall);
  EXPECT_EQ(FindAdapterByDescription(u"Intel(R) Ethernet", chosen), AdapterQueryFailed);
  EXPECT_EQ(Chosen(chosen), "(none)");
}

// The default route of the lowest metric, a route's metric being its own plus its
// interface's; routes to networks do not count, however low their metric.
TEST_F(AdapterSelect, TheDefaultRouteOfTheLowestSumOfBothMetricsChoosesTheAdapter) {
  struct Case {
    const char* what;
    ULONG interfaceA, interfaceB;                     // the two adapters' interface metrics
    std::vector<simwin::SimRoute> routes;             // A has index 9, B index 3
    int chosen;                                       // 0: A, 1: B
  };
  const Case cases[] = {
      {"the route's own metric alone would choose A", 50, 10, {DefaultRoute(9, 0), DefaultRoute(3, 20)}, 1},
      {"the interface's metric alone would choose A", 5, 30, {DefaultRoute(9, 40), DefaultRoute(3, 0)}, 1},
      {"equal sums: the lower interface index", 10, 15, {DefaultRoute(9, 10), DefaultRoute(3, 5)}, 1},
      {"the better of two default routes of one adapter", 25, 25,
       {DefaultRoute(9, 100), DefaultRoute(3, 50), DefaultRoute(9, 1, "192.168.1.2")}, 0},
      {"a network's route of a lower metric does not count", 25, 25,
       {NetworkRoute(3, "10.0.0.0", 8, 0), DefaultRoute(9, 10), DefaultRoute(3, 20), NetworkRoute(3, "0.0.0.0", 1, 0)},
       0},
      {"sums above 32 bits", 1, 100, {DefaultRoute(9, 0xFFFFFFFFu), DefaultRoute(3, 100)}, 1},
      {"a route of an interface no adapter has does not count", 25, 25, {DefaultRoute(5, 0), DefaultRoute(3, 30)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::Adapters() = {Adapter(u"Adapter A", u"LAN A", 9, c.interfaceA), Adapter(u"Adapter B", u"LAN B", 3, c.interfaceB)};
    simwin::Routes() = c.routes;
    ChosenAdapter chosen;
    EXPECT_EQ(FindDefaultRouteAdapter(chosen), AdapterChosen);
    EXPECT_EQ(Chosen(chosen), Expected(simwin::Adapters()[static_cast<std::size_t>(c.chosen)]));
    ExpectNothingHeld();
  }
}

// No default route is no adapter; a choice fails only when the routes or the adapters cannot
// be read.
TEST_F(AdapterSelect, WithoutAUsableDefaultRouteNoAdapterIsChosen) {
  struct Case {
    const char* what;
    std::vector<simwin::SimRoute> routes;
    void (*arrange)();
    int result;
    DWORD index;  // of the adapter chosen
  };
  const auto none = [] {};
  const Case cases[] = {
      {"no route at all", {}, none, AdapterNotFound, 0},
      {"routes to networks only", {NetworkRoute(9, "10.0.0.0", 8, 0), NetworkRoute(3, "192.168.1.0", 24, 0)}, none,
       AdapterNotFound, 0},
      {"the routes cannot be read", {DefaultRoute(9, 0)},
       [] { simwin::FailCall("GetIpForwardTable2", ERROR_NOT_ENOUGH_MEMORY); }, AdapterQueryFailed, 0},
      {"the adapters cannot be read", {DefaultRoute(9, 0)},
       [] { simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY, simwin::EveryCall); },
       AdapterQueryFailed, 0},
      {"an IP Helper without the route table", {DefaultRoute(9, 0)},
       [] { simwin::SetIpHelperDll(simwin::IpHelperDll::BeforeVista); }, AdapterQueryFailed, 0},
      {"no adapter", {DefaultRoute(9, 0)}, [] { simwin::Adapters().clear(); }, AdapterNotFound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::Adapters() = {Adapter(u"Adapter A", u"LAN A", 9), Adapter(u"Adapter B", u"LAN B", 3)};
    simwin::Routes() = c.routes;
    c.arrange();
    ChosenAdapter chosen = Stale();
    EXPECT_EQ(FindDefaultRouteAdapter(chosen), c.result);
    if (c.result == AdapterChosen) {
      EXPECT_EQ(chosen.interfaceIndex, c.index);
    } else {
      EXPECT_EQ(Chosen(chosen), "(none)");
    }
    ExpectNothingHeld();  // the route table freed on every way out
  }
}

// The listing: each address in the system's order with its prefix length and detection
// state, and whether this adapter keeps it out of source selection; the same address on
// another adapter says nothing of this one's.
TEST_F(AdapterSelect, TheListingTellsEachAddressPrefixStateAndSourceUse) {
  simwin::SimAdapter other = Adapter(u"Other", u"LAN 1", 2);
  other.addresses = {"10.0.0.1", "10.0.0.3"};
  other.skipAsSource = {"10.0.0.1"};
  simwin::SimAdapter adapter = Adapter(u"Intel(R) Ethernet", u"LAN 2", 4);
  adapter.addresses = {"10.0.0.3", "10.0.0.1", "172.16.0.9", "10.0.0.4", "10.0.0.5"};
  adapter.prefixLength = {{"10.0.0.1", 8}, {"172.16.0.9", 32}, {"10.0.0.4", 33}, {"10.0.0.5", 255}};
  adapter.detection["10.0.0.1"] = {~0ull, 4};  // tentative
  adapter.detection["172.16.0.9"] = {0, 2};    // another computer has it
  adapter.skipAsSource = {"10.0.0.3", "10.0.0.5"};
  simwin::Adapters() = {adapter, other};  // the other's rows come last in the address table

  AdapterListing listing;
  ASSERT_EQ(ReadAdapterListing(u"Intel(R) Ethernet", listing), ListingComplete);
  EXPECT_TRUE(listing.connected);
  struct Row {
    std::uint32_t value;
    int prefixLength;
    int dadState;
    bool skipAsSource;
  };
  const Row expected[] = {{0x0A000003, 24, IpDadStatePreferred, true},
                          {0x0A000001, 8, IpDadStateTentative, false},
                          {0xAC100009, 32, IpDadStateDuplicate, false},
                          {0x0A000004, UnknownPrefixLength, IpDadStatePreferred, false},
                          {0x0A000005, UnknownPrefixLength, IpDadStatePreferred, true}};
  ASSERT_EQ(listing.count, std::size(expected));
  for (std::size_t i = 0; i < listing.count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listing.items[i].value, expected[i].value);
    EXPECT_EQ(listing.items[i].prefixLength, expected[i].prefixLength);
    EXPECT_EQ(listing.items[i].dadState, expected[i].dadState);
    EXPECT_EQ(listing.items[i].skipAsSource, expected[i].skipAsSource);
  }
}

// Without the unicast address table the addresses are still listed, none kept out of source
// selection; without the adapter, or the adapters, there is no listing; an adapter without
// addresses, or whose cable is out, is listed as it is.
TEST_F(AdapterSelect, TheListingWithoutItsAdapterOrItsTable) {
  struct Case {
    const char* what;
    const WCHAR* description;
    void (*arrange)();
    int result;
    std::size_t count;
    bool connected;
    bool keptOut;  // the addresses are shown kept out of source selection, as they are
  };
  const Case cases[] = {
      {"the address table fails", u"Intel(R) Ethernet",
       [] { simwin::FailCall("GetUnicastIpAddressTable", ERROR_NOT_ENOUGH_MEMORY); }, ListingComplete, 2, true, false},
      {"an IP Helper without the address table", u"Intel(R) Ethernet",
       [] { simwin::SetIpHelperDll(simwin::IpHelperDll::BeforeVista); }, ListingComplete, 2, true, false},
      {"the cable is out", u"Intel(R) Ethernet", [] { simwin::Adapters()[0].operStatus = IfOperStatusDown; },
       ListingComplete, 2, false, true},
      {"no address", u"Intel(R) Ethernet", [] { simwin::Adapters()[0].addresses.clear(); }, ListingComplete, 0, true,
       false},
      {"the adapter is gone", u"Intel(R) Ethernet", [] { simwin::Adapters()[0].description = u"Another"; },
       QueryFailed, 0, true, false},
      {"no adapter named", nullptr, [] {}, QueryFailed, 0, true, false},
      {"the adapters cannot be read", u"Intel(R) Ethernet",
       [] { simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY, simwin::EveryCall); }, QueryFailed, 0,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::SimAdapter adapter = Adapter(u"Intel(R) Ethernet", u"LAN 2", 4);
    adapter.addresses = {"10.0.0.1", "10.0.0.2"};
    adapter.skipAsSource = {"10.0.0.1", "10.0.0.2"};
    simwin::Adapters() = {adapter};
    c.arrange();
    AdapterListing listing;
    EXPECT_EQ(ReadAdapterListing(c.description, listing), c.result);
    EXPECT_EQ(listing.count, c.count);
    EXPECT_EQ(listing.connected, c.connected);
    for (std::size_t i = 0; i < listing.count; ++i) EXPECT_EQ(listing.items[i].skipAsSource, c.keptOut);
    ExpectNothingHeld();
  }
}

}  // namespace
