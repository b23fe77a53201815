// The record each run of the wizard leaves (its file under ProgramData and its event in the
// Application log), and the completion page's undo of that run, driven as a person works the
// pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/run_lock.h"
#include "engine/run_record.h"
#include "ipwizard/pages.h"
#include "simwin/eventlog_control.h"
#include "simwin/files_control.h"
#include "simwin/security_control.h"
#include "wizard_session.h"

namespace {

const WideString RunsFolder = u"C:\\ProgramData\\Network Setup Suite\\runs";
// The access list the programs give the folders they make: only SYSTEM and the Administrators
// write.
const WideString SafeFolder = u"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
// How the undo's notice ends.
const WideString Notice =
    u"\r\n\r\nThis operation will take a while to finish.\r\nThe list on this page then shows the adapter's IP "
    u"addresses.";
const WideString RunLock = AddressRunLockName;
const WideString UndoListingLine = u"\r\n\r\nThe list on this page shows the adapter's IP addresses as they are now.";

std::string Narrow(const WideString& text) { return std::string(text.begin(), text.end()); }
WideString Text(const RecordText& text) { return WideString(text.c_str()); }
WideString Wide(const std::string& text) { return WideString(text.begin(), text.end()); }

// The record files, oldest first, each read back whole.
std::vector<RunRecord> Records() {
  std::vector<WideString> names = simwin::FolderNames(RunsFolder);
  std::sort(names.begin(), names.end());
  std::vector<RunRecord> records;
  for (const WideString& name : names) {
    const std::string bytes = simwin::FileBytes(RunsFolder + u"\\" + name);
    RunRecord record;
    EXPECT_TRUE(ReadRecordJson(bytes.data(), bytes.size(), record)) << bytes;
    EXPECT_EQ(name, WideString(record.id) + u".json");
    records.push_back(std::move(record));
  }
  return records;
}

std::string Dotted(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
         std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

// A record's addresses as one text: "10.0.0.1 added, 10.0.0.2 removed /16 skip".
std::string Outcomes(const RunRecord& record) {
  std::string text;
  for (std::uint32_t i = 0; i < record.addressCount; ++i) {
    const RecordedAddress& entry = record.addresses[i];
    if (i > 0) text += ", ";
    text += Dotted(entry.address) + " " + RecordedOutcomeWord(entry.outcome);
    if (entry.prefixLength != UnknownPrefix) text += " /" + std::to_string(entry.prefixLength);
    if (entry.skipAsSource) text += " skip";
  }
  return text;
}

// The adapter's addresses as one text, in address order, each with its prefix length and
// whether it is kept out of source selection: what an undo must give back exactly.
std::string AdapterState() {
  const simwin::SimAdapter& adapter = simwin::Adapters()[0];
  std::vector<std::string> addresses = adapter.addresses;
  std::sort(addresses.begin(), addresses.end());
  std::string text;
  for (const std::string& address : addresses) {
    const auto prefix = adapter.prefixLength.find(address);
    text += address + "/" + std::to_string(prefix == adapter.prefixLength.end() ? 24 : prefix->second);
    if (adapter.skipAsSource.count(address) != 0) text += " skip";
    text += "; ";
  }
  return text;
}

// The leading one bits of a dotted mask.
int MaskBits(const std::string& mask) {
  unsigned octets[4] = {};
  std::sscanf(mask.c_str(), "%u.%u.%u.%u", &octets[0], &octets[1], &octets[2], &octets[3]);
  int bits = 0;
  for (unsigned octet : octets)
    for (unsigned bit = 0x80; bit != 0 && (octet & bit) != 0; bit >>= 1) ++bits;
  return bits;
}

// netsh as it applies its commands to the machine, the prefix length of an added address the
// one its mask gives; it refuses to add an address the adapter has or to delete one it has not,
// and refuses the addresses named in refusals with those words. Each runs for two polls.
simwin::ProcessHandler MachineNetsh(std::map<std::string, std::string> refusals = {}) {
  const simwin::ProcessHandler netsh = SimulatedNetsh(2);
  return [netsh, refusals](const simwin::ProcessStart& start) {
    const std::string line = Narrow(start.commandLine);
    const auto addrAt = line.find("addr=") + 5;
    const std::string address = line.substr(addrAt, line.find(' ', addrAt) - addrAt);
    const std::vector<std::string>& present = simwin::Adapters()[0].addresses;
    const bool there = std::count(present.begin(), present.end(), address) != 0;
    const bool adding = line.find(" add address ") != std::string::npos;
    const auto refusal = refusals.find(address);
    if (refusal != refusals.end() || there == adding) {
      simwin::ProcessOutcome refused;
      refused.activePolls = 2;
      refused.exitCode = 1;
      refused.output = {(refusal != refusals.end() ? refusal->second
                         : adding                  ? std::string("The object already exists.")
                                                   : std::string("Element not found.")) +
                        "\r\n"};
      return refused;
    }
    const simwin::ProcessOutcome outcome = netsh(start);
    const auto maskAt = line.find(" mask=");
    for (simwin::SimAdapter& adapter : simwin::Adapters()) {
      if (maskAt == std::string::npos) adapter.prefixLength.erase(address);
      else if (std::count(adapter.addresses.begin(), adapter.addresses.end(), address) != 0)
        adapter.prefixLength[address] = static_cast<std::uint8_t>(MaskBits(line.substr(maskAt + 6, 15)));
    }
    return outcome;
  };
}

class RunRecords : public WizardMachine {
 protected:
  void SetUp() override {
    WizardMachine::SetUp();
    AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
    State().selectedIndex = 4;
    WideString(u"Intel(R) Ethernet").copy(State().selectedDescription, 17);
    simwin::SetProcessHandler(MachineNetsh());
  }

  // The address page: a run of count addresses from 10.0.0.1 (mask 255.0.0.0 when adding),
  // the notice answered with OK, and any box after the run with answer; then the page has
  // gone on.
  static void RunOnAddressPage(Operation operation, int count) {
    State().operation = operation;
    Answer(IDOK);
    User([count] {
      Fill({{IDC_START1, u"10"}, {IDC_START2, u"0"}, {IDC_START3, u"0"}, {IDC_START4, u"1"},
            {IDC_COUNT, Wide(std::to_string(count))}, {IDC_MASK1, u"255"}, {IDC_MASK2, u"0"}, {IDC_MASK3, u"0"},
            {IDC_MASK4, u"0"}});
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(RunPage(IDD_ADDRESS, AddressPageProc), 1);
  }

  static void Fill(const std::vector<std::pair<int, WideString>>& fields) {
    for (const auto& [id, text] : fields) {
      simwin::ClearEdit(id);
      simwin::TypeKeys(text);
    }
  }

  static INT_PTR RunCompletion() { return RunPage(IDD_COMPLETION, CompletionPageProc); }

  // The boxes shown from the index on.
  static std::vector<WideString> BoxesFrom(std::size_t first) {
    std::vector<WideString> texts = BoxTexts();
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size())));
    return texts;
  }
};

// A run's record: who ran what with which program on which adapter, the run as asked, and how
// each address ended, from the read before the run (an address already there), netsh (a
// refusal) and the read after it; its event names the same in the log's twelve strings, with
// the level of its outcome. A removal keeps what each address had, for its undo.
TEST_F(RunRecords, ARunLeavesItsRecordAndItsEvent) {
  struct Case {
    const char* what;
    Operation operation;
    std::vector<std::string> before;
    std::map<std::string, std::string> refusals;
    std::string outcomes;
    const char* result;
    DWORD eventId;
    WORD eventType;
    std::vector<std::u16string> counts;  // changed, already, not as asked
  };
  const Case cases[] = {
      {"an addition partly done", Operation::Add, {"192.168.0.1", "10.0.0.2"},
       {{"10.0.0.2", "The object already exists."}, {"10.0.0.3", "The parameter is incorrect."}},
       "10.0.0.1 added, 10.0.0.2 already, 10.0.0.3 refused", "partial", 1001, EVENTLOG_WARNING_TYPE,
       {u"1", u"1", u"1"}},
      {"a removal done, with each address's prefix length and flag", Operation::Remove,
       {"192.168.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.3"}, {},
       "10.0.0.1 removed /16, 10.0.0.2 removed /24 skip, 10.0.0.3 removed /24", "done", 1000,
       EVENTLOG_INFORMATION_TYPE, {u"3", u"0", u"0"}},
      {"an addition refused whole", Operation::Add, {"192.168.0.1"},
       {{"10.0.0.1", "Access is denied."}, {"10.0.0.2", "Access is denied."}, {"10.0.0.3", "Access is denied."}},
       "10.0.0.1 refused, 10.0.0.2 refused, 10.0.0.3 refused", "failed", 1002, EVENTLOG_ERROR_TYPE,
       {u"0", u"0", u"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::Adapters()[0].addresses = c.before;
    simwin::Adapters()[0].prefixLength = {{"10.0.0.1", 16}};
    simwin::Adapters()[0].skipAsSource = {"10.0.0.2"};
    simwin::SetProcessHandler(MachineNetsh(c.refusals));
    if (!c.refusals.empty()) Answer(IDOK);  // the box after the run
    RunOnAddressPage(c.operation, 3);
    const std::vector<RunRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const RunRecord& record = records[0];
    EXPECT_FALSE(record.undo);
    EXPECT_EQ(Text(record.program), u"ipwizard");
    EXPECT_FALSE(record.version.empty());
    EXPECT_EQ(Text(record.userDomain) + u"\\" + Text(record.userName), u"SERVER01\\Administrator");
    // Made at the machine's time after the run.
    EXPECT_EQ(Narrow(WideString(record.id)).substr(0, 13), "20270104-1200");
    EXPECT_EQ(Text(record.adapterName), u"LAN 2");
    EXPECT_EQ(Text(record.adapterGuid), u"{ADAPTER-4}");
    EXPECT_EQ(Text(record.adapterDescription), u"Intel(R) Ethernet");
    EXPECT_EQ(record.operation, c.operation);
    EXPECT_EQ(Dotted(record.start), "10.0.0.1");
    EXPECT_EQ(record.count, 3u);
    EXPECT_EQ(record.mask, c.operation == Operation::Add ? 0xFF000000u : 0u);
    EXPECT_FALSE(record.skipAsSource);
    EXPECT_FALSE(record.stopped);
    EXPECT_EQ(Outcomes(record), c.outcomes);
    EXPECT_STREQ(RecordResultWord(RecordResultOf(record)), c.result);
    ASSERT_EQ(simwin::ReportedEvents().size(), 1u);
    const simwin::ReportedEvent& event = simwin::ReportedEvents()[0];
    EXPECT_EQ(event.source, u"Network Setup Suite");
    EXPECT_EQ(event.eventId, c.eventId);
    EXPECT_EQ(event.type, c.eventType);
    EXPECT_EQ(event.category, 0);
    const std::vector<std::u16string> strings = {
        u"SERVER01\\Administrator", u"ipwizard " + Text(record.version), u"LAN 2", u"{ADAPTER-4}",
        c.operation == Operation::Add ? u"add" : u"remove", u"10.0.0.1", u"3", c.counts[0], c.counts[1], c.counts[2],
        WideString(record.id), u"-"};
    EXPECT_EQ(event.strings, strings);
    // Kept for the completion page's undo.
    EXPECT_TRUE(State().runRecorded);
    EXPECT_EQ(WideString(State().madeRun.id), WideString(record.id));
    ExpectNothingHeld();
  }
}

// A run that hands nothing to netsh (no address, or the notice cancelled) leaves no record
// and no event; a run stopped after its first address records what it did and where it
// stopped.
TEST_F(RunRecords, OnlyARunThatHandsAnAddressToNetshIsRecorded) {
  RunOnAddressPage(Operation::Add, 0);
  State().operation = Operation::Add;
  Answer(IDCANCEL);
  User([] { simwin::Click(IDC_NEXT); });
  User([] { simwin::Click(IDC_BACK); });
  EXPECT_EQ(RunPage(IDD_ADDRESS, AddressPageProc), -1);
  EXPECT_FALSE(simwin::PathExists(RunsFolder));
  EXPECT_TRUE(simwin::ReportedEvents().empty());
  EXPECT_FALSE(State().runRecorded);

  simwin::SetProcessHandler([](const simwin::ProcessStart& start) {
    simwin::QueueBusyAction([] {
      Answer(IDYES);  // stop after the current address
      Answer(IDOK);   // where it stopped
      simwin::PressEscape();
    });
    return MachineNetsh()(start);
  });
  RunOnAddressPage(Operation::Add, 4);
  const std::vector<RunRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  const RunRecord& record = records[0];
  EXPECT_EQ(Outcomes(record), "10.0.0.1 added, 10.0.0.2 not-run, 10.0.0.3 not-run, 10.0.0.4 not-run");
  EXPECT_TRUE(record.stopped);
  ASSERT_EQ(simwin::ReportedEvents().size(), 1u);
  EXPECT_EQ(simwin::ReportedEvents()[0].eventId, 1001u);
}

// A record that cannot be written stops nothing: the run goes on, its event still goes to the
// log (without a record to name), and the box after the run, shown even when nothing else is
// to be told, says why in one more line. There is no undo to offer then.
TEST_F(RunRecords, ARecordThatCannotBeWrittenIsToldInTheBoxAfterTheRun) {
  const WideString folder = u"C:\\ProgramData\\Network Setup Suite\\runs";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    WideString line;
  };
  const Case cases[] = {
      {"a folder a standard user made first",
       [] {
         simwin::AddFolder(u"C:\\ProgramData\\Network Setup Suite",
                           u"O:" + simwin::AccountSid(simwin::Account::StandardUser) + u"D:(A;OICI;FA;;;BU)");
       },
       u"This change was not recorded: the folder C:\\ProgramData\\Network Setup Suite can be written to by "
       u"accounts other than SYSTEM and the Administrators."},
      {"a junction",
       [folder] {
         simwin::AddFolder(u"C:\\ProgramData\\Network Setup Suite", SafeFolder);
         simwin::AddJunction(folder, u"C:\\Users\\operator\\runs");
       },
       u"This change was not recorded: the folder " + folder +
           u" can be written to by accounts other than SYSTEM and the Administrators."},
      {"a full disk", [] { simwin::FailCall("WriteFile", ERROR_DISK_FULL); },
       u"This change was not recorded: the folder " + folder + u" could not be used: error 112."},
      {"a folder that may not be made",
       [] { simwin::FailCall("CreateDirectoryW", ERROR_ACCESS_DENIED, simwin::EveryCall); },
       u"This change was not recorded: the folder C:\\ProgramData\\Network Setup Suite could not be used: Access "
       u"is denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.arrange();
    Answer(IDOK);  // the box after the run
    RunOnAddressPage(Operation::Add, 2);
    EXPECT_EQ(simwin::Adapters()[0].addresses, (std::vector<std::string>{"192.168.0.1", "10.0.0.1", "10.0.0.2"}));
    ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
    const simwin::MessageBoxRecord& box = simwin::MessageBoxes()[1];
    EXPECT_EQ(box.text, c.line + u"\r\n\r\nThe next screen lists the adapter's IP addresses as they are now.");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(box.ownerTemplate, IDD_ADDRESS);
    ASSERT_EQ(simwin::ReportedEvents().size(), 1u);
    EXPECT_EQ(simwin::ReportedEvents()[0].strings[10], u"-");
    EXPECT_FALSE(State().runRecorded);
    User([] {
      EXPECT_FALSE(simwin::IsEnabled(IDC_UNDO));
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(RunCompletion(), 1);
    ExpectNothingHeld();
  }
}

// The log that does not take the event is told too; the record is written.
TEST_F(RunRecords, AnEventTheLogDoesNotTakeIsTold) {
  simwin::FailCall("ReportEventW", ERROR_ACCESS_DENIED);
  Answer(IDOK);
  RunOnAddressPage(Operation::Add, 1);
  ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
  EXPECT_EQ(simwin::MessageBoxes()[1].text,
            u"This change could not be written to the Application event log: Access is denied.\r\n\r\n"
            u"The next screen lists the adapter's IP addresses as they are now.");
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_TRUE(State().runRecorded);
}

// --- the undo on the completion page ---

// The undo takes back exactly what the run did, and nothing else: an addition's undo removes
// the addresses it added (not one that was there before it, nor one netsh refused), a removal's
// adds back those it removed, each with its prefix length and flag. The adapter is then as it
// was before the run; the button greys, the listing shows the adapter as it is, and the undo's
// record names the run it takes back.
TEST_F(RunRecords, TheUndoGivesTheAdapterBackAsItWasBeforeTheRun) {
  struct Case {
    const char* what;
    Operation operation;
    std::vector<std::string> before;
    std::map<std::string, std::string> refusals;  // of the run
    WideString notice;
    std::vector<WideString> commands;
    std::string outcomes;  // of the undo's record
    std::u16string words;  // its event's operation
  };
  const Case cases[] = {
      {"an addition, one address there before it and one refused", Operation::Add,
       {"192.168.0.1", "10.0.0.2"}, {{"10.0.0.4", "The parameter is incorrect."}},
       u"Undo this change: remove the 2 IP addresses it added to \"Intel(R) Ethernet\": 10.0.0.1, 10.0.0.3.",
       {u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.1",
        u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.3"},
       "10.0.0.1 removed /8, 10.0.0.3 removed /8", u"undo of add"},
      {"a removal, each address with its own mask and flag", Operation::Remove,
       {"10.0.0.4", "192.168.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.3"}, {},
       u"Undo this change: add back to \"Intel(R) Ethernet\" the 4 IP addresses it removed, each with the subnet "
       u"mask it had: 10.0.0.1 to 10.0.0.4.\r\n\r\nAs before the change, 1 of them will not be used for this "
       u"computer's outgoing connections and will not be registered in DNS.",
       {u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.1 mask=255.255.0.0",
        u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.3 mask=255.255.0.0",
        u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.2 mask=255.255.255.0 skipassource=true",
        u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.4 mask=255.255.255.255"},
       "10.0.0.1 added /16, 10.0.0.2 added /24 skip, 10.0.0.3 added /16, 10.0.0.4 added /32", u"undo of remove"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::SimAdapter& adapter = simwin::Adapters()[0];
    adapter.addresses = c.before;
    adapter.prefixLength = {{"10.0.0.1", 16}, {"10.0.0.3", 16}, {"10.0.0.4", 32}};
    adapter.skipAsSource = {"10.0.0.2"};
    const std::string before = AdapterState();
    simwin::SetProcessHandler(MachineNetsh(c.refusals));
    if (!c.refusals.empty()) Answer(IDOK);  // the box after the run
    RunOnAddressPage(c.operation, 4);
    const std::size_t runCommands = Commands().size();
    const std::size_t runBoxes = simwin::MessageBoxes().size();
    simwin::SetProcessHandler(MachineNetsh());
    Answer(IDOK);  // the undo's notice
    User([] {
      EXPECT_TRUE(simwin::IsEnabled(IDC_UNDO));
      EXPECT_EQ(simwin::ControlText(IDC_UNDO), u"&Undo this change");
      simwin::Click(IDC_UNDO);
    });
    User([&before] {
      EXPECT_EQ(AdapterState(), before);
      EXPECT_FALSE(simwin::IsEnabled(IDC_UNDO));
      EXPECT_TRUE(simwin::IsEnabled(IDC_NEXT));
      EXPECT_EQ(simwin::FocusedControl(), IDC_NEXT);
      WideString listing;
      for (const std::string& address : simwin::Adapters()[0].addresses) listing += Wide(address) + u"\r\n";
      EXPECT_EQ(simwin::ControlText(IDC_RESULT_LISTING), listing);
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(RunCompletion(), 1);
    const std::vector<WideString> boxes = BoxesFrom(runBoxes);
    ASSERT_EQ(boxes.size(), 1u);  // the notice; a whole undo has nothing more to tell
    EXPECT_EQ(boxes[0], c.notice + Notice);
    EXPECT_EQ(simwin::MessageBoxes().back().type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL));
    EXPECT_EQ(simwin::MessageBoxes().back().ownerTemplate, IDD_COMPLETION);
    const std::vector<WideString> all = Commands();
    EXPECT_EQ(std::vector<WideString>(all.begin() + static_cast<std::ptrdiff_t>(runCommands), all.end()), c.commands);
    const std::vector<RunRecord> records = Records();
    ASSERT_EQ(records.size(), 2u);
    const RunRecord& undo = records[1];
    EXPECT_TRUE(undo.undo);
    EXPECT_EQ(WideString(undo.undoes), WideString(records[0].id));
    EXPECT_EQ(undo.operation, c.operation == Operation::Add ? Operation::Remove : Operation::Add);
    EXPECT_EQ(Outcomes(undo), c.outcomes);
    EXPECT_EQ(Text(undo.adapterGuid), u"{ADAPTER-4}");
    ASSERT_EQ(simwin::ReportedEvents().size(), 2u);
    const simwin::ReportedEvent& event = simwin::ReportedEvents()[1];
    EXPECT_EQ(event.eventId, 1003u);
    EXPECT_EQ(event.type, EVENTLOG_INFORMATION_TYPE);
    EXPECT_EQ(event.strings[4], c.words);
    EXPECT_EQ(event.strings[10], WideString(undo.id));
    EXPECT_EQ(event.strings[11], WideString(records[0].id));
    // Taken back whole: the next undo, of ipctl's, goes on to the run before.
    const RunRecord* newestFirst[] = {&records[1], &records[0]};
    EXPECT_EQ(ChooseRunToUndo(newestFirst, 2), -1);
    ExpectNothingHeld();
  }
}

// Cancel at the undo's notice changes nothing and keeps the offer; so does Enter where the
// notice warns that a removal cuts this computer's connections, Cancel being its default then.
TEST_F(RunRecords, TheUndoNoticeCancelledChangesNothing) {
  const WideString english =
      u"Undo this change: remove the 2 IP addresses it added to \"Intel(R) Ethernet\": 10.0.0.1 to 10.0.0.2.";
  struct Case {
    const char* what;
    std::int32_t mode;
    std::vector<simwin::SimTcpConnection> connections;
    WideString sentence, lines;
    bool cancelIsDefault;
  };
  const Case cases[] = {
      {"Cancel", ModeEnglish, {}, english, u"", false},
      {"Enter where a removal cuts a remote desktop session", ModeEnglish,
       {{"10.0.0.2", 3389, "192.168.7.20", 50123, 5}}, english,
       u"\r\n\r\nWarning: the removal will cut the open connections on these IP addresses.\r\n10.0.0.2 carries 1 open "
       u"connection, a remote desktop session.",
       true},
      {"Cancel, in Japanese", ModeJapanese, {},
       u"この変更を元に戻すため、「Intel(R) Ethernet」に追加した IP アドレス 2 個を削除します: 10.0.0.1 から 10.0.0.2 まで。",
       u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SpeakAs(c.mode);
    RunOnAddressPage(Operation::Add, 2);
    const std::string after = AdapterState();
    simwin::TcpConnections() = c.connections;
    if (c.cancelIsDefault) simwin::QueueMessageBoxEnter(false);
    else Answer(IDCANCEL);
    User([] { simwin::Click(IDC_UNDO); });
    User([] {
      EXPECT_TRUE(simwin::IsEnabled(IDC_UNDO));
      simwin::Click(IDC_NEXT);
    });
    EXPECT_EQ(RunCompletion(), 1);
    const simwin::MessageBoxRecord& notice = simwin::MessageBoxes().back();
    EXPECT_EQ(notice.text, c.sentence + c.lines + u"\r\n\r\n" + WizardText(UndoNoticeMessage));
    EXPECT_EQ(notice.caption, WizardText(WizardCaptionMessage));
    EXPECT_EQ(notice.type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL | (c.cancelIsDefault ? MB_DEFBUTTON2 : 0)));
    EXPECT_EQ(notice.answer, IDCANCEL);
    EXPECT_EQ(Commands().size(), 2u);  // the run's alone
    EXPECT_EQ(AdapterState(), after);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(simwin::ReportedEvents().size(), 1u);
    ExpectNothingHeld();
  }
}

// An undo that netsh partly refuses says so as a run's box does and keeps the offer; the next
// one takes back only what is left, and then the offer goes. Each undo is recorded.
TEST_F(RunRecords, APartUndoneIsTakenBackByTheNextUndo) {
  RunOnAddressPage(Operation::Add, 3);
  simwin::SetProcessHandler(MachineNetsh({{"10.0.0.2", "The object is in use."}}));
  Answer(IDOK);  // the first undo's notice
  Answer(IDOK);  // the box after it
  User([] { simwin::Click(IDC_UNDO); });
  User([] {
    EXPECT_TRUE(simwin::IsEnabled(IDC_UNDO));
    EXPECT_EQ(simwin::ControlText(IDC_RESULT_LISTING), u"192.168.0.1\r\n10.0.0.2\r\n");
    simwin::SetProcessHandler(MachineNetsh());
    Answer(IDOK);  // the second undo's notice
    simwin::Click(IDC_UNDO);
  });
  User([] {
    EXPECT_FALSE(simwin::IsEnabled(IDC_UNDO));
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunCompletion(), 1);
  const std::vector<WideString> boxes = BoxesFrom(1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], u"netsh reported a failure for 1 of 3 IP addresses:\r\n10.0.0.2: The object is in use." +
                          UndoListingLine);
  EXPECT_EQ(boxes[2],
            u"Undo this change: remove the IP address it added to \"Intel(R) Ethernet\": 10.0.0.2.\r\n\r\nIP addresses "
            u"the change added that are no longer on the adapter, left as they are: 2 (10.0.0.1, 10.0.0.3)" +
                Notice);
  EXPECT_EQ(Commands().back(), u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.2");
  EXPECT_EQ(simwin::Adapters()[0].addresses, std::vector<std::string>{"192.168.0.1"});
  const std::vector<RunRecord> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Outcomes(records[1]), "10.0.0.1 removed /8, 10.0.0.2 refused /8, 10.0.0.3 removed /8");
  EXPECT_EQ(Outcomes(records[2]), "10.0.0.1 absent, 10.0.0.2 removed /8, 10.0.0.3 absent");
  EXPECT_EQ(WideString(records[2].undoes), WideString(records[0].id));
  ASSERT_EQ(simwin::ReportedEvents().size(), 3u);
  EXPECT_EQ(simwin::ReportedEvents()[1].eventId, 1001u);
  EXPECT_EQ(simwin::ReportedEvents()[2].eventId, 1003u);
}

// Nothing to undo, nothing offered: a run that netsh refused whole, one not recorded, and the
// page of a wizard that ran nothing.
TEST_F(RunRecords, TheUndoIsOfferedOnlyForARecordedRunThatChangedSomething) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no run", [] {}},
      {"refused whole",
       [] {
         simwin::SetProcessHandler(MachineNetsh({{"10.0.0.1", "Access is denied."}}));
         Answer(IDOK);
         RunOnAddressPage(Operation::Add, 1);
       }},
      {"not recorded",
       [] {
         simwin::AddFolder(u"C:\\ProgramData\\Network Setup Suite", SafeFolder);
         simwin::AddJunction(RunsFolder, u"C:\\Users\\operator\\runs");
         Answer(IDOK);
         RunOnAddressPage(Operation::Add, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.arrange();
    User([] {
      EXPECT_FALSE(simwin::IsEnabled(IDC_UNDO));
      simwin::Click(IDC_NEXT);
    });
    const std::size_t boxes = simwin::MessageBoxes().size();
    EXPECT_EQ(RunCompletion(), 1);
    EXPECT_EQ(simwin::MessageBoxes().size(), boxes);
    ExpectNothingHeld();
  }
}

// While the undo runs the page answers: its buttons are greyed, the listing names the address
// at work, the end of the session is refused with the count as its reason; Esc offers to stop
// after the address at work, and Yes stops it there: the box tells how far it got, the offer
// stays for what is left.
TEST_F(RunRecords, ThePageDuringAnUndoAndAStop) {
  RunOnAddressPage(Operation::Add, 3);
  HWND page = nullptr;
  std::vector<WideString> listings;
  simwin::SetProcessHandler([&](const simwin::ProcessStart& start) {
    simwin::QueueBusyAction([&] {
      listings.push_back(simwin::ControlText(IDC_RESULT_LISTING));
      EXPECT_FALSE(simwin::IsEnabled(IDC_UNDO));
      EXPECT_FALSE(simwin::IsEnabled(IDC_NEXT));
      const simwin::SessionEndAnswer answer = simwin::AskToEndSession(page);
      EXPECT_FALSE(answer.agreed);
      EXPECT_EQ(answer.reason, u"Removing IP addresses: " + Wide(std::to_string(listings.size())) + u" of 3");
      if (listings.size() == 2) {
        Answer(IDYES, [&] { EXPECT_TRUE(simwin::MutexOwnedHere(RunLock)); });
        Answer(IDOK);  // where it stopped
        simwin::PressEscape();
        listings.push_back(simwin::ControlText(IDC_RESULT_LISTING));
      }
    });
    return MachineNetsh()(start);
  });
  Answer(IDOK);  // the notice
  User([&page] {
    page = simwin::ActiveDialog();
    simwin::Click(IDC_UNDO);
  });
  User([] {
    EXPECT_TRUE(simwin::IsEnabled(IDC_UNDO));
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunCompletion(), 1);
  EXPECT_EQ(listings, (std::vector<WideString>{u"Undoing this change...\r\nRemoving 10.0.0.1 (1 of 3)",
                                                u"Undoing this change...\r\nRemoving 10.0.0.2 (2 of 3)",
                                                u"Undoing this change...\r\nStopping after 10.0.0.2"}));
  const std::vector<WideString> boxes = BoxesFrom(1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], u"Stop after the current address?");
  EXPECT_EQ(boxes[2], u"The change was stopped after 2 of 3 IP addresses." + UndoListingLine);
  EXPECT_EQ(simwin::Adapters()[0].addresses, (std::vector<std::string>{"192.168.0.1", "10.0.0.3"}));
  const std::vector<RunRecord> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Outcomes(records[1]), "10.0.0.1 removed /8, 10.0.0.2 removed /8, 10.0.0.3 not-run /8");
  EXPECT_TRUE(records[1].stopped);
  EXPECT_FALSE(simwin::MutexExists(RunLock));
}

// Another run under way: the undo runs nothing, says so, and stays offered.
TEST_F(RunRecords, NoUndoRunsWithoutTheMachinesLock) {
  RunOnAddressPage(Operation::Add, 2);
  Answer(IDOK);  // the notice
  Answer(IDOK);  // why nothing runs
  User([] {
    simwin::HoldMutexElsewhere(RunLock);
    simwin::Click(IDC_UNDO);
  });
  User([] {
    EXPECT_TRUE(simwin::IsEnabled(IDC_UNDO));
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunCompletion(), 1);
  EXPECT_EQ(BoxesFrom(2), std::vector<WideString>{u"Another change of IP addresses is under way on this computer. "
                                                  u"Nothing was changed: try again when it has ended."});
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_EQ(Records().size(), 1u);
}

}  // namespace
