// A dialog template of the language a program chooses, as it reaches one: FindResourceExW,
// SizeofResource, LoadResource, LockResource and DialogBoxIndirectParamW, on the dialogs of
// languages.rc (one in English and Japanese, one in Japanese only).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "held_resources.h"
#include "sample.h"
#include "simwin/resfile.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"
#include "test_text.h"

namespace {

constexpr WORD English = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD Japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);
constexpr WORD ThreadLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
constexpr int FuriganaBox = 12;  // the control only the Japanese template has

int procCalls = 0;

INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  ++procCalls;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 7);
    return TRUE;
  }
  return FALSE;
}

// What the program does for a page of its language: find the template, take its size, load
// and lock it, and run the dialog from it. The step that failed ("" when none did), what the
// dialog gave and the template's bytes as LockResource handed them out.
struct Outcome {
  std::string failed;
  INT_PTR result = 0;
  std::vector<std::uint8_t> bytes;
};

Outcome ShowPage(HINSTANCE module, int id, WORD language) {
  Outcome out;
  const HRSRC found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(id), language);
  if (found == nullptr) return {"FindResourceExW"};
  const DWORD size = SizeofResource(module, found);
  if (size == 0) return {"SizeofResource"};
  const HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return {"LoadResource"};
  const void* bytes = LockResource(loaded);
  if (bytes == nullptr) return {"LockResource"};
  out.bytes.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
  out.result = DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(bytes), nullptr, PageProc, 0);
  if (out.result == -1) out.failed = "DialogBoxIndirectParamW";
  return out;
}

class Resources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    module = simwin::LoadModuleResources(LANGUAGES_RES, error);
    ASSERT_NE(module, nullptr) << error;
    other = simwin::LoadModuleResources(SAMPLE_RES, error);
    ASSERT_NE(other, nullptr) << error;
    ASSERT_TRUE(simwin::ReadResFile(LANGUAGES_RES, file, error)) << error;
  }
  void SetUp() override {
    simwin::ResetMachine();
    procCalls = 0;
  }
  void TearDown() override { ExpectNothingHeld(); }

  static const std::vector<std::uint8_t>& BytesOf(int id, int language) {
    return file.Dialog(id, language)->bytes;
  }

  static HINSTANCE module;
  static HINSTANCE other;  // the resources of sample.rc, another module
  static simwin::ResFile file;
};
HINSTANCE Resources::module = nullptr;
HINSTANCE Resources::other = nullptr;
simwin::ResFile Resources::file;

// The template of the language asked for runs: its caption and its controls, its language in
// the record of the session; the thread's language is US English.
TEST_F(Resources, TheTemplateOfTheChosenLanguageRuns) {
  struct Case {
    const char* what;
    int id;
    WORD asked;
    int language;
    const char16_t* caption;
    const char16_t* close;
    bool furigana;
  };
  const Case cases[] = {
      {"English", IDD_TWO_LANGUAGES, English, 0x0409, u"Settings", u"Close", false},
      {"Japanese", IDD_TWO_LANGUAGES, Japanese, 0x0411, u"\u8A2D\u5B9A", u"\u9589\u3058\u308B", true},
      {"the thread's, US English", IDD_TWO_LANGUAGES, ThreadLanguage, 0x0409, u"Settings", u"Close", false},
      {"the thread's, where there is only Japanese", IDD_JAPANESE_ONLY, ThreadLanguage, 0x0411,
       u"\u65E5\u672C\u8A9E\u3060\u3051", u"\u9589\u3058\u308B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    simwin::QueueUserAction([&c] {
      EXPECT_EQ(simwin::ActiveTemplate(), c.id);
      WCHAR caption[32] = {};
      GetWindowTextW(simwin::ActiveDialog(), caption, 32);
      EXPECT_EQ(WideString(caption), c.caption);
      EXPECT_EQ(simwin::ControlText(IDCANCEL), c.close);
      EXPECT_EQ(GetDlgItem(simwin::ActiveDialog(), FuriganaBox) != nullptr, c.furigana);
      simwin::Click(IDCANCEL);
    });
    const Outcome out = ShowPage(module, c.id, c.asked);
    EXPECT_EQ(out.failed, "");
    EXPECT_EQ(out.result, 7);
    // LockResource gave the template as the file holds it, and SizeofResource its size.
    EXPECT_EQ(out.bytes, BytesOf(c.id, c.language));
    ASSERT_EQ(simwin::Dialogs().size(), 1u);
    EXPECT_EQ(simwin::Dialogs()[0].templateId, c.id);
    EXPECT_EQ(simwin::Dialogs()[0].language, c.language);
    EXPECT_EQ(simwin::Dialogs()[0].result, 7);
    EXPECT_TRUE(simwin::TakeUserFaults().empty());
    ExpectNothingHeld();
  }
}

// DialogBoxParamW takes the template of the thread's language too; its module and
// FindResourceExW's may be null, the program's own.
TEST_F(Resources, DialogBoxParamAndNullForTheProgramsModule) {
  simwin::QueueUserAction([] { simwin::Click(IDCANCEL); });
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_JAPANESE_ONLY), nullptr, PageProc, 0), 7);
  simwin::SetProgramModule(module);
  simwin::QueueUserAction([] { simwin::Click(IDCANCEL); });
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), nullptr, PageProc, 0), 7);
  simwin::QueueUserAction([] { simwin::Click(IDCANCEL); });
  const Outcome out = ShowPage(nullptr, IDD_TWO_LANGUAGES, Japanese);
  simwin::SetProgramModule(nullptr);
  EXPECT_EQ(out.failed, "");
  ASSERT_EQ(simwin::Dialogs().size(), 3u);
  EXPECT_EQ(simwin::Dialogs()[0].language, 0x0411);
  EXPECT_EQ(simwin::Dialogs()[1].language, 0x0409);
  EXPECT_EQ(simwin::Dialogs()[2].language, 0x0411);
  // Without a program module, null is a module simwin does not know.
  SetLastError(0);
  EXPECT_EQ(FindResourceExW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), English), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// What FindResourceExW finds, by number or "#n", and the errors of what it does not.
TEST_F(Resources, FindResourceFindsExactlyOrFailsWithTheReason) {
  struct Case {
    const char* what;
    HMODULE in;
    LPCWSTR type;
    LPCWSTR name;
    WORD language;
    int foundLanguage;  // 0: not found
    DWORD error;
    const char* fault;  // a fault simwin records, "" for none
  };
  const Case cases[] = {
      {"English", module, RT_DIALOG, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), English, 0x0409, 0, ""},
      {"the name and type as texts", module, u"#5", u"#110", Japanese, 0x0411, 0, ""},
      {"no such dialog", module, RT_DIALOG, MAKEINTRESOURCEW(999), English, 0, ERROR_RESOURCE_NAME_NOT_FOUND, ""},
      {"a dialog of another module", module, RT_DIALOG, MAKEINTRESOURCEW(IDD_PLAIN), ThreadLanguage, 0,
       ERROR_RESOURCE_NAME_NOT_FOUND, ""},
      {"a name that is a text", module, RT_DIALOG, u"SETTINGS", English, 0, ERROR_RESOURCE_NAME_NOT_FOUND, ""},
      {"a number too large", module, RT_DIALOG, u"#65646", English, 0, ERROR_RESOURCE_NAME_NOT_FOUND, ""},
      {"not in English", module, RT_DIALOG, MAKEINTRESOURCEW(IDD_JAPANESE_ONLY), English, 0,
       ERROR_RESOURCE_LANG_NOT_FOUND, ""},
      {"not in Chinese", module, RT_DIALOG, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), MAKELANGID(0x04, 0x02), 0,
       ERROR_RESOURCE_LANG_NOT_FOUND, ""},
      {"English without a sublanguage is not US English", module, RT_DIALOG, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES),
       MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), 0, ERROR_RESOURCE_LANG_NOT_FOUND, ""},
      {"a string table", module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(1), English, 0, ERROR_RESOURCE_TYPE_NOT_FOUND,
       "FindResourceExW: simwin finds dialogs (RT_DIALOG) only"},
      {"a type by text", module, u"DIALOG", MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), English, 0,
       ERROR_RESOURCE_TYPE_NOT_FOUND, "FindResourceExW: simwin finds dialogs (RT_DIALOG) only"},
      {"a module simwin does not know", reinterpret_cast<HMODULE>(0x1230), RT_DIALOG,
       MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), English, 0, ERROR_INVALID_HANDLE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResetMachine();
    SetLastError(0);
    const HRSRC found = FindResourceExW(c.in, c.type, c.name, c.language);
    EXPECT_EQ(found != nullptr, c.foundLanguage != 0);
    EXPECT_EQ(GetLastError(), c.error);
    if (found != nullptr) {
      const std::vector<std::uint8_t>& bytes = BytesOf(IDD_TWO_LANGUAGES, c.foundLanguage);
      ASSERT_EQ(SizeofResource(c.in, found), bytes.size());
      const void* data = LockResource(LoadResource(c.in, found));
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0);
    }
    const std::vector<std::string> faults = simwin::TakeUserFaults();
    EXPECT_EQ(faults, *c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{});
    ExpectNothingHeld();
  }
}

// Handles and pointers that did not come from these calls: refused, and recorded as the
// program's faults, but for null (what a failed step before gave).
TEST_F(Resources, ForeignHandlesAndTemplatesAreRefused) {
  const HRSRC found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), Japanese);
  ASSERT_NE(found, nullptr);
  const void* bytes = LockResource(LoadResource(module, found));
  ASSERT_NE(bytes, nullptr);
  // A copy of the template, as a program that built one in memory would pass it.
  const std::vector<std::uint8_t> copy = BytesOf(IDD_TWO_LANGUAGES, 0x0411);

  SetLastError(0);
  EXPECT_EQ(DialogBoxIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), nullptr, PageProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DialogBoxIndirectParamW(module, nullptr, nullptr, PageProc, 0), -1);
  EXPECT_EQ(procCalls, 0);
  EXPECT_TRUE(simwin::Dialogs().empty());
  const std::string foreignTemplate =
      "DialogBoxIndirectParamW: the template is not one that LockResource gave (simwin reads no other)";
  EXPECT_EQ(simwin::TakeUserFaults(), (std::vector<std::string>{foreignTemplate, foreignTemplate}));

  EXPECT_EQ(LockResource(const_cast<std::uint8_t*>(copy.data())), nullptr);
  EXPECT_EQ(LockResource(found), nullptr);  // the found handle is not the data
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(simwin::TakeUserFaults(), (std::vector<std::string>{"LockResource: not a handle that LoadResource gave",
                                                                 "LockResource: not a handle that LoadResource gave"}));

  // The found handle with another module; the data's pointer as a found handle; null.
  SetLastError(0);
  EXPECT_EQ(LoadResource(other, found), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SizeofResource(module, reinterpret_cast<HRSRC>(const_cast<void*>(bytes))), 0u);
  EXPECT_EQ(LoadResource(module, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(module, nullptr), 0u);
  EXPECT_EQ(simwin::TakeUserFaults(),
            (std::vector<std::string>{"LoadResource: not a resource that FindResourceExW found in that module",
                                      "SizeofResource: not a resource that FindResourceExW found in that module"}));

  // A template of another module's resources runs, as on Windows.
  const HRSRC plain = FindResourceExW(other, RT_DIALOG, MAKEINTRESOURCEW(IDD_PLAIN), ThreadLanguage);
  ASSERT_NE(plain, nullptr);
  simwin::QueueUserAction([] { simwin::Click(IDCANCEL); });
  EXPECT_EQ(DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(other, plain))),
                                    nullptr, PageProc, 0),
            7);
  ASSERT_EQ(simwin::Dialogs().size(), 1u);
  EXPECT_EQ(simwin::Dialogs()[0].templateId, IDD_PLAIN);
}

// An owner that is not a window: 0 rather than -1, as Windows keeps it for its old versions,
// from either call, and no dialog.
TEST_F(Resources, AnOwnerThatIsNotAWindowGivesZero) {
  const HWND gone = reinterpret_cast<HWND>(0x7770);
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), gone, PageProc, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  const HRSRC found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(IDD_TWO_LANGUAGES), Japanese);
  const void* bytes = LockResource(LoadResource(module, found));
  SetLastError(0);
  EXPECT_EQ(DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(bytes), gone, PageProc, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(procCalls, 0);
  EXPECT_TRUE(simwin::Dialogs().empty());
}

// Each step fails when a test asks, for the one dialog named, with the error given; the
// other dialog's page still shows.
TEST_F(Resources, EachStepFailsWhenAsked) {
  for (const char* step :
       {"FindResourceExW", "SizeofResource", "LoadResource", "LockResource", "DialogBoxIndirectParamW"}) {
    SCOPED_TRACE(step);
    simwin::ResetMachine();
    simwin::FailCall(step, ERROR_ACCESS_DENIED, 1, IDD_TWO_LANGUAGES);
    simwin::QueueUserAction([] { simwin::Click(IDCANCEL); });
    EXPECT_EQ(ShowPage(module, IDD_JAPANESE_ONLY, Japanese).failed, "");
    SetLastError(0);
    EXPECT_EQ(ShowPage(module, IDD_TWO_LANGUAGES, Japanese).failed, step);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_EQ(simwin::Dialogs().size(), 1u);
    EXPECT_EQ(simwin::Dialogs()[0].templateId, IDD_JAPANESE_ONLY);
    // The next time, it is found, loaded and run.
    simwin::QueueUserAction([] { simwin::Click(IDCANCEL); });
    EXPECT_EQ(ShowPage(module, IDD_TWO_LANGUAGES, Japanese).failed, "");
    ExpectNothingHeld();
  }
}

}  // namespace
