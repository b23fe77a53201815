// The change run over whole runs, and an adapter that changes while a run goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/change_runner.h"
#include "ipwizard/wizard_run.h"
#include "wizard_session.h"

namespace {

class ChangeRun : public WizardMachine {
 protected:
  void SetUp() override {
    WizardMachine::SetUp();
    AddAdapter(u"Intel(R) Ethernet", u"LAN 2", 4, {});
    WideString(u"Intel(R) Ethernet").copy(State().selectedDescription, 17);
    State().operation = Operation::Add;
    SetTexts({&State().maskText1, &State().maskText2, &State().maskText3, &State().maskText4},
             {u"255", u"255", u"255", u"0"});
  }

  static void SetTexts(std::vector<FieldText*> fields, std::vector<WideString> texts) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      FieldText& field = *fields[i];
      field[texts[i].copy(field, FieldChars)] = 0;
    }
  }
  static void SetStart(const std::vector<WideString>& octets) {
    SetTexts({&State().startText1, &State().startText2, &State().startText3, &State().startText4}, octets);
  }

  static WideString Add(const WideString& name, const WideString& address) {
    return u"netsh interface ip add address name=\"" + name + u"\" addr=" + address + u" mask=255.255.255.0";
  }
};

TEST_F(ChangeRun, WholeRunsGoAddressByAddressAcrossOctets) {
  struct Case {
    std::vector<WideString> start;
    int count;
    WideString first, last;
  };
  const Case cases[] = {
      {{u"10", u"0", u"0", u"0"}, 256, u"10.0.0.0", u"10.0.0.255"},
      {{u"10", u"0", u"0", u"128"}, 256, u"10.0.0.128", u"10.0.1.127"},
      {{u"255", u"255", u"255", u"0"}, 255, u"255.255.255.0", u"255.255.255.254"},
      {{u"192", u"168", u"0", u"254"}, 3, u"192.168.0.254", u"192.168.1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first.begin(), c.first.end()) + " count " + std::to_string(c.count));
    SetUp();
    SetStart(c.start);
    EXPECT_EQ(RunAddressChange(WizardRunRequest(State(), c.count), WizardRunOptions()), ChangeDone);
    const std::vector<WideString> commands = Commands();
    ASSERT_EQ(commands.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(commands.front(), Add(u"LAN 2", c.first));
    EXPECT_EQ(commands.back(), Add(u"LAN 2", c.last));
    // Every address once, and the adapter holds them all in order.
    const auto& added = simwin::Adapters()[0].addresses;
    ASSERT_EQ(added.size(), static_cast<std::size_t>(c.count));
    for (std::size_t i = 0; i < added.size(); ++i)
      EXPECT_EQ(commands[i], Add(u"LAN 2", WideString(added[i].begin(), added[i].end())));
    ExpectNothingHeld();
  }
}

// Each address looks the adapter up afresh by its description: a new friendly name is used
// from the next command on; an adapter gone stops the run before anything more is run.
TEST_F(ChangeRun, AnAdapterChangedDuringTheRun) {
  SetStart({u"10", u"0", u"0", u"1"});
  const simwin::ProcessHandler netsh = SimulatedNetsh();
  simwin::SetProcessHandler([netsh](const simwin::ProcessStart& start) {
    const simwin::ProcessOutcome outcome = netsh(start);
    if (simwin::ProcessStarts().size() == 2) simwin::Adapters()[0].friendlyName = u"Uplink";
    return outcome;
  });
  EXPECT_EQ(RunAddressChange(WizardRunRequest(State(), 4), WizardRunOptions()), ChangeDone);
  EXPECT_EQ(Commands(), (std::vector<WideString>{Add(u"LAN 2", u"10.0.0.1"), Add(u"LAN 2", u"10.0.0.2"),
                                                     Add(u"Uplink", u"10.0.0.3"), Add(u"Uplink", u"10.0.0.4")}));

  ExpectNothingHeld();
  SetUp();
  SetStart({u"10", u"0", u"0", u"1"});
  simwin::SetProcessHandler([netsh](const simwin::ProcessStart& start) {
    const simwin::ProcessOutcome outcome = netsh(start);
    simwin::Adapters().clear();  // unplugged while the first netsh ran
    return outcome;
  });
  EXPECT_EQ(RunAddressChange(WizardRunRequest(State(), 4), WizardRunOptions()), ChangeAdapterNotFound);
  EXPECT_EQ(Commands(), std::vector<WideString>{Add(u"LAN 2", u"10.0.0.1")});
}

// Between the commands the adapter's interface is asked for its row by its LUID, which costs
// far less than a read of every adapter; the full read comes back whenever that question
// fails or the system lacks it, and the run goes on the same.
TEST_F(ChangeRun, TheNameIsAskedByLuidBetweenCommands) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int reads;  // GetAdaptersAddresses calls for four addresses
  };
  const Case cases[] = {
      {"asked by LUID", [] {}, 1},
      {"the question failing once",
       [] { simwin::FailCall("GetIfEntry2", ERROR_NOT_ENOUGH_MEMORY, 2); }, 2},
      {"a system without it", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::BeforeVista); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetStart({u"10", u"0", u"0", u"1"});
    c.setUp();
    EXPECT_EQ(RunAddressChange(WizardRunRequest(State(), 4), WizardRunOptions()), ChangeDone);
    EXPECT_EQ(Commands(), (std::vector<WideString>{Add(u"LAN 2", u"10.0.0.1"), Add(u"LAN 2", u"10.0.0.2"),
                                                       Add(u"LAN 2", u"10.0.0.3"), Add(u"LAN 2", u"10.0.0.4")}));
    EXPECT_EQ(simwin::AdaptersAddressesCalls(), c.reads);
    ExpectNothingHeld();
  }
}

// A machine whose adapters do not fit the first buffer and change between the size the
// system gives and the next call: each address's lookup asks again. Adapters that keep
// coming, or an IP Helper that cannot be reached, end the run before its first command, as
// an adapter not found.
TEST_F(ChangeRun, TheLookupOfAMachineThatChangesOrCannotBeAsked) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int result;
  };
  DWORD next = 1000;
  const std::function<void()> grow = [&next] {
    AddAdapter(LongDescription(200, next), u"New", next, {});
    ++next;
  };
  const Case cases[] = {
      {"four changes in one lookup", [grow] { simwin::ChangeAdaptersAfterOverflow(grow, 4); }, ChangeDone},
      {"one change", [grow] { simwin::ChangeAdaptersAfterOverflow(grow, 1); }, ChangeDone},
      {"changes with no end", [grow] { simwin::ChangeAdaptersAfterOverflow(grow, simwin::EveryCall); },
       ChangeAdapterNotFound},
      {"no iphlpapi.dll", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::Missing); }, ChangeAdapterNotFound},
      {"no GetAdaptersAddresses", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::WithoutAdaptersAddresses); },
       ChangeAdapterNotFound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddLargeMachine(30);
    SetStart({u"10", u"0", u"0", u"1"});
    c.setUp();
    EXPECT_EQ(RunAddressChange(WizardRunRequest(State(), 2), WizardRunOptions()), c.result);
    if (c.result == ChangeDone) {
      EXPECT_EQ(Commands(), (std::vector<WideString>{Add(u"LAN 2", u"10.0.0.1"), Add(u"LAN 2", u"10.0.0.2")}));
    } else {
      EXPECT_TRUE(Commands().empty());
    }
    ExpectNothingHeld();
  }
}

}  // namespace
