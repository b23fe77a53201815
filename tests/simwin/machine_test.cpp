// The machine as a whole: one way to make any area's call fail, one check of what is still
// held, and the one reset that undoes both.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/mutex_control.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"

namespace {

// Each test starts from a reset machine, so nothing an earlier test injected or left behind
// reaches it. TearDown checks that nothing is still held, so a test that leaves something behind
// on purpose must call ResetMachine itself before it ends.
class Machine : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }

  // The last error of an unnamed CreateMutexW that failed, 0 when it succeeded (its handle
  // closed again).
  static DWORD CreateMutexError() {
    // Without a name every call makes a new mutex, so ERROR_ALREADY_EXISTS cannot come up. A
    // failure must read its error at once, before another call can replace it.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    if (mutex == nullptr) return GetLastError();
    // Closing the handle here lets a test call the helper any number of times and still pass the
    // check in TearDown.
    CloseHandle(mutex);
    return 0;
  }
};

TEST_F(Machine, TheCallOfTheGivenOccurrenceFailsWithTheGivenErrorAndOnlyThatOne) {
  // The last argument is the occurrence that fails, counted from 1: with 2 the first call passes,
  // the second fails and the third passes again, because the injection is then used up.
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, 2);
  EXPECT_EQ(CreateMutexError(), 0u);
  EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateMutexError(), 0u);
}

TEST_F(Machine, EveryCallFailsUntilTheMachineIsReset) {
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, simwin::EveryCall);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << i;
  // Unlike a counted injection, EveryCall is not used up by the calls it fails; the reset is what
  // ends it here.
  simwin::ResetMachine();
  EXPECT_EQ(CreateMutexError(), 0u);
}

TEST_F(Machine, InjectionsForOneFunctionEachCountFromTheirOwnRequest) {
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, 2);
  EXPECT_EQ(CreateMutexError(), 0u);
  // One call has already passed, so the first injection is due on the next call and this one on
  // the call after that. The call that fails with ERROR_ACCESS_DENIED still counts as the first of
  // the two calls the new injection waits for; otherwise the last line would not succeed.
  simwin::FailCall("CreateMutexW", ERROR_INVALID_PARAMETER, 2);
  EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateMutexError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateMutexError(), 0u);
}

// A named mutex goes, and its name with it, when its last handle is closed; only its owner
// can release it. One that another process holds stays.
TEST_F(Machine, ANamedMutexGoesWithItsLastHandle) {
  const HANDLE first = CreateMutexW(nullptr, TRUE, u"One");
  // The mutex exists already, so the request for initial ownership is ignored. The mutex is owned
  // once, not twice, although both calls passed TRUE.
  const HANDLE second = CreateMutexW(nullptr, TRUE, u"One");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(ReleaseMutex(first));
  // Both handles name the same mutex, so the one release above has already given it up, and a
  // release through the other handle finds no owner here.
  EXPECT_FALSE(ReleaseMutex(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_FALSE(simwin::MutexOwnedHere(u"One"));
  CloseHandle(first);
  EXPECT_TRUE(simwin::MutexExists(u"One"));
  CloseHandle(second);
  EXPECT_FALSE(simwin::MutexExists(u"One"));
  const HANDLE again = CreateMutexW(nullptr, TRUE, u"One");
  // A last error of 0 instead of ERROR_ALREADY_EXISTS shows that the name was really gone: this
  // call made a new mutex, and its request for ownership counted.
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_TRUE(simwin::MutexOwnedHere(u"One"));
  EXPECT_TRUE(ReleaseMutex(again));
  CloseHandle(again);

  simwin::HoldMutexElsewhere(u"Theirs");
  // Only this process's handle is closed. The mutex is not owned here, as the other process holds
  // it, so closing the handle leaves no ownership behind to be reported.
  CloseHandle(CreateMutexW(nullptr, TRUE, u"Theirs"));
  EXPECT_TRUE(simwin::MutexExists(u"Theirs"));
}

// A wait on a mutex follows its owners on the virtual clock: taken when free, after the time
// limit refused while another process holds it, taken when that one lets go in time, taken
// abandoned after its owner's end without a release.
TEST_F(Machine, AWaitOnAMutexFollowsItsOwners) {
  // One wait: arrange sets up the other process's side of mutex M, then the result, the clock and
  // the logged call are compared with what is given here.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    DWORD milliseconds;
    DWORD result;
    std::uint64_t clock;  // after the wait
    std::string call;
  };
  // The clock ends at whichever comes first, the release or the limit: let go at 300 with a limit
  // of 500 it stands at 300, let go at 501 it stands at 500 with a timeout. A wait without limit
  // on a mutex that is never let go could not end, so it fails at once with the clock still at 0
  // and is logged as a deadlock, instead of hanging the test.
  const Case cases[] = {
      {"free", [] { simwin::OpenMutexElsewhere(u"M"); }, 500, WAIT_OBJECT_0, 0, "WaitForSingleObject mutex #1 500"},
      {"held", [] { simwin::HoldMutexElsewhere(u"M"); }, 500, WAIT_TIMEOUT, 500,
       "WaitForSingleObject mutex #1 500 timeout"},
      {"held, looked at", [] { simwin::HoldMutexElsewhere(u"M"); }, 0, WAIT_TIMEOUT, 0,
       "WaitForSingleObject mutex #1 0 timeout"},
      {"held for good, no limit", [] { simwin::HoldMutexElsewhere(u"M"); }, INFINITE, WAIT_FAILED, 0,
       "WaitForSingleObject mutex #1 INFINITE deadlock"},
      {"released in time", [] { simwin::HoldMutexElsewhereUntil(u"M", 300); }, 500, WAIT_OBJECT_0, 300,
       "WaitForSingleObject mutex #1 500"},
      {"released, no limit", [] { simwin::HoldMutexElsewhereUntil(u"M", 300); }, INFINITE, WAIT_OBJECT_0, 300,
       "WaitForSingleObject mutex #1 INFINITE"},
      {"released too late", [] { simwin::HoldMutexElsewhereUntil(u"M", 501); }, 500, WAIT_TIMEOUT, 500,
       "WaitForSingleObject mutex #1 500 timeout"},
      {"abandoned before", [] { simwin::AbandonMutexElsewhereAt(u"M", 0); }, 0, WAIT_ABANDONED, 0,
       "WaitForSingleObject mutex #1 0 abandoned"},
      {"abandoned in time", [] { simwin::AbandonMutexElsewhereAt(u"M", 200); }, 500, WAIT_ABANDONED, 200,
       "WaitForSingleObject mutex #1 500 abandoned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs the clock back at 0, no mutex M from the case before, and handle numbers
    // that start again, since every expected call names mutex #1.
    simwin::ResetMachine();
    c.arrange();
    // Opening instead of creating makes sure that the mutex is the one arrange set up. SYNCHRONIZE
    // is the right a wait needs, MUTEX_MODIFY_STATE the one for a release.
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, u"M");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, c.milliseconds), c.result);
    EXPECT_EQ(simwin::VirtualClock(), c.clock);
    EXPECT_EQ(simwin::KernelCalls().back(), c.call);
    // An abandoned mutex is taken too: WAIT_ABANDONED only adds that its last owner ended without
    // a release, so the waiter must release it like any other.
    const bool taken = c.result == WAIT_OBJECT_0 || c.result == WAIT_ABANDONED;
    EXPECT_EQ(simwin::MutexOwnedHere(u"M"), taken);
    // The release succeeds exactly when the wait took the mutex. It must also come before
    // CloseHandle, because a mutex that is still owned when its last handle goes is reported.
    EXPECT_EQ(ReleaseMutex(mutex), taken ? TRUE : FALSE);
    if (!taken) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    }
    EXPECT_TRUE(CloseHandle(mutex));
    // The other process's handle keeps it.
    EXPECT_TRUE(simwin::MutexExists(u"M"));
    // Checked for each case, because the reset at the start of the next one would wipe out what
    // this one left, and TearDown would see only the last.
    ExpectNothingHeld();
  }
}

// Its owner takes it again without a wait and releases it as often; a name nobody made cannot
// be opened; a mutex whose last handle goes while it is owned here is reported.
TEST_F(Machine, AMutexIsReleasedOnceForEachTakingAndNotClosedOwned) {
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Mine");
  // The mutex was created unowned, so this wait is the first taking and the next one the second.
  // Two releases are then due, and a third is refused.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // A limit of 0 would time out if the mutex counted as held, so this shows that the owner is let
  // in again.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(mutex));
  // One of two takings has been given back, so the mutex is still owned here.
  EXPECT_TRUE(simwin::MutexOwnedHere(u"Mine"));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(CloseHandle(mutex));

  // The only handle was closed above and the name went with it. OpenMutexW never creates, so it
  // fails, with a different error for a missing name than for a null one.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Mine"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  const HANDLE owned = CreateMutexW(nullptr, TRUE, u"Forgotten");
  EXPECT_TRUE(CloseHandle(owned));
  EXPECT_FALSE(simwin::MutexExists(u"Forgotten"));
  // The mutex itself is gone, yet the report still names it: the fault is recorded at the moment
  // of closing and remains until the reset below, without which TearDown would fail.
  EXPECT_EQ(simwin::HeldResources(), "1 mutex closed while owned: Forgotten");
  simwin::ResetMachine();
}

// The calls that tests make fail do nothing: no handle, no ownership taken or given up.
TEST_F(Machine, MutexCallsFailAsInjected) {
  // The mutex exists and nobody owns it, so opening it and waiting on it would both succeed; each
  // failure below comes from the injection alone.
  simwin::OpenMutexElsewhere(u"M");
  // Without a count the injection meets just the next call: the same OpenMutexW succeeds right
  // after it.
  simwin::FailCall("OpenMutexW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"M"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, u"M");
  simwin::FailCall("WaitForSingleObject", ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A caller that took a failed wait for a success would believe it owns the mutex. The second
  // wait then takes it, which shows that the failed one changed nothing.
  EXPECT_FALSE(simwin::MutexOwnedHere(u"M"));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  simwin::FailCall("ReleaseMutex", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReleaseMutex(mutex));
  // A failed release keeps the ownership, so the mutex has to be released again before its handle
  // may be closed.
  EXPECT_TRUE(simwin::MutexOwnedHere(u"M"));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
}

// The IP Helper reports its error as its result, for the size query too.
TEST_F(Machine, AnIpHelperQueryGivesTheInjectedErrorAsItsResult) {
  // With an adapter present the size query would normally answer ERROR_BUFFER_OVERFLOW and the
  // second call would fill the records, so ERROR_NOT_SUPPORTED can come only from the injection.
  simwin::Adapters().push_back(simwin::SimAdapter{u"Ethernet", u"LAN", 4, {}, false, {}});
  simwin::FailCall("GetAdaptersInfo", ERROR_NOT_SUPPORTED, simwin::EveryCall);
  ULONG size = 0;
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<ULONG>(ERROR_NOT_SUPPORTED));
  IP_ADAPTER_INFO records[2];
  size = sizeof records;
  EXPECT_EQ(GetAdaptersInfo(records, &size), static_cast<ULONG>(ERROR_NOT_SUPPORTED));
}

// GetAdaptersInfo converts each description with WideCharToMultiByte; that conversion is not
// the program's call, so an injection waits for the program's own.
TEST_F(Machine, SimwinsOwnUseOfAFunctionNeitherFailsNorCounts) {
  simwin::Adapters().push_back(simwin::SimAdapter{u"Ethernet", u"LAN", 4, {}, false, {}});
  // Set before GetAdaptersInfo on purpose: if the conversion inside it counted, the injection
  // would be spent there, and the program's own conversion below would succeed.
  simwin::FailCall("WideCharToMultiByte", ERROR_INSUFFICIENT_BUFFER);
  IP_ADAPTER_INFO records[2];
  ULONG size = sizeof records;
  ASSERT_EQ(GetAdaptersInfo(records, &size), static_cast<ULONG>(NO_ERROR));
  EXPECT_EQ(std::string(records[0].Description), "Ethernet");
  // Eight bytes are ample for "A" and its terminator, so the buffer error below cannot be a real
  // one.
  char bytes[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"A", -1, bytes, sizeof bytes, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// iphlpapi.dll serves its two functions by name while it is loaded; GetAdaptersInfo leaves
// the loopback interface out, GetAdaptersAddresses reports it; adapters that change right
// after an overflow answer make the size it gave too small for the next call.
TEST_F(Machine, TheIpHelperLibraryTheLoopbackAndAChangeAfterAnOverflow) {
  simwin::Adapters().push_back(simwin::SimAdapter{u"Ethernet", u"LAN", 4, {}, false, {}});
  simwin::Adapters().push_back(
      simwin::SimAdapter{u"Loopback", u"Loopback", 1, {"127.0.0.1"}, false, {}, IF_TYPE_SOFTWARE_LOOPBACK});
  const HMODULE library = LoadLibraryExW(u"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(library, nullptr);
  // GetProcAddress gives a generic function pointer; going through void* avoids the compiler's
  // warning about a cast between unlike function types. decltype keeps the signature equal to the
  // declared one.
  const auto info = reinterpret_cast<decltype(&GetAdaptersInfo)>(
      reinterpret_cast<void*>(GetProcAddress(library, "GetAdaptersInfo")));
  const auto addresses = reinterpret_cast<decltype(&GetAdaptersAddresses)>(
      reinterpret_cast<void*>(GetProcAddress(library, "GetAdaptersAddresses")));
  ASSERT_TRUE(info != nullptr && addresses != nullptr);
  EXPECT_EQ(GetProcAddress(library, "GetIfTable"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // The change is made once, after the first overflow answer. That answer counts only Ethernet, as
  // the loopback is left out; then New is added, so a buffer of exactly the size asked for is too
  // small. The second answer allows for both, and the third call succeeds. A program therefore has
  // to repeat the query in a loop instead of asking for the size just once.
  simwin::ChangeAdaptersAfterOverflow([] { simwin::Adapters().push_back(simwin::SimAdapter{u"New", u"LAN 2", 5, {}, false, {}}); });
  ULONG size = 0;
  EXPECT_EQ(info(nullptr, &size), static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  // Kept apart because the next call overwrites size with the new, larger need.
  const ULONG sized = size;
  // Elements of eight bytes give the buffer the alignment that the pointers in the records need.
  // Dividing and adding one never falls short: 20 bytes become 3 elements, which is 24 bytes.
  std::vector<std::uint64_t> buffer(size / 8 + 1);
  EXPECT_EQ(info(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size), static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  EXPECT_GT(size, sized);
  buffer.resize(size / 8 + 1);
  ASSERT_EQ(info(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size), static_cast<ULONG>(NO_ERROR));
  std::vector<DWORD> indexes;
  // The records lie in the buffer and are linked by Next, so they must be read before the buffer
  // is used again. Index 1, the loopback, is missing, and 5, the adapter added in between, is
  // there.
  for (auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); a != nullptr; a = a->Next) indexes.push_back(a->Index);
  EXPECT_EQ(indexes, (std::vector<DWORD>{4, 5}));

  // Size still holds the need of the other function; 0 makes this call a pure size query again.
  size = 0;
  EXPECT_EQ(addresses(AF_INET, 0, nullptr, nullptr, &size), static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  buffer.assign(size / 8 + 1, 0);
  ASSERT_EQ(addresses(AF_INET, 0, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size),
            static_cast<ULONG>(NO_ERROR));
  std::vector<DWORD> types;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr; a = a->Next) types.push_back(a->IfType);
  // The types follow the order of Adapters(): Ethernet, the loopback, then New, which gave no type
  // and so counts as Ethernet.
  EXPECT_EQ(types, (std::vector<DWORD>{IF_TYPE_ETHERNET_CSMACD, IF_TYPE_SOFTWARE_LOOPBACK, IF_TYPE_ETHERNET_CSMACD}));
  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_EQ(GetProcAddress(library, "GetAdaptersInfo"), nullptr);  // no longer loaded

  simwin::SetIpHelperDll(simwin::IpHelperDll::Missing);
  EXPECT_EQ(LoadLibraryExW(u"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Here the library loads but lacks one function, so a program must check every address it looks
  // up and not only the library handle.
  simwin::SetIpHelperDll(simwin::IpHelperDll::WithoutAdaptersInfo);
  const HMODULE partial = LoadLibraryExW(u"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  EXPECT_EQ(GetProcAddress(partial, "GetAdaptersInfo"), nullptr);
  EXPECT_NE(GetProcAddress(partial, "GetAdaptersAddresses"), nullptr);
  EXPECT_TRUE(FreeLibrary(partial));
}

// The route and unicast address tables: their documented refusals, each row with its
// interface's LUID (that of an adapter, or one made for an index no adapter has), and every
// table the program's to free.
TEST_F(Machine, TheRouteAndAddressTablesOfTheIpStack) {
  PMIB_IPFORWARD_TABLE2 routes = nullptr;
  EXPECT_EQ(GetIpForwardTable2(AF_INET, nullptr), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetIpForwardTable2(99, &routes), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  // With no routes the answer is ERROR_NOT_FOUND, not an empty table, and nothing is handed out
  // that would have to be freed.
  EXPECT_EQ(GetIpForwardTable2(AF_INET, &routes), static_cast<ULONG>(ERROR_NOT_FOUND));
  PMIB_UNICASTIPADDRESS_TABLE addresses = nullptr;
  EXPECT_EQ(GetUnicastIpAddressTable(AF_INET, &addresses), static_cast<ULONG>(ERROR_NOT_FOUND));

  simwin::SimAdapter adapter;
  adapter.description = u"Ethernet";
  adapter.index = 4;
  adapter.addresses = {"10.0.0.1", "10.0.0.2"};
  adapter.luid = 0x0006000001000000ull;
  adapter.skipAsSource = {"10.0.0.2"};
  adapter.prefixLength = {{"10.0.0.2", 16}};
  simwin::Adapters().push_back(adapter);
  // Each route gives its destination, prefix length, next hop, interface index and metric. The
  // second names interface 9, which no adapter has, to bring out the made LUID.
  simwin::Routes() = {{"0.0.0.0", 0, "10.0.0.254", 4, 10}, {"172.16.0.0", 12, "0.0.0.0", 9, 5}};
  EXPECT_EQ(GetIpForwardTable2(AF_INET6, &routes), static_cast<ULONG>(ERROR_NOT_FOUND));
  ASSERT_EQ(GetIpForwardTable2(AF_UNSPEC, &routes), static_cast<ULONG>(NO_ERROR));
  ASSERT_EQ(routes->NumEntries, 2u);
  // A reference into the table that was handed out, so it may be used only until FreeMibTable.
  const MIB_IPFORWARD_ROW2& byGateway = routes->Table[0];
  EXPECT_EQ(byGateway.InterfaceLuid.Value, adapter.luid);
  EXPECT_EQ(byGateway.DestinationPrefix.PrefixLength, 0);
  EXPECT_EQ(byGateway.DestinationPrefix.Prefix.si_family, AF_INET);
  EXPECT_EQ(byGateway.NextHop.Ipv4.sin_addr.s_bytes[3], 254);
  EXPECT_EQ(byGateway.Metric, 10u);
  const MIB_IPFORWARD_ROW2& onLink = routes->Table[1];
  // No adapter has index 9, so the LUID is built from the index: the Ethernet type, with 9 itself
  // as its NetLuidIndex.
  EXPECT_EQ(onLink.InterfaceLuid.Info.IfType, static_cast<std::uint64_t>(IF_TYPE_ETHERNET_CSMACD));
  EXPECT_EQ(onLink.InterfaceLuid.Info.NetLuidIndex, 9u);
  EXPECT_EQ(onLink.DestinationPrefix.Prefix.Ipv4.sin_addr.s_bytes[1], 16);
  EXPECT_EQ(onLink.NextHop.Ipv4.sin_addr.s_bytes[0], 0);

  ASSERT_EQ(GetUnicastIpAddressTable(AF_INET, &addresses), static_cast<ULONG>(NO_ERROR));
  ASSERT_EQ(addresses->NumEntries, 2u);
  EXPECT_EQ(addresses->Table[1].InterfaceLuid.Value, adapter.luid);
  EXPECT_EQ(addresses->Table[1].InterfaceIndex, 4u);
  EXPECT_EQ(addresses->Table[0].SkipAsSource, 0);
  EXPECT_EQ(addresses->Table[1].SkipAsSource, 1);
  EXPECT_EQ(addresses->Table[0].OnLinkPrefixLength, 24);
  EXPECT_EQ(addresses->Table[1].OnLinkPrefixLength, 16);
  // Only the two calls that succeeded count; the refused ones before them left no table.
  EXPECT_EQ(simwin::HeldResources(), "2 IP Helper tables not freed");
  FreeMibTable(routes);
  FreeMibTable(addresses);
  // Freeing a table a second time and freeing null are recorded as one bad call each, which makes
  // the two in the report. They stay there until the reset below.
  FreeMibTable(addresses);
  FreeMibTable(nullptr);
  EXPECT_EQ(simwin::HeldResources(), "2 bad FreeMibTable calls");
  simwin::ResetMachine();

  // Windows XP's library has none of them.
  simwin::SetIpHelperDll(simwin::IpHelperDll::BeforeVista);
  const HMODULE library = LoadLibraryExW(u"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(library, nullptr);
  // Streaming the name into the check tells which function was found when one of them fails.
  for (const char* name : {"GetIpForwardTable2", "GetIpInterfaceEntry", "InitializeIpInterfaceEntry",
                           "GetUnicastIpAddressTable", "FreeMibTable", "GetBestRoute2"})
    EXPECT_EQ(GetProcAddress(library, name), nullptr) << name;
  // The library still loads and serves the older functions, so a successful load does not prove
  // that the newer ones are there.
  EXPECT_NE(GetProcAddress(library, "GetAdaptersAddresses"), nullptr);
  EXPECT_NE(GetProcAddress(library, "GetTcpTable"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
}

// The best route to a destination and the source address of it: the route of the longest
// prefix, then of the lowest metric; the source the preferred address that is not kept out of
// source selection and shares the longest prefix with the next hop; the documented refusals,
// and Wine's refusal of every call.
TEST_F(Machine, TheBestRouteAndItsSourceAddress) {
  simwin::SimAdapter lan;
  lan.index = 4;
  lan.addresses = {"10.0.1.5", "10.0.0.20", "10.0.0.9", "10.0.0.6", "10.0.0.3", "10.0.0.12"};
  lan.skipAsSource = {"10.0.0.3"};
  lan.detection["10.0.0.6"] = {~0ull, IpDadStatePreferred};  // still tentative
  simwin::SimAdapter wifi;
  wifi.index = 7;
  wifi.addresses = {"192.168.1.5"};
  simwin::SimAdapter bare;  // no route at all
  bare.index = 9;
  bare.addresses = {"172.16.0.5"};
  simwin::Adapters() = {lan, wifi, bare};
  simwin::Routes() = {{"0.0.0.0", 0, "10.0.0.1", 4, 10}, {"0.0.0.0", 0, "192.168.1.1", 7, 0},
                      {"10.0.0.0", 24, "0.0.0.0", 4, 50}};
  const auto address = [](unsigned a, unsigned b, unsigned c, unsigned d) {
    // The union is cleared first, so the port and the padding do not hold leftover bytes.
    SOCKADDR_INET inet;
    std::memset(&inet, 0, sizeof inet);
    inet.Ipv4.sin_family = AF_INET;
    inet.Ipv4.sin_addr = {{static_cast<unsigned char>(a), static_cast<unsigned char>(b), static_cast<unsigned char>(c),
                           static_cast<unsigned char>(d)}};
    return inet;
  };
  const auto text = [](const SOCKADDR_INET& inet) {
    // A family other than AF_INET stands for no address; the last source check below relies on
    // this.
    if (inet.si_family != AF_INET) return std::string("none");
    const unsigned char* b = inet.Ipv4.sin_addr.s_bytes;
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
  };
  struct Case {
    const char* what;
    std::uint64_t luid;
    NET_IFINDEX index;
    SOCKADDR_INET destination;
    ULONG result;
    std::string nextHop, source;
  };
  const std::uint64_t lanLuid = simwin::AdapterLuid(lan);
  // A LUID other than 0 decides alone: the case with an unknown LUID also names index 4, which
  // exists, and is refused all the same. Adding 1 << 24 raises the NetLuidIndex field by one, as
  // it starts at bit 24, and gives a LUID no adapter here has. With both at 0 the routes of all
  // interfaces compete.
  const Case cases[] = {
      {"the gateway on its link: the closest address", lanLuid, 0, address(10, 0, 0, 1), NO_ERROR, "0.0.0.0",
       "10.0.0.9"},
      {"by index", 0, 4, address(10, 0, 0, 1), NO_ERROR, "0.0.0.0", "10.0.0.9"},
      {"far away: the default route's gateway decides", lanLuid, 0, address(8, 8, 8, 8), NO_ERROR, "10.0.0.1",
       "10.0.0.9"},
      {"any interface: the longest prefix before the metric", 0, 0, address(10, 0, 0, 1), NO_ERROR, "0.0.0.0",
       "10.0.0.9"},
      {"any interface: then the lowest metric", 0, 0, address(8, 8, 8, 8), NO_ERROR, "192.168.1.1", "192.168.1.5"},
      {"an interface without route", 0, 9, address(8, 8, 8, 8), ERROR_NETWORK_UNREACHABLE, "", ""},
      {"no interface of that LUID", lanLuid + (1ull << 24), 4, address(10, 0, 0, 1), ERROR_FILE_NOT_FOUND, "", ""},
      {"no interface of that index", 0, 5, address(10, 0, 0, 1), ERROR_FILE_NOT_FOUND, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NET_LUID luid;
    luid.Value = c.luid;
    MIB_IPFORWARD_ROW2 route;
    SOCKADDR_INET source;
    ASSERT_EQ(GetBestRoute2(&luid, c.index, nullptr, &c.destination, 0, &route, &source), c.result);
    // After a refusal route and source were never set here, so there is nothing to compare.
    if (c.result != NO_ERROR) continue;
    EXPECT_EQ(text(route.NextHop), c.nextHop);
    EXPECT_EQ(text(source), c.source);
  }
  // Two addresses as close: the first listed. None that can be a source: no source.
  simwin::Adapters()[0].addresses = {"10.0.0.12", "10.0.0.9", "10.0.0.3"};
  NET_LUID luid;
  luid.Value = lanLuid;
  MIB_IPFORWARD_ROW2 route;
  SOCKADDR_INET source;
  const SOCKADDR_INET gateway = address(10, 0, 0, 1);
  ASSERT_EQ(GetBestRoute2(&luid, 0, nullptr, &gateway, 0, &route, &source), static_cast<ULONG>(NO_ERROR));
  // .12 and .9 both share 28 bits with the gateway, so the order of the list decides. The closer
  // .3 is still kept out.
  EXPECT_EQ(text(source), "10.0.0.12");
  simwin::Adapters()[0].skipAsSource = {"10.0.0.12", "10.0.0.9", "10.0.0.3"};
  // The call succeeds although no address can be the source, because a route was found. A caller
  // must look at the family of the source and not only at the result.
  ASSERT_EQ(GetBestRoute2(&luid, 0, nullptr, &gateway, 0, &route, &source), static_cast<ULONG>(NO_ERROR));
  EXPECT_EQ(text(source), "none");

  EXPECT_EQ(GetBestRoute2(&luid, 0, nullptr, nullptr, 0, &route, &source), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetBestRoute2(&luid, 0, nullptr, &gateway, 0, nullptr, &source), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetBestRoute2(&luid, 0, nullptr, &gateway, 0, &route, nullptr), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  // Only the family is set, and that is enough for the refusal of IPv6.
  SOCKADDR_INET v6;
  std::memset(&v6, 0, sizeof v6);
  v6.si_family = AF_INET6;
  EXPECT_EQ(GetBestRoute2(&luid, 0, nullptr, &v6, 0, &route, &source), static_cast<ULONG>(ERROR_NOT_SUPPORTED));
  simwin::SetBestRouteUnsupported(true);
  EXPECT_EQ(GetBestRoute2(&luid, 0, nullptr, &gateway, 0, &route, &source), static_cast<ULONG>(ERROR_NOT_SUPPORTED));
  // Refused calls count too: 8 cases, 2 for the source, 3 with a null argument, 1 for IPv6 and 1
  // while unsupported make 15. A call added to this test changes the number.
  EXPECT_EQ(simwin::BestRouteCalls(), 15);
}

// The TCP connection table: the two calls, the rows with their addresses in network order
// and their ports in network order in the low 16 bits, sorted when asked, and the table
// changing between a program's calls.
TEST_F(Machine, TheTcpConnectionTable) {
  simwin::TcpConnections() = {{"10.0.0.5", 3389, "192.0.2.7", 50123, MIB_TCP_STATE_ESTAB},
                              {"10.0.0.2", 445, "192.0.2.8", 50124, MIB_TCP_STATE_TIME_WAIT}};
  ULONG size = 0;
  EXPECT_EQ(GetTcpTable(nullptr, nullptr, FALSE), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetTcpTable(nullptr, &size, FALSE), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
  // The size is exact, the offset of the first row plus two rows, so a buffer one byte shorter
  // must be refused.
  EXPECT_EQ(size, offsetof(MIB_TCPTABLE, table) + 2 * sizeof(MIB_TCPROW));
  std::vector<std::uint64_t> storage(size / 8 + 1);
  auto* table = reinterpret_cast<MIB_TCPTABLE*>(storage.data());
  // A copy, so that the refused call cannot change size, which the next call needs as it is.
  ULONG small = size - 1;
  EXPECT_EQ(GetTcpTable(table, &small, FALSE), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_EQ(GetTcpTable(table, &size, FALSE), static_cast<ULONG>(NO_ERROR));
  ASSERT_EQ(table->dwNumEntries, 2u);
  // Reads the field in memory order, which shows network order on any host without a conversion.
  const auto bytes = [](const DWORD& field) {
    const auto* b = reinterpret_cast<const unsigned char*>(&field);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
  };
  EXPECT_EQ(table->table[0].dwState, static_cast<DWORD>(MIB_TCP_STATE_ESTAB));
  EXPECT_EQ(bytes(table->table[0].dwLocalAddr), "10.0.0.5");
  EXPECT_EQ(bytes(table->table[0].dwRemoteAddr), "192.0.2.7");
  // The high byte comes first: 0x0D is 13 and 0x3D is 61. Only these two bytes are compared,
  // because the other two are not part of the port.
  EXPECT_EQ(bytes(table->table[0].dwLocalPort).substr(0, 5), "13.61");   // 3389 = 0x0D3D
  EXPECT_EQ(bytes(table->table[0].dwRemotePort).substr(0, 7), "195.203");  // 50123 = 0xC3CB
  // A reader must therefore cut the field down to its low 16 bits before it converts the port.
  EXPECT_NE(table->table[0].dwLocalPort >> 16, 0u);  // the upper half holds anything
  ASSERT_EQ(GetTcpTable(table, &size, TRUE), static_cast<ULONG>(NO_ERROR));
  EXPECT_EQ(bytes(table->table[0].dwLocalAddr), "10.0.0.2");

  // The 2 asks for the change after each of two short answers, so the table grows from 2 to 3 and
  // then to 4. In between, the change still to come is reported as held, which shows up a test
  // whose program asked less often than planned.
  simwin::ChangeTcpTableAfterShortBuffer([] { simwin::TcpConnections().push_back({"10.0.0.9", 22, "192.0.2.9", 1}); }, 2);
  ULONG asked = 0;
  EXPECT_EQ(GetTcpTable(nullptr, &asked, FALSE), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(simwin::TcpConnections().size(), 3u);
  EXPECT_EQ(simwin::HeldResources(), "1 TCP table change after a short buffer not made");
  EXPECT_EQ(GetTcpTable(nullptr, &asked, FALSE), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(simwin::TcpConnections().size(), 4u);
}

// An interface's entry is found by its LUID when the row names one, else by its index; a
// row must name a family and an interface; an injected failure for an interface meets the
// calls that name it either way.
TEST_F(Machine, AnInterfaceEntryIsFoundByLuidFirstThenByIndex) {
  simwin::SimAdapter adapter;
  adapter.index = 4;
  adapter.ipv4Metric = 40;
  simwin::Adapters().push_back(adapter);
  const std::uint64_t luid = simwin::AdapterLuid(adapter);
  MIB_IPINTERFACE_ROW row;
  // Filled with a pattern other than zero, so the zeros checked below can come only from
  // InitializeIpInterfaceEntry.
  std::memset(&row, 0xAB, sizeof row);
  InitializeIpInterfaceEntry(&row);
  EXPECT_EQ(row.Family, AF_UNSPEC);
  EXPECT_EQ(row.InterfaceLuid.Value, 0u);
  EXPECT_EQ(row.Metric, 0u);
  // An interface is named now but the family is still AF_UNSPEC, so the refusal is due to the
  // family alone.
  row.InterfaceIndex = 4;
  EXPECT_EQ(GetIpInterfaceEntry(&row), static_cast<ULONG>(ERROR_INVALID_PARAMETER));  // no family
  EXPECT_EQ(GetIpInterfaceEntry(nullptr), static_cast<ULONG>(ERROR_INVALID_PARAMETER));

  struct Case {
    const char* what;
    ADDRESS_FAMILY family;
    std::uint64_t luid;
    NET_IFINDEX index;
    ULONG result;
  };
  // A wrong LUID is not made up for by a valid index: the third case names index 4, which exists,
  // and still finds nothing. IPv6 gives ERROR_NOT_FOUND, unlike an unknown interface, which gives
  // ERROR_FILE_NOT_FOUND.
  const Case cases[] = {
      {"by index", AF_INET, 0, 4, NO_ERROR},
      {"by LUID", AF_INET, luid, 0, NO_ERROR},
      {"the LUID before the index", AF_INET, luid + (1ull << 24), 4, ERROR_FILE_NOT_FOUND},
      {"no interface of that index", AF_INET, 0, 5, ERROR_FILE_NOT_FOUND},
      {"neither named", AF_INET, 0, 0, ERROR_INVALID_PARAMETER},
      {"no IPv6 in simwin", AF_INET6, 0, 4, ERROR_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A successful call fills in both the LUID and the index, so without a fresh row the LUID from
    // one case would decide the next.
    InitializeIpInterfaceEntry(&row);
    row.Family = c.family;
    row.InterfaceLuid.Value = c.luid;
    row.InterfaceIndex = c.index;
    ASSERT_EQ(GetIpInterfaceEntry(&row), c.result);
    if (c.result != NO_ERROR) continue;
    // Both are checked in each successful case, so the one the row did not name must have been
    // filled in by the call.
    EXPECT_EQ(row.InterfaceLuid.Value, luid);
    EXPECT_EQ(row.InterfaceIndex, 4u);
    EXPECT_EQ(row.Metric, 40u);
    EXPECT_EQ(row.Connected, 1);
  }

  // The last argument limits the injection to interface 4. The row below names it only by its
  // LUID, so the failure shows that the LUID is matched to the index.
  simwin::FailCall("GetIpInterfaceEntry", ERROR_NOT_FOUND, simwin::EveryCall, 4);
  InitializeIpInterfaceEntry(&row);
  row.Family = AF_INET;
  row.InterfaceLuid.Value = luid;
  EXPECT_EQ(GetIpInterfaceEntry(&row), static_cast<ULONG>(ERROR_NOT_FOUND));
}

// Everything a program can leave behind, each kind one line, in the documented order.
TEST_F(Machine, EachKindStillHeldIsOneLineOfTheReport) {
  // A writable array, because CreateProcessW may change the command line it is given.
  WCHAR command[] = u"child";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  EXPECT_FALSE(CloseHandle(nullptr));
  // The handle is dropped on purpose. This one call gives two entries, an open kernel handle and
  // an owned mutex.
  ASSERT_NE(CreateMutexW(nullptr, TRUE, u"One copy"), nullptr);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID sid = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid));
  ASSERT_NE(SetupDiCreateDeviceInfoList(nullptr, nullptr), INVALID_HANDLE_VALUE);
  ASSERT_NE(LoadLibraryExW(u"newdev.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
  ASSERT_NE(LoadLibraryExW(u"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
  ASSERT_NE(LoadLibraryExW(u"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
  // Nothing overflows in this test, so both changes remain and the report counts 2.
  simwin::ChangeAdaptersAfterOverflow([] {}, 2);
  // Without a route GetIpForwardTable2 would answer ERROR_NOT_FOUND, and there would be no table
  // to hold.
  simwin::Routes().push_back(simwin::SimRoute());
  PMIB_IPFORWARD_TABLE2 routes = nullptr;
  ASSERT_EQ(GetIpForwardTable2(AF_INET, &routes), static_cast<ULONG>(NO_ERROR));
  FreeMibTable(nullptr);
  ASSERT_NE(CreateCompatibleDC(nullptr), nullptr);  // its own 1 x 1 bitmap is not counted
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  ASSERT_NE(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
  // COM has to be started before CoCreateInstance can succeed; the missing CoUninitialize is a
  // line of its own in the report.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  void* list = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list), S_OK);
  simwin::QueueUserAction([] {});
  simwin::QueueBusyAction([] {});
  simwin::QueueBusyAction([] {});
  simwin::QueueMessageBoxAnswer(IDOK);
  // Unlike the queued actions, a click takes effect at once, and with no dialog shown it is
  // recorded as a fault.
  simwin::Click(7);
  EXPECT_FALSE(WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "x", 1, nullptr, nullptr));
  // Set after the mutex above was created, so it meets no call and is reported as such. An
  // injection that never takes effect would otherwise let a test pass without testing the failure.
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED, simwin::EveryCall);
  // Due on the third call, but only one follows, and that one succeeds; hence the 2 more calls
  // needed in the report.
  simwin::FailCall("GetFullPathNameW", ERROR_ACCESS_DENIED, 3);
  WCHAR full[MAX_PATH];
  EXPECT_NE(GetFullPathNameW(u"C:\\a", MAX_PATH, full, nullptr), 0u);

  // Compared as one string, so the order of the lines, the singular and plural forms and the
  // numbers of the handles are all fixed; a new kind of resource needs its place here.
  EXPECT_EQ(simwin::HeldResources(),
            "3 kernel handles open: process #1, thread #1, mutex #1\n"
            "1 bad CloseHandle call\n"
            "1 mutex owned: One copy\n"
            "1 SID not freed\n"
            "1 device set not destroyed\n"
            "3 modules not freed: newdev.dll, ole32.dll, iphlpapi.dll\n"
            "2 adapter changes after an overflow not made\n"
            "1 IP Helper table not freed\n"
            "1 bad FreeMibTable call\n"
            "1 DC not released or deleted\n"
            "1 bitmap not deleted\n"
            "1 COM start not ended\n"
            "1 taskbar list not released\n"
            "1 user action left over\n"
            "2 busy actions left over\n"
            "1 message box answer left over\n"
            "user fault: Click: no dialog is shown\n"
            "console fault: WriteFile without lpNumberOfBytesWritten, which only an overlapped write may leave null\n"
            "injected failure of CreateMutexW met no call\n"
            "injected failure of GetFullPathNameW not reached, 2 more calls needed");
  static_cast<ITaskbarList3*>(list)->Release();
  // What was left behind on purpose has to go before TearDown checks the machine.
  simwin::ResetMachine();
}

// A mutex the program keeps by design is allowed by name: one handle of it and its ownership,
// nothing more.
TEST_F(Machine, AnAllowedMutexKeepsOneHandleAndItsOwnership) {
  ASSERT_NE(CreateMutexW(nullptr, TRUE, u"One copy"), nullptr);
  const HANDLE second = CreateMutexW(nullptr, TRUE, u"One copy");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  simwin::Allowance allowed;
  allowed.mutexes = {u"One copy"};
  // Two handles are open and the allowance covers one, so one is still reported. The ownership is
  // covered in full and gives no line.
  EXPECT_EQ(simwin::HeldResources(allowed), "1 kernel handle open: mutex #1");
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_EQ(simwin::HeldResources(allowed), "");
  EXPECT_EQ(simwin::HeldResources(), "1 kernel handle open: mutex #1\n1 mutex owned: One copy");
  // TearDown checks without this allowance, so the mutex that is still held must be cleared here.
  simwin::ResetMachine();
}

// A test expects a fault by taking it; what it does not take stays in the report.
TEST_F(Machine, AFaultTakenIsNoLongerReported) {
  // With no dialog shown, each key press records a fault, and the report keeps them in the order
  // they happened.
  simwin::PressEscape();
  simwin::PressTab();
  EXPECT_EQ(simwin::HeldResources(), "user fault: PressEscape: no dialog is shown\nuser fault: PressTab: no dialog is shown");
  // Taking returns the faults and removes them. There is no reset after this, so the check in
  // TearDown is what proves that they are gone.
  EXPECT_EQ(simwin::TakeUserFaults(),
            (std::vector<std::string>{"PressEscape: no dialog is shown", "PressTab: no dialog is shown"}));
}

}  // namespace
