// The account's name as a program reads it (the token's user, then its name), and the
// machine's time as it stamps a record with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_resources.h"
#include "simwin/files_control.h"
#include "simwin/security_control.h"
#include "simwin/simwin.h"

namespace {

using simwin::Account;

class AccountAndTime : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// The token's user, read the two-call way, and the domain and name of its SID.
std::u16string AccountName(DWORD& error) {
  error = 0;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    error = GetLastError();
    return u"";
  }
  DWORD needed = 0;
  std::vector<unsigned char> buffer;
  if (!GetTokenInformation(token, TokenUser, nullptr, 0, &needed) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(needed);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed)) buffer.clear();
  }
  error = buffer.empty() ? GetLastError() : 0;
  CloseHandle(token);
  if (buffer.empty()) return u"";
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  DWORD nameLength = 0;
  DWORD domainLength = 0;
  SID_NAME_USE use = SidTypeUnknown;
  if (LookupAccountSidW(nullptr, sid, nullptr, &nameLength, nullptr, &domainLength, &use) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    error = GetLastError();
    return u"";
  }
  std::vector<WCHAR> name(nameLength);
  std::vector<WCHAR> domain(domainLength);
  if (!LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &use)) {
    error = GetLastError();
    return u"";
  }
  EXPECT_EQ(nameLength, std::u16string(name.data()).size());
  return std::u16string(domain.data()) + u"\\" + name.data();
}

TEST_F(AccountAndTime, EachAccountHasItsOwnSidAndName) {
  struct Case {
    Account account;
    const char16_t* name;
    const char16_t* sid;
  };
  const Case cases[] = {
      {Account::Administrator, u"SERVER01\\Administrator", nullptr},
      {Account::System, u"NT AUTHORITY\\SYSTEM", u"S-1-5-18"},
      {Account::StandardUser, u"SERVER01\\operator", nullptr},
  };
  for (const Case& c : cases) {
    simwin::ResetMachine();
    simwin::RunAs(c.account);
    DWORD error = 0;
    EXPECT_EQ(AccountName(error), c.name);
    EXPECT_EQ(error, 0u);
    if (c.sid != nullptr) EXPECT_EQ(simwin::AccountSid(c.account), c.sid);
    ExpectNothingHeld();
  }
  EXPECT_NE(simwin::AccountSid(Account::Administrator), simwin::AccountSid(Account::StandardUser));
  simwin::SetAccountName(Account::StandardUser, u"CONTOSO", u"\u6E21\u8FBA");
  DWORD error = 0;
  EXPECT_EQ(AccountName(error), u"CONTOSO\\\u6E21\u8FBA");
}

// The sizes are in characters: too small, both get the sizes needed with the terminator and
// nothing is written; a SID the machine does not know is not mapped; a token without
// TOKEN_QUERY is not read.
TEST_F(AccountAndTime, TheLookupsRefusalsAreThoseOfTheirPages) {
  BYTE admins[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof admins;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size));
  WCHAR name[32] = u"untouched";
  WCHAR domain[32];
  DWORD nameLength = 5;
  DWORD domainLength = 32;
  SID_NAME_USE use = SidTypeUnknown;
  EXPECT_FALSE(LookupAccountSidW(nullptr, admins, name, &nameLength, domain, &domainLength, &use));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(nameLength, 15u);   // "Administrators" and its terminator
  EXPECT_EQ(domainLength, 8u);  // "BUILTIN"
  EXPECT_EQ(std::u16string(name), u"untouched");
  EXPECT_TRUE(LookupAccountSidW(nullptr, admins, name, &nameLength, domain, &domainLength, &use));
  EXPECT_EQ(std::u16string(domain) + u"\\" + name, u"BUILTIN\\Administrators");
  EXPECT_EQ(use, SidTypeAlias);
  EXPECT_EQ(nameLength, 14u);

  std::vector<BYTE> unknown = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xE9, 3, 0, 0};
  nameLength = 32;
  domainLength = 32;
  EXPECT_FALSE(LookupAccountSidW(nullptr, unknown.data(), name, &nameLength, domain, &domainLength, &use));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
  EXPECT_FALSE(LookupAccountSidW(u"OTHER", admins, name, &nameLength, domain, &domainLength, &use));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (const char* function : {"OpenProcessToken", "GetTokenInformation", "LookupAccountSidW"}) {
    SCOPED_TRACE(function);
    simwin::FailCall(function, ERROR_NOT_ENOUGH_MEMORY);
    DWORD error = 0;
    EXPECT_EQ(AccountName(error), u"");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    simwin::ResetMachine();
  }
}

// A token opened and not closed is a kernel handle left open.
TEST_F(AccountAndTime, ATokenLeftOpenIsReported) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(simwin::HeldResources(), "1 kernel handle open: token #1");
  EXPECT_TRUE(CloseHandle(token));
}

SYSTEMTIME Now() {
  SYSTEMTIME time{};
  GetSystemTime(&time);
  return time;
}

// From the reset the machine's time is 2027-01-04 12:00 UTC, a Monday; it moves on with the
// virtual clock from when a test sets it, and converts both ways.
TEST_F(AccountAndTime, TheMachinesTimeMovesOnWithTheVirtualClock) {
  SYSTEMTIME time = Now();
  EXPECT_EQ(time.wYear, 2027);
  EXPECT_EQ(time.wMonth, 1);
  EXPECT_EQ(time.wDay, 4);
  EXPECT_EQ(time.wDayOfWeek, 1);
  EXPECT_EQ(time.wHour, 12);
  EXPECT_EQ(time.wMinute, 0);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 61500, 0, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  time = Now();
  EXPECT_EQ(time.wMinute, 1);
  EXPECT_EQ(time.wSecond, 1);
  EXPECT_EQ(time.wMilliseconds, 500);

  simwin::SetMachineTime(2028, 2, 29, 23, 59, 59, 999);
  FILETIME file{};
  GetSystemTimeAsFileTime(&file);
  EXPECT_EQ((static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime, simwin::MachineFileTime());
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 1, 0, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  time = Now();
  EXPECT_EQ(time.wYear, 2028);
  EXPECT_EQ(time.wMonth, 3);
  EXPECT_EQ(time.wDay, 1);
  EXPECT_EQ(time.wDayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(time.wHour, 0);
  FILETIME back{};
  ASSERT_TRUE(SystemTimeToFileTime(&time, &back));
  EXPECT_EQ((static_cast<std::uint64_t>(back.dwHighDateTime) << 32) | back.dwLowDateTime, simwin::MachineFileTime());

  // 1 January 1601 is the start of file time; the Unix epoch 116444736000000000 after it.
  simwin::SetMachineFileTime(116444736000000000ull);
  time = Now();
  EXPECT_EQ(time.wYear, 1970);
  EXPECT_EQ(time.wDayOfWeek, 4);  // a Thursday
  const FILETIME tooLate{0, 0x80000000u};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &time));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SYSTEMTIME february30 = time;
  february30.wMonth = 2;
  february30.wDay = 30;
  EXPECT_FALSE(SystemTimeToFileTime(&february30, &back));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_NE(GetCurrentProcessId(), 0u);
}

}  // namespace
