#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ipwizard/adapter_queries.h"
#include "simwin/setupapi_control.h"
#include "wizard_session.h"

namespace {

using AdapterQueries = WizardSession;

WideString Decimal(unsigned value) {
  const std::string digits = std::to_string(value);
  return WideString(digits.begin(), digits.end());
}

void AddLoopback(DWORD index) {
  simwin::SimAdapter loopback;
  loopback.description = u"Software Loopback Interface 1";
  loopback.friendlyName = u"Loopback Pseudo-Interface 1";
  loopback.index = index;
  loopback.addresses = {"127.0.0.1"};
  loopback.ifType = IF_TYPE_SOFTWARE_LOOPBACK;
  simwin::Adapters().push_back(loopback);
}

WideString Listing(int& result) {
  auto listing = std::make_unique<WCHAR[]>(ListingChars);
  result = ListAdapterAddresses(ProcessWizardState(), listing.get());
  return WideString(listing.get());
}

std::vector<WideString> ListedNames() {
  std::vector<WideString> names;
  const AdapterTable& table = ProcessWizardState().adapters;
  for (int row = 0; row < table.count; ++row) names.push_back(table.rows[row].name);
  return names;
}

// Every adapter, in the system's order, by the UTF-16 description the change run compares:
// the one that code page 1252 cannot hold ("???0" in GetAdaptersInfo) and the one longer
// than GetAdaptersInfo's 131 characters as they are. The loopback interface, which the
// listing's query never reports, is not offered.
TEST_F(AdapterQueries, AdapterListOffersEveryAdapterByItsTrueName) {
  const WideString japanese = u"ネットワーク アダプター 0";
  const WideString long200 = LongDescription(200);
  std::vector<WideString> expected;
  for (DWORD i = 0; i < 16; ++i) {
    expected.push_back(u"Adapter " + Decimal(i));
    AddAdapter(expected.back(), u"LAN " + Decimal(i), 100 - i, {});
  }
  AddLoopback(1);
  AddAdapter(japanese, u"イーサネット", 40, {});
  AddAdapter(long200, u"LAN long", 41, {});
  expected.push_back(japanese);
  expected.push_back(long200);
  EXPECT_EQ(QueryAdapterList(State()), 18);
  EXPECT_EQ(ListedNames(), expected);
  EXPECT_EQ(State().adapters.rows[0].index, 100u);
  EXPECT_EQ(State().adapters.rows[15].index, 85u);
  EXPECT_EQ(State().adapters.rows[16].index, 40u);
  EXPECT_EQ(State().adapters.rows[17].index, 41u);
  // The listing finds each by the same interface index.
  for (DWORD index : {40u, 41u}) {
    State().selectedIndex = index;
    int result = 0;
    Listing(result);
    EXPECT_EQ(result, 1);
  }
  // A new query replaces the table whole.
  simwin::Adapters().resize(2);
  EXPECT_EQ(QueryAdapterList(State()), 2);
  EXPECT_EQ(ListedNames(), (std::vector<WideString>{u"Adapter 0", u"Adapter 1"}));
}

TEST_F(AdapterQueries, OnlyTheLoopbackInterfaceIsNoAdapter) {
  AddLoopback(1);
  EXPECT_EQ(QueryAdapterList(State()), 0);
  int result = 99;
  State().selectedIndex = 1;
  Listing(result);
  EXPECT_EQ(result, 0);
}

TEST_F(AdapterQueries, NoAdapterAndFailuresOfBothQueries) {
  int result = 99;
  EXPECT_EQ(QueryAdapterList(State()), 0);
  EXPECT_EQ(Listing(result), u"");
  EXPECT_EQ(result, 0);
  AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
  simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_SUPPORTED, simwin::EveryCall);
  simwin::FailCall("GetAdaptersInfo", ERROR_NOT_SUPPORTED, simwin::EveryCall);
  EXPECT_EQ(QueryAdapterList(State()), -1);
  State().selectedIndex = 4;
  Listing(result);
  EXPECT_EQ(result, -1);
}

// iphlpapi.dll comes from the system folder at each query and is freed after it (the
// fixture's check); without it, or without the function a query calls, the query fails.
TEST_F(AdapterQueries, TheLibraryIsLoadedFromTheSystemFolderForEachQuery) {
  struct Case {
    simwin::IpHelperDll dll;
    int list, listing;
  };
  const Case cases[] = {{simwin::IpHelperDll::Present, 1, 1},
                        {simwin::IpHelperDll::Missing, -1, -1},
                        {simwin::IpHelperDll::WithoutAdaptersAddresses, -1, 1},
                        {simwin::IpHelperDll::WithoutAdaptersInfo, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dll));
    SetUp();
    simwin::SetIpHelperDll(c.dll);
    AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
    State().selectedIndex = 4;
    EXPECT_EQ(QueryAdapterList(State()), c.list);
    int result = 0;
    Listing(result);
    EXPECT_EQ(result, c.listing);
    EXPECT_EQ(simwin::AdaptersInfoCalls(), c.listing == 1 ? 1 : 0);
    const auto& loads = simwin::Recorded().moduleLoads;
    ASSERT_EQ(loads.size(), 2u);
    for (const auto& load : loads) {
      EXPECT_EQ(load.name, u"iphlpapi.dll");
      EXPECT_EQ(load.flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    ExpectNothingHeld();
  }
}

// A machine whose adapters do not fit the first buffer, and change right after the system
// told the size it needs: each query asks again with the new size, up to four times after
// the first call with a size the system gave.
TEST_F(AdapterQueries, AdaptersThatChangeBetweenTheSizeAndTheFetch) {
  constexpr int None = -1;
  struct Case {
    int changes;  // adapters added, one after each overflow; EveryCall: with no end
    int list;     // the list's result, and whether the listing is complete
  };
  const Case cases[] = {{None, 30}, {1, 31}, {4, 34}, {simwin::EveryCall, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes);
    SetUp();
    AddLargeMachine(30);
    DWORD next = 1000;
    const auto grow = [&next] {
      AddAdapter(LongDescription(200, next), u"New", next, {});
      ++next;
    };
    if (c.changes != None) simwin::ChangeAdaptersAfterOverflow(grow, c.changes);
    EXPECT_EQ(QueryAdapterList(State()), c.list);
    if (c.changes == None) EXPECT_EQ(simwin::AdaptersAddressesCalls(), 2);  // the first buffer too small
    if (c.changes == simwin::EveryCall) EXPECT_EQ(simwin::AdaptersAddressesCalls(), 6);
    ExpectNothingHeld();

    SetUp();
    AddLargeMachine(30);
    if (c.changes != None) simwin::ChangeAdaptersAfterOverflow(grow, c.changes);
    State().selectedIndex = 7;
    int result = 0;
    const WideString listing = Listing(result);
    EXPECT_EQ(result, c.list > 0 ? 1 : -1);
    if (c.list > 0) EXPECT_EQ(listing, u"10.0.0.7\r\n");
    if (c.changes == simwin::EveryCall) EXPECT_EQ(simwin::AdaptersInfoCalls(), 6);
    ExpectNothingHeld();
  }
}

TEST_F(AdapterQueries, ListingOfTheSelectedAdapter) {
  AddAdapter(u"Other", u"LAN 1", 3, {"172.16.0.1"});
  AddAdapter(u"Ethernet", u"LAN 2", 4, {"192.168.0.5", "10.0.0.1"});
  AddAdapter(u"No IPv4", u"LAN 3", 5, {});
  int result = 0;
  State().selectedIndex = 4;
  EXPECT_EQ(Listing(result), u"192.168.0.5\r\n10.0.0.1\r\n");
  EXPECT_EQ(result, 1);
  State().selectedIndex = 5;
  EXPECT_EQ(Listing(result), u"0.0.0.0\r\n");  // as the system reports an adapter without one
  State().selectedIndex = 6;                   // gone since the adapter page
  Listing(result);
  EXPECT_EQ(result, -1);
}

TEST_F(AdapterQueries, ListingLimitTakes1171LongLinesButNotThe1172nd) {
  for (std::size_t lines : {1171u, 1172u}) {
    SetUp();
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < lines; ++i)
      addresses.push_back("192.168." + std::to_string(100 + i / 100) + "." + std::to_string(100 + i % 100));
    AddAdapter(u"Busy", u"LAN", 9, addresses);
    State().selectedIndex = 9;
    int result = 0;
    const WideString listing = Listing(result);
    if (lines == 1171) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(listing.size(), 1171u * 17);
    } else {
      EXPECT_EQ(result, -2);
    }
    ExpectNothingHeld();
  }
}

// The limit is looked at before each line: a listing of exactly 19,900 characters still takes
// one more line, one of 19,901 does not.
TEST_F(AdapterQueries, ListingLimitAtAndJustPastItsCharacterCount) {
  for (const std::size_t before : {19900u, 19901u}) {
    SCOPED_TRACE(before);
    SetUp();
    // 1,160 lines of 17 characters and 20 of 9 make 19,900; one line of 10 in place of a
    // line of 9 makes 19,901.
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < 1160; ++i)
      addresses.push_back("192.168." + std::to_string(100 + i / 100) + "." + std::to_string(100 + i % 100));
    for (std::size_t i = 0; i < 20; ++i) addresses.push_back("1.1.1." + std::to_string(i < 19 || before == 19900 ? 1 : 10));
    std::size_t length = 0;
    for (const auto& a : addresses) length += a.size() + 2;
    ASSERT_EQ(length, before);
    addresses.push_back("10.0.0.1");
    AddAdapter(u"Busy", u"LAN", 9, addresses);
    State().selectedIndex = 9;
    int result = 0;
    const WideString listing = Listing(result);
    if (before == 19900) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(listing.size(), 19900u + 10);
      EXPECT_EQ(listing.substr(listing.size() - 10), u"10.0.0.1\r\n");
    } else {
      EXPECT_EQ(result, -2);
    }
    ExpectNothingHeld();
  }
}

}  // namespace
