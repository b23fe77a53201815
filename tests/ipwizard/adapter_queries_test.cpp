#include <gtest/gtest.h>

#include <memory>

#include "ipwizard/adapter_queries.h"
#include "wizard_session.h"

namespace {

using AdapterQueries = WizardSession;

WideString Listing(int& result) {
  auto listing = std::make_unique<WCHAR[]>(ListingChars);
  result = ListAdapterAddresses(ProcessWizardState(), listing.get());
  return WideString(listing.get());
}

TEST_F(AdapterQueries, AdapterListKeepsTheSystemOrderUpToEleven) {
  for (DWORD i = 0; i < 12; ++i)
    AddAdapter(u"Adapter " + WideString(1, static_cast<char16_t>(u'A' + i)), u"LAN", 100 - i, {});
  EXPECT_EQ(QueryAdapterList(State()), 11);
  EXPECT_EQ(WideString(State().adapterNames[0]), u"Adapter A");
  EXPECT_EQ(WideString(State().adapterNames[10]), u"Adapter K");
  EXPECT_EQ(State().adapterIndexes[10], 90u);
}

TEST_F(AdapterQueries, DescriptionsAreWidenedFromTheAnsiCodePage) {
  simwin::SimAdapter adapter;
  adapter.description = u"Carte réseau";
  adapter.hasAnsiDescription = true;
  adapter.ansiDescription = "Carte r\xE9seau";  // code page 1252
  adapter.index = 7;
  simwin::Adapters().push_back(adapter);
  EXPECT_EQ(QueryAdapterList(State()), 1);
  EXPECT_EQ(WideString(State().adapterNames[0]), u"Carte réseau");
}

TEST_F(AdapterQueries, NoAdapterAndFailuresOfBothQueries) {
  int result = 99;
  EXPECT_EQ(QueryAdapterList(State()), 0);
  EXPECT_EQ(Listing(result), u"");
  EXPECT_EQ(result, 0);
  AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
  simwin::FailCall("GetAdaptersInfo", ERROR_NOT_SUPPORTED, simwin::EveryCall);
  EXPECT_EQ(QueryAdapterList(State()), -1);
  State().selectedIndex = 4;
  Listing(result);
  EXPECT_EQ(result, -1);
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
