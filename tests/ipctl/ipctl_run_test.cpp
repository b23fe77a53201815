// ipctl's whole run against simwin: the adapter, netsh, the console, the token and the run
// lock of a simulated machine. Each exit code, idempotence, a stop by the console's control
// signals, the lock against another run, and what reaches standard output and error.
#include "ipctl/ipctl_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/run_lock.h"
#include "held_resources.h"
#include "ipctl/ipctl_report.h"
#include "simulated_netsh.h"
#include "simwin/console_control.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/mutex_control.h"
#include "simwin/processes_control.h"
#include "simwin/security_control.h"
#include "support/catalog.h"
#include "test_text.h"

namespace {

// Text for a failure message in UTF-8.
std::string Utf8(const std::u16string& text) {
  // Converts unit by unit and does not join surrogate pairs. The texts passed to it are within the
  // Basic Multilingual Plane, where one unit is one character.
  std::string bytes;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      bytes += static_cast<char>(unit);
    } else if (unit < 0x800) {
      // Two bytes, the upper five bits and the lower six: U+00E9 becomes C3 A9.
      bytes += static_cast<char>(0xC0 | unit >> 6);
      bytes += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // Three bytes with four, six and six bits: U+306F becomes E3 81 AF.
      bytes += static_cast<char>(0xE0 | unit >> 12);
      bytes += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return bytes;
}

// Text for a failure message: UTF-16 units below 0x80 as they are, the others as '?'.
std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

class IpctlRun : public ::testing::Test {
 protected:
  // Tests also call this in the middle to begin again on a fresh machine. The reset has to come
  // first, because AddAdapter appends and would otherwise move the places the tests rely on.
  void SetUp() override {
    simwin::ResetMachine();
    AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {"192.168.0.1"});
    AddAdapter(u"Realtek Wi-Fi", u"Wi-Fi", 7, {});
    simwin::SetProcessHandler(SimulatedNetsh());
  }
  // Checks what a run must leave behind: nothing held and no console fault. The loops over cases
  // call it themselves, so that a leak is reported under the case that made it.
  void TearDown() override {
    ExpectNothingHeld();
    EXPECT_EQ(simwin::TakeConsoleFaults(), std::vector<std::string>());
  }

  // index is the interface index by which a route names its adapter. It is not the place in
  // simwin::Adapters().
  static void AddAdapter(const std::u16string& description, const std::u16string& name, DWORD index,
                         std::vector<std::string> addresses) {
    simwin::SimAdapter adapter;
    adapter.description = description;
    adapter.friendlyName = name;
    adapter.index = index;
    adapter.addresses = std::move(addresses);
    simwin::Adapters().push_back(adapter);
  }

  // Builds the arguments as main gets them: the program name first and a null pointer last, which
  // argc leaves out. One argument makes a vector of three and an argc of 2.
  static int Run(std::initializer_list<const WCHAR*> arguments) {
    std::vector<const WCHAR*> argv{TEXT("ipctl")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    return RunIpctl(static_cast<int>(argv.size() - 1), argv.data());
  }

  // What the console shows of standard output, and what standard error got.
  static std::u16string Screen() { return simwin::RenderConsole(simwin::StreamText(STD_OUTPUT_HANDLE)); }
  // This text is not rendered, so line ends stay \r\n here, while Screen gives them as \n.
  // Expected texts have to follow the stream they are compared with.
  static std::u16string Errors() { return simwin::StreamText(STD_ERROR_HANDLE); }

  // Lists the command lines in the order of their start. They add up over all runs on the same
  // machine, so a second run that starts nothing leaves the count as it was.
  static std::vector<std::u16string> Commands() {
    std::vector<std::u16string> lines;
    for (const auto& start : simwin::ProcessStarts()) lines.push_back(start.commandLine);
    return lines;
  }
  static std::vector<std::string> AddressesOf(std::size_t adapter) { return simwin::Adapters()[adapter].addresses; }

  // i must be a single digit, since it is added to u'0' to make one character. The name is in the
  // adapter's own spelling, not in that of the command line.
  static std::u16string Add(int i) {
    return u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0." + std::u16string(1, u'0' + i) +
           u" mask=255.255.255.0";
  }
  static std::u16string Delete(int i) {
    return u"netsh interface ip delete address name=\"LAN 2\" addr=10.0.0." + std::u16string(1, u'0' + i);
  }
};

// A macro, so that it expands inside a braced list and further options can follow it. The name is
// in lower case on purpose: it must find "LAN 2" all the same. The /24 gives the mask
// 255.255.255.0.
#define ADD_FOUR TEXT("add"), TEXT("--adapter"), TEXT("lan 2"), TEXT("--start"), TEXT("10.0.0.1/24"), TEXT("--count"), TEXT("4")
#define REMOVE_FOUR TEXT("remove"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.1"), TEXT("--count"), TEXT("4")

// The road of a fleet tool: a check, the change, the same change again, a check; then back.
TEST_F(IpctlRun, ARunChangesOnlyWhatIsNotAsAskedAndASecondRunStartsNoNetsh) {
  // One of the four addresses is there from the start, so the check counts three and the run
  // starts netsh three times.
  simwin::Adapters()[0].addresses.push_back("10.0.0.2");
  EXPECT_EQ(Run({ADD_FOUR, TEXT("--check")}), ExitNotAsAsked);
  EXPECT_TRUE(Commands().empty());
  EXPECT_NE(Screen().find(u"\"LAN 2\" is not as asked: 3 of the 4 addresses would be added."), std::u16string::npos);

  EXPECT_EQ(Run({ADD_FOUR}), ExitAsAsked);
  EXPECT_EQ(Commands(), (std::vector<std::u16string>{Add(1), Add(3), Add(4)}));
  EXPECT_EQ(AddressesOf(0), (std::vector<std::string>{"192.168.0.1", "10.0.0.2", "10.0.0.1", "10.0.0.3", "10.0.0.4"}));
  EXPECT_NE(Screen().find(u"10.0.0.4 added\nDone: 3 addresses added to \"LAN 2\", 1 already there.\n"),
            std::u16string::npos)
      << Narrow(Screen());
  EXPECT_TRUE(Errors().empty());

  EXPECT_EQ(Run({ADD_FOUR}), ExitAsAsked);
  // Still the three starts of the first run: the second found all four addresses there and had
  // nothing to give to netsh.
  EXPECT_EQ(Commands().size(), 3u);
  EXPECT_EQ(Run({ADD_FOUR, TEXT("--check")}), ExitAsAsked);

  EXPECT_EQ(Run({REMOVE_FOUR}), ExitAsAsked);
  EXPECT_EQ(Commands(), (std::vector<std::u16string>{Add(1), Add(3), Add(4), Delete(1), Delete(2), Delete(3), Delete(4)}));
  EXPECT_EQ(AddressesOf(0), std::vector<std::string>{"192.168.0.1"});
  EXPECT_EQ(Run({REMOVE_FOUR}), ExitAsAsked);
  // Three additions and four deletions make seven, so the second removal started nothing.
  EXPECT_EQ(Commands().size(), 7u);
  EXPECT_TRUE(Errors().empty());
}

// Every way the command ends before any address: its code, its reason on standard error, and
// no netsh.
TEST_F(IpctlRun, EachRefusalHasItsExitCodeItsReasonAndStartsNoNetsh) {
  // machine prepares the simulated machine for the case; with nullptr it is an empty function and
  // is not called. reason is a part of the text on standard error, not the whole of it.
  struct Case {
    const char* what;
    std::function<void()> machine;
    std::vector<const WCHAR*> arguments;
    int exitCode;
    const char16_t* reason;
  };
  // The cases end at different points: some in the command line, others at the rights, the run
  // lock or the adapters. A wait of 0 makes the lock case give up at once.
  const Case cases[] = {
      {"a count of 257", nullptr, {TEXT("add"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.1/24"),
                                   TEXT("--count"), TEXT("257")},
       ExitBadCommandLine, u"\"257\" is not a count from 1 to 256.\r\nType \"ipctl --help\" for the usage.\r\n"},
      {"a name that breaks netsh's quotes", nullptr, {TEXT("show"), TEXT("--adapter"), TEXT("LAN\" 2")},
       ExitBadCommandLine, u"cannot be given to netsh"},
      {"without administrator rights", [] { simwin::SetRunsElevated(false); }, {ADD_FOUR}, ExitNeedsElevation,
       u"needs administrator rights"},
      {"no adapter of that name", nullptr, {TEXT("add"), TEXT("--adapter"), TEXT("LAN 3"), TEXT("--start"),
                                            TEXT("10.0.0.1/24"), TEXT("--count"), TEXT("1")},
       ExitNoAdapter, u"No IPv4 adapter is named \"LAN 3\"."},
      {"no default route", nullptr, {TEXT("show"), TEXT("--default-route")}, ExitNoAdapter,
       u"No adapter carries an IPv4 default route."},
      {"another run holds the machine", [] { simwin::HoldMutexElsewhere(AddressRunLockName); },
       {ADD_FOUR, TEXT("--wait"), TEXT("0")}, ExitAnotherRun, u"it had not ended after a wait of 0 s."},
      {"the adapters cannot be read", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::Missing); }, {ADD_FOUR},
       ExitIncomplete, u"The network configuration could not be read."},
      {"--allow-disconnect given to an addition", nullptr, {ADD_FOUR, TEXT("--allow-disconnect")}, ExitBadCommandLine,
       u"--allow-disconnect is an option of remove: adding addresses cuts no connection.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test, so the machine is built anew for each and one case's missing DLL
    // or lost rights cannot reach the next.
    SetUp();
    if (c.machine) c.machine();
    // The arguments are in a vector, which Run does not take, so the list is built here. It has no
    // null at its end, and argc is therefore the full size.
    std::vector<const WCHAR*> argv{TEXT("ipctl")};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(RunIpctl(static_cast<int>(argv.size()), argv.data()), c.exitCode);
    EXPECT_NE(Errors().find(c.reason), std::u16string::npos) << Narrow(Errors());
    // A refusal must leave standard output empty, so that a script reading it does not take an
    // error for a result.
    EXPECT_TRUE(simwin::StreamText(STD_OUTPUT_HANDLE).empty());
    EXPECT_TRUE(Commands().empty());
    // The lock must not stay with this process, whether the run ended before taking it or after.
    EXPECT_FALSE(simwin::MutexOwnedHere(AddressRunLockName));
    TearDown();
  }
}

// The same command without --check ends with ExitNeedsElevation on this machine. A check only
// reads, so it gets as far as its answer.
TEST_F(IpctlRun, ACheckNeedsNoAdministratorRights) {
  simwin::SetRunsElevated(false);
  EXPECT_EQ(Run({ADD_FOUR, TEXT("--check")}), ExitNotAsAsked);
  EXPECT_TRUE(Errors().empty());
}

// netsh refuses the second address: exit 2, and the JSON names it with netsh's own words; the
// lines go to standard error.
TEST_F(IpctlRun, ARefusalIsNamedInTheJsonWithNetshsWords) {
  // The ordinary handler is kept by copy, and the new one passes on to it all but the one address
  // that is to fail.
  const simwin::ProcessHandler apply = SimulatedNetsh();
  simwin::SetProcessHandler([apply](const simwin::ProcessStart& start) {
    if (start.commandLine.find(u"addr=10.0.0.2 ") != std::u16string::npos) {
      simwin::ProcessOutcome refused;
      refused.exitCode = 1;
      // The blank lines around the sentence are there to be stripped: the JSON and the line on
      // standard error carry the sentence alone.
      refused.output = {"\r\nThe object already exists.\r\n\r\n"};
      return refused;
    }
    return apply(start);
  });
  // With a pipe, standard output is read as the bytes written, which is what a program calling
  // ipctl receives.
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  EXPECT_EQ(Run({ADD_FOUR, TEXT("--json")}), ExitIncomplete);
  const std::string json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
  EXPECT_NE(json.find("{\"address\":\"10.0.0.2\",\"outcome\":\"refused\",\"netsh\":{\"started\":true,\"ended\":false,"
                      "\"exitCode\":1,\"message\":\"The object already exists.\"}}"),
            std::string::npos)
      << json;
  // A refusal does not end the run: the addresses after it are still added.
  EXPECT_NE(json.find("{\"address\":\"10.0.0.4\",\"outcome\":\"added\"}"), std::string::npos);
  // The last 14 characters are compared, because netsh's own exitCode of 1 stands earlier in the
  // same document and a plain search could hit the wrong one.
  EXPECT_EQ(json.substr(json.size() - 14), "\"exitCode\":2}\n");
  EXPECT_NE(Errors().find(u"10.0.0.2: refused by netsh: The object already exists."), std::u16string::npos);
}

// Ctrl+C, Ctrl+Break or the console's close while netsh works on the second address: the run
// stops after it, reads back and reports; the process is held only until then.
TEST_F(IpctlRun, AControlSignalStopsTheRunAfterTheAddressAtWork) {
  // The signals are those of the keyboard, of closing the console and of logging off. All of them
  // must lead to the same orderly stop, so one body serves for the four.
  for (DWORD signal : {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT}) {
    SCOPED_TRACE(signal);
    SetUp();
    const simwin::ProcessHandler apply = SimulatedNetsh();
    simwin::SetProcessHandler([apply, signal](const simwin::ProcessStart& start) {
      // The start is already counted when the handler runs, so a size of 2 means that the second
      // address is at work. The raise must report that the signal was handled, or the system's
      // default would end the process.
      if (simwin::ProcessStarts().size() == 2) EXPECT_TRUE(simwin::RaiseConsoleControl(signal));
      // netsh still does its work after the signal, which is why the second address is expected as
      // added and not as refused.
      return apply(start);
    });
    simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
    EXPECT_EQ(Run({ADD_FOUR, TEXT("--json")}), ExitIncomplete);
    EXPECT_EQ(Commands(), (std::vector<std::u16string>{Add(1), Add(2)}));
    const std::string json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
    // The read-back confirms the second address, and the third was never begun. "not-run" keeps it
    // apart from an address that netsh refused.
    EXPECT_NE(json.find("\"10.0.0.2\",\"outcome\":\"added\"},{\"address\":\"10.0.0.3\",\"outcome\":\"not-run\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"stopped\":true"), std::string::npos);
    // The handler must be taken off again when the run ends, or a later signal would reach a run
    // that no longer exists.
    EXPECT_EQ(simwin::ConsoleHandlerCount(), 0);
    EXPECT_FALSE(simwin::MutexOwnedHere(AddressRunLockName));
    TearDown();
  }
}

// A run of the wizard or of another ipctl holds the machine for a while: ipctl waits for it
// up to --wait seconds, and runs when it has ended.
TEST_F(IpctlRun, AnotherRunIsWaitedForUpToTheWait) {
  // The other run ends after 3000 ms of the virtual clock. A wait of 2 s gives up before that; at
  // most 3 s are left for the second call, and its 5 s cover them.
  simwin::HoldMutexElsewhereUntil(AddressRunLockName, simwin::VirtualClock() + 3000);
  EXPECT_EQ(Run({ADD_FOUR, TEXT("--wait"), TEXT("2")}), ExitAnotherRun);
  EXPECT_TRUE(Commands().empty());
  // This call also writes the option with an equals sign, where the one before gave the value as
  // an argument of its own.
  EXPECT_EQ(Run({ADD_FOUR, TEXT("--wait=5")}), ExitAsAsked);
  EXPECT_EQ(Commands().size(), 4u);
  EXPECT_FALSE(simwin::MutexOwnedHere(AddressRunLockName));
}

// On a console: the address at work on one line overwritten in place, gone at the end. To a
// pipe: no progress, the text in the console's output code page.
TEST_F(IpctlRun, ProgressShowsOnAConsoleOnlyAndRedirectedTextIsInTheConsoleCodePage) {
  EXPECT_EQ(Run({ADD_FOUR}), ExitAsAsked);
  // The raw text keeps what was overwritten later, so the progress can be found here although it
  // is gone from the screen.
  const std::u16string written = simwin::StreamText(STD_OUTPUT_HANDLE);
  EXPECT_NE(written.find(u"\r10.0.0.3 (3 of 4)"), std::u16string::npos);
  // Rendering applies the carriage returns. If the last progress line were not cleared before the
  // report, a remainder such as "of 4)" would stay visible.
  EXPECT_EQ(Screen().find(u"of 4)"), std::u16string::npos) << Narrow(Screen());

  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  // In code page 437 the letter é is the single byte 0x82, which differs from both its UTF-8 and
  // its Latin-1 form, so the expected bytes show which conversion was used.
  simwin::SetConsoleOutputCodePage(437);
  simwin::Adapters()[0].friendlyName = u"LAN \u00e9";
  EXPECT_EQ(Run({TEXT("add"), TEXT("--adapter"), TEXT("LAN \u00e9"), TEXT("--start"), TEXT("10.0.0.1/24"),
                 TEXT("--count"), TEXT("1")}),
            ExitAsAsked);
  // The whole output is compared, so any progress text written to the pipe would fail here. The
  // record's name comes after the summary.
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE),
            "10.0.0.1 added\r\nDone: 1 addresses added to \"LAN \x82\", 0 already there.\r\n"
            "Recorded as 20270104-120000-000.\r\n");
  // Nothing may have gone out by way of the console's own writing once the stream is a pipe.
  EXPECT_TRUE(simwin::StreamText(STD_OUTPUT_HANDLE).empty());
}

TEST_F(IpctlRun, ShowListsTheAdaptersAddressesWithTheirState) {
  simwin::Adapters()[0].addresses.push_back("10.0.0.9");
  // The address is tentative for another 60 s and would then take state 4. The run must show it as
  // it is now and not wait for the end of detection.
  simwin::Adapters()[0].detection["10.0.0.9"] = {simwin::VirtualClock() + 60000, 4};
  EXPECT_EQ(Run({TEXT("show"), TEXT("--adapter"), TEXT("LAN 2")}), ExitAsAsked);
  EXPECT_NE(Screen().find(u"IPv4 addresses of \"LAN 2\" (Intel(R) Ethernet):\n"), std::u16string::npos)
      << Narrow(Screen());
  // The slash is part of the search: the list gives the address together with its prefix length.
  EXPECT_NE(Screen().find(u"10.0.0.9/"), std::u16string::npos);
  EXPECT_NE(Screen().find(u"tentative"), std::u16string::npos);

  // Only the second command writes to the pipe; the list above went to the console. That is why
  // the JSON can be compared whole.
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  EXPECT_EQ(Run({TEXT("show"), TEXT("--adapter"), TEXT("Wi-Fi"), TEXT("--json")}), ExitAsAsked);
  // An adapter without addresses is a valid answer: an empty array and exit code 0, not an error.
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE),
            "{\"operation\":\"show\",\"adapter\":{\"name\":\"Wi-Fi\",\"description\":\"Realtek Wi-Fi\"},"
            "\"connected\":true,\"addresses\":[],\"exitCode\":0}\n");
}

}  // namespace

namespace {

// --default-route takes the adapter of the IPv4 default route with the lowest metric, route
// and interface together, whatever it is named on this machine.
TEST_F(IpctlRun, TheDefaultRouteNamesTheAdapterOfTheLowestMetric) {
  // Route and interface metrics are added: LAN 2 has 0 + 50 = 50 and Wi-Fi has 10 + 5 = 15. Judged
  // by the route's metric alone LAN 2 would win, so the test tells the two rules apart.
  simwin::Adapters()[0].ipv4Metric = 50;
  simwin::Adapters()[1].ipv4Metric = 5;
  simwin::SimRoute wired;
  wired.nextHop = "192.168.0.254";
  wired.interfaceIndex = 4;
  wired.metric = 0;
  // Copied from the wired route, so both have the same gateway and differ only in interface and
  // metric.
  simwin::SimRoute wireless = wired;
  wireless.interfaceIndex = 7;
  wireless.metric = 10;
  simwin::Routes() = {wired, wireless};
  // The mask comes as an option of its own here, not as a prefix length after the address, and
  // must give the same netsh command.
  EXPECT_EQ(Run({TEXT("add"), TEXT("--default-route"), TEXT("--start"), TEXT("10.0.0.1"), TEXT("--count"), TEXT("1"),
                 TEXT("--mask"), TEXT("255.255.255.0")}),
            ExitAsAsked);
  EXPECT_EQ(Commands(), std::vector<std::u16string>{
                            u"netsh interface ip add address name=\"Wi-Fi\" addr=10.0.0.1 mask=255.255.255.0"});
}

}  // namespace

namespace {

// 10.0.0.5 on LAN 2 carries three established connections: a remote desktop session, an SSH
// session, and one on a port of no named kind. Beside them, what does not count.
class IpctlConnections : public IpctlRun {
 protected:
  // The base SetUp has to run first because it resets the machine. As this is an override, a
  // SetUp() in the middle of a test brings back the connections too.
  void SetUp() override {
    IpctlRun::SetUp();
    simwin::Adapters()[0].addresses.push_back("10.0.0.5");
    // The other four are made from this one and change only what sets them apart, so it must be
    // complete before it is copied.
    simwin::SimTcpConnection session;
    session.localAddress = "10.0.0.5";
    session.localPort = 3389;
    session.remoteAddress = "203.0.113.7";
    session.remotePort = 50123;
    simwin::SimTcpConnection ssh = session;
    ssh.localPort = 22;
    simwin::SimTcpConnection other = session;
    other.localPort = 8080;
    simwin::SimTcpConnection listener = session;
    listener.remoteAddress = "0.0.0.0";
    listener.state = 2;  // LISTEN: nothing to cut
    // An established connection of the same kind, but on an address that the removal does not
    // take, so it must not be counted.
    simwin::SimTcpConnection neighbour = session;
    neighbour.localAddress = "192.168.0.1";
    // Tests change these by place: 0 is remote desktop, 1 is SSH and 2 is the port of no named
    // kind.
    simwin::TcpConnections() = {session, ssh, other, listener, neighbour};
  }
};

#define REMOVE_FIVE TEXT("remove"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.5"), TEXT("--count"), TEXT("1")

// A removal that would cut connections, or cannot tell, is refused with 3 before any netsh and
// says why on standard error; --allow-disconnect lets it go on and tells what it cut.
TEST_F(IpctlConnections, ARemovalThatWouldCutConnectionsIsRefusedUnlessAllowed) {
  // allow adds --allow-disconnect to the same command. The expected text is looked for in the
  // stream that exitCode points to.
  struct Case {
    const char* what;
    std::function<void()> machine;
    bool allow;
    int exitCode;
    const char16_t* said;  // standard error of a refusal, or standard output of a run
  };
  // Used by two cases, to show that a table that cannot be read is treated like open connections:
  // refused without the option, passed with it.
  const auto unreadable = [] { simwin::FailCall("GetTcpTable", ERROR_NOT_SUPPORTED); };
  // The count covers all three connections, while the text names only the kinds it knows; port
  // 8080 is in the "3" and not in the list. A single connection has a sentence of its own without
  // a number.
  const Case cases[] = {
      {"connections on the address", nullptr, false, ExitWouldDisconnect,
       u"10.0.0.5 carries 3 open connections, among them a remote desktop session and an SSH session.\r\n"
       u"Nothing was changed: removing the addresses would cut these connections. Give --allow-disconnect to "
       u"remove them anyway.\r\n"},
      {"a table that cannot be read", unreadable, false, ExitWouldDisconnect,
       u"The open connections on these addresses could not be checked. Nothing was changed: give "
       u"--allow-disconnect to remove them without this check.\r\n"},
      {"connections on the address, allowed", nullptr, true, ExitAsAsked,
       u"10.0.0.5 carries 3 open connections, among them a remote desktop session and an SSH session.\n"
       u"--allow-disconnect: the removal went on, and the connections on the addresses it removed were cut.\n"
       u"10.0.0.5 removed\n"},
      {"a table that cannot be read, allowed", unreadable, true, ExitAsAsked,
       u"The open connections on these addresses could not be checked; the removal went on (--allow-disconnect).\n"
       u"10.0.0.5 removed\n"},
      {"one session, the only one", [] { simwin::TcpConnections().erase(simwin::TcpConnections().begin() + 1,
                                                                          simwin::TcpConnections().begin() + 3); },
       false, ExitWouldDisconnect, u"10.0.0.5 carries an open connection: a remote desktop session.\r\nNothing"},
      {"remote management and file sharing",
       [] {
         // The table has file sharing before SSH, but the expected text names SSH first: the kinds
         // have a fixed order that does not follow the table.
         simwin::TcpConnections()[0].localPort = 5986;
         simwin::TcpConnections()[1].localPort = 445;
         simwin::TcpConnections()[2].localPort = 22;
       },
       false, ExitWouldDisconnect,
       u"10.0.0.5 carries 3 open connections, among them a remote management (WinRM) session, an SSH session and "
       u"file sharing (SMB).\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases change the connections or make a call fail, so each begins with the full set
    // of five.
    SetUp();
    if (c.machine) c.machine();
    std::vector<const WCHAR*> argv{TEXT("ipctl"), REMOVE_FIVE};
    if (c.allow) argv.push_back(TEXT("--allow-disconnect"));
    EXPECT_EQ(RunIpctl(static_cast<int>(argv.size()), argv.data()), c.exitCode);
    // A refusal must leave all as it was: no netsh, nothing on standard output and both addresses
    // still on the adapter.
    if (c.exitCode == ExitWouldDisconnect) {
      EXPECT_NE(Errors().find(c.said), std::u16string::npos) << Narrow(Errors());
      EXPECT_TRUE(simwin::StreamText(STD_OUTPUT_HANDLE).empty());
      EXPECT_TRUE(Commands().empty());
      EXPECT_EQ(AddressesOf(0), (std::vector<std::string>{"192.168.0.1", "10.0.0.5"}));
    } else {
      // When the removal goes on, the warning is part of the normal output, ahead of the result
      // lines, and standard error stays empty.
      EXPECT_NE(Screen().find(c.said), std::u16string::npos) << Narrow(Screen());
      EXPECT_TRUE(Errors().empty()) << Narrow(Errors());
      EXPECT_EQ(Commands(), std::vector<std::u16string>{Delete(5)});
    }
    EXPECT_FALSE(simwin::MutexOwnedHere(AddressRunLockName));
    TearDown();
  }
}

// What is not cut is not told and refuses nothing: connections on an address of the run the
// adapter does not hold, and an addition, whatever the address carries.
TEST_F(IpctlConnections, WhatARunDoesNotCutChangesNothing) {
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  simwin::TcpConnections().front().localAddress = "10.0.0.6";
  EXPECT_EQ(Run({TEXT("remove"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.5"), TEXT("--count"),
                 TEXT("2")}),
            ExitWouldDisconnect);  // 10.0.0.5's own two

  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  // Keeps only the first connection, so that once it is moved no connection is left on an address
  // the run really removes.
  simwin::TcpConnections().resize(1);
  simwin::TcpConnections().front().localAddress = "10.0.0.6";
  EXPECT_EQ(Run({TEXT("remove"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.5"), TEXT("--count"),
                 TEXT("2")}),
            ExitAsAsked);
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE),
            "10.0.0.5 removed\r\nDone: 1 addresses removed from \"LAN 2\", 1 already absent.\r\n"
            "Recorded as 20270104-120000-000.\r\n");

  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  simwin::Adapters()[0].addresses = {"192.168.0.1"};
  EXPECT_EQ(Run({TEXT("add"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.5/24"), TEXT("--count"),
                 TEXT("1")}),
            ExitAsAsked);
  EXPECT_EQ(simwin::StreamBytes(STD_OUTPUT_HANDLE),
            "10.0.0.5 added\r\nDone: 1 addresses added to \"LAN 2\", 0 already there.\r\n"
            "Recorded as 20270104-120000-000.\r\n");
  EXPECT_TRUE(Errors().empty());
}

// The JSON of a refusal and of a check names each address with its count and kinds; a check
// keeps its exit codes and says what a run would do; a table that cannot be read has no count.
TEST_F(IpctlConnections, TheJsonNamesTheConnectionsOfARefusalAndOfACheck) {
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  // The same text is expected of the refusal and of the check. In JSON the connection of no named
  // kind appears as "other", so kinds and count agree, which the sentence for people leaves open.
  const std::string cut =
      "\"connections\":{\"checked\":true,\"count\":3,\"kinds\":[\"remote-desktop\",\"ssh\",\"other\"],"
      "\"addresses\":[{\"address\":\"10.0.0.5\",\"count\":3,\"kinds\":[\"remote-desktop\",\"ssh\",\"other\"]}],"
      "\"moreAddresses\":0},\"disconnect\":\"refused\"";
  EXPECT_EQ(Run({REMOVE_FIVE, TEXT("--json")}), ExitWouldDisconnect);
  std::string json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
  EXPECT_NE(json.find(cut), std::string::npos) << json;
  // The address is still listed when the whole run is refused, as "not-run", so the reader finds
  // one entry for each address asked for.
  EXPECT_NE(json.find("\"allowDisconnect\":false,\"addresses\":[{\"address\":\"10.0.0.5\",\"outcome\":\"not-run\"}]"),
            std::string::npos)
      << json;
  const std::string end = "\"readBack\":\"none\",\"record\":null,\"exitCode\":3}\n";
  // Compared at the very end of the document: nothing was read back, no record was made, and the
  // exit code is that of the refusal.
  EXPECT_EQ(json.substr(json.size() - end.size()), end);
  EXPECT_TRUE(Commands().empty());

  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  // The check needs no administrator rights even when it has to look at the connections.
  simwin::SetRunsElevated(false);
  // A check that finds work ends with ExitNotAsAsked even if the removal itself would be refused;
  // the refusal is told by the "disconnect" field.
  EXPECT_EQ(Run({REMOVE_FIVE, TEXT("--check"), TEXT("--json")}), ExitNotAsAsked);
  json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
  EXPECT_NE(json.find(cut), std::string::npos) << json;
  EXPECT_NE(json.find("\"outcome\":\"would-remove\""), std::string::npos) << json;

  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  EXPECT_EQ(Run({REMOVE_FIVE, TEXT("--allow-disconnect"), TEXT("--json")}), ExitAsAsked);
  json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
  EXPECT_NE(json.find("\"allowDisconnect\":true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"count\":3,"), std::string::npos) << json;
  // "allowed" says that there were connections to cut and the option let the run go on. The count
  // stays in the document as what was found before the removal.
  EXPECT_NE(json.find("\"disconnect\":\"allowed\""), std::string::npos) << json;
  EXPECT_EQ(Commands(), std::vector<std::u16string>{Delete(5)});

  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  // The failure is set after SetUp, since the reset of the machine would otherwise come between it
  // and the run.
  simwin::FailCall("GetTcpTable", ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Run({REMOVE_FIVE, TEXT("--check"), TEXT("--json")}), ExitNotAsAsked);
  json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
  // The count is null and not 0, so that a reader cannot take an unknown number for no
  // connections. Without the option, a run would be refused.
  EXPECT_NE(json.find("\"connections\":{\"checked\":false,\"count\":null,\"kinds\":[],\"addresses\":[],"
                      "\"moreAddresses\":0},\"disconnect\":\"refused\""),
            std::string::npos)
      << json;

  // Nothing to remove: nothing is cut, and the table is not read.
  SetUp();
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  simwin::Adapters()[0].addresses = {"192.168.0.1"};
  EXPECT_EQ(Run({REMOVE_FIVE, TEXT("--check"), TEXT("--json")}), ExitAsAsked);
  json = simwin::StreamBytes(STD_OUTPUT_HANDLE);
  EXPECT_NE(json.find("\"connections\":{\"checked\":true,\"count\":0,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"disconnect\":\"none\""), std::string::npos) << json;
}

// A check says on standard output what a removal would cut and that it would be refused.
TEST_F(IpctlConnections, ACheckTellsWhatARemovalWouldCut) {
  EXPECT_EQ(Run({REMOVE_FIVE, TEXT("--check")}), ExitNotAsAsked);
  // The screen is compared whole, so the order is fixed too: what would be cut, what that means
  // for a removal, the address, the sum.
  EXPECT_EQ(Screen(), u"10.0.0.5 carries 3 open connections, among them a remote desktop session and an SSH session.\n"
                      u"A removal would cut these connections; without --allow-disconnect it is refused (exit code 3).\n"
                      u"10.0.0.5 would be removed\n"
                      u"\"LAN 2\" is not as asked: 1 of the 1 addresses would be removed.\n");
  // A check does not fail by finding connections, so its warning belongs to standard output.
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Commands().empty());
}

// More addresses carry connections than are named: the rest are counted in one line.
TEST_F(IpctlConnections, AddressesBeyondTheNamedOnesAreCounted) {
  // Drops the five connections of the fixture, so that the numbers below come from the seven new
  // addresses alone.
  simwin::TcpConnections().clear();
  for (int last = 1; last <= 7; ++last) {
    const std::string address = "10.0.1." + std::to_string(last);
    simwin::Adapters()[0].addresses.push_back(address);
    simwin::SimTcpConnection connection;
    connection.localAddress = address;
    connection.localPort = 445;
    connection.remoteAddress = "203.0.113.9";
    connection.remotePort = 50000;
    simwin::TcpConnections().push_back(connection);
    if (last == 7) simwin::TcpConnections().push_back(connection);
  }
  EXPECT_EQ(Run({TEXT("remove"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.1.1"), TEXT("--count"),
                 TEXT("7")}),
            ExitWouldDisconnect);
  // The search runs from the fifth address over the summary line to the next sentence, which shows
  // that no sixth address is named in between.
  EXPECT_NE(Errors().find(u"10.0.1.5 carries an open connection: file sharing (SMB).\r\n"
                          u"2 more addresses carry 3 open connections.\r\nNothing was changed"),
            std::u16string::npos)
      << Narrow(Errors());
}

// The same refusal in Japanese.
TEST_F(IpctlConnections, TheRefusalInJapanese) {
  MessageProc::SetLanguageMode(ModeJapanese);
  EXPECT_EQ(Run({REMOVE_FIVE}), ExitWouldDisconnect);
  // The language mode outlasts a run, so it is set back right after it and before the checks;
  // later tests expect English text.
  MessageProc::SetLanguageMode(ModeUserLocale);
  EXPECT_NE(Errors().find(u"10.0.0.5 には開いている接続が 3 個あり、その中にリモート デスクトップ セッション、SSH "
                          u"セッションがあります。\r\n"
                          u"アドレスを削除するとこれらの接続が切断されるため、何も変更されていません。"),
            std::u16string::npos)
      << Utf8(Errors());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace

namespace {

// LAN 2 (index 4) reaches gateway 192.168.0.254 through its default route; it holds
// 192.168.0.1, which shares 24 bits with the gateway, and 192.168.0.200, which shares 26: the
// outgoing address.
class IpctlOutgoing : public IpctlRun {
 protected:
  // The output goes to a pipe from the start, so texts are compared byte for byte with \r\n and
  // contain no progress. A test that wants the screen has to switch the stream back.
  void SetUp() override {
    IpctlRun::SetUp();
    simwin::Adapters()[0].addresses.push_back("192.168.0.200");
    simwin::SimRoute route;
    route.nextHop = "192.168.0.254";
    route.interfaceIndex = 4;
    simwin::Routes() = {route};
    simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Pipe);
  }
  static std::string Output() { return simwin::StreamBytes(STD_OUTPUT_HANDLE); }
  // Runs ipctl on "LAN 2" with the given verb and range. Options in more come last, so they can
  // follow any of the fixed ones.
  static int Change(const WCHAR* verb, const WCHAR* start, const WCHAR* count, std::vector<const WCHAR*> more = {}) {
    std::vector<const WCHAR*> argv{TEXT("ipctl"), verb, TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), start,
                                   TEXT("--count"), count};
    // The first letter is enough to tell "add" from "remove". Only an addition is given a mask,
    // here as the prefix length 24.
    if (verb[0] == TEXT('a')) argv.insert(argv.end(), {TEXT("--mask"), TEXT("24")});
    argv.insert(argv.end(), more.begin(), more.end());
    return RunIpctl(static_cast<int>(argv.size()), argv.data());
  }
};

// What a run moves is told before its lines, and where the address went after them; a run
// that moves nothing says nothing new. By the system's answer and, as under Wine, by the rule.
TEST_F(IpctlOutgoing, TheOutputSaysWhatARunMovesBeforeAndWhereItWentAfter) {
  // wine turns off the system's own answer about the best route, so that the address is worked out
  // by the rule. output is the whole expected text except the line about the record.
  struct Case {
    const char* what;
    bool wine;
    const WCHAR* verb;
    const WCHAR* start;
    const WCHAR* count;
    std::vector<const WCHAR*> more;
    std::function<void()> machine;
    std::string output;
  };
  const Case cases[] = {
      {"an addition next to the gateway", false, TEXT("add"), TEXT("192.168.0.253"), TEXT("1"), {}, nullptr,
       "This computer's outgoing connections through gateway 192.168.0.254 will use 192.168.0.253 instead of "
       "192.168.0.200.\r\n"
       "The new addresses will be registered in DNS under this computer's name when the adapter registers its "
       "addresses.\r\n"
       "With --skip-as-source, the added addresses are never used as the source address and are not registered in "
       "DNS.\r\n"
       "192.168.0.253 added\r\n"
       "The outgoing address through gateway 192.168.0.254 changed from 192.168.0.200 to 192.168.0.253.\r\n"
       "Done: 1 addresses added to \"LAN 2\", 0 already there.\r\n"},
      {"the same under Wine, an adapter that registers nothing", true, TEXT("add"), TEXT("192.168.0.253"), TEXT("1"),
       {}, [] { simwin::Adapters()[0].dnsRegistration = false; },
       "This computer's outgoing connections through gateway 192.168.0.254 will use 192.168.0.253 instead of "
       "192.168.0.200.\r\n"
       "With --skip-as-source, the added addresses are never used as the source address and are not registered in "
       "DNS.\r\n"
       "192.168.0.253 added\r\n"
       "The outgoing address through gateway 192.168.0.254 changed from 192.168.0.200 to 192.168.0.253.\r\n"
       "Done: 1 addresses added to \"LAN 2\", 0 already there.\r\n"},
      {"a tie: may", true, TEXT("add"), TEXT("192.168.0.193"), TEXT("1"), {},
       [] { simwin::Adapters()[0].dnsRegistration = false; },
       "This computer's outgoing connections through gateway 192.168.0.254 may use 192.168.0.193 instead of "
       "192.168.0.200.\r\n"
       "With --skip-as-source, the added addresses are never used as the source address and are not registered in "
       "DNS.\r\n"
       "192.168.0.193 added\r\n"
       "The outgoing address through gateway 192.168.0.254 changed from 192.168.0.200 to 192.168.0.200 or "
       "192.168.0.193.\r\n"
       "Done: 1 addresses added to \"LAN 2\", 0 already there.\r\n"},
      {"kept out of source selection", false, TEXT("add"), TEXT("192.168.0.253"), TEXT("1"),
       {TEXT("--skip-as-source")}, nullptr,
       "192.168.0.253 added\r\nDone: 1 addresses added to \"LAN 2\", 0 already there.\r\n"},
      {"far from the gateway", false, TEXT("add"), TEXT("10.0.0.1"), TEXT("2"), {}, nullptr,
       "10.0.0.1 added\r\n10.0.0.2 added\r\nDone: 2 addresses added to \"LAN 2\", 0 already there.\r\n"},
      {"a removal of the outgoing address", false, TEXT("remove"), TEXT("192.168.0.200"), TEXT("1"), {}, nullptr,
       "192.168.0.200 is the address this computer's outgoing connections through gateway 192.168.0.254 use.\r\n"
       "192.168.0.1 will take its place.\r\n"
       "192.168.0.200 removed\r\n"
       "The outgoing address through gateway 192.168.0.254 changed from 192.168.0.200 to 192.168.0.1.\r\n"
       "Done: 1 addresses removed from \"LAN 2\", 0 already absent.\r\n"},
      {"a removal of every address", true, TEXT("remove"), TEXT("192.168.0.1"), TEXT("200"), {}, nullptr,
       "192.168.0.200 is the address this computer's outgoing connections through gateway 192.168.0.254 use.\r\n"
       "No address left on the adapter can take its place.\r\n"
       "192.168.0.1 removed\r\n192.168.0.200 removed\r\n"
       "The outgoing address through gateway 192.168.0.254 changed from 192.168.0.200 to none.\r\n"
       "Done: 2 addresses removed from \"LAN 2\", 198 already absent.\r\n"},
      {"a removal of another address", false, TEXT("remove"), TEXT("192.168.0.1"), TEXT("1"), {}, nullptr,
       "192.168.0.1 removed\r\nDone: 1 addresses removed from \"LAN 2\", 0 already absent.\r\n"},
      {"no gateway", false, TEXT("add"), TEXT("192.168.0.253"), TEXT("1"), {}, [] { simwin::Routes().clear(); },
       "192.168.0.253 added\r\nDone: 1 addresses added to \"LAN 2\", 0 already there.\r\n"},
      {"routes that cannot be read", false, TEXT("add"), TEXT("192.168.0.253"), TEXT("1"), {},
       [] { simwin::FailCall("GetIpForwardTable2", ERROR_NOT_SUPPORTED, simwin::EveryCall); },
       "192.168.0.253 added\r\nDone: 1 addresses added to \"LAN 2\", 0 already there.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Set after SetUp and before the run, so the reads before and after the run both use the same
    // way of finding the address.
    simwin::SetBestRouteUnsupported(c.wine);
    if (c.machine) c.machine();
    // Even routes that cannot be read leave the exit code alone: the outgoing address is
    // information beside the change, not a condition for it.
    EXPECT_EQ(Change(c.verb, c.start, c.count, c.more), ExitAsAsked);
    // Every run of the table changes the adapter, and its record is named last.
    EXPECT_EQ(Output(), c.output + "Recorded as 20270104-120000-000.\r\n");
    EXPECT_TRUE(Errors().empty()) << Narrow(Errors());
    TearDown();
  }
}

// The JSON's outgoingAddress: before and after the run, the gateway, the forecast and the
// DNS-registration flag; a check forecasts and reads nothing after; routes that cannot be
// read give null.
TEST_F(IpctlOutgoing, TheJsonCarriesTheOutgoingAddressBeforeAndAfter) {
  // The forecast and the read after the run are separate fields. Here they agree, and fromSystem
  // says that the answer came from the system and not from the rule.
  EXPECT_EQ(Change(TEXT("add"), TEXT("192.168.0.253"), TEXT("1"), {TEXT("--json")}), ExitAsAsked);
  EXPECT_NE(Output().find("\"outgoingAddress\":{\"gateway\":\"192.168.0.254\",\"before\":[\"192.168.0.200\"],"
                          "\"after\":[\"192.168.0.253\"],\"changed\":true,"
                          "\"predicted\":{\"move\":\"will\",\"addresses\":[\"192.168.0.253\"]},"
                          "\"fromSystem\":true,\"registersInDns\":true}"),
            std::string::npos)
      << Output();

  SetUp();
  simwin::SetBestRouteUnsupported(true);
  EXPECT_EQ(Change(TEXT("add"), TEXT("192.168.0.253"), TEXT("1"), {TEXT("--check"), TEXT("--json")}), ExitNotAsAsked);
  // A check has only the forecast, so "after" and "changed" are null. They are not false, which
  // would claim that a run had been made and had moved nothing.
  EXPECT_NE(Output().find("\"outgoingAddress\":{\"gateway\":\"192.168.0.254\",\"before\":[\"192.168.0.200\"],"
                          "\"after\":null,\"changed\":null,"
                          "\"predicted\":{\"move\":\"will\",\"addresses\":[\"192.168.0.253\"]},"
                          "\"fromSystem\":false,\"registersInDns\":true}"),
            std::string::npos)
      << Output();
  EXPECT_TRUE(Commands().empty());

  SetUp();
  simwin::Adapters()[0].dnsRegistration = false;
  EXPECT_EQ(Change(TEXT("remove"), TEXT("192.168.0.200"), TEXT("1"), {TEXT("--json")}), ExitAsAsked);
  EXPECT_NE(Output().find("\"outgoingAddress\":{\"gateway\":\"192.168.0.254\",\"before\":[\"192.168.0.200\"],"
                          "\"after\":[\"192.168.0.1\"],\"changed\":true,"
                          "\"predicted\":{\"move\":\"will\",\"addresses\":[\"192.168.0.1\"]},"
                          "\"fromSystem\":true,\"registersInDns\":false}"),
            std::string::npos)
      << Output();

  SetUp();
  EXPECT_EQ(Change(TEXT("add"), TEXT("10.0.0.1"), TEXT("1"), {TEXT("--skip-as-source"), TEXT("--json")}), ExitAsAsked);
  // An address kept out of source selection cannot move anything: the forecast has a null move and
  // no addresses, and before and after are equal.
  EXPECT_NE(Output().find("\"before\":[\"192.168.0.200\"],\"after\":[\"192.168.0.200\"],\"changed\":false,"
                          "\"predicted\":{\"move\":null,\"addresses\":[]}"),
            std::string::npos)
      << Output();

  SetUp();
  // Routes that can be read but hold no gateway still give the object, with a null gateway and
  // empty lists.
  simwin::Routes().clear();
  EXPECT_EQ(Change(TEXT("add"), TEXT("10.0.0.1"), TEXT("1"), {TEXT("--json")}), ExitAsAsked);
  EXPECT_NE(Output().find("\"outgoingAddress\":{\"gateway\":null,\"before\":[],\"after\":[],\"changed\":false,"),
            std::string::npos)
      << Output();

  SetUp();
  // With this DLL the routes cannot be read, so the whole object is null, in contrast to the empty
  // one above. The addition itself still succeeds.
  simwin::SetIpHelperDll(simwin::IpHelperDll::BeforeVista);
  EXPECT_EQ(Change(TEXT("add"), TEXT("10.0.0.1"), TEXT("1"), {TEXT("--json")}), ExitAsAsked);
  EXPECT_NE(Output().find("\"outgoingAddress\":null,"), std::string::npos) << Output();
}

// The after-read waits for duplicate address detection: an added address still tentative is
// no source, and is read once it is preferred.
TEST_F(IpctlOutgoing, TheReadAfterTheRunFollowsTheWaitForDetection) {
  const simwin::ProcessHandler apply = SimulatedNetsh();
  simwin::SetProcessHandler([apply](const simwin::ProcessStart& start) {
    simwin::ProcessOutcome outcome = apply(start);
    simwin::Adapters()[0].detection["192.168.0.253"] = {simwin::VirtualClock() + 2000, 4};
    return outcome;
  });
  EXPECT_EQ(Change(TEXT("add"), TEXT("192.168.0.253"), TEXT("1"), {TEXT("--json")}), ExitAsAsked);
  EXPECT_NE(Output().find("\"after\":[\"192.168.0.253\"],\"changed\":true"), std::string::npos) << Output();
}

// The forecast and the move after it in Japanese.
TEST_F(IpctlOutgoing, TheTextsInJapanese) {
  simwin::Adapters()[0].dnsRegistration = false;
  MessageProc::SetLanguageMode(ModeJapanese);
  // The fixture made this a pipe. The Japanese text is read from the screen, so the stream has to
  // be a console again before the run.
  simwin::SetStandardStream(STD_OUTPUT_HANDLE, simwin::StreamKind::Console);
  EXPECT_EQ(Change(TEXT("remove"), TEXT("192.168.0.200"), TEXT("1")), ExitAsAsked);
  // Set back before the checks, so that a failing expectation cannot leave the next test in
  // Japanese.
  MessageProc::SetLanguageMode(ModeUserLocale);
  EXPECT_NE(Screen().find(u"192.168.0.200 は、ゲートウェイ 192.168.0.254 を経由するこのコンピューターの送信接続に"
                          u"使われているアドレスです。\n削除後は 192.168.0.1 が代わりに使われます。\n"),
            std::u16string::npos)
      << Utf8(Screen());
  // The second text is searched for on its own, because the line for the removed address stands
  // between the forecast and this one.
  EXPECT_NE(Screen().find(u"ゲートウェイ 192.168.0.254 を経由する送信接続のアドレスが 192.168.0.200 から 192.168.0.1 "
                          u"に変わりました。\n"),
            std::u16string::npos)
      << Utf8(Screen());
}

}  // namespace
