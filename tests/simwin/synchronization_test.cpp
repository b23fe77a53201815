// Kernel objects between processes and threads: the security descriptors a program gives a
// mutex, the rights an account has on one and a handle carries, and the waits for any one of
// several objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/mutex_control.h"
#include "simwin/processes_control.h"
#include "simwin/security_control.h"
#include "simwin/simwin.h"

namespace {

using simwin::Account;

class Synchronization : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// What the front ends' locks are made with: a wait and a release for SYSTEM and the
// Administrators group, nothing for anyone else.
const std::u16string HolderRights = u"D:P(A;;0x00100001;;;SY)(A;;0x00100001;;;BA)";
constexpr DWORD WaitAndRelease = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// A descriptor is read as Windows reads its text, and an account gets what its user and
// groups are granted, in the order of the entries.
TEST_F(Synchronization, ADaclGrantsEachAccountWhatItsEntriesSay) {
  struct Case {
    const char16_t* sddl;
    DWORD administrator, system, user;
  };
  const Case cases[] = {
      {HolderRights.c_str(), WaitAndRelease, WaitAndRelease, 0},
      // Generic rights as a mutex maps them; SYSTEM is a member of the Administrators group.
      {u"D:(A;;GA;;;SY)(A;;GRGX;;;BA)", READ_CONTROL | WaitAndRelease, MUTEX_ALL_ACCESS, 0},
      {u"D:(A;;GW;;;BU)", READ_CONTROL, 0, READ_CONTROL},
      // A right denied before it is granted stays denied; one granted first stays granted.
      {u"D:(D;;0x1;;;BA)(A;;GA;;;WD)", MUTEX_ALL_ACCESS & ~MUTEX_MODIFY_STATE,
       MUTEX_ALL_ACCESS & ~MUTEX_MODIFY_STATE, MUTEX_ALL_ACCESS},
      {u"D:(A;;GA;;;WD)(D;;GA;;;BA)", MUTEX_ALL_ACCESS, MUTEX_ALL_ACCESS, MUTEX_ALL_ACCESS},
      // An entry for the objects below it only is no entry of this one.
      {u"D:(A;OICIIO;GA;;;BA)", 0, 0, 0},
      {u"O:BAG:SYD:(A;;0x100000;;;S-1-5-32-544)", SYNCHRONIZE, SYNCHRONIZE, 0},
      {u"D:(OA;;RCSDWDWO;;;AU)", READ_CONTROL | DELETE | WRITE_DAC | WRITE_OWNER,
       READ_CONTROL | DELETE | WRITE_DAC | WRITE_OWNER, READ_CONTROL | DELETE | WRITE_DAC | WRITE_OWNER},
      // An empty DACL grants nothing; a null one, or none, everything.
      {u"D:", 0, 0, 0},
      {u"D:NO_ACCESS_CONTROL", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {u"O:SY", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sddl, c.sddl + std::char_traits<char16_t>::length(c.sddl)));
    EXPECT_EQ(simwin::MutexRightsGranted(c.sddl, Account::Administrator), c.administrator);
    EXPECT_EQ(simwin::MutexRightsGranted(c.sddl, Account::System), c.system);
    EXPECT_EQ(simwin::MutexRightsGranted(c.sddl, Account::StandardUser), c.user);
  }
}

TEST_F(Synchronization, ADescriptorIsMadeFromItsTextAndFreedOnce) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ULONG size = 0;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(HolderRights.c_str(), SDDL_REVISION_1,
                                                                   &descriptor, &size));
  // Header, ACL header, then each entry with its SID (SYSTEM's one subauthority, the
  // Administrators group's two).
  EXPECT_EQ(size, 20u + 8u + (8u + 12u) + (8u + 16u));
  EXPECT_EQ(simwin::HeldResources(), "1 security descriptor not freed");
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  EXPECT_EQ(LocalFree(descriptor), descriptor);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(simwin::HeldResources(), "1 bad LocalFree call");
  simwin::ResetMachine();

  const char16_t* const refused[] = {
      u"D:(A;;0x100001;;;XX)",         u"D:(A;;;;;SY)",          u"D:(A;;0x100000001;;;SY)",
      u"D:(AU;;GA;;;SY)",              u"D:(A;;GA;;;SY",         u"D:(A;XX;GA;;;SY)",
      u"D:(A;;GA;a-guid;;SY)",         u"S:(AU;SA;GA;;;WD)",     u"D:(A;;GA;;;SY)D:",
      u"D:(A;;GA;;;S-1-5)",            u"DACL",                  u"D:(A;;GA;;;SY) ",
  };
  for (const char16_t* text : refused) {
    SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
    descriptor = nullptr;
    EXPECT_FALSE(ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(descriptor, nullptr);
  }
  EXPECT_FALSE(ConvertStringSecurityDescriptorToSecurityDescriptorW(HolderRights.c_str(), 2, &descriptor, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
  EXPECT_FALSE(ConvertStringSecurityDescriptorToSecurityDescriptorW(HolderRights.c_str(), SDDL_REVISION_1, nullptr,
                                                                    nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  simwin::FailCall("ConvertStringSecurityDescriptorToSecurityDescriptorW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(ConvertStringSecurityDescriptorToSecurityDescriptorW(HolderRights.c_str(), SDDL_REVISION_1,
                                                                    &descriptor, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// A mutex made with a descriptor keeps its DACL, which every later opening is checked
// against; its maker's handle has the access it asked for.
TEST_F(Synchronization, ANewMutexCarriesItsDescriptor) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(HolderRights.c_str(), SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
  const HANDLE mutex = CreateMutexExW(&attributes, u"Lock", CREATE_MUTEX_INITIAL_OWNER, SYNCHRONIZE);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(LocalFree(descriptor), nullptr);  // the mutex keeps a copy
  EXPECT_EQ(simwin::MutexRightsOf(u"Lock", Account::System), WaitAndRelease);
  EXPECT_EQ(simwin::MutexRightsOf(u"Lock", Account::StandardUser), 0u);
  EXPECT_TRUE(simwin::MutexOwnedHere(u"Lock"));
  // Asked for SYNCHRONIZE alone: the handle cannot give it back.
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(simwin::MutexOwnedHere(u"Lock"));
  const HANDLE releasing = OpenMutexW(MUTEX_MODIFY_STATE, FALSE, u"Lock");
  ASSERT_NE(releasing, nullptr);
  EXPECT_TRUE(ReleaseMutex(releasing));
  // Even its maker's all-access request of it is refused now.
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Lock"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateMutexExW mutex #1 0x100000", "ReleaseMutex mutex #1 denied",
                                      "OpenMutexW mutex #1 0x1", "ReleaseMutex mutex #1",
                                      "CreateMutexW mutex #1 denied"}));
  EXPECT_TRUE(CloseHandle(releasing));
  EXPECT_TRUE(CloseHandle(mutex));

  // Anything but a descriptor simwin made is refused, and named.
  int notMine = 0;
  attributes.lpSecurityDescriptor = &notMine;
  EXPECT_EQ(CreateMutexExW(&attributes, u"Lock", 0, SYNCHRONIZE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
  EXPECT_EQ(simwin::HeldResources(), "1 security descriptor that simwin did not make");
  simwin::ResetMachine();
  EXPECT_EQ(CreateMutexExW(nullptr, u"Lock", 2, SYNCHRONIZE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Another process's mutex opens as far as its DACL grants this process's account, whichever
// call opens it; a handle waits only with SYNCHRONIZE and releases only with
// MUTEX_MODIFY_STATE.
TEST_F(Synchronization, AnExistingMutexOpensWithTheRightsItsDaclGrants) {
  struct Case {
    const char* name;
    Account account;
    std::function<HANDLE()> open;
    bool opened;
  };
  const Case cases[] = {
      {"all access, administrator", Account::Administrator, [] { return CreateMutexW(nullptr, FALSE, u"Lock"); }, false},
      {"wait and release, administrator", Account::Administrator,
       [] { return CreateMutexExW(nullptr, u"Lock", 0, WaitAndRelease); }, true},
      {"wait and release, SYSTEM", Account::System,
       [] { return CreateMutexExW(nullptr, u"Lock", 0, WaitAndRelease); }, true},
      {"wait and release, a user", Account::StandardUser,
       [] { return CreateMutexExW(nullptr, u"Lock", 0, WaitAndRelease); }, false},
      {"opened to wait and release", Account::Administrator,
       [] { return OpenMutexW(WaitAndRelease, FALSE, u"Lock"); }, true},
      {"opened for all", Account::Administrator, [] { return OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Lock"); }, false},
      {"opened to read its descriptor", Account::System, [] { return OpenMutexW(READ_CONTROL, FALSE, u"Lock"); },
       false},
      {"opened by a user", Account::StandardUser, [] { return OpenMutexW(SYNCHRONIZE, FALSE, u"Lock"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simwin::ResetMachine();
    ASSERT_TRUE(simwin::MakeMutexElsewhere(u"Lock", HolderRights));
    simwin::RunAs(c.account);
    const HANDLE mutex = c.open();
    EXPECT_EQ(mutex != nullptr, c.opened);
    if (mutex == nullptr) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      EXPECT_NE(simwin::KernelCalls().back().find(" denied"), std::string::npos);
      continue;
    }
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(CloseHandle(mutex));
    ExpectNothingHeld();
  }
  EXPECT_FALSE(simwin::MakeMutexElsewhere(u"Other", u"D:(A;;GA;;;Nobody)"));
  EXPECT_FALSE(simwin::MutexExists(u"Other"));

  // A handle for waiting alone takes the mutex and cannot give it back; one without
  // SYNCHRONIZE cannot wait.
  simwin::ResetMachine();
  simwin::OpenMutexElsewhere(u"Lock");
  const HANDLE waiting = OpenMutexW(SYNCHRONIZE, FALSE, u"Lock");
  const HANDLE releasing = OpenMutexW(MUTEX_MODIFY_STATE, FALSE, u"Lock");
  EXPECT_EQ(WaitForSingleObject(releasing, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(simwin::MutexOwnedHere(u"Lock"));
  EXPECT_EQ(WaitForSingleObject(waiting, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_FALSE(ReleaseMutex(waiting));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(ReleaseMutex(releasing));
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"OpenMutexW mutex #1 0x100000", "OpenMutexW mutex #1 0x1",
                                      "WaitForSingleObject mutex #1 0 denied", "WaitForSingleObject mutex #1 0",
                                      "ReleaseMutex mutex #1 denied", "ReleaseMutex mutex #1"}));
  EXPECT_TRUE(CloseHandle(waiting));
  EXPECT_TRUE(CloseHandle(releasing));
}

// A wait for any one of an event and a mutex ends with the first of them ready on the virtual
// clock, the lower index when both are, and takes that one alone.
TEST_F(Synchronization, AWaitForAnyOneEndsWithTheFirstReady) {
  struct Case {
    const char* name;
    std::function<void(HANDLE)> arrange;  // given the event
    DWORD milliseconds;
    DWORD result;
    std::uint64_t clock;
    bool mutexOwned;
    std::string call;
  };
  const Case cases[] = {
      {"mutex free", [](HANDLE) { simwin::OpenMutexElsewhere(u"M"); }, 0, WAIT_OBJECT_0 + 1, 0, true,
       "WaitForMultipleObjects event #1, mutex #1 0 mutex #1"},
      {"both ready: the event comes first", [](HANDLE event) {
         simwin::OpenMutexElsewhere(u"M");
         SetEvent(event);
       }, 500, WAIT_OBJECT_0, 0, false, "WaitForMultipleObjects event #1, mutex #1 500 event #1"},
      {"event set during the wait", [](HANDLE event) {
         simwin::HoldMutexElsewhereUntil(u"M", 800);
         simwin::SetEventAt(event, 300);
       }, 1000, WAIT_OBJECT_0, 300, false, "WaitForMultipleObjects event #1, mutex #1 1000 event #1"},
      {"mutex released first", [](HANDLE event) {
         simwin::HoldMutexElsewhereUntil(u"M", 200);
         simwin::SetEventAt(event, 300);
       }, 1000, WAIT_OBJECT_0 + 1, 200, true, "WaitForMultipleObjects event #1, mutex #1 1000 mutex #1"},
      {"mutex abandoned", [](HANDLE) { simwin::AbandonMutexElsewhereAt(u"M", 100); }, 1000, WAIT_ABANDONED_0 + 1, 100,
       true, "WaitForMultipleObjects event #1, mutex #1 1000 mutex #1 abandoned"},
      {"neither in time", [](HANDLE event) {
         simwin::HoldMutexElsewhere(u"M");
         simwin::SetEventAt(event, 1001);
       }, 1000, WAIT_TIMEOUT, 1000, false, "WaitForMultipleObjects event #1, mutex #1 1000 timeout"},
      {"neither, for good", [](HANDLE) { simwin::HoldMutexElsewhere(u"M"); }, INFINITE, WAIT_FAILED, 0, false,
       "WaitForMultipleObjects event #1, mutex #1 INFINITE deadlock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simwin::ResetMachine();
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    c.arrange(event);
    const HANDLE mutex = OpenMutexW(WaitAndRelease, FALSE, u"M");
    const HANDLE both[] = {event, mutex};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, c.milliseconds), c.result);
    EXPECT_EQ(simwin::VirtualClock(), c.clock);
    EXPECT_EQ(simwin::KernelCalls().back(), c.call);
    EXPECT_EQ(simwin::MutexOwnedHere(u"M"), c.mutexOwned);
    if (c.mutexOwned) EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_TRUE(CloseHandle(event));
    ExpectNothingHeld();
  }
}

// An event that resets itself is reset by the wait it satisfies; a manual one stays set.
TEST_F(Synchronization, AnAutoResetEventSatisfiesOneWait) {
  const HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  const HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  simwin::SetEventAt(automatic, 50);
  EXPECT_EQ(WaitForSingleObject(automatic, 100), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(simwin::VirtualClock(), 50u);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Named"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(automatic));
  EXPECT_TRUE(CloseHandle(manual));
}

TEST_F(Synchronization, AWaitForAnyOneRefusesWhatItCannotWaitFor) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  simwin::OpenMutexElsewhere(u"M");
  const HANDLE releaseOnly = OpenMutexW(MUTEX_MODIFY_STATE, FALSE, u"M");
  WCHAR command[] = u"child";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  struct Case {
    const char* name;
    std::vector<HANDLE> handles;
    BOOL waitAll;
    DWORD error;
  };
  const Case cases[] = {
      {"none", {}, FALSE, ERROR_INVALID_PARAMETER},
      {"more than the most", std::vector<HANDLE>(MAXIMUM_WAIT_OBJECTS + 1, event), FALSE, ERROR_INVALID_PARAMETER},
      {"one twice", {event, event}, FALSE, ERROR_INVALID_PARAMETER},
      {"all of them", {event}, TRUE, ERROR_INVALID_PARAMETER},
      {"a process", {event, process.hProcess}, FALSE, ERROR_INVALID_HANDLE},
      {"closed", {event, nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {"no SYNCHRONIZE", {event, releaseOnly}, FALSE, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD count = static_cast<DWORD>(c.handles.size());
    EXPECT_EQ(WaitForMultipleObjects(count, c.handles.data(), c.waitAll, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(simwin::KernelCalls().back(), "WaitForMultipleObjects failed " + std::to_string(c.error));
  }
  simwin::FailCall("WaitForMultipleObjects", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(WaitForMultipleObjects(1, &event, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_FALSE(simwin::MutexOwnedHere(u"M"));
  for (HANDLE handle : {event, releaseOnly, process.hProcess, process.hThread}) EXPECT_TRUE(CloseHandle(handle));
}

}  // namespace
