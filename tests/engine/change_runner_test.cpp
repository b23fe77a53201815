// The runner as a program without windows uses it: the wait is the caller's, so a run that
// waits without a message loop never touches the thread's queue, its netsh output is still
// read while netsh runs, and a hung netsh is still ended at its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/change_runner.h"
#include "held_resources.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/processes_control.h"
#include "simwin/user32_control.h"
#include "test_text.h"

namespace {

constexpr std::uint32_t Base = 10u << 24 | 1;  // 10.0.0.1

class EngineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    simwin::ResetMachine();
    simwin::SimAdapter adapter;
    adapter.description = u"Intel(R) Ethernet";
    adapter.friendlyName = u"LAN 2";
    adapter.index = 4;
    simwin::Adapters().push_back(adapter);
  }
  void TearDown() override { ExpectNothingHeld(); }

  static RunRequest Request(std::uint32_t count) {
    RunRequest request;
    request.operation = Operation::Add;
    request.adapterDescription = description;
    request.start = Base;
    request.count = count;
    const WideString mask = u"255.255.255.0";
    mask.copy(request.mask, mask.size());
    return request;
  }

  static bool Called(const std::string& prefix) {
    const auto& calls = simwin::KernelCalls();
    return std::any_of(calls.begin(), calls.end(),
                       [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  }

  static constexpr const WCHAR* description = u"Intel(R) Ethernet";
};

// Each netsh runs a few polls and writes its refusal in two pieces while it runs; the second
// address is refused. Only a wait that handles messages takes the user's input meanwhile.
TEST_F(EngineRun, TheCallersWaitDecidesWhetherTheQueueIsTouched) {
  struct Case {
    const char* what;
    ChildWaitWaking wait;
    bool pumps;
  };
  const Case cases[] = {{"waiting without a message loop", WaitBlockingWaking, false},
                        {"no wait named", nullptr, false},
                        {"waiting while handling messages", WaitPumpingMessagesWaking, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    simwin::SetProcessHandler([](const simwin::ProcessStart&) {
      simwin::ProcessOutcome outcome;
      outcome.activePolls = 3;
      if (simwin::ProcessStarts().size() == 2) {
        outcome.exitCode = 1;
        outcome.output = {"\r\nThe object ", "already exists.\r\n"};
      }
      return outcome;
    });
    bool inputTaken = false;
    simwin::QueueBusyAction([&inputTaken] { inputTaken = true; });
    RunOptions options;
    options.wait = c.wait;
    ChangeOutcome outcome;
    EXPECT_EQ(RunAddressChange(Request(3), options, nullptr, &outcome), ChangeDone);
    ASSERT_EQ(simwin::ProcessStarts().size(), 3u);
    EXPECT_EQ(simwin::ProcessStarts()[2].commandLine,
              WideString(u"netsh interface ip add address name=\"LAN 2\" addr=10.0.0.3 mask=255.255.255.0"));
    EXPECT_EQ(outcome.handled, 3u);
    ASSERT_EQ(outcome.refused, 1u);
    EXPECT_EQ(outcome.shown[0].address, Base + 1);
    EXPECT_EQ(outcome.shown[0].exitCode, 1u);
    EXPECT_EQ(WideString(outcome.shown[0].message), WideString(u"The object already exists."));
    EXPECT_EQ(inputTaken, c.pumps);
    EXPECT_EQ(Called("MsgWait"), c.pumps);
    if (!c.pumps) {
      EXPECT_TRUE(Called("WaitForSingleObject #1 10 timeout"));
      // The input is still queued for a loop of the program's own: nothing else is held.
      EXPECT_EQ(simwin::HeldResources(), "1 busy action left over");
      simwin::ResetMachine();
    }
    ExpectNothingHeld();
  }
}

// Without a message loop the limit still holds: the hung netsh is ended after two minutes of
// the clock, and no further address runs.
TEST_F(EngineRun, AHungNetshIsEndedAtItsLimitWithoutAMessageLoop) {
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    outcome.neverEnds = true;
    return outcome;
  });
  RunOptions options;
  options.wait = WaitBlockingWaking;
  ChangeOutcome outcome;
  EXPECT_EQ(RunAddressChange(Request(2), options, nullptr, &outcome), ChangeStopped);
  EXPECT_EQ(simwin::ProcessStarts().size(), 1u);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.handled, 1u);
  ASSERT_EQ(outcome.refused, 1u);
  EXPECT_TRUE(outcome.shown[0].ended);
  EXPECT_TRUE(Called("TerminateProcess #1"));
  EXPECT_FALSE(Called("MsgWait"));
  EXPECT_GE(simwin::VirtualClock(), NetshLimitMinutes * 60000u);
}

// A request that cannot run starts no netsh and says so; one that holds no address is done
// at once.
TEST_F(EngineRun, ARequestThatCannotRunStartsNoNetsh) {
  struct Case {
    const char* what;
    void (*change)(RunRequest&);
    int result;
  };
  const Case cases[] = {
      {"no adapter named", [](RunRequest& r) { r.adapterDescription = nullptr; }, ChangeAdapterNotFound},
      {"an adapter not on the machine", [](RunRequest& r) { r.adapterDescription = u"Other"; },
       ChangeAdapterNotFound},
      {"a name that would break the quotes",
       [](RunRequest&) { simwin::Adapters()[0].friendlyName = u"LAN\" addr=1.1.1.1 & rem"; }, ChangeAdapterNotFound},
      {"no address", [](RunRequest& r) { r.count = 0; }, ChangeDone},
      {"a run past 255.255.255.255",
       [](RunRequest& r) {
         r.start = 0xFFFFFFF0u;
         r.count = 17;
       },
       ChangeDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    RunRequest request = Request(4);
    c.change(request);
    ChangeOutcome outcome;
    EXPECT_EQ(RunAddressChange(request, RunOptions(), nullptr, &outcome), c.result);
    EXPECT_TRUE(simwin::ProcessStarts().empty());
    EXPECT_EQ(outcome.handled, 0u);
    EXPECT_EQ(outcome.refused, 0u);
    ExpectNothingHeld();
  }
}

}  // namespace

namespace {

// Addresses already as asked are handed to no netsh but count as handled, so that a read-back
// checks them; the observer hears of every address run, with netsh's refusal where it refused.
TEST_F(EngineRun, AddressesAlreadyAsAskedStartNoNetshAndEachRunAddressIsReported) {
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    if (simwin::ProcessStarts().size() == 2) {
      outcome.exitCode = 1;
      outcome.output = {"The object already exists.\r\n"};
    }
    return outcome;
  });
  const bool already[4] = {true, false, true, false};
  RunRequest request = Request(4);
  request.alreadyDone = already;
  struct Heard {
    std::vector<std::uint32_t> started;
    std::vector<std::pair<std::uint32_t, WideString>> done;
  } heard;
  ChangeObserver observer = {
      [](void* context, std::uint32_t done, std::uint32_t, const WCHAR*) {
        static_cast<Heard*>(context)->started.push_back(done);
      },
      nullptr, &heard,
      [](void* context, std::uint32_t address, const Refusal* refusal) {
        static_cast<Heard*>(context)->done.emplace_back(address, refusal == nullptr ? WideString(u"-")
                                                                                    : WideString(refusal->message));
      }};
  ChangeOutcome outcome;
  EXPECT_EQ(RunAddressChange(request, RunOptions(), &observer, &outcome), ChangeDone);
  ASSERT_EQ(simwin::ProcessStarts().size(), 2u);
  EXPECT_NE(simwin::ProcessStarts()[0].commandLine.find(u"addr=10.0.0.2 "), std::u16string::npos);
  EXPECT_NE(simwin::ProcessStarts()[1].commandLine.find(u"addr=10.0.0.4 "), std::u16string::npos);
  EXPECT_EQ(heard.started, (std::vector<std::uint32_t>{1, 3}));
  ASSERT_EQ(heard.done.size(), 2u);
  EXPECT_EQ(heard.done[0], std::make_pair(Base + 1, WideString(u"-")));
  EXPECT_EQ(heard.done[1], std::make_pair(Base + 3, WideString(u"The object already exists.")));
  EXPECT_EQ(outcome.handled, 4u);
  EXPECT_EQ(outcome.refused, 1u);
  EXPECT_TRUE(outcome.refusedAt[3]);

  // The read-back checks the skipped addresses with the accepted one: one that went meanwhile
  // is missing.
  const FoundAddress after[] = {{Base, 4}, {Base + 1, 4}};
  CheckReadBack(outcome, Operation::Add, after, 2);
  EXPECT_EQ(outcome.readBack.missing.count, 1u);
  EXPECT_EQ(outcome.readBack.missing.shown[0], Base + 2);
}

}  // namespace
