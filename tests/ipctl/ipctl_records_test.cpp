// ipctl's records against simwin: what a run leaves in the records' folder and the Application
// log, undo of an addition, of a removal, of a partly refused run and of a run whose adapter
// was renamed, the walk back through the history, the folder that others can write to, and
// history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/run_events.h"
#include "held_resources.h"
#include "ipctl/ipctl_report.h"
#include "ipctl/ipctl_run.h"
#include "simulated_netsh.h"
#include "simwin/console_control.h"
#include "simwin/eventlog_control.h"
#include "simwin/files_control.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/processes_control.h"
#include "simwin/security_control.h"
#include "test_text.h"

namespace {

const std::u16string Runs = u"C:\\ProgramData\\Network Setup Suite\\runs";

// Turns each UTF-16 unit of 0x80 or above into '?', so a surrogate pair gives two. It only makes
// text printable in a failure message; no expectation compares its result.
std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

// Each test drives RunIpctl in process against one simulated machine, then reads the result from
// the simulated adapter, the process starts, the runs folder, the event log and the two streams.
// All the helpers are static because that state belongs to the simulated machine, not to the
// fixture object.
class IpctlRecords : public ::testing::Test {
 protected:
  // Has to rebuild everything from nothing, since one test also calls it by hand at the start of
  // each of its cases.
  void SetUp() override {
    simwin::ResetMachine();
    simwin::SimAdapter adapter;
    adapter.description = u"Intel(R) Ethernet";
    adapter.friendlyName = u"LAN 2";
    // The index shows up in the adapter's GUID: 4 gives {ADAPTER-4}. The undo tests rely on this
    // to tell a renamed adapter from a different one.
    adapter.index = 4;
    adapter.addresses = {"192.168.0.1"};
    simwin::Adapters().push_back(adapter);
    // Carries out the netsh commands on the simulated adapter, which is why the tests can read a
    // run's effect from its address list.
    simwin::SetProcessHandler(SimulatedNetsh());
    simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
    simwin::SetStandardStream(STD_ERROR_HANDLE, simwin::StreamKind::Pipe);
    // Record ids are taken from this clock: 09:30:00.250 on 4 January 2027 gives
    // 20270104-093000-250. The ids written out in the tests depend on this start time.
    simwin::SetMachineTime(2027, 1, 4, 9, 30, 0, 250);
    simwin::SetAccountName(simwin::Account::Administrator, u"CONTOSO", u"alice");
    // The offsets are static and outlive a test. An old offset beyond the end of a fresh, shorter
    // stream would make substr throw in Out or Err.
    outFrom = errFrom = 0;
  }
  void TearDown() override { ExpectNothingHeld(); }

  // Each run's output is what its streams got after the runs before.
  static int Run(std::initializer_list<const WCHAR*> arguments) {
    outFrom = simwin::StreamBytes(STD_OUTPUT_HANDLE).size();
    errFrom = simwin::StreamBytes(STD_ERROR_HANDLE).size();
    std::vector<const WCHAR*> argv{TEXT("ipctl")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    // The closing null is in argv but not in the count, as for a real main. Afterwards the clock
    // moves on by 10000000 units of 100 ns, one second, whatever the run did. So the ids in a test
    // follow the number of earlier calls to Run, including checks and runs that record nothing.
    const int code = RunIpctl(static_cast<int>(argv.size() - 1), argv.data());
    // Each run a moment after the one before, as runs are.
    simwin::SetMachineFileTime(simwin::MachineFileTime() + 10000000ull);
    return code;
  }
  static std::string Out() { return simwin::StreamBytes(STD_OUTPUT_HANDLE).substr(outFrom); }
  static std::string Err() { return simwin::StreamBytes(STD_ERROR_HANDLE).substr(errFrom); }
  static inline std::size_t outFrom = 0;
  static inline std::size_t errFrom = 0;
  static std::vector<std::string> Addresses() { return simwin::Adapters()[0].addresses; }
  // Lists whatever files the folder holds, not only records.
  static std::vector<std::u16string> Records() { return simwin::FolderNames(Runs); }
  // Gives the command lines of all processes started since the machine was reset. A test that
  // wants those of one run notes the size first and looks only at what comes after it.
  static std::vector<std::u16string> Commands() {
    std::vector<std::u16string> lines;
    for (const auto& start : simwin::ProcessStarts()) lines.push_back(start.commandLine);
    return lines;
  }
  static std::string Record(const std::u16string& name) { return simwin::FileBytes(Runs + u"\\" + name); }
};

#define ADD(start, count) \
  TEXT("add"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT(start), TEXT("--count"), TEXT(count)

TEST_F(IpctlRecords, ARunLeavesItsRecordAndItsEvent) {
  // One of the three addresses asked for is there already, so the record and the event must show 2
  // changed and 1 already as asked.
  simwin::Adapters()[0].addresses.push_back("10.0.0.2");
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "3"), TEXT("--skip-as-source")}), ExitAsAsked);
  ASSERT_EQ(Records(), std::vector<std::u16string>{u"20270104-093000-250.json"});
  EXPECT_NE(Out().find("Recorded as 20270104-093000-250.\r\n"), std::string::npos) << Out();
  const std::string record = Record(u"20270104-093000-250.json");
  // Looks for fragments instead of comparing the whole document, which leaves the program's
  // version open.
  for (const char* part : {
           "\"id\":\"20270104-093000-250\",\"kind\":\"run\",\"undoes\":null,\"time\":\"2027-01-04T09:30:00.250Z\"",
           "\"user\":{\"domain\":\"CONTOSO\",\"name\":\"alice\"}",
           "\"program\":{\"name\":\"ipctl\",\"version\":\"",
           "\"adapter\":{\"name\":\"LAN 2\",\"guid\":\"{ADAPTER-4}\",\"description\":\"Intel(R) Ethernet\"}",
           "\"operation\":\"add\",\"start\":\"10.0.0.1\",\"count\":3,\"mask\":\"255.255.255.0\",\"skipAsSource\":true",
           "\"result\":\"done\",\"changed\":2,\"already\":1,\"notAsAsked\":0",
           "{\"address\":\"10.0.0.1\",\"outcome\":\"added\"},{\"address\":\"10.0.0.2\",\"outcome\":\"already\"}",
       }) {
    EXPECT_NE(record.find(part), std::string::npos) << part << "\nin " << record;
  }
  // The folder the program made: only SYSTEM and the Administrators write, nothing inherited.
  EXPECT_EQ(simwin::DescriptorOf(u"C:\\ProgramData\\Network Setup Suite"),
            u"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");

  ASSERT_EQ(simwin::ReportedEvents().size(), 1u);
  const simwin::ReportedEvent& event = simwin::ReportedEvents()[0];
  EXPECT_EQ(event.source, u"Network Setup Suite");
  EXPECT_EQ(event.eventId, EventRunDone);
  EXPECT_EQ(event.type, EVENTLOG_INFORMATION_TYPE);
  ASSERT_EQ(event.strings.size(), 12u);
  // The second string holds the program's version, so it is compared with itself here and checked
  // by its prefix below. The three numbers after the count 3 are changed, already and not as
  // asked. The closing dash stands where an undo names the run it took back.
  const std::vector<std::u16string> expected = {
      u"CONTOSO\\alice", event.strings[1], u"LAN 2", u"{ADAPTER-4}", u"add", u"10.0.0.1", u"3", u"2", u"1", u"0",
      u"20270104-093000-250", u"-"};
  EXPECT_EQ(event.strings, expected);
  EXPECT_EQ(event.strings[1].rfind(u"ipctl ", 0), 0u) << Narrow(event.strings[1]);

  // The same command again finds everything as asked: no netsh, no record, no event.
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "3"), TEXT("--skip-as-source")}), ExitAsAsked);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(simwin::ReportedEvents().size(), 1u);
  EXPECT_EQ(Out().find("Recorded"), std::string::npos);
  // A check records nothing either.
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "4"), TEXT("--check")}), ExitNotAsAsked);
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(IpctlRecords, UndoRemovesExactlyWhatAnAdditionAddedAndItsCheckSaysSoBeforeAndAfter) {
  simwin::Adapters()[0].addresses.push_back("10.0.0.2");
  const std::vector<std::string> before = Addresses();
  // With no record there is nothing to take back, which counts as being as asked. This call also
  // uses up the first second of the clock, so the addition below is recorded as
  // 20270104-093001-250.
  EXPECT_EQ(Run({TEXT("undo"), TEXT("--check")}), ExitAsAsked) << "no record yet";
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "4")}), ExitAsAsked);
  EXPECT_EQ(Run({TEXT("undo"), TEXT("--check")}), ExitNotAsAsked);
  // Commands from here on belong to the undo; the addition's own are skipped.
  const std::size_t started = Commands().size();
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked) << Out() << Err();
  EXPECT_EQ(Addresses(), before) << "10.0.0.2 was there before the run and stays";
  const std::vector<std::u16string> all = Commands();
  const std::vector<std::u16string> commands(all.begin() + static_cast<long>(started), all.end());
  EXPECT_EQ(commands, (std::vector<std::u16string>{
                          u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.1",
                          u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.3",
                          u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0.4"}));
  // The message gives the 4 addresses the run asked for, although only 3 were added and only 3 are
  // removed.
  EXPECT_NE(Out().find("Undoing run 20270104-093001-250 of 2027-01-04T09:30:01.250Z: it added 4 addresses from "
                       "10.0.0.1 on \"LAN 2\".\r\n"),
            std::string::npos)
      << Out();
  ASSERT_EQ(Records().size(), 2u);
  const std::string undo = Record(Records()[1]);
  EXPECT_NE(undo.find("\"kind\":\"undo\",\"undoes\":\"20270104-093001-250\""), std::string::npos) << undo;
  EXPECT_NE(undo.find("\"operation\":\"remove\",\"start\":\"10.0.0.1\",\"count\":3"), std::string::npos) << undo;
  ASSERT_EQ(simwin::ReportedEvents().size(), 2u);
  EXPECT_EQ(simwin::ReportedEvents()[1].eventId, EventRunUndone);
  EXPECT_EQ(simwin::ReportedEvents()[1].strings[4], u"undo of add");
  EXPECT_EQ(simwin::ReportedEvents()[1].strings[11], u"20270104-093001-250");

  EXPECT_EQ(Run({TEXT("undo"), TEXT("--check")}), ExitAsAsked) << "nothing is left to take back";
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked);
  EXPECT_EQ(Out(), "No recorded run is left to undo.\r\n");
  // The three deletions are still the only new processes, so neither the check nor the second undo
  // started one.
  EXPECT_EQ(Commands().size(), started + 3);
}

TEST_F(IpctlRecords, UndoAddsBackWhatARemovalTookAsItWas) {
  // A reference, so the expectations after the runs see what netsh changed on the adapter.
  auto& adapter = simwin::Adapters()[0];
  adapter.addresses = {"192.168.0.1", "10.1.0.1", "10.1.0.2", "10.1.0.3"};
  // Two prefix lengths, and the skip flag on one address only, make three different settings. An
  // undo that used one mask or one flag for the whole run would restore at least one address
  // wrongly.
  adapter.prefixLength = {{"10.1.0.1", 16}, {"10.1.0.2", 16}, {"10.1.0.3", 20}};
  adapter.skipAsSource = {"10.1.0.2"};
  ASSERT_EQ(Run({TEXT("remove"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.1.0.1"), TEXT("--count"),
                 TEXT("4")}),
            ExitAsAsked);
  EXPECT_EQ(Addresses(), std::vector<std::string>{"192.168.0.1"});
  const std::size_t started = Commands().size();
  ASSERT_EQ(Run({TEXT("undo"), TEXT("--json")}), ExitAsAsked) << Out() << Err();
  const std::vector<std::u16string> all = Commands();
  const std::vector<std::u16string> commands(all.begin() + static_cast<long>(started), all.end());
  // One engine run for each prefix length and flag, each in the run's order.
  EXPECT_EQ(commands, (std::vector<std::u16string>{
                          u"netsh interface ip add address name=\"LAN 2\" addr=10.1.0.1 mask=255.255.0.0",
                          u"netsh interface ip add address name=\"LAN 2\" addr=10.1.0.2 mask=255.255.0.0 "
                          u"skipassource=true",
                          u"netsh interface ip add address name=\"LAN 2\" addr=10.1.0.3 mask=255.255.240.0"}));
  EXPECT_EQ(adapter.prefixLength, (std::map<std::string, std::uint8_t>{{"10.1.0.1", 16}, {"10.1.0.2", 16},
                                                                        {"10.1.0.3", 20}}));
  EXPECT_EQ(adapter.skipAsSource, std::set<std::string>{"10.1.0.2"});
  const std::string json = Out();
  EXPECT_EQ(json.rfind("{\"operation\":\"add\",\"undoes\":\"20270104-093000-250\",", 0), 0u) << json;
  EXPECT_NE(json.find("\"count\":3,\"mask\":null"), std::string::npos) << "three addresses of two masks: " << json;
  EXPECT_NE(json.find("\"record\":{\"id\":\"20270104-093001-250\",\"problem\":null}"), std::string::npos) << json;
}

TEST_F(IpctlRecords, UndoTakesBackOnlyWhatAPartlyRefusedRunChanged) {
  // netsh refuses 10.0.0.2: the undo must not remove it when someone else puts it there later.
  simwin::SetProcessHandler([](const simwin::ProcessStart& start) {
    if (start.commandLine.find(u"addr=10.0.0.2 ") != std::u16string::npos) {
      simwin::ProcessOutcome refused;
      refused.exitCode = 1;
      return refused;
    }
    return SimulatedNetsh()(start);
  });
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "3")}), ExitIncomplete);
  ASSERT_EQ(simwin::ReportedEvents().size(), 1u);
  EXPECT_EQ(simwin::ReportedEvents()[0].eventId, EventRunPartial);
  EXPECT_EQ(simwin::ReportedEvents()[0].type, EVENTLOG_WARNING_TYPE);
  // Stands for someone else adding the refused address after the run.
  simwin::Adapters()[0].addresses.push_back("10.0.0.2");
  simwin::SetProcessHandler(SimulatedNetsh());
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked) << Out() << Err();
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"192.168.0.1", "10.0.0.2"}));
}

TEST_F(IpctlRecords, UndoFindsTheAdapterByItsGuidUnderItsNewName) {
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "2")}), ExitAsAsked);
  simwin::Adapters()[0].friendlyName = u"Uplink";
  const std::size_t started = Commands().size();
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked) << Out() << Err();
  // Nothing in the undo's command line names the adapter, so the new name must have been looked up
  // through the recorded GUID.
  EXPECT_EQ(Commands()[started], u"netsh interface ip delete address name=\"Uplink\" addr=10.0.0.1");
  EXPECT_EQ(Addresses(), std::vector<std::string>{"192.168.0.1"});

  // Its adapter gone, a run cannot be taken back: 1168, and nothing is run.
  ASSERT_EQ(Run({TEXT("add"), TEXT("--adapter"), TEXT("Uplink"), TEXT("--start"), TEXT("10.0.0.1/24"), TEXT("--count"),
                 TEXT("1")}),
            ExitAsAsked);
  const std::size_t before = Commands().size();
  simwin::Adapters()[0].index = 9;  // another adapter now, with another GUID
  EXPECT_EQ(Run({TEXT("undo")}), ExitNoAdapter);
  EXPECT_NE(Err().find("The adapter of run "), std::string::npos) << Err();
  EXPECT_EQ(Commands().size(), before);
}

TEST_F(IpctlRecords, UndosWalkBackThroughTheRunsNewestFirst) {
  // The clock gives the two additions the ids ending 093000-250 and 093001-250, and the undos that
  // follow 093002-250 and 093003-250. The third undo records nothing but still uses up 093004.
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "1")}), ExitAsAsked);
  ASSERT_EQ(Run({ADD("10.0.1.1/24", "1")}), ExitAsAsked);
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked);
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"192.168.0.1", "10.0.0.1"}));
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked);
  EXPECT_EQ(Addresses(), std::vector<std::string>{"192.168.0.1"});
  ASSERT_EQ(Run({TEXT("undo")}), ExitAsAsked);
  EXPECT_EQ(Out(), "No recorded run is left to undo.\r\n");
  EXPECT_EQ(Records().size(), 4u) << "an undo with nothing to take back leaves no record";

  // A run named again is taken back again, idempotently; an undo is no run to name.
  ASSERT_EQ(Run({TEXT("undo"), TEXT("--run"), TEXT("20270104-093000-250")}), ExitAsAsked);
  EXPECT_EQ(Addresses(), std::vector<std::string>{"192.168.0.1"});
  // This id is the first undo's record, the one that took back 10.0.1.1.
  EXPECT_EQ(Run({TEXT("undo"), TEXT("--run"), TEXT("20270104-093002-250")}), ExitBadCommandLine);
  EXPECT_NE(Err().find("is the record of an undo"), std::string::npos) << Err();
  // A well-formed id without a record gets another exit code than text that is no id at all, which
  // the next line shows with a path.
  EXPECT_EQ(Run({TEXT("undo"), TEXT("--run"), TEXT("20991231-000000-000")}), ExitNoAdapter);
  EXPECT_EQ(Run({TEXT("undo"), TEXT("--run"), TEXT("..\\..\\x")}), ExitBadCommandLine);

  ASSERT_EQ(Run({TEXT("history")}), ExitAsAsked);
  const std::string lines = Out();
  // The undo of the named run comes first, so it left a record although its address was already
  // gone. An undo without a name that finds nothing leaves none.
  EXPECT_EQ(lines.find("20270104-093005-250  2027-01-04T09:30:05.250Z  CONTOSO\\alice  ipctl "), 0u) << lines;
  EXPECT_NE(lines.find("add 1 10.0.1.1 \"LAN 2\"  done (1/1)  undone by 20270104-093002-250\r\n"), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("remove 1 10.0.1.1 \"LAN 2\"  done (1/1)  undo of 20270104-093001-250\r\n"), std::string::npos)
      << lines;
  ASSERT_EQ(Run({TEXT("history"), TEXT("--json")}), ExitAsAsked);
  EXPECT_EQ(Out().rfind("{\"operation\":\"history\",\"records\":[{\"format\":1,\"id\":\"20270104-093005-250\"", 0), 0u)
      << Out();
}

TEST_F(IpctlRecords, AFolderOthersCanWriteToIsNeitherWrittenNorRead) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they act on the
    // simulated machine directly.
    void (*machine)();
  };
  const std::vector<Case> cases = {
      {"made first by a standard user",
       [] {
         // The folder is made under the standard user's account, and the Administrator is restored
         // before ipctl runs. What must be noticed is who made the folder, not who runs the
         // program.
         simwin::RunAs(simwin::Account::StandardUser);
         simwin::AddFolder(u"C:\\ProgramData\\Network Setup Suite");
         simwin::RunAs(simwin::Account::Administrator);
       }},
      {"the Administrators' but Users may add files",
       [] { simwin::AddFolder(Runs, u"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;BU)"); }},
      {"a null DACL", [] { simwin::AddFolder(Runs, u"O:BAD:NO_ACCESS_CONTROL"); }},
      {"a junction", [] {
         simwin::AddFolder(u"C:\\Users\\operator\\runs");
         // The junction's own descriptor lets in only SYSTEM and the Administrators. So it must be
         // turned down for being a junction, not for its access list.
         simwin::AddJunction(Runs, u"C:\\Users\\operator\\runs", u"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the folder, addresses, streams and events of the case before. Without it the single
    // event expected below would be one of several.
    SetUp();
    c.machine();
    // The run still runs, and says it was not recorded; the event is written without a record.
    ASSERT_EQ(Run({ADD("10.0.0.1/24", "1"), TEXT("--json")}), ExitAsAsked);
    EXPECT_NE(Err().find("This run was not recorded. "), std::string::npos) << Err();
    EXPECT_NE(Out().find("\"record\":{\"id\":null,\"problem\":\""), std::string::npos) << Out();
    ASSERT_EQ(simwin::ReportedEvents().size(), 1u);
    EXPECT_EQ(simwin::ReportedEvents()[0].strings[10], u"-");
    EXPECT_EQ(Run({TEXT("undo")}), ExitRecordsUnsafe);
    EXPECT_NE(Err().find("can be written to by accounts other than SYSTEM and the Administrators"), std::string::npos)
        << Err();
    EXPECT_EQ(Run({TEXT("history"), TEXT("--json")}), ExitRecordsUnsafe);
    // The added address is still there, so the refused undo changed nothing.
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"192.168.0.1", "10.0.0.1"}));
    // Checked in each case because the next SetUp resets the machine; TearDown would look only at
    // the last one.
    ExpectNothingHeld();
  }
}

TEST_F(IpctlRecords, TheNewest200AreKeptAndUnreadableFilesAreLeftOut) {
  // The same descriptor the program gives a folder it makes itself, as the first test shows, so
  // the records here are accepted.
  simwin::AddFolder(u"C:\\ProgramData\\Network Setup Suite",
                    u"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
  for (int i = 0; i < 200; ++i) {
    char name[40];
    // The names sort in the order of i and none repeats: 0 gives 20260101-000000-000, 61 gives
    // 20260101-000001-001 and 199 gives 20260101-000003-019. Each is 19 characters long, the
    // length copied below.
    std::snprintf(name, sizeof name, "20260101-0000%02d-%03d", i / 60, i % 60);
    simwin::AddFileBytes(Runs + u"\\" + std::u16string(name, name + 19) + u".json", "not a record");
  }
  simwin::AddFileBytes(Runs + u"\\notes.txt", "kept");
  // The new record is the 201st, so one has to go.
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "1")}), ExitAsAsked);
  const std::vector<std::u16string> names = Records();
  EXPECT_EQ(names.size(), 201u) << "200 records and the other file";
  EXPECT_EQ(std::count(names.begin(), names.end(), u"20260101-000000-000.json"), 0) << "the oldest went";
  EXPECT_EQ(std::count(names.begin(), names.end(), u"notes.txt"), 1);
  ASSERT_EQ(Run({TEXT("history")}), ExitAsAsked);
  // Of the 200 unreadable files the oldest was deleted, which leaves 199. The text file is not
  // counted among them.
  EXPECT_NE(Out().find("199 record files could not be read and are left out.\r\n"), std::string::npos) << Out();
  EXPECT_EQ(Out().rfind("20270104-093000-250 ", 0), 0u) << Out();
}

TEST_F(IpctlRecords, ARecordThatCannotBeWrittenWholeLeavesNoFile) {
  simwin::FailCall("WriteFile", ERROR_DISK_FULL);
  // The addresses were added, so the exit code stays that of a run done; the lost record is told
  // only on the error stream.
  ASSERT_EQ(Run({ADD("10.0.0.1/24", "1")}), ExitAsAsked);
  EXPECT_NE(Err().find("This run was not recorded. The records in C:\\ProgramData\\Network Setup Suite\\runs could not "
                       "be used: "),
            std::string::npos)
      << Err();
  // Nothing half written may stay behind, or history would count it as an unreadable record
  // instead of saying that there is none.
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(Run({TEXT("history")}), ExitAsAsked);
  EXPECT_EQ(Out(), "No run has been recorded.\r\n");
}

}  // namespace
