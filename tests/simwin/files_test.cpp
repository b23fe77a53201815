// simwin's files and folders as a program that keeps records in ProgramData meets them: the
// folders it makes and whom they belong to, what they inherit, the access check of each
// account, sharing, the junction a standard user could plant, the writer's atomic
// replacement, listings by pattern and the descriptors read back entry by entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "held_resources.h"
#include "simwin/files_control.h"
#include "simwin/security_control.h"
#include "simwin/simwin.h"

namespace {

using simwin::Account;

// Drives simwin's file, folder, listing and security calls as three accounts and compares results,
// last errors and descriptors in SDDL text with fixed expectations. Tests prepare the machine with
// AddFolder, AddFileBytes or AddJunction, choose the caller with RunAs, make the Win32 calls, then
// look at the outcome through DescriptorOf, FileBytes and PathExists, which go round the handles.
// Files, the current account and injected failures are state of one shared machine. ResetMachine
// must therefore come before the preparation and RunAs, and tables whose cases change files reset
// it for each case.
const std::u16string Suite = u"C:\\ProgramData\\Network Setup Suite";
const std::u16string Runs = Suite + u"\\runs";
// A protected DACL: SYSTEM and Administrators get full access, Users get 0x1200a9, which is
// FILE_GENERIC_READ with FILE_GENERIC_EXECUTE. OICI hands each entry on to files and subfolders,
// so what is made inside is as closed to standard users as the folder itself.
const std::u16string Locked = u"O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Cuts each UTF-16 unit down to one char, which keeps ASCII text intact and nothing beyond it. It
// serves trace messages and the listed names, which are ASCII in these tests.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A test that ends with a handle, a descriptor or a recorded bad call outstanding fails in
// TearDown, so tests that cause these on purpose finish with ResetMachine. After a reset the calls
// run as Administrator, which is why many tests make no RunAs call first.
class Files : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

// Passes no security attributes, so a file it makes takes its DACL from the parent folder. Failure
// is INVALID_HANDLE_VALUE, not null, and the caller closes the handle.
HANDLE Open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Writes bytes into a new file (or over one) and closes it; the last error of a failure.
DWORD Write(const std::u16string& path, const std::string& bytes) {
  // Sharing nothing makes the write fail while another handle has the file open for reading or
  // writing. CREATE_ALWAYS empties an existing file, so the bytes replace the old content instead
  // of overwriting its start.
  const HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Taken before CloseHandle, which could set a last error of its own.
  const DWORD error = ok ? 0 : GetLastError();
  CloseHandle(file);
  return error;
}

// What a folder made in ProgramData inherits, with its owner in place of CREATOR OWNER.
std::u16string InheritedFolder(const std::u16string& owner) {
  return u"D:AI(A;ID;FA;;;" + owner + u")(A;OICIIOID;FA;;;CO)(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)"
                                      u"(A;OICIID;0x1200a9;;;BU)(A;CIID;DCLCRPCR;;;BU)";
}

// Every account may make a folder in ProgramData; it is the account's (the Administrators
// group's for an elevated administrator), with ProgramData's entries for folders and
// CREATOR OWNER become its owner; and a file made in it inherits the entries for objects.
TEST_F(Files, AFolderMadeInProgramDataIsItsMakersAndInheritsProgramDatasEntries) {
  EXPECT_EQ(simwin::DescriptorOf(u"C:\\ProgramData"),
            u"O:SYD:PAI(A;OICIIO;FA;;;CO)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;CI;DCLCRPCR;;;BU)");
  struct Case {
    Account account;
    std::u16string owner;  // as the definition language writes it
  };
  const std::u16string user = simwin::AccountSid(Account::StandardUser);
  for (const Case& c : {Case{Account::Administrator, u"BA"}, Case{Account::System, u"SY"},
                        Case{Account::StandardUser, user}}) {
    // Each account must make the folder itself, and the one left by the previous case would turn
    // the call into ERROR_ALREADY_EXISTS. The reset also puts the account back, so RunAs has to
    // follow it.
    simwin::ResetMachine();
    simwin::RunAs(c.account);
    SCOPED_TRACE(Narrow(c.owner));
    ASSERT_TRUE(CreateDirectoryW(Suite.c_str(), nullptr));
    EXPECT_EQ(simwin::DescriptorOf(Suite), u"O:" + c.owner + InheritedFolder(c.owner));
    EXPECT_EQ(Write(Suite + u"\\record.json", "{}"), 0u);
    // A file keeps the OI entries without their inheritance flags. CREATOR OWNER is replaced by
    // the owner with no second entry, since a file has no children, and the CI-only entry for
    // Users is gone, so Users are left with reading.
    EXPECT_EQ(simwin::DescriptorOf(Suite + u"\\record.json"),
              u"O:" + c.owner + u"D:AI(A;ID;FA;;;" + c.owner + u")(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)");
    EXPECT_EQ(simwin::FileBytes(Suite + u"\\record.json"), "{}");
    ExpectNothingHeld();
  }
  // ProgramData lets Users add files to what an administrator made there, but not change its
  // files: why the suite's own folder needs a protected DACL.
  simwin::ResetMachine();
  ASSERT_TRUE(CreateDirectoryW(Suite.c_str(), nullptr));
  EXPECT_EQ(Write(Suite + u"\\record.json", "{}"), 0u);
  simwin::RunAs(Account::StandardUser);
  // Adding a file needs a right on the folder, which Users inherited there. The next write needs
  // GENERIC_WRITE on a file whose entry for Users is 0x1200a9, and it is refused before
  // CREATE_ALWAYS can empty the file, so the bytes stay "{}".
  EXPECT_EQ(Write(Suite + u"\\planted.json", "x"), 0u);
  EXPECT_EQ(Write(Suite + u"\\record.json", "x"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(simwin::FileBytes(Suite + u"\\record.json"), "{}");
}

// A descriptor given at creation is the folder's own: a protected DACL takes nothing from
// ProgramData, one that is not takes ProgramData's entries after its own; the files made in
// it inherit from it.
TEST_F(Files, ADescriptorGivenAtCreationIsTheFoldersOwn) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(Locked.c_str(), SDDL_REVISION_1, &descriptor,
                                                                   nullptr));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  ASSERT_TRUE(CreateDirectoryW(Suite.c_str(), &attributes));
  // DescriptorOf prints the owner and the DACL but not the group, so the G:SY of Locked is missing
  // from the expected text.
  EXPECT_EQ(simwin::DescriptorOf(Suite), u"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
  ASSERT_TRUE(CreateDirectoryW(Runs.c_str(), nullptr));
  // Runs is made without a descriptor: its entries are those of Suite marked ID, and the P flag is
  // not inherited. Nothing of ProgramData's comes through, because Suite stopped it.
  EXPECT_EQ(simwin::DescriptorOf(Runs), u"O:BAD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)");
  EXPECT_EQ(Write(Runs + u"\\a.json", "1"), 0u);
  EXPECT_EQ(simwin::DescriptorOf(Runs + u"\\a.json"), u"O:BAD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)");
  EXPECT_EQ(LocalFree(descriptor), nullptr);

  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(u"D:(A;;FA;;;AU)", SDDL_REVISION_1, &descriptor,
                                                                   nullptr));
  attributes.lpSecurityDescriptor = descriptor;
  ASSERT_TRUE(CreateDirectoryW(u"C:\\ProgramData\\Open", &attributes));
  // This descriptor names no owner, so the maker's default, Administrators, is used. substr(4)
  // drops "D:AI" from the helper's text and leaves its entries, which must stand after the
  // explicit one.
  EXPECT_EQ(simwin::DescriptorOf(u"C:\\ProgramData\\Open"), u"O:BAD:AI(A;;FA;;;AU)" + InheritedFolder(u"BA").substr(4));
  EXPECT_EQ(LocalFree(descriptor), nullptr);
}

// The failures CreateDirectoryW's page names, and a descriptor that is not to be had.
TEST_F(Files, AFolderIsRefusedAsWindowsRefusesIt) {
  simwin::AddFolder(Suite, Locked);
  simwin::AddFileBytes(u"C:\\ProgramData\\f.json", "");
  struct Case {
    const char* name;
    std::u16string path;
    Account account;
    DWORD error;
  };
  const Case cases[] = {
      {"there already", Suite, Account::Administrator, ERROR_ALREADY_EXISTS},
      {"ProgramData itself", u"C:\\ProgramData", Account::Administrator, ERROR_ALREADY_EXISTS},
      {"a file there", u"C:\\ProgramData\\f.json", Account::Administrator, ERROR_ALREADY_EXISTS},
      {"a path through . and ..", u"C:\\ProgramData\\.\\x\\..\\f.json", Account::Administrator,
       ERROR_ALREADY_EXISTS},
      {"parent missing", Suite + u"\\missing\\runs", Account::Administrator, ERROR_PATH_NOT_FOUND},
      {"another drive", u"D:\\Data", Account::Administrator, ERROR_PATH_NOT_FOUND},
      {"a relative path", u"Data", Account::Administrator, ERROR_PATH_NOT_FOUND},
      {"a name Windows refuses", Suite + u"\\a|b", Account::Administrator, ERROR_INVALID_NAME},
      {"the drive's root to a user", u"C:\\Data", Account::StandardUser, ERROR_ACCESS_DENIED},
      {"an administrator's folder to a user", Suite + u"\\runs", Account::StandardUser, ERROR_ACCESS_DENIED},
  };
  // The cases share one machine because a refused call changes nothing. The two cases that name
  // Suite\runs and its missing parent depend on this, and the check after the loop confirms that
  // runs was not made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simwin::RunAs(c.account);
    EXPECT_FALSE(CreateDirectoryW(c.path.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }
  simwin::RunAs(Account::Administrator);
  EXPECT_FALSE(simwin::PathExists(Suite + u"\\runs"));

  // An owner the token may not give, and a descriptor simwin never made.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The owner is SYSTEM. An administrator's token may not assign that owner, so the call fails
  // with ERROR_INVALID_OWNER although the folder itself would admit the new entry; run as SYSTEM,
  // the same attributes succeed.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(u"O:SYD:P(A;;FA;;;SY)", SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  EXPECT_FALSE(CreateDirectoryW(Runs.c_str(), &attributes));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_OWNER));
  simwin::RunAs(Account::System);
  EXPECT_TRUE(CreateDirectoryW(Runs.c_str(), &attributes));
  EXPECT_EQ(simwin::DescriptorOf(Runs), u"O:SYD:P(A;;FA;;;SY)");
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  // Plain memory in place of a converted descriptor. The call is refused and the use is also kept
  // in the held resources report, so the machine has to be reset before TearDown looks.
  char notMine[64] = {};
  attributes.lpSecurityDescriptor = notMine;
  EXPECT_FALSE(CreateDirectoryW((Suite + u"\\other").c_str(), &attributes));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
  EXPECT_EQ(simwin::HeldResources(), "1 security descriptor that simwin did not make");
  simwin::ResetMachine();
}

// Each account gets what the file's DACL grants it, and its owner may always read and change
// the DACL; GENERIC_ rights are asked as a file maps them.
TEST_F(Files, AnOpeningIsCheckedAgainstTheDaclForTheAccount) {
  const std::u16string user = simwin::AccountSid(Account::StandardUser);
  const std::u16string file = u"C:\\ProgramData\\f.json";
  // The three booleans say which accounts the DACL lets in. In the entries with D;;0x116,
  // GENERIC_WRITE maps to 0x120116, which shares bits with the denial that comes first, so members
  // of Users are refused before GA is reached. GENERIC_READ maps to 0x120089, which shares none
  // with 0x116, and is granted. The administrator gets the same results as the standard user
  // there, because that account is a member of Users too.
  struct Case {
    std::u16string sddl;
    DWORD access;
    bool administrator, system, standardUser;
  };
  const Case cases[] = {
      {Locked, GENERIC_READ, true, true, true},
      {Locked, GENERIC_WRITE, true, true, false},
      {Locked, DELETE, true, true, false},
      {Locked, READ_CONTROL, true, true, true},
      {u"O:BAD:P(A;;FA;;;SY)", GENERIC_READ, false, true, false},
      // The owner's READ_CONTROL and WRITE_DAC are not enough: CreateFileW asks SYNCHRONIZE too.
      {u"O:BAD:P(A;;FA;;;SY)", READ_CONTROL | WRITE_DAC, false, true, false},
      {u"O:" + user + u"D:P(A;;FA;;;SY)", READ_CONTROL, false, true, false},
      // An entry denying before one granting; generic rights in an entry.
      {u"O:SYD:P(D;;0x116;;;BU)(A;;GA;;;BU)(A;;FA;;;SY)", GENERIC_WRITE, false, true, false},
      {u"O:SYD:P(D;;0x116;;;BU)(A;;GA;;;BU)(A;;FA;;;SY)", GENERIC_READ, true, true, true},
      // A null DACL lets everyone do everything.
      {u"O:SYD:NO_ACCESS_CONTROL", GENERIC_READ | GENERIC_WRITE | DELETE, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.sddl) + " " + std::to_string(c.access));
    simwin::ResetMachine();
    simwin::AddFileBytes(file, "{}", c.sddl);
    for (const auto& [account, expected] : {std::pair{Account::Administrator, c.administrator},
                                            std::pair{Account::System, c.system},
                                            std::pair{Account::StandardUser, c.standardUser}}) {
      simwin::RunAs(account);
      // The handle is closed before the next account tries. Left open, one with write access would
      // make the next opening fail with ERROR_SHARING_VIOLATION, and the access check would go
      // untested.
      const HANDLE handle = Open(file, c.access, FILE_SHARE_READ, OPEN_EXISTING);
      EXPECT_EQ(handle != INVALID_HANDLE_VALUE, expected) << static_cast<int>(account);
      if (handle != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(handle));
      } else {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      }
    }
    ExpectNothingHeld();
  }
  // The owner reads the descriptor by name whatever the DACL grants.
  simwin::ResetMachine();
  // The same descriptor stands in the table above, where CreateFileW refuses its owner. Reading by
  // name succeeds because READ_CONTROL, which an owner has by right, is enough here. The
  // administrator is neither the owner nor named in the DACL and is refused.
  simwin::AddFileBytes(file, "{}", u"O:" + user + u"D:P(A;;FA;;;SY)");
  simwin::RunAs(Account::StandardUser);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  EXPECT_EQ(GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                  nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  simwin::RunAs(Account::Administrator);
  EXPECT_EQ(GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                  nullptr, &descriptor),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The dispositions, and the errors CreateFileW's page names for each.
TEST_F(Files, EachDispositionOpensOrMakesAsItsPageSays) {
  simwin::AddFileBytes(u"C:\\ProgramData\\there.json", "old");
  // A success can leave a last error too: CREATE_ALWAYS and OPEN_ALWAYS report
  // ERROR_ALREADY_EXISTS when the file was there, and 0 when they made it. That is why error and
  // opens are separate fields and why one case can have both a handle and a nonzero error.
  struct Case {
    const char* name;
    std::u16string path;
    DWORD disposition;
    DWORD flags;
    DWORD error;  // the last error after it: 0, ERROR_ALREADY_EXISTS, or the failure
    bool opens;
    const char* bytesAfter;  // of the file at path, null: none there
  };
  const Case cases[] = {
      {"new, made", u"C:\\ProgramData\\new.json", CREATE_NEW, 0, 0, true, ""},
      {"new, there", u"C:\\ProgramData\\there.json", CREATE_NEW, 0, ERROR_FILE_EXISTS, false, "old"},
      {"always, there", u"C:\\ProgramData\\there.json", CREATE_ALWAYS, 0, ERROR_ALREADY_EXISTS, true, ""},
      {"always, made", u"C:\\ProgramData\\new.json", CREATE_ALWAYS, 0, 0, true, ""},
      {"existing, there", u"C:\\ProgramData\\there.json", OPEN_EXISTING, 0, 0, true, "old"},
      {"existing, missing", u"C:\\ProgramData\\new.json", OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND, false, nullptr},
      {"existing, folder missing", u"C:\\ProgramData\\x\\new.json", OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND, false,
       nullptr},
      {"new, folder missing", u"C:\\ProgramData\\x\\new.json", CREATE_NEW, 0, ERROR_PATH_NOT_FOUND, false, nullptr},
      {"open always, there", u"C:\\ProgramData\\there.json", OPEN_ALWAYS, 0, ERROR_ALREADY_EXISTS, true, "old"},
      {"truncate", u"C:\\ProgramData\\there.json", TRUNCATE_EXISTING, 0, 0, true, ""},
      {"a folder as a file", u"C:\\ProgramData", OPEN_EXISTING, 0, ERROR_ACCESS_DENIED, false, nullptr},
      {"a folder, backup semantics", u"C:\\ProgramData", OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, 0, true, nullptr},
      {"a folder made over", u"C:\\ProgramData", CREATE_ALWAYS, FILE_FLAG_BACKUP_SEMANTICS, ERROR_ACCESS_DENIED, false,
       nullptr},
      {"disposition 0", u"C:\\ProgramData\\there.json", 0, 0, ERROR_INVALID_PARAMETER, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh machine, new.json from the first case would still exist when "always, made"
    // and "existing, missing" expect it to be absent.
    simwin::ResetMachine();
    simwin::AddFileBytes(u"C:\\ProgramData\\there.json", "old");
    const HANDLE file = Open(c.path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition, FILE_ATTRIBUTE_NORMAL | c.flags);
    // Has to come straight after the opening, since later calls may change the last error, and it
    // is checked for successes as well as failures.
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (file != INVALID_HANDLE_VALUE) EXPECT_TRUE(CloseHandle(file));
    // Null stands for two outcomes: no file at the path, which is checked, or the path being
    // ProgramData itself, a folder that has no bytes to compare and goes on existing.
    if (c.bytesAfter != nullptr) {
      EXPECT_EQ(simwin::FileBytes(c.path), c.bytesAfter);
    } else if (c.path != u"C:\\ProgramData") {
      EXPECT_FALSE(simwin::PathExists(c.path));
    }
    ExpectNothingHeld();
  }
}

// Reads and writes move the handle's position; the size and the information follow what is
// written; a handle reads or writes only as it was opened; a full disk writes nothing.
TEST_F(Files, ReadsAndWritesGoThroughTheHandlesAccess) {
  const std::u16string path = u"C:\\ProgramData\\data.json";
  HANDLE file = Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  DWORD count = 0;
  // The writes follow one another at the handle's position: 6 bytes, then 5, give the 11 that
  // GetFileSizeEx reports below. The count is that of the last call, not a running total.
  EXPECT_TRUE(WriteFile(file, "hello ", 6, &count, nullptr));
  EXPECT_TRUE(WriteFile(file, "world", 5, &count, nullptr));
  EXPECT_EQ(count, 5u);
  // Written bytes count as unflushed until FlushFileBuffers succeeds on the handle; that is how a
  // test can tell whether a program flushed a file before relying on it.
  EXPECT_TRUE(simwin::WrittenUnflushed(path));
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_FALSE(simwin::WrittenUnflushed(path));
  char buffer[32];
  EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Arms one failure for the next WriteFile. The "!" is not stored and count is set to 0, so the
  // size stays 11.
  simwin::FailCall("WriteFile", ERROR_DISK_FULL);
  EXPECT_FALSE(WriteFile(file, "!", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(count, 0u);
  LARGE_INTEGER size{};
  EXPECT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 11);

  // The first handle is still open for writing, so the reader must share writing to get in. The
  // first one shares reading, which is the other half of the agreement.
  const HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Flushing needs write access, so a handle opened with GENERIC_READ alone is refused.
  EXPECT_FALSE(FlushFileBuffers(reader));
  // The first read takes 8 of the 11 bytes and leaves the position at 8. The next asks for 32 and
  // gets the remaining 3, and the last succeeds with a count of 0, so a reading loop must stop on
  // the count and not wait for a failure.
  EXPECT_TRUE(ReadFile(reader, buffer, 8, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "hello wo");
  EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "rld");
  EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u);  // the end of the file
  BY_HANDLE_FILE_INFORMATION information{};
  EXPECT_TRUE(GetFileInformationByHandle(reader, &information));
  EXPECT_EQ(information.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(information.nFileSizeLow, 11u);
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(ReadFile(file, buffer, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\ProgramData"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

// A handle that does not share what another asks keeps it out, either way round; handles
// that only read the descriptor take no part; a file is deleted only when every open handle
// shares deleting, and stays readable through them.
TEST_F(Files, SharingAndDeletion) {
  const std::u16string path = u"C:\\ProgramData\\shared.json";
  simwin::AddFileBytes(path, "data");
  // Stays open through the whole table and shares reading only, so each second opening is measured
  // against this handle.
  const HANDLE first = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  struct Case {
    const char* name;
    DWORD access, share;
    bool opens;
  };
  // Both directions are tested. The writer and the deleter fail because the first handle does not
  // share what they ask. The reader that shares writing alone fails because its own share mode
  // excludes the reading the first handle already has. READ_CONTROL opens even with share mode 0,
  // since it asks for neither reading, writing nor deleting of the data.
  const Case cases[] = {
      {"a reader sharing reading", GENERIC_READ, FILE_SHARE_READ, true},
      {"a writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"a reader not sharing reading", GENERIC_READ, FILE_SHARE_WRITE, false},
      {"a deleter", DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, false},
      {"the descriptor only", READ_CONTROL, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HANDLE second = Open(path, c.access, c.share, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens);
    if (second != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(second));
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
  }
  // Deleting by name is held to the same rule as an opening for DELETE: the first handle does not
  // share deleting, so the file stays until that handle is closed.
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(CloseHandle(first));

  const HANDLE sharing = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
  ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileW(path.c_str()));
  // The name is gone as soon as the deletion succeeds, while the data lives on for the handle that
  // is still open.
  EXPECT_FALSE(simwin::PathExists(path));
  char buffer[8];
  DWORD count = 0;
  EXPECT_TRUE(ReadFile(sharing, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "data");
  EXPECT_TRUE(CloseHandle(sharing));

  EXPECT_FALSE(DeleteFileW(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(u"C:\\ProgramData"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Locked gives Users no DELETE, and the entries ProgramData has for Users do not include
  // deleting children, so neither the file nor its folder lets the standard user remove it.
  simwin::AddFileBytes(path, "data", Locked);
  simwin::RunAs(Account::StandardUser);
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(simwin::PathExists(path));
}

// The writer's atomic replacement: a temporary file written and flushed beside the record,
// then moved over it in one step, with the temporary's descriptor; a failed move leaves both.
TEST_F(Files, ATemporaryFileReplacesTheRecordInOneMove) {
  simwin::AddFolder(Runs, Locked);
  const std::u16string record = Runs + u"\\run.json";
  const std::u16string temporary = Runs + u"\\run.json.tmp";
  // The record gets a descriptor of its own, different from what Runs hands down to the temporary
  // file. Only because they differ can the check after the move tell whose descriptor survived.
  simwin::AddFileBytes(record, "old", u"O:SYD:P(A;;FA;;;SY)(A;;FA;;;BA)");
  EXPECT_EQ(Write(temporary, "new"), 0u);
  // Saved now, because after the move there is no file under the temporary name to ask.
  const std::u16string temporaryDescriptor = simwin::DescriptorOf(temporary);

  // Not over it without being asked, nor while the record is open, nor when a call fails.
  EXPECT_FALSE(MoveFileExW(temporary.c_str(), record.c_str(), MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Sharing deletion is enough for DeleteFileW but not for a replacement: the move fails with
  // ERROR_ACCESS_DENIED while this handle is open. A writer has to be ready for a reader that
  // delays it.
  const HANDLE reader = Open(record, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
  EXPECT_FALSE(MoveFileExW(temporary.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(reader));
  simwin::FailCall("MoveFileExW", ERROR_DISK_FULL);
  EXPECT_FALSE(MoveFileExW(temporary.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  // Checked after three failed attempts, each for a different reason: neither the old record nor
  // the finished temporary file was touched, so the move can be tried again.
  EXPECT_EQ(simwin::FileBytes(record), "old");
  EXPECT_EQ(simwin::FileBytes(temporary), "new");

  EXPECT_TRUE(MoveFileExW(temporary.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(simwin::FileBytes(record), "new");
  EXPECT_FALSE(simwin::PathExists(temporary));
  EXPECT_EQ(simwin::DescriptorOf(record), temporaryDescriptor);
  EXPECT_EQ(simwin::FolderNames(Runs), std::vector<std::u16string>{u"run.json"});

  struct Case {
    const char* name;
    std::u16string from, to;
    DWORD flags, error;
  };
  // The successful move freed the temporary name, so here it serves as a missing source and as an
  // unused target. The record stays in place through the table because no case succeeds.
  const Case cases[] = {
      {"source missing", temporary, record, MOVEFILE_REPLACE_EXISTING, ERROR_FILE_NOT_FOUND},
      {"source's folder missing", Runs + u"\\x\\a", record, MOVEFILE_REPLACE_EXISTING, ERROR_PATH_NOT_FOUND},
      {"target's folder missing", record, Runs + u"\\x\\a", MOVEFILE_REPLACE_EXISTING, ERROR_PATH_NOT_FOUND},
      {"over a folder", record, Runs, MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {"a flag simwin lacks", record, temporary, 0x4, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(MoveFileExW(c.from.c_str(), c.to.c_str(), c.flags));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A standard user can neither replace the record nor move it away.
  simwin::AddFileBytes(u"C:\\ProgramData\\mine.json", "x", u"O:BAD:P(A;;FA;;;BU)");
  simwin::RunAs(Account::StandardUser);
  EXPECT_FALSE(MoveFileExW(u"C:\\ProgramData\\mine.json", record.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileExW(record.c_str(), u"C:\\ProgramData\\taken.json", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(simwin::FileBytes(record), "new");
}

// A junction a standard user planted in ProgramData: seen as a reparse point by its name and
// when opened itself, with its own descriptor; every other way leads to its target.
TEST_F(Files, AJunctionIsItselfOnlyWhenAskedFor) {
  const std::u16string user = simwin::AccountSid(Account::StandardUser);
  // The target and the junction get different DACLs, one with inheritable entries and one without.
  // The target's entries are what folders and files made through the junction can inherit.
  simwin::AddFolder(u"C:\\Users\\Public\\Elsewhere", u"O:" + user + u"D:P(A;OICI;FA;;;WD)");
  simwin::AddJunction(Suite, u"C:\\Users\\Public\\Elsewhere", u"O:" + user + u"D:P(A;;FA;;;WD)");
  EXPECT_EQ(GetFileAttributesW(Suite.c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_EQ(simwin::KindOf(Suite), simwin::PathKind::Junction);

  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all; FILE_FLAG_OPEN_REPARSE_POINT
  // stops at the junction. The opening at the target below leaves out the second flag, and the
  // missing reparse attribute shows that it reached the folder behind. A program that checks a
  // folder before trusting it has to use both.
  const HANDLE itself = Open(Suite, READ_CONTROL, FILE_SHARE_READ, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  ASSERT_NE(itself, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION information{};
  EXPECT_TRUE(GetFileInformationByHandle(itself, &information));
  EXPECT_EQ(information.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_TRUE(CloseHandle(itself));
  const HANDLE target = Open(Suite, READ_CONTROL, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(target, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(GetFileInformationByHandle(target, &information));
  EXPECT_EQ(information.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_TRUE(CloseHandle(target));

  // A folder and a file made through it land in the target.
  EXPECT_TRUE(CreateDirectoryW(Runs.c_str(), nullptr));
  EXPECT_EQ(Write(Runs + u"\\a.json", "1"), 0u);
  // Looked up by the real path, which proves where the file went; the listing through Suite on the
  // next line shows the same folder from the other side.
  EXPECT_EQ(simwin::FolderNames(u"C:\\Users\\Public\\Elsewhere\\runs"), std::vector<std::u16string>{u"a.json"});
  EXPECT_EQ(simwin::FolderNames(Suite), std::vector<std::u16string>{u"runs"});

  // Its listing in ProgramData carries the reparse tag.
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW(u"C:\\ProgramData\\Network*", FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, 0);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"Network Setup Suite");
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  // dwReserved0 means a reparse tag only when the attributes include FILE_ATTRIBUTE_REPARSE_POINT,
  // so the attribute is checked first. The tag tells a junction from other kinds of reparse point.
  EXPECT_EQ(data.dwReserved0, static_cast<DWORD>(IO_REPARSE_TAG_MOUNT_POINT));
  EXPECT_TRUE(FindClose(find));

  // One to nowhere: nothing to open through it.
  simwin::AddJunction(u"C:\\ProgramData\\Dangling", u"C:\\Nowhere");
  EXPECT_EQ(Open(u"C:\\ProgramData\\Dangling\\a.json", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Collects the names a pattern finds and hands back the error that ended the search. A complete
// listing ends with ERROR_NO_MORE_FILES; anything else, with no names, is the reason the search
// could not start. The find handle is closed here, so callers have nothing to release.
std::vector<std::string> Listed(const std::u16string& pattern, DWORD& error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  error = find == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (find == INVALID_HANDLE_VALUE) return names;
  // The first match arrives with the find handle itself, so it has to be stored before
  // FindNextFileW overwrites data.
  do {
    names.push_back(Narrow(data.cFileName));
  } while (FindNextFileW(find, &data));
  // Saved before FindClose, which could replace the error that ended the loop.
  error = GetLastError();
  FindClose(find);
  return names;
}

// The names that match a pattern, "." and ".." first as Windows lists them, then by name;
// no match, no folder and no right to list are each their own error.
TEST_F(Files, AListingGivesTheNamesThatMatch) {
  simwin::AddFolder(Runs);
  // Added with b before a, so the expected order cannot come from the order of creation.
  for (const char16_t* name : {u"20270104-b.json", u"20270104-a.json", u"notes.txt", u"20270104-a.json.tmp"})
    simwin::AddFileBytes(Runs + u"\\" + name, "x");
  simwin::AddFolder(Runs + u"\\old");
  struct Case {
    std::u16string pattern;
    std::vector<std::string> names;
    DWORD error;
  };
  // "*.*" also finds "old", which has no dot, and "*.json" leaves out the name ending in .json.tmp
  // because the pattern must match to the end. Case does not matter, and ? stands for one
  // character here. "." and ".." appear only where the pattern fits them. A path without wildcards
  // lists that one entry, so C:\ProgramData gives the folder's own name and not its contents.
  const Case cases[] = {
      {Runs + u"\\*", {".", "..", "20270104-a.json", "20270104-a.json.tmp", "20270104-b.json", "notes.txt", "old"},
       ERROR_NO_MORE_FILES},
      {Runs + u"\\*.*", {".", "..", "20270104-a.json", "20270104-a.json.tmp", "20270104-b.json", "notes.txt", "old"},
       ERROR_NO_MORE_FILES},
      {Runs + u"\\*.json", {"20270104-a.json", "20270104-b.json"}, ERROR_NO_MORE_FILES},
      {Runs + u"\\2027*.JSON", {"20270104-a.json", "20270104-b.json"}, ERROR_NO_MORE_FILES},
      {Runs + u"\\20270104-?.json", {"20270104-a.json", "20270104-b.json"}, ERROR_NO_MORE_FILES},
      {Runs + u"\\notes.txt", {"notes.txt"}, ERROR_NO_MORE_FILES},
      {Runs + u"\\*.xml", {}, ERROR_FILE_NOT_FOUND},
      {Suite + u"\\missing\\*", {}, ERROR_PATH_NOT_FOUND},
      {u"C:\\ProgramData", {"ProgramData"}, ERROR_NO_MORE_FILES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.pattern));
    DWORD error = 0;
    EXPECT_EQ(Listed(c.pattern, error), c.names);
    EXPECT_EQ(error, c.error);
  }
  // FindFirstFileW is the standard listing of the same names.
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileW((Runs + u"\\*.txt").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"notes.txt");
  EXPECT_EQ(data.nFileSizeLow, 1u);
  EXPECT_TRUE(FindClose(find));

  // Only SYSTEM has an entry, so the standard user may not list the folder. The error is
  // ERROR_ACCESS_DENIED, which keeps a forbidden folder apart from one with no matching names.
  simwin::AddFolder(u"C:\\ProgramData\\Private", u"O:SYD:P(A;OICI;FA;;;SY)");
  simwin::RunAs(Account::StandardUser);
  DWORD error = 0;
  EXPECT_TRUE(Listed(u"C:\\ProgramData\\Private\\*", error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The descriptor of an open folder read back as Windows lays it out: the owner, then each
// entry of the DACL with its type, flags, rights and SID.
TEST_F(Files, TheDescriptorIsReadBackEntryByEntry) {
  simwin::AddFolder(Suite, Locked);
  const HANDLE folder = Open(Suite, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  // GetSecurityInfo sets owner and dacl to places inside the descriptor it allocates. They are not
  // freed on their own, and they are valid only until LocalFree releases the descriptor.
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                            nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(IsValidSid(owner));
  EXPECT_TRUE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
  EXPECT_FALSE(IsWellKnownSid(owner, WinLocalSystemSid));
  ACL_SIZE_INFORMATION sizes{};
  ASSERT_TRUE(GetAclInformation(dacl, &sizes, sizeof sizes, AclSizeInformation));
  ASSERT_EQ(sizes.AceCount, 3u);
  EXPECT_EQ(sizes.AclBytesFree, 0u);
  const WELL_KNOWN_SID_TYPE accounts[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinBuiltinUsersSid};
  // In the order of the entries in Locked: FA twice, then 0x1200a9 written with the file rights'
  // names. This array and accounts share the index of the ACE.
  const DWORD rights[] = {FILE_ALL_ACCESS, FILE_ALL_ACCESS, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE};
  for (DWORD i = 0; i < sizes.AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(allowed->Mask, rights[i]);
    // SidStart is the first DWORD of the SID, which runs on past the end of the struct, so its
    // address is the SID. An entry is thus 8 bytes of header and mask plus the SID: 8 + 12 = 20
    // for SYSTEM, 8 + 16 = 24 for Administrators.
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    EXPECT_TRUE(IsWellKnownSid(sid, accounts[i])) << i;
    EXPECT_EQ(allowed->Header.AceSize, 8 + GetLengthSid(sid));
  }
  void* ace = nullptr;
  // Indexes run from 0 to AceCount - 1, so with three entries 3 is the first one refused.
  EXPECT_FALSE(GetAce(dacl, 3, &ace));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(simwin::HeldResources(), "1 kernel handle open: file #1\n1 security descriptor not freed");
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  EXPECT_TRUE(CloseHandle(folder));

  // By path, the same; a handle without READ_CONTROL is refused; a null DACL is no ACL.
  ASSERT_EQ(GetNamedSecurityInfoW(Suite.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                  nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  EXPECT_EQ(GetNamedSecurityInfoW((Suite + u"\\x").c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Administrators could read this descriptor by name, as above, but GetSecurityInfo goes by the
  // access the handle was opened with, and FILE_READ_DATA does not include READ_CONTROL.
  const HANDLE reader = Open(Suite, FILE_READ_DATA, FILE_SHARE_READ, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetSecurityInfo(reader, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(reader));
  simwin::AddFileBytes(u"C:\\ProgramData\\open.json", "", u"O:BAD:NO_ACCESS_CONTROL");
  // Any pointer that is not null, never followed: the null seen afterwards must then have been
  // written by the call. A null DACL grants everyone access, so a caller must not take it for an
  // empty list, which grants nobody any.
  dacl = reinterpret_cast<PACL>(&owner);
  ASSERT_EQ(GetNamedSecurityInfoW(u"C:\\ProgramData\\open.json", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(dacl, nullptr);
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  // The file belongs to Administrators, so this account has no owner's right to the descriptor;
  // the null DACL alone lets it read.
  simwin::RunAs(Account::StandardUser);
  EXPECT_EQ(GetNamedSecurityInfoW(u"C:\\ProgramData\\open.json", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(LocalFree(descriptor), nullptr);
}

// Well-known SIDs are made into the caller's buffer the two-call way and compared.
TEST_F(Files, WellKnownSidsAreMadeAndCompared) {
  DWORD size = 0;
  // The first call has no buffer and fails on purpose to learn the size. A SID takes 8 bytes and 4
  // for each subauthority: S-1-5-18 has one, which makes 12, and Administrators with two needs the
  // 16 checked below.
  EXPECT_FALSE(CreateWellKnownSid(WinLocalSystemSid, nullptr, nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 12u);
  BYTE system[SECURITY_MAX_SID_SIZE];
  BYTE admins[SECURITY_MAX_SID_SIZE];
  size = sizeof system;
  ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size));
  // The size goes in as the room available and comes back as the length used. It is 12 after the
  // first SID, too little for the 16 bytes of the next, so it is set again before each call.
  size = sizeof admins;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size));
  EXPECT_EQ(size, 16u);
  EXPECT_TRUE(EqualSid(system, system));
  EXPECT_FALSE(EqualSid(system, admins));
  for (const WELL_KNOWN_SID_TYPE type : {WinCreatorOwnerSid, WinWorldSid, WinBuiltinUsersSid, WinAuthenticatedUserSid}) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    size = sizeof sid;
    ASSERT_TRUE(CreateWellKnownSid(type, nullptr, sid, &size));
    EXPECT_TRUE(IsWellKnownSid(sid, type));
    EXPECT_FALSE(IsWellKnownSid(sid, WinLocalSystemSid));
  }
  system[0] = 2;  // revision 2: no SID
  EXPECT_FALSE(IsValidSid(system));
  // Equal to the earlier result for two valid but different SIDs, so the last error is what tells
  // an invalid SID from a mere difference.
  EXPECT_FALSE(EqualSid(system, admins));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
}

// Every call of the area fails as FailCall asks, having done nothing.
TEST_F(Files, InjectedFailures) {
  simwin::AddFileBytes(u"C:\\ProgramData\\a.json", "a");
  // Opened with reading, writing and READ_CONTROL, so the calls on this handle have the access
  // they need and their failures below come from the injection.
  const HANDLE file = Open(u"C:\\ProgramData\\a.json", GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAW data{};
  LARGE_INTEGER size{};
  BY_HANDLE_FILE_INFORMATION information{};
  char buffer[4];
  DWORD count = 0;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  // The calls signal failure in different ways: FALSE, INVALID_HANDLE_VALUE,
  // INVALID_FILE_ATTRIBUTES or an error code as the result. Each lambda turns its own into true,
  // so that one loop can check them.
  struct Case {
    const char* function;
    std::function<bool()> call;  // true when it failed
  };
  const Case cases[] = {
      {"CreateDirectoryW", [] { return !CreateDirectoryW(u"C:\\ProgramData\\b", nullptr); }},
      {"CreateFileW", [] { return Open(u"C:\\ProgramData\\c.json", GENERIC_WRITE, 0, CREATE_NEW) == INVALID_HANDLE_VALUE; }},
      {"ReadFile", [&] { return !ReadFile(file, buffer, 1, &count, nullptr); }},
      {"WriteFile", [&] { return !WriteFile(file, "b", 1, &count, nullptr); }},
      {"GetFileSizeEx", [&] { return !GetFileSizeEx(file, &size); }},
      {"FlushFileBuffers", [&] { return !FlushFileBuffers(file); }},
      {"GetFileInformationByHandle", [&] { return !GetFileInformationByHandle(file, &information); }},
      {"GetFileAttributesW", [] { return GetFileAttributesW(u"C:\\ProgramData") == INVALID_FILE_ATTRIBUTES; }},
      {"MoveFileExW", [] { return !MoveFileExW(u"C:\\ProgramData\\x", u"C:\\ProgramData\\y", 0); }},
      {"DeleteFileW", [] { return !DeleteFileW(u"C:\\ProgramData\\x"); }},
      {"FindFirstFileExW", [&] {
         return FindFirstFileExW(u"C:\\ProgramData\\*", FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0) ==
                INVALID_HANDLE_VALUE;
       }},
      {"FindFirstFileW", [&] { return FindFirstFileW(u"C:\\ProgramData\\*", &data) == INVALID_HANDLE_VALUE; }},
      {"GetSecurityInfo", [&] {
         return GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &descriptor) == ERROR_DISK_FULL;
       }},
      {"GetNamedSecurityInfoW", [&] {
         return GetNamedSecurityInfoW(u"C:\\ProgramData", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                      &dacl, nullptr, &descriptor) == ERROR_DISK_FULL;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Armed just before its call, so each failure meets the function it names. The last error
    // settles the cases that would fail anyway: moving or deleting the missing x would give
    // ERROR_FILE_NOT_FOUND without the injection.
    simwin::FailCall(c.function, ERROR_DISK_FULL);
    EXPECT_TRUE(c.call());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  }
  // Neither b nor c.json is there, and the bytes on the next line are still "a", so the failed
  // creations and the failed write left no trace.
  EXPECT_EQ(simwin::FolderNames(u"C:\\ProgramData"), std::vector<std::u16string>{u"a.json"});
  EXPECT_EQ(simwin::FileBytes(u"C:\\ProgramData\\a.json"), "a");
  EXPECT_TRUE(CloseHandle(file));
}

// What a program leaves open of the area, each named in the report.
TEST_F(Files, WhatIsLeftOpenIsReported) {
  simwin::AddFileBytes(u"C:\\ProgramData\\a.json", "a");
  const HANDLE file = Open(u"C:\\ProgramData\\a.json", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  WIN32_FIND_DATAW data{};
  const HANDLE find =
      FindFirstFileExW(u"C:\\ProgramData\\*", FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(simwin::OpenHandlesOn(u"C:\\ProgramData\\a.json"), 1);
  // Kernel handles and find handles are counted apart, because they are closed by different calls.
  EXPECT_EQ(simwin::HeldResources(), "1 kernel handle open: file #1\n1 find handle not closed");
  // The wrong close is refused and leaves the listing open, which is why FindClose still succeeds
  // after it. Together with the second FindClose it makes the two bad calls the report names once
  // nothing is open.
  EXPECT_FALSE(CloseHandle(find));  // a listing is closed with FindClose
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(simwin::HeldResources(), "1 bad CloseHandle call\n1 bad FindClose call");
  simwin::ResetMachine();
  // A preparation that simwin cannot carry out does not stop the test at this point; it is kept as
  // a fault in the same report, where TearDown would find it if the machine were not reset.
  simwin::AddFolder(u"D:\\Data");
  EXPECT_EQ(simwin::HeldResources(), "file fault: AddFolder(D:\\Data): not a path below C:\\ simwin can make");
  simwin::ResetMachine();
}

}  // namespace
