// The ProgramData known folder as a program reaches it at run time: shell32.dll and ole32.dll
// loaded from the system folder, SHGetKnownFolderPath and CoTaskMemFree by name, the path
// freed whether the call succeeds or not.
#include <gtest/gtest.h>

#include <string>

#include "held_resources.h"
#include "simwin/files_control.h"
#include "simwin/known_folders_control.h"
#include "simwin/simwin.h"

namespace {

class KnownFolders : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

using PathFunction = HRESULT (*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
using FreeFunction = void (*)(LPVOID);

// The path as a program asks it: the result, and the path ("" when none).
HRESULT ProgramData(std::u16string& path, DWORD& error) {
  path.clear();
  error = 0;
  const HMODULE shell = LoadLibraryExW(u"C:\\Windows\\System32\\shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const HMODULE ole = LoadLibraryExW(u"C:\\Windows\\System32\\ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (shell == nullptr || ole == nullptr) {
    error = GetLastError();
    if (shell != nullptr) FreeLibrary(shell);
    if (ole != nullptr) FreeLibrary(ole);
    return E_FAIL;
  }
  const auto get = reinterpret_cast<PathFunction>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
  const auto free = reinterpret_cast<FreeFunction>(reinterpret_cast<void*>(GetProcAddress(ole, "CoTaskMemFree")));
  HRESULT result = E_FAIL;
  if (get == nullptr || free == nullptr) {
    error = GetLastError();
  } else {
    PWSTR text = reinterpret_cast<PWSTR>(&result);  // not null before the call
    result = get(FOLDERID_ProgramData, 0, nullptr, &text);
    if (text != nullptr) path = text;
    free(text);
  }
  FreeLibrary(ole);
  FreeLibrary(shell);
  return result;
}

TEST_F(KnownFolders, ProgramDataIsWhereTheTestPutsIt) {
  std::u16string path;
  DWORD error = 0;
  EXPECT_EQ(ProgramData(path, error), S_OK);
  EXPECT_EQ(path, u"C:\\ProgramData");

  simwin::SetProgramDataPath(u"C:\\Data\\Shared\\");
  EXPECT_EQ(ProgramData(path, error), S_OK);
  EXPECT_EQ(path, u"C:\\Data\\Shared");
  EXPECT_EQ(simwin::DescriptorOf(u"C:\\Data\\Shared"), simwin::DescriptorOf(u"C:\\ProgramData"));
}

// The shell without a path for it, shell32 without the function or not there: each fails as
// its page says, and nothing is left to free.
TEST_F(KnownFolders, WithoutTheFolderOrTheFunction) {
  std::u16string path;
  DWORD error = 0;
  simwin::SetProgramDataUnknown(E_FAIL);
  EXPECT_EQ(ProgramData(path, error), E_FAIL);
  EXPECT_EQ(path, u"");
  simwin::ResetMachine();
  simwin::SetShell32(simwin::Shell32::WithoutKnownFolderPath);
  EXPECT_EQ(ProgramData(path, error), E_FAIL);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  simwin::ResetMachine();
  simwin::SetShell32(simwin::Shell32::Missing);
  EXPECT_EQ(ProgramData(path, error), E_FAIL);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  simwin::ResetMachine();
  simwin::FailCall("SHGetKnownFolderPath", static_cast<DWORD>(E_OUTOFMEMORY));
  EXPECT_EQ(ProgramData(path, error), E_OUTOFMEMORY);

  // Another folder, a token, flags simwin does not know.
  PWSTR text = nullptr;
  const KNOWNFOLDERID other = {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};
  EXPECT_EQ(SHGetKnownFolderPath(other, 0, nullptr, &text), E_INVALIDARG);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, reinterpret_cast<HANDLE>(8), &text), E_INVALIDARG);
  EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_ProgramData, 0x1, nullptr, &text), E_INVALIDARG);
  EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DONT_VERIFY, nullptr, nullptr), E_INVALIDARG);
  CoTaskMemFree(nullptr);
}

// A path not freed, and one freed twice, are each named; so is shell32 left loaded.
TEST_F(KnownFolders, WhatIsNotFreedIsReported) {
  PWSTR path = nullptr;
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &path), S_OK);
  EXPECT_EQ(simwin::TaskMemoryHeld(), 1);
  EXPECT_EQ(simwin::HeldResources(), "1 task memory block not freed");
  CoTaskMemFree(path);
  CoTaskMemFree(path);
  const HMODULE shell = LoadLibraryExW(u"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(simwin::HeldResources(), "1 module not freed: shell32.dll\n1 bad CoTaskMemFree call");
  EXPECT_TRUE(FreeLibrary(shell));
  simwin::ResetMachine();
}

}  // namespace
