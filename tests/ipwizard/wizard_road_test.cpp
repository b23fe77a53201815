// The whole wizard from its start-up, as a user goes through it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>

#include "ipwizard/startup.h"
#include "simwin/eventlog_control.h"
#include "simwin/files_control.h"
#include "wizard_session.h"

namespace {

class Wizard : public WizardMachine {
 protected:
  void SetUp() override {
    WizardMachine::SetUp();
    State() = WizardState();
    // Held until the process ends, so that a second wizard ends at once.
    kept.mutexes = {u"IP Addr Dialog (Q.Varnel)"};
  }
  static int Start() { return RunWizard(Module()); }

  static void TypeAddress(const WideString& start, const WideString& count,
                          const WideString& mask) {
    simwin::TypeKeys(start);  // the focus moves from field to field on its own
    simwin::ClearEdit(IDC_COUNT);
    simwin::TypeKeys(count);
    simwin::ClearEdit(IDC_MASK1);
    simwin::TypeKeys(mask);
  }

  // The way from the welcome page to Close: the adapter at position chosen by a click after
  // onAdapterPage looked at the page, the three addresses from 192.168.0.10 added to its
  // 192.168.0.1.
  static void AddThreeAddressesOn(int position, std::function<void()> onAdapterPage = [] {}) {
    simwin::QueueMessageBoxAnswer(IDOK);  // the preview before the run
    User([] { simwin::Click(IDC_NEXT); });
    User([position, onAdapterPage] {
      onAdapterPage();
      simwin::ChooseComboItem(IDC_ADAPTER_LIST, position);
      simwin::Click(IDC_NEXT);
    });
    User([] {
      EXPECT_EQ(simwin::ControlText(IDC_ADDRESS_LISTING), u"192.168.0.1\r\n");
      TypeAddress(u"1921680\t10", u"3", u"255255255000");
      simwin::Click(IDC_NEXT);
    });
    User([] {
      EXPECT_EQ(simwin::ControlText(IDC_RESULT_LISTING),
                u"192.168.0.1\r\n192.168.0.10\r\n192.168.0.11\r\n192.168.0.12\r\n");
      simwin::Click(IDC_NEXT);
    });
  }

  // The commands of AddThreeAddressesOn for the adapter of that friendly name.
  static std::vector<WideString> ThreeAddCommands(const WideString& friendlyName) {
    std::vector<WideString> commands;
    for (const char16_t* last : {u"10", u"11", u"12"})
      commands.push_back(u"netsh interface ip add address name=\"" + friendlyName + u"\" addr=192.168.0." + last +
                         u" mask=255.255.255.0");
    return commands;
  }
};

std::vector<int> Templates() {
  std::vector<int> shown;
  for (const auto& d : simwin::Dialogs()) shown.push_back(d.templateId);
  return shown;
}

TEST_F(Wizard, AddingThreeAddressesFromWelcomeToClose) {
  AddAdapter(u"Realtek PCIe GbE", u"Ethernet", 7, {"192.168.0.2"});
  AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
  AddThreeAddressesOn(1);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Templates(), (std::vector<int>{IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_COMPLETION}));
  // The preview names the adapter as the list offered it.
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  const WideString preview = simwin::MessageBoxes()[0].text;
  EXPECT_EQ(preview.substr(0, preview.find(u'\r')),
            u"Add 3 IP addresses to \"Intel(R) Ethernet\": 192.168.0.10 to 192.168.0.12, subnet mask 255.255.255.0.");
  EXPECT_EQ(Commands(),
            (std::vector<WideString>{
                u"netsh interface ip add address name=\"LAN 2\" addr=192.168.0.10 mask=255.255.255.0",
                u"netsh interface ip add address name=\"LAN 2\" addr=192.168.0.11 mask=255.255.255.0",
                u"netsh interface ip add address name=\"LAN 2\" addr=192.168.0.12 mask=255.255.255.0"}));
  // Start-up: the wizard holds its mutex, its icons at 16 and 32 pixels, the catalog notice.
  EXPECT_TRUE(simwin::MutexOwnedHere(u"IP Addr Dialog (Q.Varnel)"));
  const auto& icons = simwin::LoadedIcons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].resourceId, IDI_WIZARD);
  EXPECT_EQ(icons[0].cx, 16);
  EXPECT_EQ(icons[1].cx, 32);
  EXPECT_TRUE(icons[0].exactImage && icons[1].exactImage);
  EXPECT_EQ(icons[0].bitsPerPixel, 8);
  // Every page kept the place and size of the first, centred one.
  const RECT first = simwin::Dialogs()[0].createdAt;
  for (const auto& d : simwin::Dialogs()) {
    EXPECT_EQ(d.endedAt.left, first.left);
    EXPECT_EQ(d.endedAt.bottom, first.bottom);
  }
}

// The person who added the wrong addresses takes them back on the completion page: Undo, its
// notice answered with OK, the listing as before the run; the wizard still ends with Close. Two
// records are left, the second the undo of the first.
TEST_F(Wizard, TheCompletionPageUndoesTheRunJustMade) {
  AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
  simwin::QueueMessageBoxAnswer(IDOK);  // the preview before the run
  User([] { simwin::Click(IDC_NEXT); });
  User([] { simwin::Click(IDC_NEXT); });
  User([] {
    TypeAddress(u"1921680\t10", u"3", u"255255255000");
    simwin::Click(IDC_NEXT);
  });
  User([] {
    EXPECT_EQ(simwin::ControlText(IDC_RESULT_LISTING),
              u"192.168.0.1\r\n192.168.0.10\r\n192.168.0.11\r\n192.168.0.12\r\n");
    Answer(IDOK);  // the undo's notice
    simwin::Click(IDC_UNDO);
  });
  User([] {
    EXPECT_EQ(simwin::ControlText(IDC_RESULT_LISTING), u"192.168.0.1\r\n");
    EXPECT_FALSE(simwin::IsEnabled(IDC_UNDO));
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Templates(), (std::vector<int>{IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_COMPLETION}));
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  EXPECT_EQ(simwin::MessageBoxes()[1].text,
            u"Undo this change: remove the 3 IP addresses it added to \"Intel(R) Ethernet\": 192.168.0.10 to "
            u"192.168.0.12.\r\n\r\nThis operation will take a while to finish.\r\nThe list on this page then shows "
            u"the adapter's IP addresses.");
  std::vector<WideString> expected = ThreeAddCommands(u"LAN 2");
  for (const char16_t* last : {u"10", u"11", u"12"})
    expected.push_back(u"netsh interface ip delete address name=\"LAN 2\" addr=192.168.0." + WideString(last));
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(simwin::FolderNames(u"C:\\ProgramData\\Network Setup Suite\\runs").size(), 2u);
  ASSERT_EQ(simwin::ReportedEvents().size(), 2u);
  EXPECT_EQ(simwin::ReportedEvents()[0].eventId, 1000u);
  EXPECT_EQ(simwin::ReportedEvents()[1].eventId, 1003u);
  EXPECT_EQ(simwin::ReportedEvents()[1].strings[11], simwin::ReportedEvents()[0].strings[10]);
}

// A Japanese user: every page from its Japanese template, every box in Japanese, and the
// very command lines an English run sends. An English user gets the English pages.
TEST_F(Wizard, TheLanguageOfThePagesAndBoxesFollowsTheUserLocale) {
  struct LocaleCase {
    const char* locale;
    int resourceLanguage;
    const char16_t* caption;
    const char16_t* preview;
  };
  const LocaleCase cases[] = {
      {"ja_JP.UTF-8", 0x0411, u"IP アドレスの追加と削除ウィザード",
       u"「Intel(R) Ethernet」に IP アドレスを 3 個追加します: 192.168.0.10 から 192.168.0.12 まで "
       u"(サブネット マスク 255.255.255.0)。\r\n\r\nこの操作が完了するまで、しばらく時間がかかります。\r\n"
       u"次の画面が表示されるまでお待ちください。"},
      {"en_US.UTF-8", 0x0409, u"Add/Remove IP Address Wizard",
       u"Add 3 IP addresses to \"Intel(R) Ethernet\": 192.168.0.10 to 192.168.0.12, subnet mask "
       u"255.255.255.0.\r\n\r\nThis operation will take a while to finish.\r\nPlease wait for the next "
       u"screen to appear."},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale);
    TearDown();
    SetUp();
    setenv("LC_ALL", c.locale, 1);
    AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
    AddThreeAddressesOn(0);
    EXPECT_EQ(Start(), 0);
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(simwin::Dialogs().size(), 4u);
    for (const auto& d : simwin::Dialogs()) EXPECT_EQ(d.language, c.resourceLanguage) << d.templateId;
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
    EXPECT_EQ(simwin::MessageBoxes()[0].text, WideString(c.preview));
    EXPECT_EQ(simwin::MessageBoxes()[0].caption, WideString(c.caption));
    EXPECT_EQ(Commands(), ThreeAddCommands(u"LAN 2"));
  }
}

// The adapter the person wants, wherever the system lists it and whatever its name: offered
// by its description, chosen by a click in the list, and named by its friendly name in
// every command. The thread's ANSI code page is 1252, which holds no Japanese.
TEST_F(Wizard, TheWantedAdapterAfterManyOthersAndByItsTrueName) {
  struct Case {
    const char* what;
    int others;  // adapters listed before it
    WideString description, friendlyName;
  };
  const Case cases[] = {
      {"after 16 others", 16, u"Intel(R) Ethernet Connection #17", u"LAN 17"},
      {"named in Japanese", 1, u"ネットワーク アダプター 0", u"イーサネット 2"},
      {"with a description of 200 characters", 2, LongDescription(200, 7), u"Uplink"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (int i = 0; i < c.others; ++i) {
      const WideString n(1, static_cast<char16_t>(u'A' + i));
      AddAdapter(u"Other adapter " + n, u"Other " + n, static_cast<DWORD>(100 + i), {"10.1.0.1"});
    }
    AddAdapter(c.description, c.friendlyName, 7, {"192.168.0.1"});
    AddThreeAddressesOn(c.others, [&c] {
      const auto items = simwin::ComboItems(IDC_ADAPTER_LIST);
      ASSERT_EQ(items.size(), static_cast<std::size_t>(c.others + 1));
      EXPECT_EQ(items.back(), c.description);
    });
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Templates(), (std::vector<int>{IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_COMPLETION}));
    EXPECT_EQ(Commands(), ThreeAddCommands(c.friendlyName));
    ExpectNothingHeld(kept);
  }
}

TEST_F(Wizard, BackAndNextKeepTheChoiceTheTextsAndTheOperation) {
  for (DWORD i = 1; i <= 3; ++i)
    AddAdapter(u"Adapter " + WideString(1, static_cast<char16_t>(u'0' + i)), u"LAN", i, {"10.0.0." + std::to_string(i)});
  User([] { simwin::Click(IDC_NEXT); });
  User([] {
    simwin::ChooseComboItem(IDC_ADAPTER_LIST, 2);
    simwin::Click(IDC_NEXT);
  });
  User([] {
    TypeAddress(u"10\t0\t0\t1", u"2", u"");
    simwin::Click(IDC_REMOVE);
    simwin::DragDialogTo(10, 20);
    simwin::Click(IDC_BACK);
  });
  User([] {
    EXPECT_EQ(simwin::DialogRect().left, 10);
    EXPECT_EQ(simwin::ComboSelection(IDC_ADAPTER_LIST), 2);
    simwin::Click(IDC_BACK);
  });
  User([] {
    EXPECT_EQ(simwin::DialogRect().top, 20);  // the welcome page too, after Back
    simwin::Click(IDC_NEXT);
  });
  User([] { simwin::Click(IDC_NEXT); });
  User([] {
    EXPECT_EQ(simwin::ControlText(IDC_ADDRESS_LISTING), u"10.0.0.3\r\n");
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"10");
    EXPECT_EQ(simwin::ControlText(IDC_START4), u"1");
    EXPECT_EQ(simwin::ControlText(IDC_COUNT), u"2");
    EXPECT_TRUE(simwin::IsChecked(IDC_REMOVE));
    EXPECT_FALSE(simwin::IsChecked(IDC_ADD));
    Answer(IDYES);
    simwin::Click(IDC_CANCEL);
  });
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Templates(), (std::vector<int>{IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_ADAPTER,
                                           IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS}));
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Wizard, NoAdapterEndsTheWizardAfterItsMessage) {
  User([] { simwin::Click(IDC_NEXT); });
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{
                            u"No network adapter has been found.\r\nThe wizard will be stopped."});
  EXPECT_EQ(Templates(), (std::vector<int>{IDD_WELCOME, IDD_ADAPTER}));
}

TEST_F(Wizard, ASecondWizardOrNoMutexEndsAtOnceWithoutAWindow) {
  simwin::HoldMutexElsewhere(u"IP Addr Dialog (Q.Varnel)");
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(simwin::Dialogs().empty());
  EXPECT_EQ(simwin::HeldResources(), "");  // not even its handle to the other wizard's mutex
  SetUp();
  simwin::FailCall("CreateMutexW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(simwin::Dialogs().empty());
  EXPECT_TRUE(simwin::MessageBoxes().empty());
}

TEST_F(Wizard, PagesThatCannotBeCreated) {
  // The welcome page, whichever step of finding, loading and running its template fails:
  // the wizard ends at once.
  for (const char* call : {"FindResourceExW", "LoadResource", "LockResource", "DialogBoxIndirectParamW"}) {
    SCOPED_TRACE(call);
    SetUp();
    simwin::FailCall(call, ERROR_RESOURCE_NAME_NOT_FOUND, simwin::EveryCall, IDD_WELCOME);
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(simwin::Dialogs().empty());
    ExpectNothingHeld(kept);
  }
  // The address page: back to the adapter page.
  SetUp();
  AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
  simwin::FailCall("DialogBoxIndirectParamW", ERROR_INVALID_WINDOW_HANDLE, simwin::EveryCall, IDD_ADDRESS);
  User([] { simwin::Click(IDC_NEXT); });
  User([] { simwin::Click(IDC_NEXT); });
  User([] {
    Answer(IDYES);
    simwin::Click(IDC_CANCEL);
  });
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Templates(), (std::vector<int>{IDD_WELCOME, IDD_ADAPTER, IDD_ADAPTER}));
}

}  // namespace
