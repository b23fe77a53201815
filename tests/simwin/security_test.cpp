// simwin's access token as the administrator check asks it: SIDs allocated and freed, and
// which groups are enabled in an elevated and in a filtered administrator's token.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/security_control.h"
#include "simwin/simwin.h"
#include "test_text.h"

namespace {

class Token : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;

struct MembershipCase {
  const char* name;
  SID_IDENTIFIER_AUTHORITY* authority;
  std::vector<DWORD> subAuthorities;
  BOOL elevated;  // membership when elevated
  BOOL filtered;  // ... and with the filtered token
};

void PrintTo(const MembershipCase& c, std::ostream* out) { *out << c.name; }

class Membership : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(Membership, EnabledGroupsOfEitherToken) {
  const MembershipCase& c = GetParam();
  for (const bool elevated : {true, false}) {
    simwin::ResetMachine();
    simwin::SetRunsElevated(elevated);
    std::vector<DWORD> s = c.subAuthorities;
    s.resize(8, 0);
    PSID sid = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(c.authority, static_cast<BYTE>(c.subAuthorities.size()), s[0], s[1], s[2],
                                         s[3], s[4], s[5], s[6], s[7], &sid));
    BOOL member = 2;
    EXPECT_TRUE(CheckTokenMembership(nullptr, sid, &member));
    EXPECT_EQ(member, elevated ? c.elevated : c.filtered) << (elevated ? "elevated" : "filtered");
    EXPECT_EQ(FreeSid(sid), nullptr);
    ExpectNothingHeld();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, Membership,
    ::testing::Values(
        MembershipCase{"Administrators", &ntAuthority, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}, TRUE,
                       FALSE},
        MembershipCase{"Users", &ntAuthority, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}, TRUE, TRUE},
        MembershipCase{"Everyone", &worldAuthority, {SECURITY_WORLD_RID}, TRUE, TRUE},
        MembershipCase{"AuthenticatedUsers", &ntAuthority, {SECURITY_AUTHENTICATED_USER_RID}, TRUE, TRUE},
        MembershipCase{"LocalSystem", &ntAuthority, {SECURITY_LOCAL_SYSTEM_RID}, FALSE, FALSE},
        MembershipCase{"AdministratorsOfAnotherAuthority", &worldAuthority,
                       {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}, FALSE, FALSE},
        MembershipCase{"AdministratorsWithOneMoreRid", &ntAuthority,
                       {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0}, FALSE, FALSE}),
    [](const ::testing::TestParamInfo<MembershipCase>& info) { return info.param.name; });

// The SID is laid out as Windows lays it out, so that one the program builds itself is asked
// about the same way.
TEST_F(Token, TheSidsBytesAreWindowsOnes) {
  PSID admins = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                       0, 0, 0, &admins));
  EXPECT_EQ(Hex(static_cast<const char*>(admins), 16), "01 02 00 00 00 00 00 05 20 00 00 00 20 02 00 00");
  DWORD own[4];
  std::memcpy(own, admins, sizeof own);
  EXPECT_EQ(FreeSid(admins), nullptr);
  BOOL member = FALSE;
  EXPECT_TRUE(CheckTokenMembership(nullptr, own, &member));
  EXPECT_TRUE(member);
  own[0] = 0x00000202;  // revision 2
  EXPECT_FALSE(CheckTokenMembership(nullptr, own, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
}

// Counts outside 1 to 8, a primary token, a missing result and injected failures are refused.
TEST_F(Token, RefusalsAndInjectedFailures) {
  PSID sid = nullptr;
  for (const BYTE count : {BYTE{0}, BYTE{9}}) {
    EXPECT_FALSE(AllocateAndInitializeSid(&ntAuthority, count, 0, 0, 0, 0, 0, 0, 0, 0, &sid)) << int{count};
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(AllocateAndInitializeSid(nullptr, 1, 0, 0, 0, 0, 0, 0, 0, 0, &sid));
  simwin::FailCall("AllocateAndInitializeSid", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(sid, nullptr);

  ASSERT_TRUE(AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), 0x0008, &token));  // TOKEN_QUERY
  BOOL member = FALSE;
  EXPECT_FALSE(CheckTokenMembership(token, sid, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_IMPERSONATION_TOKEN));
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(CheckTokenMembership(token, sid, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CheckTokenMembership(nullptr, sid, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  simwin::FailCall("CheckTokenMembership", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CheckTokenMembership(nullptr, sid, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(FreeSid(sid), nullptr);
  EXPECT_EQ(FreeSid(nullptr), nullptr);
}

// A SID left allocated, one freed twice and one used after its free are each named.
TEST_F(Token, LeftFreedTwiceOrUsedAfterItsFree) {
  PSID kept = nullptr;
  PSID freed = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &kept));
  ASSERT_TRUE(AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &freed));
  EXPECT_EQ(simwin::SidsHeld(), 2);
  EXPECT_EQ(FreeSid(freed), nullptr);
  EXPECT_EQ(FreeSid(freed), freed);
  BOOL member = FALSE;
  EXPECT_FALSE(CheckTokenMembership(nullptr, freed, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
  EXPECT_EQ(simwin::HeldResources(), "1 SID not freed\n1 bad FreeSid call\n1 use of a freed SID");
  simwin::ResetMachine();
}

}  // namespace
