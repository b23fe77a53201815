// The address page: fields, focus, the operation, and Change with the change run behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/change_runner.h"
#include "engine/run_lock.h"
#include "ipwizard/wizard_run.h"
#include "ipwizard/pages.h"
#include "support/language_dialog.h"
#include "wizard_session.h"

namespace {

const char16_t ChangeNotice[] =
    u"This operation will take a while to finish.\r\nPlease wait for the next screen to appear.";
// The box before a run: what it will do to the chosen adapter, then the notice.
WideString Preview(const WideString& sentence) { return sentence + u"\r\n\r\n" + ChangeNotice; }
// ... for FillRun's run of count addresses.
WideString RunPreview(int count) {
  return Preview(u"Add " + WideString(1, static_cast<char16_t>(u'0' + count)) +
                 u" IP addresses to \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0." +
                 WideString(1, static_cast<char16_t>(u'0' + count)) + u", subnet mask 255.0.0.0.");
}
const char16_t ChangeError[] =
    u"An error has occurred in changing the network configuration.\r\n- Check the user rights and "
    u"execute the program with administrator's rights.\r\n- If the host bits of the IP address "
    u"are all 0 or 1, the operation cannot be executed correctly.\r\n- Check that the target IP "
    u"address is not reserved by the operating system.";
const char16_t Rejected[] =
    u"Incorrect parameter specification\r\n- Each edit box of the IP address must be in the range "
    u"0-255.\r\n- The max value for \"Number of IP addresses\" is 256.\r\n- In the case of adding "
    u"IP addresses, the subnet mask must be presented.";

const WideString SummaryEnd = u"\r\n\r\nThe next screen lists the adapter's IP addresses as they are now.";

// The one box after a run that has something to tell, owned by the page.
void ExpectSummaryBox(const simwin::MessageBoxRecord& box, const WideString& text, UINT icon) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, u"Add/Remove IP Address Wizard");
  EXPECT_EQ(box.type, icon | MB_OK);
  EXPECT_EQ(box.ownerTemplate, IDD_ADDRESS);
}

class AddressPage : public WizardMachine {
 protected:
  void SetUp() override {
    WizardMachine::SetUp();
    AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
    ChooseAdapter();
  }

  // A fresh record with the adapter chosen on the adapter page.
  static void ChooseAdapter() {
    State() = WizardState();
    State().instance = Module();
    State().firstRun = 0;
    State().selectedIndex = 4;
    WideString description = u"Intel(R) Ethernet";
    description.copy(State().selectedDescription, description.size());
  }

  static INT_PTR Run() { return RunPage(IDD_ADDRESS, AddressPageProc); }

  // Types into each field by clicking it first, as a user with a mouse would.
  static void Fill(const std::vector<std::pair<int, WideString>>& fields) {
    for (const auto& [id, text] : fields) {
      simwin::ClearEdit(id);
      simwin::TypeKeys(text);
    }
  }

  // A run of count addresses from 10.0.0.1, mask 255.0.0.0.
  static void FillRun(int count) {
    Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
          {IDC_COUNT, WideString(1, static_cast<char16_t>(u'0' + count))}, {IDC_MASK1, u"255"},
          {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
  }

  // Tab until Change has the focus, as a person who works with the keyboard does.
  static void TabToChange() {
    for (int i = 0; i < 20 && simwin::FocusedControl() != IDC_NEXT; ++i) simwin::PressTab();
    ASSERT_EQ(simwin::FocusedControl(), IDC_NEXT);
  }

  // While each netsh runs (for ten polls, 100 ms: long enough for the page to show each
  // address as it starts), the user does act.
  static void WhileEachNetshRuns(std::function<void(std::size_t)> act) {
    const simwin::ProcessHandler netsh = SimulatedNetsh(10);
    simwin::SetProcessHandler([netsh, act](const simwin::ProcessStart& start) {
      const std::size_t number = simwin::ProcessStarts().size();
      simwin::QueueBusyAction([act, number] { act(number); });
      return netsh(start);
    });
  }
};

TEST_F(AddressPage, ArrivalShowsTheListingTheStoredTextsAndTheFirstField) {
  State().operation = Operation::Remove;
  WideString(u"10").copy(State().startText1, 2);
  WideString(u"5").copy(State().countText, 1);
  User([] {
    EXPECT_EQ(simwin::ControlText(IDC_ADDRESS_LISTING), u"192.168.0.1\r\n");
    EXPECT_EQ(simwin::FocusedControl(), IDC_START1);
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"10");
    EXPECT_EQ(simwin::ControlText(IDC_COUNT), u"5");
    EXPECT_FALSE(simwin::IsChecked(IDC_ADD));
    EXPECT_TRUE(simwin::IsChecked(IDC_REMOVE));
    for (int id = IDC_START1; id <= IDC_MASK4; ++id) EXPECT_EQ(simwin::EditLimit(id), 3) << id;
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(Run(), -1);
}

TEST_F(AddressPage, FocusMovesOnAfterThreeCharactersAndLeadingZerosGo) {
  User([] {
    simwin::TypeKeys(u"192168");  // the focus moves on after 192
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"192");
    EXPECT_EQ(simwin::ControlText(IDC_START2), u"168");
    EXPECT_EQ(simwin::FocusedControl(), IDC_START3);
    simwin::TypeKeys(u"012");  // 01 becomes 1, then 12: two characters, the focus stays
    EXPECT_EQ(simwin::ControlText(IDC_START3), u"12");
    EXPECT_EQ(simwin::FocusedControl(), IDC_START3);
    simwin::ClearEdit(IDC_START4);
    simwin::TypeKeys(u"05");
    EXPECT_EQ(simwin::ControlText(IDC_START4), u"5");
    EXPECT_EQ(WideString(State().startText4), u"5");
    simwin::TypeKeys(u"00");  // 50, then 500 (three characters): on to the count
    EXPECT_EQ(simwin::ControlText(IDC_START4), u"500");
    EXPECT_EQ(simwin::FocusedControl(), IDC_COUNT);
    simwin::TypeKeys(u"256255255255000");  // count, then the four mask fields
    EXPECT_EQ(WideString(State().countText), u"256");
    EXPECT_EQ(WideString(State().maskText4), u"0");
    EXPECT_EQ(simwin::FocusedControl(), IDC_MASK4);
    // From the last field the focus goes to the next tab stop of the template.
    simwin::ClearEdit(IDC_MASK4);
    simwin::TypeKeys(u"255");
    EXPECT_EQ(simwin::FocusedControl(), IDC_ADD);
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(WideString(State().startText3), u"12");
}

// Key by key, as a person types: a field put into canonical form keeps the caret after the
// digits typed so far, so that the next digit lands behind them.
TEST_F(AddressPage, ZeroPaddedDigitsTypedKeyByKey) {
  struct Case {
    const char16_t* keys;
    const char16_t* shown;
    int focus;  // where the focus is afterwards
  };
  const Case cases[] = {
      {u"010", u"10", IDC_START1},  {u"007", u"7", IDC_START1},   {u"012", u"12", IDC_START1},
      {u"003", u"3", IDC_START1},   {u"000", u"0", IDC_START1},   {u"05", u"5", IDC_START1},
      {u"100", u"100", IDC_START2}, {u"0255", u"255", IDC_START2}, {u"25\b4", u"24", IDC_START1},
      {u"1\b\b", u"", IDC_START1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys, c.keys + std::char_traits<char16_t>::length(c.keys)));
    SetUp();
    User([&] {
      simwin::TypeKeys(c.keys);
      EXPECT_EQ(simwin::ControlText(IDC_START1), c.shown);
      EXPECT_EQ(WideString(State().startText1), c.shown);
      EXPECT_EQ(simwin::FocusedControl(), c.focus);
      if (c.focus == IDC_START1) {
        const int end = static_cast<int>(std::char_traits<char16_t>::length(c.shown));
        EXPECT_EQ(simwin::Selection(IDC_START1), (simwin::EditSelection{end, end}));
      }
      EXPECT_TRUE(simwin::RefusedKeys().empty());
      simwin::Click(IDC_BACK);
    });
    EXPECT_EQ(Run(), -1);
    ExpectNothingHeld();
  }
}

// A digit typed in front of the digits keeps its place when the zeros go.
TEST_F(AddressPage, TheCaretKeepsItsPlaceAmongTheDigitsThatStay) {
  User([] {
    simwin::TypeKeys(u"5");
    simwin::PressKey(simwin::Key::Home);
    simwin::TypeKeys(u"0");  // 05 becomes 5 with the caret before the 5
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"5");
    EXPECT_EQ(simwin::Selection(IDC_START1), (simwin::EditSelection{0, 0}));
    simwin::TypeKeys(u"1");
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"15");
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(Run(), -1);
}

// The whole entry of a person who pads octets with zeros, Tab between the fields that do
// not move on by themselves, then Change: the commands are for what the person meant.
TEST_F(AddressPage, AZeroPaddedEntryTypedThroughRunsTheMeantAddresses) {
  Answer(IDOK);  // the preview
  User([] {
    simwin::TypeKeys(u"192168000\t010\t003\t255255255000");
    const std::vector<WideString> expected = {u"192", u"168", u"0",   u"10", u"3",
                                                  u"255", u"255", u"255", u"0"};
    std::vector<WideString> shown;
    for (int id = IDC_START1; id <= IDC_MASK4; ++id) shown.push_back(simwin::ControlText(id));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(simwin::RefusedKeys().empty());
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands(),
            (std::vector<WideString>{
                u"netsh interface ip add address name=\"LAN 2\" addr=192.168.0.10 mask=255.255.255.0",
                u"netsh interface ip add address name=\"LAN 2\" addr=192.168.0.11 mask=255.255.255.0",
                u"netsh interface ip add address name=\"LAN 2\" addr=192.168.0.12 mask=255.255.255.0"}));
}

// Back at the page with every field full: the first field is entered with its text selected,
// and each automatic move selects the next field's text, so typing replaces it.
TEST_F(AddressPage, FullFieldsAreEnteredSelectedSoTypingReplacesThem) {
  const char16_t* stored[] = {u"192", u"168", u"100", u"200", u"256", u"255", u"255", u"255", u"255"};
  FieldText* texts[] = {&State().startText1, &State().startText2, &State().startText3,
                        &State().startText4, &State().countText,  &State().maskText1,
                        &State().maskText2,  &State().maskText3,  &State().maskText4};
  for (std::size_t i = 0; i < 9; ++i) WideString(stored[i]).copy(*texts[i], 3);
  User([] {
    EXPECT_EQ(simwin::FocusedControl(), IDC_START1);
    EXPECT_EQ(simwin::Selection(IDC_START1), (simwin::EditSelection{0, 3}));
    simwin::TypeKeys(u"10\t");
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"10");
    simwin::TypeKeys(u"172");  // replaces 168, then on to the third field, selected
    EXPECT_EQ(simwin::ControlText(IDC_START2), u"172");
    EXPECT_EQ(simwin::FocusedControl(), IDC_START3);
    EXPECT_EQ(simwin::Selection(IDC_START3), (simwin::EditSelection{0, 3}));
    simwin::TypeKeys(u"1");
    EXPECT_EQ(simwin::ControlText(IDC_START3), u"1");
    EXPECT_TRUE(simwin::RefusedKeys().empty());
    // A full field with the caret at its end refuses the next digit and stays as it was.
    simwin::Click(IDC_START4);
    simwin::TypeKeys(u"7");
    EXPECT_EQ(simwin::ControlText(IDC_START4), u"200");
    EXPECT_EQ(simwin::RefusedKeys(), (std::vector<simwin::RefusedKey>{{IDC_START4, u'7'}}));
    EXPECT_EQ(simwin::FocusedControl(), IDC_START4);
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(WideString(State().startText1), u"10");
  EXPECT_EQ(WideString(State().startText2), u"172");
  EXPECT_EQ(WideString(State().startText3), u"1");
}

// Keys as a person presses them: # is the keypad's decimal key (NumLock on), ^ Home, > Right,
// ~ Delete (also the keypad's decimal key with NumLock off), < Shift+Tab; the rest typed into
// the focused field, \t as Tab.
void Press(const WideString& keys) {
  for (char16_t key : keys) {
    switch (key) {
      case u'#': simwin::PressKey(simwin::Key::KeypadDecimal); break;
      case u'^': simwin::PressKey(simwin::Key::Home); break;
      case u'>': simwin::PressKey(simwin::Key::Right); break;
      case u'~': simwin::PressKey(simwin::Key::Delete); break;
      case u'<': simwin::PressTab(true); break;
      default: simwin::TypeKeys(WideString(1, key));
    }
  }
}

// The nine fields as shown, joined by /.
WideString ShownFields() {
  WideString shown;
  for (int id = IDC_START1; id <= IDC_MASK4; ++id) shown += (id == IDC_START1 ? u"" : u"/") + simwin::ControlText(id);
  return shown;
}

// A dot of either keyboard in an address or mask field that holds text moves on as Tab does,
// into the next field with its text selected; the dot itself reaches no field.
TEST_F(AddressPage, ADotMovesOnFromEachAddressAndMaskFieldThatHoldsText) {
  const int moves[][2] = {{IDC_START1, IDC_START2}, {IDC_START2, IDC_START3}, {IDC_START3, IDC_START4},
                          {IDC_START4, IDC_COUNT},  {IDC_MASK1, IDC_MASK2},   {IDC_MASK2, IDC_MASK3},
                          {IDC_MASK3, IDC_MASK4},   {IDC_MASK4, IDC_ADD}};
  for (const char16_t* dot : {u".", u"#"}) {
    for (const auto& move : moves) {
      SCOPED_TRACE(std::to_string(move[0]) + (dot[0] == u'#' ? " keypad" : " main keyboard"));
      SetUp();
      for (FieldText* text : {&State().startText1, &State().startText2, &State().startText3, &State().startText4,
                              &State().countText, &State().maskText1, &State().maskText2, &State().maskText3,
                              &State().maskText4})
        (*text)[0] = u'7';
      User([&] {
        simwin::ClearEdit(move[0]);
        Press(WideString(u"1") + dot);
        EXPECT_EQ(simwin::ControlText(move[0]), u"1");
        EXPECT_EQ(simwin::FocusedControl(), move[1]);
        if (move[1] != IDC_ADD) EXPECT_EQ(simwin::Selection(move[1]), (simwin::EditSelection{0, 1}));
        EXPECT_TRUE(simwin::RefusedKeys().empty());
        simwin::Click(IDC_BACK);
      });
      EXPECT_EQ(Run(), -1);
      ExpectNothingHeld();
    }
  }
}

// Whole entries typed with their dots, from the arrival on the page (the first field has the
// focus): where each octet lands, where the focus ends and what the fields refused.
TEST_F(AddressPage, AddressesTypedWithDotsFillTheFields) {
  struct Case {
    const char* what;
    const char16_t* keys;
    const char16_t* shown;  // the nine fields, joined by /
    int focus;
    std::vector<simwin::RefusedKey> refused;
    bool full = false;             // the page opens with 192.168.100.200 in the address fields
    char16_t keypadDecimal = u'.';  // what the keyboard layout gives the keypad's decimal key
    bool noSubclass = false;       // comctl32 refuses the subclass
  };
  const Case cases[] = {
      {"an address", u"192.168.0.10", u"192/168/0/10/////", IDC_START4, {}},
      {"a mask", u"\t\t\t\t\t255.255.255.0", u"/////255/255/255/0", IDC_MASK4, {}},
      {"a dot in the field entered at arrival, empty", u".", u"////////", IDC_START1, {}},
      {"a dot in an empty field entered by Tab", u"\t.", u"////////", IDC_START2, {}},
      {"a second dot after the automatic move", u"192..", u"192////////", IDC_START2, {}},
      {"a dot in the count field", u"\t\t\t\t3.", u"////3////", IDC_COUNT, {{IDC_COUNT, u'.'}}},
      {"the keypad's key", u"10#5", u"10/5///////", IDC_START2, {}},
      {"the keypad's key typing ','", u"10#5", u"10/5///////", IDC_START2, {}, false, u','},
      {"the keypad's key after automatic moves", u"192#168#1#1", u"192/168/1/1/////", IDC_START4, {}, false, u','},
      {"Delete, the keypad's key without NumLock", u"12^~", u"2////////", IDC_START1, {}},
      {"over full fields: the dot after a move is taken", u"172.16.0.1", u"172/16/0/1/////", IDC_START4, {}, true},
      {"over full fields, one octet kept", u"172>.", u"172/168/100/200/////", IDC_START3, {}, true},
      {"over full fields, a field left and entered again", u"172\t<.", u"172/168/100/200/////", IDC_START3, {}, true},
      {"over full fields, short octets", u"10.1.2.3", u"10/1/2/3/////", IDC_START4, {}, true},
      {"without the subclass the field refuses the dot", u"1.", u"1////////", IDC_START1, {{IDC_START1, u'.'}},
       false, u'.', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.full) {
      WideString(u"192").copy(State().startText1, 3);
      WideString(u"168").copy(State().startText2, 3);
      WideString(u"100").copy(State().startText3, 3);
      WideString(u"200").copy(State().startText4, 3);
    }
    simwin::SetKeypadDecimalCharacter(c.keypadDecimal);
    if (c.noSubclass) simwin::FailCall("SetWindowSubclass", ERROR_INVALID_PARAMETER, simwin::EveryCall);
    User([&] {
      Press(c.keys);
      EXPECT_EQ(ShownFields(), c.shown);
      EXPECT_EQ(simwin::FocusedControl(), c.focus);
      EXPECT_EQ(simwin::RefusedKeys(), c.refused);
      simwin::Click(IDC_BACK);
    });
    EXPECT_EQ(Run(), -1);
    ExpectNothingHeld();
  }
}

// A dot in an empty field entered by a click does nothing either.
TEST_F(AddressPage, ADotInAnEmptyFieldEnteredByAClickDoesNothing) {
  User([] {
    simwin::Click(IDC_MASK3);
    Press(u".#");
    EXPECT_EQ(simwin::FocusedControl(), IDC_MASK3);
    EXPECT_EQ(ShownFields(), u"////////");
    EXPECT_TRUE(simwin::RefusedKeys().empty());
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(Run(), -1);
}

// Typed with dots, the entry runs the commands for the address and mask the person wrote.
TEST_F(AddressPage, AnEntryTypedWithDotsRunsItsCommands) {
  struct Case {
    const char16_t* keys;
    char16_t keypadDecimal;
    std::vector<WideString> commands;
  };
  const WideString add = u"netsh interface ip add address name=\"LAN 2\" ";
  const Case cases[] = {
      {u"192.168.0.10\t3\t255.255.255.0", u'.',
       {add + u"addr=192.168.0.10 mask=255.255.255.0", add + u"addr=192.168.0.11 mask=255.255.255.0",
        add + u"addr=192.168.0.12 mask=255.255.255.0"}},
      {u"10#0#0#1\t2\t255#0#0#0", u',', {add + u"addr=10.0.0.1 mask=255.0.0.0", add + u"addr=10.0.0.2 mask=255.0.0.0"}},
      {u"192.168.0.2542\t255.255.254.0", u'.',
       {add + u"addr=192.168.0.254 mask=255.255.254.0", add + u"addr=192.168.0.255 mask=255.255.254.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys, c.keys + std::char_traits<char16_t>::length(c.keys)));
    SetUp();
    simwin::SetKeypadDecimalCharacter(c.keypadDecimal);
    Answer(IDOK);  // the preview
    User([&] {
      Press(c.keys);
      EXPECT_TRUE(simwin::RefusedKeys().empty());
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Commands(), c.commands);
    ExpectNothingHeld();
  }
}

TEST_F(AddressPage, ARejectedInputShowsTheMessageAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, WideString>> fields;
    Operation operation;
  };
  const Case cases[] = {
      {"start octet 256", {{IDC_START1, u"256"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"}, {IDC_COUNT, u"1"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}}, Operation::Add},
      {"count 257", {{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"}, {IDC_COUNT, u"257"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}}, Operation::Add},
      {"add without a mask octet", {{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"}, {IDC_COUNT, u"1"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}}, Operation::Add},
      {"empty start octet", {{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START4, u"1"}, {IDC_COUNT, u"1"}}, Operation::Remove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const Operation operation = c.operation;
    User([&] {
      Fill(c.fields);
      simwin::Click(operation == Operation::Add ? IDC_ADD : IDC_REMOVE);
      const WideString startBefore(State().startText1), countBefore(State().countText);
      simwin::Click(IDC_NEXT);
      EXPECT_EQ(simwin::ActiveTemplate(), IDD_ADDRESS);  // the page stays
      EXPECT_EQ(WideString(State().startText1), startBefore);
      EXPECT_EQ(WideString(State().countText), countBefore);
      simwin::Click(IDC_BACK);
    });
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(BoxTexts(), std::vector<WideString>{Rejected});
    EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    ExpectNothingHeld();
  }
}

TEST_F(AddressPage, ChangeRunsOneNetshPerAddressHiddenAndWaitsForEach) {
  simwin::SetProcessHandler(SimulatedNetsh(2));  // each netsh is still running at two polls
  std::size_t startsWhenNoticeShown = 99;
  Answer(IDOK, [&] { startsWhenNoticeShown = simwin::ProcessStarts().size(); });
  User([] {
    Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
          {IDC_COUNT, u"2"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(startsWhenNoticeShown, 0u);  // the change starts after the preview is closed
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{RunPreview(2)});
  EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL));
  EXPECT_EQ(Commands(), (std::vector<WideString>{
                            u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.1 mask=255.0.0.0",
                            u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.2 mask=255.0.0.0"}));
  // Without a console of its own (no console window to make and hide), its standard output
  // and error the write end of a pipe, which is all it inherits: the start names it alone.
  int number = 0;
  for (const auto& start : simwin::ProcessStarts()) {
    const std::string writeEnd = "pipe write #" + std::to_string(++number);
    EXPECT_TRUE(start.hasApplicationName);
    EXPECT_EQ(start.applicationName, u"C:\\Windows\\System32\\netsh.exe");
    EXPECT_EQ(start.creationFlags,
              static_cast<DWORD>(DETACHED_PROCESS | NORMAL_PRIORITY_CLASS | EXTENDED_STARTUPINFO_PRESENT));
    EXPECT_EQ(start.startupInfoSize, sizeof(STARTUPINFOEXW));
    EXPECT_TRUE(start.handleList);
    EXPECT_EQ(start.startupFlags, static_cast<DWORD>(STARTF_USESTDHANDLES));
    EXPECT_EQ(start.standardInput, "null");
    EXPECT_EQ(start.standardOutput, writeEnd);
    EXPECT_EQ(start.standardError, writeEnd);
    EXPECT_TRUE(start.inheritHandles);
    EXPECT_EQ(start.inheritedHandles, std::vector<std::string>{writeEnd});
    EXPECT_FALSE(start.processAttributes || start.threadAttributes || start.environment ||
                 start.currentDirectory);
  }
  // Each child looked at every 10 ms at most until it ended, the second started only after;
  // our copy of the write end closed at once, so that the pipe ends with the child. Around
  // them, the machine's lock of an address run: looked at without a wait before the first,
  // given back after the read-back and the run's record (the account read from the token, the
  // two folders checked, the record's file written).
  const std::vector<std::string> expected = {
      "CreateMutexExW mutex #1 0x100001", "WaitForSingleObject mutex #1 0",
      "CreatePipe #1", "CreateProcessW #1", "CloseHandle pipe write #1", "MsgWait #1 10 timeout",
      "MsgWait #1 10 timeout", "MsgWait #1 ended", "GetExitCodeProcess #1 0", "CloseHandle thread #1",
      "CloseHandle process #1", "CloseHandle pipe read #1",
      "CreatePipe #2", "CreateProcessW #2", "CloseHandle pipe write #2", "MsgWait #2 10 timeout",
      "MsgWait #2 10 timeout", "MsgWait #2 ended", "GetExitCodeProcess #2 0", "CloseHandle thread #2",
      "CloseHandle process #2", "CloseHandle pipe read #2",
      "CloseHandle token #1", "CloseHandle file #1", "CloseHandle file #2", "CloseHandle file #3",
      "ReleaseMutex mutex #1", "CloseHandle mutex #1"};
  std::vector<std::string> calls = simwin::KernelCalls();
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(simwin::Adapters()[0].addresses,
            (std::vector<std::string>{"192.168.0.1", "10.0.0.1", "10.0.0.2"}));
}

WideString Wide(const std::string& ascii) { return WideString(ascii.begin(), ascii.end()); }

// What a netsh double does for one address: its exit code and what it writes, chunk by
// chunk while it runs.
struct NetshReply {
  DWORD exitCode;
  std::vector<std::string> output;
};

// netsh that carries out every address but those it refuses, each refusal with its code and
// its words; every netsh runs for two polls.
simwin::ProcessHandler RefusingNetsh(std::map<WideString, NetshReply> refusals) {
  const simwin::ProcessHandler netsh = SimulatedNetsh(2);
  return [netsh, refusals](const simwin::ProcessStart& start) {
    for (const auto& [address, reply] : refusals) {
      if (start.commandLine.find(u"addr=" + address + u" ") == WideString::npos) continue;
      simwin::ProcessOutcome outcome;
      outcome.activePolls = 2;
      outcome.exitCode = reply.exitCode;
      outcome.output = reply.output;
      return outcome;
    }
    return netsh(start);
  };
}


WideString RefusedLines(int count, const WideString& message) {
  WideString lines;
  for (int i = 1; i <= count; ++i) lines += u"\r\n10.0.0." + Wide(std::to_string(i)) + u": " + message;
  return lines;
}

// After the run, the addresses netsh refused, each with the first line it wrote in the
// system's ANSI code page (as a process without a console writes), in one warning box owned by
// the page; the completion page follows.
TEST_F(AddressPage, RefusalsAreReportedWithNetshsOwnWords) {
  const std::string exists = "\r\nThe object already exists.\r\n\r\n";
  std::map<WideString, NetshReply> eleven;
  for (int i = 1; i <= 11; ++i) eleven[u"10.0.0." + Wide(std::to_string(i))] = {1, {exists}};
  std::map<WideString, NetshReply> ten = eleven;
  ten.erase(u"10.0.0.11");
  struct Case {
    const char* what;
    UINT codePage;
    int count;
    std::map<WideString, NetshReply> refusals;
    WideString text;
  };
  const Case cases[] = {
      {"one, in code page 1252", 1252, 3,
       {{u"10.0.0.2", {1, {"\r\nL'objet existe d\xe9j\xe0.\r\n", "\r\n"}}}},
       u"netsh reported a failure for 1 of 3 IP addresses:\r\n10.0.0.2: L'objet existe d\u00e9j\u00e0." + SummaryEnd},
      {"one, in code page 932", 932, 2,
       {{u"10.0.0.1",
         {1, {"\r\n\x83I\x83u\x83W\x83""F\x83N\x83g\x82\xcd\x8a\xf9\x82\xc9\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb7\x81""B\r\n"}}}},
       u"netsh reported a failure for 1 of 2 IP addresses:\r\n10.0.0.1: "
       u"\u30aa\u30d6\u30b8\u30a7\u30af\u30c8\u306f\u65e2\u306b\u5b58\u5728\u3057\u307e\u3059\u3002" + SummaryEnd},
      {"an exit code without words", 1252, 2, {{u"10.0.0.2", {5, {}}}},
       u"netsh reported a failure for 1 of 2 IP addresses:\r\n10.0.0.2: netsh ended with exit code 5." + SummaryEnd},
      {"ten", 1252, 10, ten,
       u"netsh reported a failure for 10 of 10 IP addresses:" + RefusedLines(10, u"The object already exists.") + SummaryEnd},
      {"eleven", 1252, 11, eleven,
       u"netsh reported a failure for 11 of 11 IP addresses:" + RefusedLines(10, u"The object already exists.") +
           u"\r\nand 1 more." + SummaryEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::SetSystemCodePage(c.codePage);
    simwin::SetProcessHandler(RefusingNetsh(c.refusals));
    Answer(IDOK);  // the notice
    Answer(IDOK);  // the summary
    User([&c] {
      Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
            {IDC_COUNT, Wide(std::to_string(c.count))},
            {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);  // on to the completion page
    EXPECT_EQ(Commands().size(), static_cast<std::size_t>(c.count));
    ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
    ExpectSummaryBox(simwin::MessageBoxes()[1], c.text, MB_ICONWARNING);
    ExpectNothingHeld();
  }
}

// A netsh that cannot be started has refused its address too, whatever stands in the way:
// the pipe, the start itself, or no path to it at all.
TEST_F(AddressPage, ANetshThatCannotBeStartedIsReported) {
  struct Case {
    const char* call;  // made to fail with access denied; null: the system folder's path is too long
    int nth;
    WideString lines;
  };
  const WideString noPath = u": netsh could not be started: its path in the system folder could not be made.";
  const Case cases[] = {
      {"CreateProcessW", 2, u"1 of 2 IP addresses:\r\n10.0.0.2: netsh could not be started: Access is denied."},
      {"CreatePipe", 1, u"1 of 2 IP addresses:\r\n10.0.0.1: netsh could not be started: Access is denied."},
      {"SetHandleInformation", 1, u"1 of 2 IP addresses:\r\n10.0.0.1: netsh could not be started: Access is denied."},
      {"UpdateProcThreadAttribute", 1,
       u"1 of 2 IP addresses:\r\n10.0.0.1: netsh could not be started: Access is denied."},
      // Named as what failed, with no reason left over from an earlier failure.
      {"GetSystemDirectoryW", 1, u"2 of 2 IP addresses:\r\n10.0.0.1" + noPath + u"\r\n10.0.0.2" + noPath},
      {nullptr, 0, u"2 of 2 IP addresses:\r\n10.0.0.1" + noPath + u"\r\n10.0.0.2" + noPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call != nullptr ? c.call : "a system folder's path too long");
    SetUp();
    if (c.call != nullptr) {
      simwin::FailCall(c.call, ERROR_ACCESS_DENIED, c.nth);
    } else {
      simwin::SetSystemDirectory(u"C:\\" + WideString(MAX_PATH, u'x'));
      SetLastError(ERROR_ACCESS_DENIED);  // what an earlier call left
    }
    Answer(IDOK);
    Answer(IDOK);
    User([] {
      FillRun(2);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
    ExpectSummaryBox(simwin::MessageBoxes()[1], u"netsh reported a failure for " + c.lines + SummaryEnd, MB_ICONWARNING);
    ExpectNothingHeld();
  }
}

// A netsh that never ends (a stuck network service): the page answers all along, the wizard
// ends it after two minutes, starts no further address, names it in the box and goes on to
// the completion page, from which the wizard closes as after any run.
TEST_F(AddressPage, ANetshThatNeverEndsIsEndedAfterTwoMinutes) {
  const simwin::ProcessHandler netsh = SimulatedNetsh(1);
  simwin::SetProcessHandler([netsh](const simwin::ProcessStart& start) {
    simwin::ProcessOutcome outcome = netsh(start);
    outcome.neverEnds = simwin::ProcessStarts().size() == 2;
    return outcome;
  });
  Answer(IDOK);
  std::uint64_t answeredAt = 0;
  Answer(IDNO, [&answeredAt] { answeredAt = simwin::VirtualClock(); });  // "Stop?" during the hang
  Answer(IDOK);
  User([] {
    FillRun(3);
    simwin::Click(IDC_NEXT);
  });
  simwin::SetClockWatcher([](std::uint64_t now) {
    if (now == 60000) simwin::QueueBusyAction([] { simwin::Click(IDC_CANCEL); });
  });
  EXPECT_EQ(Run(), 1);  // on to the completion page
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_GE(answeredAt, 60000u);
  EXPECT_LT(answeredAt, 120000u);
  const std::vector<std::string>& calls = simwin::KernelCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "TerminateProcess #2 1460"), calls.end());
  EXPECT_GE(simwin::VirtualClock(), 120000u);
  EXPECT_LT(simwin::VirtualClock(), 121000u);
  ASSERT_EQ(simwin::MessageBoxes().size(), 3u);
  ExpectSummaryBox(simwin::MessageBoxes()[2],
                   u"The change was stopped after 2 of 3 IP addresses.\r\n\r\n"
                   u"netsh reported a failure for 1 of 2 IP addresses:\r\n"
                   u"10.0.0.2: netsh did not finish within 2 minutes and was ended." + SummaryEnd,
                   MB_ICONWARNING);
  ExpectNothingHeld();
}

// A netsh that writes far more than is kept: its output is read while it runs, so it never
// waits on a full pipe, the page answers meanwhile, and its first line still comes through.
TEST_F(AddressPage, OutputFarOverTheBoundIsReadAsItComesAndDropped) {
  std::vector<std::string> flood = {"\r\nThe requested address is not valid in its context.\r\n"};
  for (int i = 0; i < 64; ++i) flood.push_back(std::string(16384, 'x') + "\r\n");
  simwin::SetProcessHandler([flood](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    outcome.activePolls = 40;
    outcome.exitCode = 1;
    outcome.output = flood;
    return outcome;
  });
  bool readWhileRunning = false;
  int busyAnswers = 0;
  simwin::QueueBusyAction([&] {
    const auto& calls = simwin::KernelCalls();
    readWhileRunning = std::any_of(calls.begin(), calls.end(),
                                   [](const std::string& call) { return call.rfind("ReadFile pipe read #1 ", 0) == 0; });
    // The page answers: Cancel asks whether to stop, and No lets the run go on.
    Answer(IDNO, [&busyAnswers] { ++busyAnswers; });
    Answer(IDOK);  // the summary
    simwin::Click(IDC_CANCEL);
  });
  Answer(IDOK);
  User([] {
    FillRun(1);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(readWhileRunning);
  EXPECT_EQ(busyAnswers, 1);
  ASSERT_EQ(simwin::MessageBoxes().size(), 3u);
  ExpectSummaryBox(simwin::MessageBoxes()[2],
                   u"netsh reported a failure for 1 of 1 IP addresses:\r\n10.0.0.1: The requested address is not "
                   u"valid in its context." + SummaryEnd,
                   MB_ICONWARNING);
  const auto& calls = simwin::KernelCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.find("deadlock") != std::string::npos ||
                                                               call.find("blocks") != std::string::npos; }),
            0);
  EXPECT_LE(simwin::LargestPipeFill(), 16384u);
}

// While the run goes on the page answers: nothing on it starts a second run, a line names
// the address at work, the progress bar and the taskbar button count the addresses done.
TEST_F(AddressPage, ThePageDuringARun) {
  HWND page = nullptr;
  Answer(IDOK);  // the preview
  std::vector<WideString> statuses;
  std::vector<int> positions;
  // While each netsh runs (100 ms, so that each address is shown as it starts), the user
  // looks at the page.
  const simwin::ProcessHandler netsh = SimulatedNetsh(10);
  simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
    simwin::QueueBusyAction([&] {
      statuses.push_back(simwin::ControlText(IDC_RUN_STATUS));
      positions.push_back(simwin::Progress(IDC_RUN_PROGRESS).position);
    });
    return netsh(start);
  });
  User([&] {
    page = simwin::ActiveDialog();
    Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"254"},
          {IDC_COUNT, u"3"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
    simwin::Click(IDC_NEXT);
  });
  simwin::QueueBusyAction([&] {
    for (int id : {IDC_START1, IDC_START4, IDC_COUNT, IDC_MASK4, IDC_ADD, IDC_REMOVE, IDC_SKIP_AS_SOURCE, IDC_BACK,
                   IDC_NEXT})
      EXPECT_FALSE(simwin::IsEnabled(id)) << id;
    EXPECT_TRUE(simwin::IsEnabled(IDC_CANCEL));
    EXPECT_EQ(simwin::FocusedControl(), IDC_CANCEL);
    EXPECT_TRUE(simwin::IsVisible(IDC_RUN_PROGRESS));
    const simwin::ProgressView bar = simwin::Progress(IDC_RUN_PROGRESS);
    EXPECT_EQ(bar.low, 0);
    EXPECT_EQ(bar.high, 3);
    const simwin::TaskbarView button = simwin::TaskbarProgress(page);
    EXPECT_EQ(button.state, TBPF_NORMAL);
    EXPECT_EQ(button.total, 3u);
    // Nothing starts anew: a click on Change would find it disabled, and Enter presses the
    // focused Cancel, which only asks whether to stop (No here).
    Answer(IDNO);
    simwin::PressEnter();
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands().size(), 3u);
  EXPECT_EQ(BoxTexts(), (std::vector<WideString>{Preview(u"Add 3 IP addresses to \"Intel(R) Ethernet\": 10.0.0.254 to 10.0.1.0, subnet mask 255.0.0.0."), u"Stop after the current address?"}));
  EXPECT_EQ(statuses, (std::vector<WideString>{u"Adding 10.0.0.254 (1 of 3)", u"Adding 10.0.0.255 (2 of 3)",
                                                    u"Adding 10.0.1.0 (3 of 3)"}));
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(simwin::TaskbarProgress(page).state, TBPF_NOPROGRESS);  // cleared after the run
}

// A run of quick addresses with one slow one among them, watched every 10 ms of the virtual
// clock: the display (status line, progress bar, taskbar button) changes at most every
// 100 ms, shows the first and the last address at once, and is never more than 100 ms behind
// the address at work, even when no next address comes to bring it up to date. The reason
// given at the session's end stays exact throughout.
TEST_F(AddressPage, QuickAddressesAreShownAtMostEveryTenthOfASecond) {
  // Polls of 10 ms each address's netsh takes: the fourth takes 400 ms.
  const std::vector<unsigned> polls = {2, 2, 2, 40, 2, 2, 2, 2, 2};
  const int count = static_cast<int>(polls.size());
  struct Look {
    std::uint64_t at;
    int working;  // the address at work, counted from 1
    WideString status;
    int position;
    ULONGLONG taskbar;
    int timers;
    WideString reason;  // what the page gives Windows when it asks to end the session
  };
  std::vector<Look> looks;
  std::vector<std::uint64_t> startedAt;
  HWND page = nullptr;
  simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
    startedAt.push_back(start.startedAt);
    return SimulatedNetsh(polls[startedAt.size() - 1])(start);
  });
  simwin::SetClockWatcher([&](std::uint64_t now) {
    looks.push_back({now, static_cast<int>(startedAt.size()), simwin::ControlText(IDC_RUN_STATUS),
                     simwin::Progress(IDC_RUN_PROGRESS).position, simwin::TaskbarProgress(page).completed,
                     simwin::TimersSet(), simwin::AskToEndSession(page).reason});
  });
  Answer(IDOK);
  User([&] {
    page = simwin::ActiveDialog();
    FillRun(count);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(startedAt.size(), polls.size());
  const auto adding = [count](int number) {
    return u"Adding 10.0.0." + WideString(1, static_cast<char16_t>(u'0' + number)) + u" (" +
           WideString(1, static_cast<char16_t>(u'0' + number)) + u" of " +
           WideString(1, static_cast<char16_t>(u'0' + count)) + u")";
  };
  ASSERT_FALSE(looks.empty());
  std::vector<std::uint64_t> changes;  // when a new address was first seen on the line
  WideString before;
  for (const Look& look : looks) {
    SCOPED_TRACE(testing::Message() << "at " << look.at << " ms, address " << look.working << " at work");
    EXPECT_EQ(look.reason, u"Adding IP addresses: " + WideString(1, static_cast<char16_t>(u'0' + look.working)) +
                               u" of " + WideString(1, static_cast<char16_t>(u'0' + count)));
    const std::uint64_t working = look.at - startedAt[look.working - 1];
    if (look.working == 1 || look.working == count || working >= 100 + 10) {
      EXPECT_EQ(look.status, adding(look.working));
      EXPECT_EQ(look.position, look.working - 1);
      EXPECT_EQ(look.taskbar, static_cast<ULONGLONG>(look.working - 1));
    } else {
      // Behind, then by an address already started, never by one to come.
      bool earlier = false;
      for (int number = 1; number <= look.working; ++number) earlier = earlier || look.status == adding(number);
      EXPECT_TRUE(earlier) << "the line reads \"" << std::string(look.status.begin(), look.status.end()) << "\"";
    }
    if (look.working == count) EXPECT_EQ(look.timers, 0);  // nothing left to show later
    if (look.status != before && look.status != adding(count)) changes.push_back(look.at);
    before = look.status;
  }
  // Seen 10 ms apart at most: two changes less than 90 ms apart were less than 100 ms apart.
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_GE(changes[i] - changes[i - 1], 90u) << "changes at " << changes[i - 1] << " and " << changes[i] << " ms";
  EXPECT_EQ(looks.back().status, adding(count));
}

// The Japanese page during a run: the line that names the address at work stands in the
// place of the Japanese label above the fields (found by its Japanese text and hidden), and
// the stop question, the reason given at the session's end and the summary speak Japanese.
TEST_F(AddressPage, TheJapanesePageDuringARun) {
  SpeakAs(ModeJapanese);
  HWND page = nullptr;
  Answer(IDOK);  // the preview
  std::vector<WideString> statuses;
  WideString reason;
  bool labelShown = true;
  const simwin::ProcessHandler netsh = SimulatedNetsh(2);
  simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
    simwin::QueueBusyAction([&] { statuses.push_back(simwin::ControlText(IDC_RUN_STATUS)); });
    return netsh(start);
  });
  User([&] {
    page = simwin::ActiveDialog();
    FillRun(2);
    simwin::Click(IDC_NEXT);
  });
  simwin::QueueBusyAction([&] {
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR text[64] = {};
      GetWindowTextW(child, text, 64);
      if (WideString(text) == u"次の項目を入力してください。") labelShown = IsWindowVisible(child) != FALSE;
    }
    reason = simwin::AskToEndSession(page).reason;
    Answer(IDNO);
    simwin::PressEscape();
  });
  EXPECT_EQ(DialogBoxInLanguage(Module(), IDD_ADDRESS, Language::Japanese, nullptr, AddressPageProc, 0), 1);
  ASSERT_EQ(simwin::Dialogs().size(), 1u);
  EXPECT_EQ(simwin::Dialogs()[0].language, 0x0411);
  EXPECT_FALSE(labelShown);
  EXPECT_EQ(reason, u"IP アドレスを追加しています: 1/2");
  EXPECT_EQ(statuses, (std::vector<WideString>{u"10.0.0.1 を追加しています (1/2)", u"10.0.0.2 を追加しています (2/2)"}));
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  EXPECT_EQ(simwin::MessageBoxes()[1].text, u"処理中のアドレスが終わったら中止しますか?");
  EXPECT_EQ(simwin::MessageBoxes()[1].caption, u"IP アドレスの追加と削除ウィザード");
  EXPECT_EQ(Commands().size(), 2u);
}

// Cancel, Esc and the close box during a run ask whether to stop after the current
// address; Yes lets that netsh end, runs nothing more and goes on to the completion page.
TEST_F(AddressPage, StoppingARun) {
  struct Case {
    const char* how;
    std::function<void()> act;
    int answer;
    std::size_t commands;
  };
  const Case cases[] = {
      {"Cancel, Yes", [] { simwin::Click(IDC_CANCEL); }, IDYES, 1},
      {"Esc, Yes", [] { simwin::PressEscape(); }, IDYES, 1},
      {"close box, Yes", [] { simwin::CloseBox(); }, IDYES, 1},
      {"Cancel, No", [] { simwin::Click(IDC_CANCEL); }, IDNO, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SetUp();
    simwin::SetProcessHandler(SimulatedNetsh(2));
    WideString status;
    Answer(IDOK);  // the notice before the run
    User([] {
      Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
            {IDC_COUNT, u"4"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
      simwin::Click(IDC_NEXT);
    });
    simwin::QueueBusyAction([&] {
      // The netsh of the first address is still running.
      EXPECT_EQ(Commands().size(), 1u);
      Answer(c.answer, [&] { status = simwin::ControlText(IDC_RUN_STATUS); });
      if (c.answer == IDYES) Answer(IDOK);  // where the run stopped
      c.act();
      if (c.answer == IDYES) status = simwin::ControlText(IDC_RUN_STATUS);
    });
    EXPECT_EQ(Run(), 1);  // on to the completion page in every case
    EXPECT_EQ(Commands().size(), c.commands);
    ASSERT_EQ(simwin::MessageBoxes().size(), c.answer == IDYES ? 3u : 2u);
    const simwin::MessageBoxRecord& question = simwin::MessageBoxes()[1];
    EXPECT_EQ(question.text, u"Stop after the current address?");
    EXPECT_EQ(question.caption, u"Add/Remove IP Address Wizard");
    EXPECT_EQ(question.type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(question.ownerTemplate, IDD_ADDRESS);
    EXPECT_EQ(status, c.answer == IDYES ? u"Stopping after 10.0.0.1" : u"Adding 10.0.0.1 (1 of 4)");
    EXPECT_EQ(simwin::Adapters()[0].addresses.size(), 1 + c.commands);
    if (c.answer == IDYES) {
      // After the run, how far it got, before the completion page.
      ExpectSummaryBox(simwin::MessageBoxes()[2], u"The change was stopped after 1 of 4 IP addresses." + SummaryEnd,
                       MB_ICONINFORMATION);
    }
    ExpectNothingHeld();
  }
}

// A stop asked for while the display waits to show a quick address: the line keeps saying
// where the run stops, and the bar has caught up with the address at work, when the run
// ends before the wait is over.
TEST_F(AddressPage, AStopAmongQuickAddressesKeepsItsLine) {
  const simwin::ProcessHandler netsh = SimulatedNetsh(2);  // 20 ms each
  WideString status;
  int position = -1;
  simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
    if (simwin::ProcessStarts().size() == 2) {
      simwin::QueueBusyAction([&] {
        Answer(IDYES);
        Answer(IDOK, [&] {  // where the run stopped
          status = simwin::ControlText(IDC_RUN_STATUS);
          position = simwin::Progress(IDC_RUN_PROGRESS).position;
        });
        simwin::PressEscape();
      });
    }
    return netsh(start);
  });
  Answer(IDOK);
  User([] {
    FillRun(5);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_EQ(status, u"Stopping after 10.0.0.2");
  EXPECT_EQ(position, 1);
  ASSERT_EQ(simwin::MessageBoxes().size(), 3u);
  ExpectSummaryBox(simwin::MessageBoxes()[2], u"The change was stopped after 2 of 5 IP addresses." + SummaryEnd,
                   MB_ICONINFORMATION);
  ExpectNothingHeld();
}

// From the first address to the last the page refuses the end of the session, and Windows
// shows which address the run is at; idle, before the first address and after the last it
// agrees.
TEST_F(AddressPage, TheSessionEndIsRefusedWhileAddressesAreChanged) {
  struct Case {
    Operation operation;
    std::size_t goneAfter;  // the adapter disappears after this netsh, 0: never
    std::vector<WideString> reasons;
  };
  const Case cases[] = {
      {Operation::Add, 0,
       {u"Adding IP addresses: 1 of 5", u"Adding IP addresses: 2 of 5", u"Adding IP addresses: 3 of 5",
        u"Adding IP addresses: 4 of 5", u"Adding IP addresses: 5 of 5"}},
      {Operation::Remove, 2, {u"Removing IP addresses: 1 of 5", u"Removing IP addresses: 2 of 5"}},
  };
  for (const Case& c : cases) {
    SetUp();
    State().operation = c.operation;
    HWND page = nullptr;
    std::vector<WideString> reasons;
    WhileEachNetshRuns([&](std::size_t number) {
      const simwin::SessionEndAnswer answer = simwin::AskToEndSession(page);
      EXPECT_FALSE(answer.agreed);
      EXPECT_TRUE(answer.hasReason);
      reasons.push_back(answer.reason);
      if (number == c.goneAfter) simwin::Adapters()[0].description = u"Other";
    });
    const auto expectAgreed = [&page](const char* when) {
      const simwin::SessionEndAnswer answer = simwin::AskToEndSession(page);
      EXPECT_TRUE(answer.agreed) << when;
      EXPECT_FALSE(answer.hasReason) << when;
    };
    Answer(IDOK, [&] { expectAgreed("with the notice shown"); });
    if (c.goneAfter != 0) Answer(IDOK, [&] { expectAgreed("after the run"); });
    User([&] {
      page = simwin::ActiveDialog();
      expectAgreed("idle");
      FillRun(5);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(reasons, c.reasons);
    ExpectNothingHeld();
  }
}

// When the session ends anyway, the netsh under way is left to end and no other starts; a
// session end that another program refused changes nothing.
TEST_F(AddressPage, ASessionThatEndsAnywayStartsNoFurtherAddress) {
  struct Case {
    const char* what;
    std::size_t during;  // the netsh during which WM_ENDSESSION comes, 0: with the notice
    bool ending;
    std::size_t commands;
  };
  const Case cases[] = {
      {"ends during the second address", 2, true, 2},
      {"ends while the notice is shown", 0, true, 0},
      {"another program refused", 2, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    HWND page = nullptr;
    WhileEachNetshRuns([&](std::size_t number) {
      if (number == c.during) simwin::EndSession(page, c.ending);
    });
    Answer(IDOK, [&] {
      if (c.during == 0) simwin::EndSession(page, c.ending);
    });
    User([&] {
      page = simwin::ActiveDialog();
      FillRun(5);
      simwin::Click(IDC_NEXT);
    });
    // The wizard ends once the run has stopped; it goes on to the completion page only when
    // the session goes on.
    EXPECT_EQ(Run(), c.ending ? 0 : 1);
    EXPECT_EQ(Commands().size(), c.commands);
    EXPECT_EQ(BoxTexts(), std::vector<WideString>{RunPreview(5)});
    ExpectNothingHeld();
  }
}

// An installer that replaces the wizard's files asks it to close: on every page, idle, the
// wizard agrees and ends at WM_ENDSESSION, asking nothing; a close request after a session
// end is answered without the stop question too.
TEST_F(AddressPage, AnInstallerClosesTheIdleWizardOnEveryPage) {
  struct Case {
    int page;
    DLGPROC proc;
  };
  const Case cases[] = {{IDD_WELCOME, WelcomePageProc},
                        {IDD_ADAPTER, AdapterPageProc},
                        {IDD_ADDRESS, AddressPageProc},
                        {IDD_COMPLETION, CompletionPageProc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    SetUp();
    simwin::InstallerClose answer = {};
    User([&answer] { answer = simwin::CloseForInstaller(simwin::ActiveDialog()); });
    EXPECT_EQ(RunPage(c.page, c.proc), 0);
    EXPECT_TRUE(answer.agreed);
    EXPECT_TRUE(answer.endedAtEndSession);
    EXPECT_TRUE(simwin::MessageBoxes().empty());
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    ExpectNothingHeld();
  }
  // With the stop question open, which nobody answers: the page ends at WM_ENDSESSION all
  // the same, and the question goes with it.
  SetUp();
  simwin::InstallerClose answer = {};
  HWND page = nullptr;
  User([&page] {
    page = simwin::ActiveDialog();
    simwin::Click(IDC_CANCEL);
  });
  simwin::QueueMessageBoxLeftOpen([&] { answer = simwin::CloseForInstaller(page); });
  EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 0);
  EXPECT_TRUE(answer.agreed);
  EXPECT_TRUE(answer.endedAtEndSession);
  ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
  EXPECT_EQ(simwin::MessageBoxes()[0].answer, IDNO);  // closed by its No, not answered
  ExpectNothingHeld();
}

// During a run the installer's request and a log-off are refused with the reason; a critical
// end is agreed, and when it comes the netsh at work is given its few seconds, no further
// address starts and the wizard ends without a box.
TEST_F(AddressPage, DuringARunOnlyACriticalSessionEndIsAgreed) {
  std::vector<simwin::SessionEndAnswer> answers;
  simwin::InstallerClose installer = {};
  HWND page = nullptr;
  WhileEachNetshRuns([&](std::size_t number) {
    if (number != 2) return;
    installer = simwin::CloseForInstaller(page);
    answers.push_back(simwin::AskToEndSession(page, ENDSESSION_LOGOFF));
    answers.push_back(simwin::AskToEndSession(page, ENDSESSION_CRITICAL));
    simwin::EndSession(page, true, ENDSESSION_CRITICAL);
    simwin::CloseBox();  // what an installer sends next: no question
  });
  Answer(IDOK);
  User([&page] {
    page = simwin::ActiveDialog();
    FillRun(5);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(installer.agreed);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].agreed);
  EXPECT_EQ(answers[0].reason, u"Adding IP addresses: 2 of 5");
  EXPECT_TRUE(answers[1].agreed);
  EXPECT_EQ(Commands().size(), 2u);
  // The netsh at work was waited for, without a message loop, for the few seconds at most.
  const std::vector<std::string>& calls = simwin::KernelCalls();
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& call) { return call.rfind("WaitForSingleObject #2 4000", 0) == 0; }),
            calls.end());
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{RunPreview(5)});
  ExpectNothingHeld();
}

// An installer's request (the Restart Manager's question and end, sent to the page, and no
// WM_CLOSE after them) or a log-off while one of the wizard's boxes is open and no address is
// at work: agreed, and at WM_ENDSESSION the box goes and the wizard ends by itself, asking
// nothing more and running nothing more.
TEST_F(AddressPage, TheSessionsEndTakesAnOpenBoxWithTheWizard) {
  struct Case {
    const char* what;
    LPARAM flags;
    int commands;            // netsh runs before the box: 0, or a run of 3
    bool cancelOnThePage;    // the box is the stop question
    int closedBy;            // the box's button that closed it
  };
  const Case cases[] = {
      {"the notice, an installer", ENDSESSION_CLOSEAPP, 0, false, IDCANCEL},
      {"the notice, a log-off", ENDSESSION_LOGOFF, 0, false, IDCANCEL},
      {"the stop question, an installer", ENDSESSION_CLOSEAPP, 0, true, IDNO},
      {"the box after a run, an installer", ENDSESSION_CLOSEAPP, 3, false, IDOK},
  };
  const simwin::ProcessHandler netsh = SimulatedNetsh(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // 10.0.0.2 is accepted and not added, so that a box follows the run.
    simwin::SetProcessHandler([netsh](const simwin::ProcessStart& start) {
      if (start.commandLine.find(u"addr=10.0.0.2 ") != WideString::npos) return simwin::ProcessOutcome{};
      return netsh(start);
    });
    HWND page = nullptr;
    simwin::SessionEndAnswer answer = {};
    if (c.commands > 0) Answer(IDOK);
    simwin::QueueMessageBoxLeftOpen([&] {
      answer = simwin::AskToEndSession(page, c.flags);
      if (answer.agreed) simwin::EndSession(page, true, c.flags);
    });
    User([&page, &c] {
      page = simwin::ActiveDialog();
      if (c.cancelOnThePage) {
        simwin::Click(IDC_CANCEL);
        return;
      }
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 0);  // the wizard stops
    EXPECT_TRUE(answer.agreed);
    EXPECT_EQ(Commands().size(), static_cast<std::size_t>(c.commands));
    ASSERT_FALSE(simwin::MessageBoxes().empty());
    EXPECT_EQ(simwin::MessageBoxes().back().answer, c.closedBy);
    ExpectNothingHeld();
  }
}

// Before the run the preview says what it will meet on the adapter, read afresh: addresses
// already there for an addition; for a removal those not there and, when it takes every
// address, a warning with Cancel as the default answer (Enter runs nothing).
TEST_F(AddressPage, ThePreviewSaysWhatTheRunWillMeet) {
  struct Case {
    const char* what;
    Operation operation;
    std::vector<std::string> before;
    WideString lines;
    UINT defaultButton;
  };
  const Case cases[] = {
      {"adding over two", Operation::Add, {"192.168.0.1", "10.0.0.2", "10.0.0.3"},
       u"\r\n\r\nIP addresses already on the adapter, which netsh will refuse: 2 (10.0.0.2, 10.0.0.3)", 0},
      // Without a connection on it, the adapter's first address is no more than any other.
      {"removing the first", Operation::Remove, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "192.168.0.1"}, u"", 0},
      {"removing every address", Operation::Remove, {"10.0.0.3", "10.0.0.1", "10.0.0.2"},
       u"\r\n\r\nWarning: this removes every IP address of the adapter. This computer may lose its network "
       u"connections, including a remote desktop session.",
       MB_DEFBUTTON2},
      {"removing later addresses", Operation::Remove, {"192.168.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.3"}, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::Adapters()[0].addresses = c.before;
    State().operation = c.operation;
    Answer(IDCANCEL);  // what Enter gives where Cancel is the default
    User([] {
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    User([] { simwin::Click(IDC_BACK); });
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
    const WideString sentence = c.operation == Operation::Add
                                    ? u"Add 3 IP addresses to \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0.3, subnet mask 255.0.0.0."
                                    : u"Remove 3 IP addresses from \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0.3.";
    EXPECT_EQ(simwin::MessageBoxes()[0].text, Preview(sentence + c.lines));
    EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL | c.defaultButton));
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    ExpectNothingHeld();
  }
}

// After the run the wizard reads the adapter again: an address netsh accepted without
// adding it is named; one that another computer has is named once detection has decided,
// the page answering and its status line saying what it waits for; a read that fails says
// the outcome could not be checked. The completion page follows as always.
TEST_F(AddressPage, TheOutcomeIsReadBackAfterTheRun) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    WideString lines;  // of the box; empty: no box
  };
  const simwin::ProcessHandler netsh = SimulatedNetsh(1);
  const Case cases[] = {
      {"netsh accepted one and changed nothing",
       [netsh] {
         simwin::SetProcessHandler([netsh](const simwin::ProcessStart& start) {
           if (start.commandLine.find(u"addr=10.0.0.2 ") != WideString::npos) return simwin::ProcessOutcome{};
           return netsh(start);
         });
       },
       u"IP addresses that netsh accepted but that are not on the adapter: 1 (10.0.0.2)"},
      {"a duplicate on the network, found after two seconds",
       [netsh] {
         simwin::Adapters()[0].detection["10.0.0.1"] = {simwin::VirtualClock() + 2000, 4};
         simwin::Adapters()[0].detection["10.0.0.3"] = {simwin::VirtualClock() + 2000, 2};
         simwin::SetProcessHandler(netsh);
       },
       u"IP addresses in use by another computer on the network, which Windows will not use: 1 (10.0.0.3)"},
      {"tentative for good: the wait is bounded, the address named as not yet confirmed",
       [netsh] {
         simwin::Adapters()[0].detection["10.0.0.2"] = {~0ull, 2};
         simwin::SetProcessHandler(netsh);
       },
       u"IP addresses not yet confirmed as unused on the network: 1 (10.0.0.2)"},
      {"an adapter that is not connected is not waited for",
       [netsh] {
         simwin::Adapters()[0].operStatus = IfOperStatusDown;
         simwin::Adapters()[0].detection["10.0.0.2"] = {~0ull, 2};
         simwin::Adapters()[0].detection["10.0.0.3"] = {~0ull, 2};
         simwin::SetProcessHandler(netsh);
       },
       u"The adapter is not connected to a network: its IP addresses could not be confirmed."},
      {"the read after the run fails",
       [netsh] {
         simwin::SetProcessHandler(netsh);
         // The preview's two reads (the addresses, the outgoing address), the adapter's names
         // for the record, the first address's lookup (the others ask the interface the first
         // found by its LUID), then the read-back.
         simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY, 5);
       },
       u"The outcome could not be checked: the adapter could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.arrange();
    std::vector<std::uint64_t> waitingSeen;
    int answeredDuringWait = 0;
    simwin::SetClockWatcher([&](std::uint64_t now) {
      if (simwin::ControlText(IDC_RUN_STATUS) != u"Checking the new IP addresses...") return;
      waitingSeen.push_back(now);
      if (waitingSeen.size() == 1) simwin::QueueBusyAction([&answeredDuringWait] { ++answeredDuringWait; });
    });
    Answer(IDOK);
    if (!c.lines.empty()) Answer(IDOK);
    User([] {
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Commands().size(), 3u);
    if (c.lines.empty()) {
      EXPECT_EQ(simwin::MessageBoxes().size(), 1u);
    } else {
      ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
      ExpectSummaryBox(simwin::MessageBoxes()[1], c.lines + SummaryEnd, MB_ICONWARNING);
    }
    if (std::string(c.what).find("tentative") != std::string::npos) {
      ASSERT_FALSE(waitingSeen.empty());
      EXPECT_LE(waitingSeen.back() - waitingSeen.front(), 6000u);
      EXPECT_EQ(answeredDuringWait, 1);
    } else if (std::string(c.what).find("duplicate") != std::string::npos) {
      ASSERT_FALSE(waitingSeen.empty());
      EXPECT_EQ(answeredDuringWait, 1);
    } else {
      EXPECT_TRUE(waitingSeen.empty());
    }
    ExpectNothingHeld();
  }
}

// The box before a removal names the established connections on the run's addresses, read
// afresh, one line an address with its count and kinds; any of them makes Cancel the default
// answer, so that Enter runs nothing. Without one, Enter is OK and the run goes on as always;
// a table that cannot be read is said to be unchecked, never taken for no connection.
TEST_F(AddressPage, ARemovalNamesTheConnectionsItWouldCut) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::vector<std::string> before;  // the adapter's addresses
    std::vector<simwin::SimTcpConnection> connections;
    bool unreadable;
    WideString lines;  // between the first sentence and the notice
    bool cancelIsDefault;
  };
  const auto on = [](const char* address, std::uint16_t port, DWORD state = 5) {
    return simwin::SimTcpConnection{address, port, "192.168.7.20", 50123, state};
  };
  const std::vector<std::string> three = {"192.168.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.3"};
  const WideString warning = u"\r\n\r\nWarning: the removal will cut the open connections on these IP addresses.";
  const Case cases[] = {
      {"a remote desktop session among three", ModeEnglish, three,
       {on("10.0.0.2", 3389), on("10.0.0.2", 49712), on("10.0.0.2", 49713)}, false,
       warning + u"\r\n10.0.0.2 carries 3 open connections, among them a remote desktop session.", true},
      {"one SSH session", ModeEnglish, three, {on("10.0.0.1", 22)}, false,
       warning + u"\r\n10.0.0.1 carries 1 open connection, an SSH session.", true},
      {"every kind, and a connection of no kind", ModeEnglish, three,
       {on("10.0.0.3", 8080), on("10.0.0.1", 445), on("10.0.0.1", 5986), on("10.0.0.1", 22), on("10.0.0.1", 3389),
        on("10.0.0.1", 5985)},
       false,
       warning + u"\r\n10.0.0.1 carries 5 open connections, among them a remote desktop session, a remote management "
                 u"(WinRM) session, an SSH session and file sharing (SMB).\r\n10.0.0.3 carries 1 open connection.",
       true},
      {"listeners, closing connections and other addresses cut nothing", ModeEnglish, three,
       {on("10.0.0.1", 3389, 2), on("10.0.0.2", 3389, 11), on("192.168.0.1", 3389), on("10.0.0.4", 22)}, false, u"",
       false},
      {"the table cannot be read", ModeEnglish, three, {on("10.0.0.1", 3389)}, true,
       u"\r\n\r\nThe open connections on the IP addresses to be removed could not be checked.", false},
      {"every address, one of them with a session", ModeEnglish, {"10.0.0.3", "10.0.0.1", "10.0.0.2"},
       {on("10.0.0.3", 3389)}, false,
       u"\r\n\r\nWarning: this removes every IP address of the adapter. This computer may lose its network "
       u"connections, including a remote desktop session." +
           warning + u"\r\n10.0.0.3 carries 1 open connection, a remote desktop session.",
       true},
      {"in Japanese", ModeJapanese, three, {on("10.0.0.2", 3389), on("10.0.0.2", 22), on("10.0.0.2", 49713)}, false,
       u"\r\n\r\n警告: 削除すると、次の IP アドレスで開いている接続が切断されます。\r\n"
       u"10.0.0.2 には開いている接続が 3 個あります (リモート デスクトップ セッション、SSH セッションを含む)。",
       true},
      {"in Japanese, unchecked", ModeJapanese, three, {}, true,
       u"\r\n\r\n削除する IP アドレスで開いている接続を確認できませんでした。", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SpeakAs(c.mode);
    simwin::Adapters()[0].addresses = c.before;
    simwin::TcpConnections() = c.connections;
    if (c.unreadable) simwin::FailCall("GetTcpTable", ERROR_NOT_SUPPORTED);
    State().operation = Operation::Remove;
    simwin::QueueMessageBoxEnter(false);
    User([] {
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    // Cancel leaves the person on the page; OK runs the removal and goes on.
    if (c.cancelIsDefault) User([] { simwin::Click(IDC_BACK); });
    EXPECT_EQ(Run(), c.cancelIsDefault ? -1 : 1);
    ASSERT_FALSE(simwin::MessageBoxes().empty());
    const simwin::MessageBoxRecord& box = simwin::MessageBoxes()[0];
    const WideString sentence = c.mode == ModeEnglish
                                    ? WideString(u"Remove 3 IP addresses from \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0.3.")
                                    : WideString(u"「Intel(R) Ethernet」から IP アドレスを 3 個削除します: 10.0.0.1 から 10.0.0.3 まで。");
    const WideString notice = WizardText(ChangeNoticeMessage);
    EXPECT_EQ(box.text, sentence + c.lines + u"\r\n\r\n" + notice);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL | (c.cancelIsDefault ? MB_DEFBUTTON2 : 0)));
    EXPECT_EQ(box.answer, c.cancelIsDefault ? IDCANCEL : IDOK);
    EXPECT_EQ(Commands().size(), c.cancelIsDefault ? 0u : 3u);
    ExpectNothingHeld();
  }
}

// The box before a run names the outgoing address through the adapter's gateway that the run
// moves, by the system's answer or, where it gives none (Wine), by the rule: an addition that
// will take it or may (a tie), with the registration in DNS where the adapter registers its
// addresses and the option that prevents both; a removal of it, with the address that takes
// its place or none. A run that moves nothing, an addition kept out of source selection
// among them, says nothing new; none of it makes Cancel the default.
TEST_F(AddressPage, ThePreviewNamesTheOutgoingAddressTheRunMoves) {
  struct Case {
    const char* what;
    std::int32_t mode;
    Operation operation;
    std::vector<std::string> before;
    std::function<void()> arrange;
    WideString lines;
  };
  const auto nothing = [] {};
  const WideString through = u"\r\n\r\nThis computer's outgoing connections through gateway 10.0.0.254 ";
  const WideString option =
      u"\r\nTo prevent this, choose Cancel and check \"Do not use the added IP addresses for this computer's "
      u"outgoing connections or register them in DNS\".";
  const WideString dns =
      u"\r\nThe adapter registers its IP addresses in DNS: the new ones will be registered under this computer's name.";
  const Case cases[] = {
      {"an addition that takes it", ModeEnglish, Operation::Add, {"10.1.0.1"}, nothing,
       through + u"will use 10.0.0.1 instead of 10.1.0.1." + dns + option},
      {"a tie, on an adapter that does not register in DNS", ModeEnglish, Operation::Add, {"10.0.0.9"},
       [] { simwin::Adapters()[0].dnsRegistration = false; }, through + u"may use 10.0.0.1 instead of 10.0.0.9." + option},
      {"an adapter without a source address yet", ModeEnglish, Operation::Add, {"10.1.0.1"},
       [] { simwin::Adapters()[0].skipAsSource = {"10.1.0.1"}; }, through + u"will use 10.0.0.1." + dns + option},
      {"an addition that moves nothing", ModeEnglish, Operation::Add, {"10.0.0.200"}, nothing, u""},
      {"an addition kept out of source selection", ModeEnglish, Operation::Add, {"10.1.0.1"},
       [] { State().skipAsSource = true; },
       u"\r\n\r\nThe new IP addresses will not be used for this computer's outgoing connections and will not be "
       u"registered in DNS."},
      {"a removal of it", ModeEnglish, Operation::Remove, {"10.1.0.1", "10.0.0.1"}, nothing,
       u"\r\n\r\n10.0.0.1 is the address this computer's outgoing connections through gateway 10.0.0.254 use.\r\n"
       u"After the removal they will use 10.1.0.1."},
      {"a removal of it that leaves none", ModeEnglish, Operation::Remove, {"10.0.0.1", "10.1.0.1"},
       [] { simwin::Adapters()[0].skipAsSource = {"10.1.0.1"}; },
       u"\r\n\r\n10.0.0.1 is the address this computer's outgoing connections through gateway 10.0.0.254 use.\r\n"
       u"After the removal no IP address left on the adapter can be used for them."},
      {"Wine: the rule's tie, one of it removed", ModeEnglish, Operation::Remove, {"10.0.0.1", "10.0.0.9"},
       [] { simwin::SetBestRouteUnsupported(true); },
       through + u"may use 10.0.0.1.\r\nAfter the removal they will use 10.0.0.9."},
      {"a removal of another address", ModeEnglish, Operation::Remove, {"10.0.0.200", "10.0.0.1"}, nothing, u""},
      {"the routes cannot be read", ModeEnglish, Operation::Add, {"10.1.0.1"},
       [] { simwin::FailCall("GetIpForwardTable2", ERROR_NOT_ENOUGH_MEMORY); }, u""},
      {"in Japanese", ModeJapanese, Operation::Add, {"10.1.0.1"}, nothing,
       u"\r\n\r\nゲートウェイ 10.0.0.254 を経由するこのコンピューターからの接続には、10.1.0.1 ではなく 10.0.0.1 "
       u"が使われるようになります。\r\nこのアダプターは IP アドレスを DNS に登録するため、追加する IP アドレスもこの"
       u"コンピューターの名前で DNS に登録されます。\r\nこれを避けるには、[キャンセル] をクリックし、[追加する IP "
       u"アドレスを、このコンピューターからの接続に使わず、DNS にも登録しない] チェック ボックスをオンにしてください。"},
      {"in Japanese, a removal", ModeJapanese, Operation::Remove, {"10.1.0.1", "10.0.0.1"}, nothing,
       u"\r\n\r\n10.0.0.1 は、ゲートウェイ 10.0.0.254 を経由するこのコンピューターからの接続に使われているアドレス"
       u"です。\r\n削除後は 10.1.0.1 が使われます。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SpeakAs(c.mode);
    simwin::Adapters()[0].addresses = c.before;
    simwin::Routes() = {{"0.0.0.0", 0, "10.0.0.254", 4, 0}};
    State().operation = c.operation;
    c.arrange();
    Answer(IDCANCEL);
    User([] {
      FillRun(1);
      simwin::Click(IDC_NEXT);
    });
    User([] { simwin::Click(IDC_BACK); });
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
    const bool english = c.mode == ModeEnglish;
    const WideString sentence =
        c.operation == Operation::Add
            ? WideString(english ? u"Add 1 IP address to \"Intel(R) Ethernet\": 10.0.0.1, subnet mask 255.0.0.0."
                                 : u"「Intel(R) Ethernet」に IP アドレス 10.0.0.1 を追加します (サブネット マスク 255.0.0.0)。")
            : WideString(english ? u"Remove 1 IP address from \"Intel(R) Ethernet\": 10.0.0.1."
                                 : u"「Intel(R) Ethernet」から IP アドレス 10.0.0.1 を削除します。");
    EXPECT_EQ(simwin::MessageBoxes()[0].text,
              sentence + c.lines + u"\r\n\r\n" + WideString(WizardText(ChangeNoticeMessage)));
    EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL));
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    ExpectNothingHeld();
  }
}

// After the run the outgoing address is read again, after the wait for duplicate address
// detection (an added address is no source while it is tentative), and a move is told from
// which address to which, in a box of its own when the run has nothing else to tell; a run
// that moves nothing shows no box.
TEST_F(AddressPage, TheBoxAfterTheRunNamesAMovedOutgoingAddress) {
  struct Case {
    const char* what;
    Operation operation;
    std::vector<std::string> before;
    std::function<void()> arrange;
    WideString lines;  // of the box after the run; empty: no box
    UINT icon;
  };
  const auto nothing = [] {};
  const WideString through = u"This computer's outgoing connections through gateway 10.0.0.254 ";
  const Case cases[] = {
      {"an addition takes it once detection has settled", Operation::Add, {"10.1.0.1"},
       [] { simwin::Adapters()[0].detection["10.0.0.1"] = {simwin::VirtualClock() + 2000, IpDadStatePreferred}; },
       through + u"now use 10.0.0.1 instead of 10.1.0.1.", MB_ICONINFORMATION},
      {"a removal hands it on", Operation::Remove, {"10.1.0.1", "10.0.0.1"}, nothing,
       through + u"now use 10.1.0.1 instead of 10.0.0.1.", MB_ICONINFORMATION},
      {"a removal of every address leaves none", Operation::Remove, {"10.0.0.1"}, nothing,
       through + u"used 10.0.0.1: now no IP address of the adapter can be used for them.", MB_ICONINFORMATION},
      {"an address still tentative is no source yet", Operation::Add, {"10.1.0.1"},
       [] { simwin::Adapters()[0].detection["10.0.0.1"] = {~0ull, IpDadStatePreferred}; },
       u"IP addresses not yet confirmed as unused on the network: 1 (10.0.0.1)", MB_ICONWARNING},
      {"an addition that moves nothing", Operation::Add, {"10.0.0.200"}, nothing, u"", 0},
      {"an addition kept out of source selection", Operation::Add, {"10.1.0.1"},
       [] { State().skipAsSource = true; }, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::Adapters()[0].addresses = c.before;
    simwin::Routes() = {{"0.0.0.0", 0, "10.0.0.254", 4, 0}};
    State().operation = c.operation;
    c.arrange();
    Answer(IDOK);
    if (!c.lines.empty()) Answer(IDOK);
    User([] {
      FillRun(1);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Commands().size(), 1u);
    if (c.lines.empty()) {
      EXPECT_EQ(simwin::MessageBoxes().size(), 1u);
    } else {
      ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
      ExpectSummaryBox(simwin::MessageBoxes()[1], c.lines + SummaryEnd, c.icon);
    }
    ExpectNothingHeld();
  }
}

// Cancel, Esc or a close request while the wizard waits for detection after the run: no
// address is at work, so nothing is asked; the wait ends at once and the box says what was
// seen by then.
TEST_F(AddressPage, LeavingTheReadBackWaitAsksNothing) {
  const std::pair<const char*, std::function<void()>> leaves[] = {
      {"Cancel", [] { simwin::Click(IDC_CANCEL); }},
      {"Esc", [] { simwin::PressEscape(); }},
      {"the close box", [] { simwin::CloseBox(); }},
  };
  for (const auto& [what, leave] : leaves) {
    SCOPED_TRACE(what);
    SetUp();
    simwin::Adapters()[0].detection["10.0.0.2"] = {~0ull, 2};
    simwin::SetProcessHandler(SimulatedNetsh(1));
    std::uint64_t firstSeen = 0;
    auto act = leave;
    simwin::SetClockWatcher([&firstSeen, act](std::uint64_t now) {
      if (firstSeen != 0 || simwin::ControlText(IDC_RUN_STATUS) != u"Checking the new IP addresses...") return;
      firstSeen = now;
      simwin::QueueBusyAction(act);
    });
    Answer(IDOK);
    Answer(IDOK);
    User([] {
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_NE(firstSeen, 0u);
    // Left at the next look, a quarter of a second at most.
    EXPECT_LE(simwin::VirtualClock() - firstSeen, 250u);
    ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
    ExpectSummaryBox(simwin::MessageBoxes()[1],
                     u"IP addresses not yet confirmed as unused on the network: 1 (10.0.0.2)" + SummaryEnd,
                     MB_ICONWARNING);
    ExpectNothingHeld();
  }
}

// A netsh that ends just as its two minutes run out has finished: the run goes on with the
// next address and nothing is said of it.
TEST_F(AddressPage, ANetshThatEndsAsItsTimeRunsOutHasFinished) {
  const simwin::ProcessHandler netsh = SimulatedNetsh(1);
  simwin::SetProcessHandler([netsh](const simwin::ProcessStart& start) {
    simwin::ProcessOutcome outcome = netsh(start);
    if (simwin::ProcessStarts().size() == 2) {
      outcome.neverEnds = true;
      outcome.endsAfterMs = 120000;
    }
    return outcome;
  });
  Answer(IDOK);
  User([] {
    FillRun(3);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands().size(), 3u);
  EXPECT_EQ(simwin::MessageBoxes().size(), 1u);  // the preview, and no box after the run
  for (const std::string& call : simwin::KernelCalls()) EXPECT_EQ(call.find("TerminateProcess"), std::string::npos);
  ExpectNothingHeld();
}

// Enter held on Change: the press runs the change, its repeats neither close the notice nor
// press the focused Cancel while netsh runs; the next press closes the notice and the run
// goes through every address.
TEST_F(AddressPage, AHeldEnterOnChangeRunsEveryAddress) {
  WhileEachNetshRuns([](std::size_t) {
    simwin::PressEnter(true);
    simwin::PressEscape(true);
  });
  // In the notice: the held key's repeats, then a fresh press.
  simwin::QueueMessageBoxEnter(true);
  simwin::QueueMessageBoxEnter(true);
  simwin::QueueMessageBoxEnter(false);
  User([] {
    FillRun(5);
    TabToChange();
    simwin::PressEnter();
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands().size(), 5u);
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{RunPreview(5)});
  EXPECT_EQ(simwin::KeyboardHooks(), 0);  // repeats act again after the run
}

// The change error after a run is not closed by the repeats of a key held through it.
TEST_F(AddressPage, AHeldKeyDoesNotCloseTheChangeError) {
  WhileEachNetshRuns([](std::size_t) {
    simwin::Adapters()[0].description = u"Other";
    simwin::PressEnter(true);
  });
  Answer(IDOK);
  simwin::QueueMessageBoxEnter(true);  // in the change error
  simwin::QueueMessageBoxEnter(true);
  Answer(IDOK);
  User([] {
    FillRun(3);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands().size(), 1u);
  EXPECT_EQ(BoxTexts(), (std::vector<WideString>{RunPreview(3), ChangeError}));
}

// The question whether to stop: No is its default, so a fresh Enter keeps the run going, and
// the repeats of a held key do not answer it at all.
TEST_F(AddressPage, TheStopQuestionIsNotAnsweredByAHeldKey) {
  struct Case {
    const char* what;
    std::vector<bool> enterRepeats;  // Enter in the box: each a repeat or a fresh press
    int click;                       // then the person clicks this button, 0: none
    std::size_t commands;
  };
  const Case cases[] = {
      {"a fresh Enter takes No", {false}, 0, 3},
      {"repeats, then a click on Yes", {true, true}, IDYES, 1},
      {"repeats, then a click on No", {true, true}, IDNO, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WhileEachNetshRuns([&c](std::size_t number) {
      if (number != 1) return;
      for (bool repeat : c.enterRepeats) simwin::QueueMessageBoxEnter(repeat);
      if (c.click != 0) Answer(c.click);
      if (c.click == IDYES) Answer(IDOK);  // where the run stopped
      simwin::PressEnter();  // on the focused Cancel
    });
    Answer(IDOK);
    User([] {
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Commands().size(), c.commands);
    ASSERT_EQ(simwin::MessageBoxes().size(), c.click == IDYES ? 3u : 2u);
    EXPECT_EQ(simwin::MessageBoxes()[1].answer, c.click == 0 ? IDNO : c.click);
    ExpectNothingHeld();
  }
}

// A quit request during the run: no question, the page goes on answering to the end of the
// current address, no further address starts, and then the wizard ends with the quit posted
// again for the thread's loop.
TEST_F(AddressPage, AQuitRequestStopsTheRunAfterTheCurrentAddress) {
  std::vector<WideString> statuses;
  WhileEachNetshRuns([&statuses](std::size_t number) {
    if (number == 2) {
      PostQuitMessage(4);
      // Taken after the quit, in the same wait.
      simwin::QueueBusyAction([&statuses] { statuses.push_back(simwin::ControlText(IDC_RUN_STATUS)); });
    }
  });
  Answer(IDOK);
  User([] {
    FillRun(5);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 0);  // the wizard ends
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_EQ(statuses, std::vector<WideString>{u"Adding 10.0.0.2 (2 of 5)"});
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{RunPreview(5)});
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 4u);
}

// The option for added addresses: unchecked on a first visit; after REMOVE it is unavailable
// (a click cannot reach it, Tab passes it) but keeps its check; back at ADD it is there again,
// next after the operation in the tab order; and the page shows it as the record keeps it on a
// return.
TEST_F(AddressPage, TheOptionForAddedAddressesIsThereForAddingOnly) {
  User([] {
    EXPECT_FALSE(simwin::IsChecked(IDC_SKIP_AS_SOURCE));
    EXPECT_TRUE(simwin::IsEnabled(IDC_SKIP_AS_SOURCE));
    simwin::Click(IDC_SKIP_AS_SOURCE);
    EXPECT_TRUE(State().skipAsSource);
    simwin::Click(IDC_REMOVE);
    EXPECT_FALSE(simwin::IsEnabled(IDC_SKIP_AS_SOURCE));
    EXPECT_TRUE(simwin::IsChecked(IDC_SKIP_AS_SOURCE));
    EXPECT_TRUE(State().skipAsSource);
    simwin::PressTab();
    EXPECT_EQ(simwin::FocusedControl(), IDC_NEXT);
    simwin::Click(IDC_ADD);
    EXPECT_TRUE(simwin::IsEnabled(IDC_SKIP_AS_SOURCE));
    // Tab leaves the operation's group (the dialog manager passes the radio button that is
    // off) for the option, and Shift+Tab goes back to the operation chosen.
    simwin::PressTab();
    EXPECT_EQ(simwin::FocusedControl(), IDC_SKIP_AS_SOURCE);
    simwin::PressTab(true);
    EXPECT_EQ(simwin::FocusedControl(), IDC_ADD);
    simwin::Click(IDC_SKIP_AS_SOURCE);
    EXPECT_FALSE(State().skipAsSource);
    simwin::Click(IDC_SKIP_AS_SOURCE);
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(State().skipAsSource);
  for (Operation operation : {Operation::Add, Operation::Remove}) {
    State().operation = operation;
    User([operation] {
      EXPECT_TRUE(simwin::IsChecked(IDC_SKIP_AS_SOURCE));
      EXPECT_EQ(simwin::IsEnabled(IDC_SKIP_AS_SOURCE), operation == Operation::Add);
      simwin::Click(IDC_BACK);
    });
    EXPECT_EQ(Run(), -1);
  }
}

// Checked, the option ends every add command with skipassource=true and the preview says what
// it does; a removal runs the plain delete commands and says nothing of it, whatever the check.
TEST_F(AddressPage, TheOptionEndsEachAddCommandAndIsNamedInThePreview) {
  struct Case {
    const char* what;
    Operation operation;
    bool checked;
    WideString preview;
    std::vector<WideString> commands;
  };
  const Case cases[] = {
      {"adding, checked", Operation::Add, true,
       Preview(u"Add 2 IP addresses to \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0.2, subnet mask 255.0.0.0.\r\n\r\n"
               u"The new IP addresses will not be used for this computer's outgoing connections and will not be "
               u"registered in DNS."),
       {u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.1 mask=255.0.0.0 skipassource=true",
        u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.2 mask=255.0.0.0 skipassource=true"}},
      {"adding, unchecked", Operation::Add, false, RunPreview(2),
       {u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.1 mask=255.0.0.0",
        u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.2 mask=255.0.0.0"}},
      {"removing, checked", Operation::Remove, true,
       Preview(u"Remove 2 IP addresses from \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0.2."),
       {u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.1",
        u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::Adapters()[0].addresses = {"192.168.0.1", "10.0.0.1", "10.0.0.2"};
    if (c.operation == Operation::Add) simwin::Adapters()[0].addresses.resize(1);
    // The person checks the option while adding, and may then choose to remove.
    Answer(IDOK);
    User([c] {
      FillRun(2);
      if (c.checked) simwin::Click(IDC_SKIP_AS_SOURCE);
      if (c.operation == Operation::Remove) simwin::Click(IDC_REMOVE);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<WideString>{c.preview});
    EXPECT_EQ(Commands(), c.commands);
    const std::set<std::string> keptOut = c.operation == Operation::Add && c.checked
                                              ? std::set<std::string>{"10.0.0.1", "10.0.0.2"}
                                              : std::set<std::string>{};
    EXPECT_EQ(simwin::Adapters()[0].skipAsSource, keptOut);
    ExpectNothingHeld();
  }
}

TEST_F(AddressPage, RemoveIgnoresEmptyMaskFields) {
  Answer(IDOK);  // the preview
  simwin::Adapters()[0].addresses.push_back("192.168.0.10");
  State().operation = Operation::Remove;
  User([] {
    Fill({{IDC_START1, u"192"}, {IDC_START2, u"168"}, {IDC_START3, u"0"}, {IDC_START4, u"10"}, {IDC_COUNT, u"1"}});
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Commands(), std::vector<WideString>{
                            u"netsh interface ip delete address name=\"LAN 2\" addr=192.168.0.10"});
  EXPECT_EQ(simwin::Adapters()[0].addresses, std::vector<std::string>{"192.168.0.1"});
}

// The preview names what the run will do and what it will meet; Cancel on it returns to the
// page with every field and the operation as they were, and nothing has been asked of the
// machine but reads: the adapter's addresses and its outgoing address.
TEST_F(AddressPage, CancelOnThePreviewLeavesThePageAndTheMachineAsTheyWere) {
  simwin::Adapters()[0].addresses.push_back("192.168.0.10");
  State().operation = Operation::Remove;
  const std::vector<std::pair<int, WideString>> typed = {
      {IDC_START1, u"192"}, {IDC_START2, u"168"}, {IDC_START3, u"0"}, {IDC_START4, u"9"}, {IDC_COUNT, u"3"}};
  Answer(IDCANCEL);
  Answer(IDOK);
  User([&] {
    Fill(typed);
    simwin::Click(IDC_NEXT);
  });
  User([&] {
    for (const auto& [id, text] : typed) EXPECT_EQ(simwin::ControlText(id), text);
    EXPECT_TRUE(simwin::IsChecked(IDC_REMOVE));
    EXPECT_FALSE(simwin::IsChecked(IDC_ADD));
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    EXPECT_EQ(simwin::AdaptersAddressesCalls(), 2);
    simwin::Click(IDC_NEXT);  // and again, now going on
  });
  EXPECT_EQ(Run(), 1);
  const WideString preview =
      Preview(u"Remove 3 IP addresses from \"Intel(R) Ethernet\": 192.168.0.9 to 192.168.0.11.\r\n\r\n"
              u"IP addresses not on the adapter, which netsh will refuse: 2 (192.168.0.9, 192.168.0.11)");
  EXPECT_EQ(BoxTexts(), (std::vector<WideString>{preview, preview}));
  EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL));
  EXPECT_EQ(Commands().size(), 3u);
  EXPECT_EQ(simwin::Adapters()[0].addresses, std::vector<std::string>{"192.168.0.1"});
  ExpectNothingHeld();
}

const WideString RunLock = AddressRunLockName;
const char16_t AnotherRun[] =
    u"Another change of IP addresses is under way on this computer. Nothing was changed: try again when it has "
    u"ended.";

// The run takes the machine's lock once the preview is answered, holds it while each netsh
// runs and while the adapter is read back, and gives it back before the box that tells what
// was done, which the person may leave open for long.
TEST_F(AddressPage, TheRunHoldsTheMachinesLockUntilItsReadBackHasEnded) {
  std::vector<bool> heldAtEachNetsh;
  const simwin::ProcessHandler netsh = SimulatedNetsh(1);
  simwin::SetProcessHandler([&heldAtEachNetsh, netsh](const simwin::ProcessStart& start) {
    heldAtEachNetsh.push_back(simwin::MutexOwnedHere(RunLock));
    if (start.commandLine.find(u"addr=10.0.0.3 ") == WideString::npos) return netsh(start);
    simwin::ProcessOutcome refused;
    refused.exitCode = 1;
    refused.output = {"The object already exists.\r\n"};
    return refused;
  });
  // 10.0.0.2 stays tentative for a second: the read-back waits for it.
  simwin::Adapters()[0].detection["10.0.0.2"] = {1000, 4};
  std::vector<bool> heldWhileReadingBack;
  simwin::SetClockWatcher([&heldWhileReadingBack](std::uint64_t) {
    if (simwin::ControlText(IDC_RUN_STATUS) == u"Checking the new IP addresses...")
      heldWhileReadingBack.push_back(simwin::MutexOwnedHere(RunLock));
  });
  bool heldAtPreview = true;
  bool heldAtSummary = true;
  Answer(IDOK, [&heldAtPreview] { heldAtPreview = simwin::MutexOwnedHere(RunLock); });
  Answer(IDOK, [&heldAtSummary] { heldAtSummary = simwin::MutexOwnedHere(RunLock); });
  User([] {
    FillRun(3);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(heldAtPreview);
  EXPECT_EQ(heldAtEachNetsh, (std::vector<bool>{true, true, true}));
  ASSERT_FALSE(heldWhileReadingBack.empty());
  EXPECT_EQ(std::count(heldWhileReadingBack.begin(), heldWhileReadingBack.end(), false), 0);
  EXPECT_FALSE(heldAtSummary);
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  ExpectSummaryBox(simwin::MessageBoxes()[1],
                   u"netsh reported a failure for 1 of 3 IP addresses:\r\n10.0.0.3: The object already exists." +
                       SummaryEnd,
                   MB_ICONWARNING);
  EXPECT_FALSE(simwin::MutexExists(RunLock));
  ExpectNothingHeld();
}

// Another run under way on this computer, whoever started it, or a lock that cannot be had
// at all: the person is told, nothing runs, and the page stays with what was typed.
TEST_F(AddressPage, NoRunStartsWithoutTheMachinesLock) {
  const WideString unsure =
      u"Nothing was changed: the wizard could not make sure that no other change of IP addresses is under way on "
      u"this computer";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    WideString box;
  };
  const Case cases[] = {
      {"another run holds it", [] { simwin::HoldMutexElsewhere(RunLock); }, AnotherRun},
      {"a run of SYSTEM's holds it", [] {
         simwin::MakeMutexElsewhere(RunLock, u"D:P(A;;0x00100001;;;SY)(A;;0x00100001;;;BA)");
         simwin::HoldMutexElsewhere(RunLock);
       }, AnotherRun},
      {"closed to administrators", [] { simwin::MakeMutexElsewhere(RunLock, u"D:(A;;GA;;;SY)"); },
       unsure + u".\r\nAccess is denied."},
      {"an error the system has no text for", [] { simwin::FailCall("CreateMutexExW", ERROR_TIMEOUT); },
       unsure + u" (error 1460)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.arrange();
    Answer(IDOK);  // the preview
    Answer(IDOK);  // why nothing runs
    User([] {
      FillRun(3);
      simwin::Click(IDC_NEXT);
    });
    User([] {
      EXPECT_EQ(simwin::ActiveTemplate(), IDD_ADDRESS);
      EXPECT_EQ(simwin::ControlText(IDC_START1), u"10");
      EXPECT_EQ(simwin::ControlText(IDC_COUNT), u"3");
      EXPECT_EQ(simwin::ControlText(IDC_MASK1), u"255");
      EXPECT_TRUE(simwin::IsEnabled(IDC_NEXT));
      simwin::Click(IDC_BACK);
    });
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(BoxTexts(), (std::vector<WideString>{RunPreview(3), c.box}));
    EXPECT_EQ(simwin::MessageBoxes()[1].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(simwin::MessageBoxes()[1].ownerTemplate, IDD_ADDRESS);
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    EXPECT_EQ(simwin::Adapters()[0].addresses, std::vector<std::string>{"192.168.0.1"});
    EXPECT_FALSE(simwin::MutexOwnedHere(RunLock));
    EXPECT_EQ(simwin::VirtualClock(), 0u);  // looked at, never waited for
    ExpectNothingHeld();
  }
}

// Told that another run is under way, the person presses Change again once it has ended: the
// run goes ahead.
TEST_F(AddressPage, ChangeAgainAfterTheOtherRunHasEndedRuns) {
  simwin::HoldMutexElsewhere(RunLock);
  Answer(IDOK);
  Answer(IDOK);
  Answer(IDOK);
  User([] {
    FillRun(2);
    simwin::Click(IDC_NEXT);
  });
  User([] {
    simwin::HoldMutexElsewhereUntil(RunLock, 0);  // the other run ends now
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<WideString>{RunPreview(2), AnotherRun, RunPreview(2)}));
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_FALSE(simwin::MutexOwnedHere(RunLock));
}

TEST_F(AddressPage, CountZeroChangesNothingAndGoesOn) {
  Answer(IDOK);  // the preview
  User([] {
    Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
          {IDC_COUNT, u"0"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{Preview(u"The number of IP addresses is 0: nothing will be changed on \"Intel(R) Ethernet\".")});
  EXPECT_TRUE(simwin::ProcessStarts().empty());
  EXPECT_EQ(simwin::AdaptersAddressesCalls(), 0);
}

struct UnusableAdapterCase {
  const char* what;
  std::function<void()> arrange;
};

TEST_F(AddressPage, AnAdapterGoneOrUnusableIsReportedOnceBeforeAnyCommand) {
  const UnusableAdapterCase cases[] = {
      {"removed after the adapter page", [] { simwin::Adapters()[0].description = u"Other"; }},
      {"query fails", [] { simwin::FailCall("GetAdaptersAddresses", ERROR_NOT_SUPPORTED, simwin::EveryCall); }},
      {"friendly name with a quote", [] { simwin::Adapters()[0].friendlyName = u"LAN\" 2"; }},
      {"command too long", [] { simwin::Adapters()[0].friendlyName = WideString(460, u'x'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Answer(IDOK);  // the preview
    User([&] {
      Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
            {IDC_COUNT, u"3"}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"}, {IDC_MASK4, u"0"}});
      c.arrange();
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(Run(), 1);  // the completion page still follows
    EXPECT_EQ(BoxTexts(), (std::vector<WideString>{RunPreview(3), ChangeError}));
    EXPECT_EQ(simwin::MessageBoxes()[1].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    ExpectNothingHeld();
  }
}

TEST_F(AddressPage, StopDeclinedKeepsTypedTextsAndConfirmedStopsWithoutARun) {
  Answer(IDNO);
  Answer(IDYES);
  User([] {
    Fill({{IDC_START1, u"10"}, {IDC_START2, u"7"}});
    simwin::Click(IDC_REMOVE);
    simwin::Click(IDC_CANCEL);
    EXPECT_EQ(simwin::ControlText(IDC_START1), u"10");
    EXPECT_EQ(simwin::ControlText(IDC_START2), u"7");
    EXPECT_TRUE(simwin::IsChecked(IDC_REMOVE));
    simwin::CloseBox();
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(State().operation, Operation::Remove);
  EXPECT_TRUE(simwin::ProcessStarts().empty());
}

TEST_F(AddressPage, SetUpStopsWhenTheListingFails) {
  State().selectedIndex = 9;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<WideString>{
                            u"An error has occurred in obtaining the network configuration.\r\nThe wizard will be stopped."});
}

using ChangeRunner = WizardMachine;

TEST_F(ChangeRunner, RunsThatPassTheLastAddressRunNothing) {
  WizardState state;
  WideString(u"255").copy(state.startText1, 3);
  WideString(u"255").copy(state.startText2, 3);
  WideString(u"255").copy(state.startText3, 3);
  WideString(u"0").copy(state.startText4, 1);
  EXPECT_EQ(RunAddressChange(WizardRunRequest(state, 256), WizardRunOptions()), ChangeDone);
  EXPECT_TRUE(simwin::ProcessStarts().empty());
  EXPECT_EQ(simwin::AdaptersAddressesCalls(), 0);
}

}  // namespace
