// The registry of the local machine: keys opened in any letter case and closed, values read
// by the types the caller takes, and the documented refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "held_resources.h"
#include "simwin/registry_control.h"
#include "simwin/simwin.h"

namespace {

// The spelling in which the key is made. Reports of open keys show this one, whatever letter case
// a caller used to open the key.
const char16_t Key[] = u"SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\WinStations\\RDP-Tcp";

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    simwin::ResetMachine();
    // These two values, a number and a text, are what the reading tests expect to find: 3390 and
    // RDP.
    simwin::SetRegistryDword(Key, u"PortNumber", 3390);
    simwin::SetRegistryString(Key, u"Name", u"RDP");
  }
  void TearDown() override { ExpectNothingHeld(); }
};

TEST_F(Registry, KeysOpenInAnyLetterCaseAndMustBeClosed) {
  HKEY key = nullptr;
  // This key was not made by itself; it exists because a value was set in a key below it.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"system\\currentcontrolset\\control\\terminal server", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  HKEY below = nullptr;
  // The path is relative to the key just opened, and its last part differs in case from the stored
  // name.
  EXPECT_EQ(RegOpenKeyExW(key, u"WinStations\\RDP-TCP", 0, KEY_QUERY_VALUE, &below), ERROR_SUCCESS);
  // Closing the parent does not close the key opened through it: the report below still lists that
  // one.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  // The report gives the full path from the root in the stored spelling, RDP-Tcp, and not the
  // RDP-TCP used to open it. The second close of the parent is the one bad call.
  EXPECT_EQ(simwin::HeldResources(), "1 registry key not closed: " + std::string(
      "SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\WinStations\\RDP-Tcp") + "\n1 bad RegCloseKey call");
  EXPECT_EQ(RegCloseKey(below), ERROR_SUCCESS);
  // The bad close stays on record until a reset, and would otherwise fail the check after the
  // test.
  simwin::ResetMachine();

  simwin::AddRegistryKey(u"SOFTWARE\\Present");
  struct Case {
    const char* what;
    HKEY parent;
    const char16_t* path;
    DWORD options;
    LSTATUS result;
  };
  const Case cases[] = {
      {"a key made above a value's", HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, ERROR_SUCCESS},
      {"no such key", HKEY_LOCAL_MACHINE, u"SOFTWARE\\Absent", 0, ERROR_FILE_NOT_FOUND},
      {"a parent that is no key", reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234)), u"SOFTWARE", 0,
       ERROR_INVALID_HANDLE},
      {"options", HKEY_LOCAL_MACHINE, u"SOFTWARE\\Present", 4, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(c.parent, c.path, c.options, KEY_READ, &opened), c.result);
    // Only a successful open hands out a key that has to be closed.
    if (c.result == ERROR_SUCCESS) EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  // From here the key still exists but cannot be opened, so the answer is a refusal of access and
  // not that the key is missing.
  simwin::DenyRegistryKey(u"SOFTWARE\\Present");
  HKEY denied = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Present", 0, KEY_READ, &denied), ERROR_ACCESS_DENIED);
}

// A value is read whole, of a type the caller takes, through a key opened to query values.
TEST_F(Registry, AValueIsReadByTheTypesTheCallerTakes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, Key, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_EQ(RegGetValueW(key, nullptr, u"portnumber", RRF_RT_REG_DWORD, &type, &value, &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 3390u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(size, 4u);
  // The size goes in as the room available and comes out as the bytes used. Asking for a number
  // where a string is stored is a wrong type, not a missing value.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"Name", RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegGetValueW(key, nullptr, u"Absent", RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_FILE_NOT_FOUND);
  // Flags of 0 admit no type at all, and the call after it gives a buffer without its size. Both
  // are faults of the caller, reported even though the value exists.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"PortNumber", 0, nullptr, &value, &size), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegGetValueW(key, nullptr, u"PortNumber", RRF_RT_REG_DWORD, nullptr, &value, nullptr), ERROR_INVALID_PARAMETER);

  // A string comes with its terminator; a buffer too small learns the size it needs.
  char16_t text[4] = {};
  // The text RDP takes three units and a terminator, 4 x 2 = 8 bytes, so 4 bytes are too few.
  DWORD bytes = 4;
  EXPECT_EQ(RegGetValueW(key, nullptr, u"Name", RRF_RT_REG_SZ, nullptr, text, &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 8u);
  DWORD asked = 0;
  // With no buffer the call just reports the size and succeeds, whereas a buffer that is too small
  // is an error.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"Name", RRF_RT_ANY, &type, nullptr, &asked), ERROR_SUCCESS);
  EXPECT_EQ(asked, 8u);
  // This works because the failed read above left 8 in bytes, which is exactly the room text has.
  // Setting bytes again to 4 would make it fail.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"Name", RRF_RT_REG_SZ, nullptr, text, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"RDP");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Through a predefined key and a path; through a key opened without the right to query.
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, Key, u"PortNumber", RRF_RT_DWORD, nullptr, &value, &size), ERROR_SUCCESS);
  // The open succeeds with this right alone; the missing right to query shows only when a value is
  // read.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, Key, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegGetValueW(key, nullptr, u"PortNumber", RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The variable still holds the old handle after the close, and the handle is refused.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"PortNumber", RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_INVALID_HANDLE);
}

}  // namespace
