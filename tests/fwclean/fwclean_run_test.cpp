// fwclean as Windows starts it, on the simulated machine: what it runs, how it waits, what
// it releases and how it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fwclean/fwclean_run.h"
#include "held_resources.h"
#include "simwin/processes_control.h"
#include "test_text.h"

namespace {

const WideString Netsh = u"C:\\Windows\\System32\\netsh.exe";
// Ends with the opening quote; a test adds the path and the closing quote.
const WideString CommandStart = u"netsh firewall delete allowedprogram \"";

// Runs each test on a freshly reset machine and checks afterwards that the run left nothing held,
// so a test need not check for leaks itself unless it resets the machine midway.
class Fwclean : public ::testing::Test {
 protected:
  void SetUp() override { simwin::ResetMachine(); }
  void TearDown() override { ExpectNothingHeld(); }
};

TEST_F(Fwclean, RunsNetshHiddenFromTheSystemDirectoryAndWaitsForIt) {
  simwin::SetModuleFileName(u"C:\\Program Files\\Tool\\fwclean.exe");
  simwin::SetProcessHandler([](const simwin::ProcessStart&) {
    simwin::ProcessOutcome outcome;
    outcome.exitCode = 1;  // no such entry: makes no difference
    // Keeps the simulated netsh busy for a long while, so that a run that did not really wait for
    // it, or that polled it, would show in the calls listed below.
    outcome.activePolls = 1000;
    return outcome;
  });

  EXPECT_EQ(RunFwclean(), 0);

  ASSERT_EQ(simwin::ProcessStarts().size(), 1u);
  const simwin::ProcessStart& start = simwin::ProcessStarts()[0];
  EXPECT_TRUE(start.hasApplicationName);
  EXPECT_EQ(start.applicationName, Netsh);
  EXPECT_EQ(start.commandLine,
            u"netsh firewall delete allowedprogram \"C:\\Program Files\\Tool\\naxfw.exe\"");
  // The flags are compared as a whole, so one added or dropped fails here.
  EXPECT_EQ(start.creationFlags, 0x08000020u);
  EXPECT_FALSE(start.inheritHandles);
  EXPECT_FALSE(start.processAttributes);
  EXPECT_FALSE(start.threadAttributes);
  EXPECT_FALSE(start.environment);
  EXPECT_FALSE(start.currentDirectory);
  // The size of STARTUPINFOW in a 64-bit build; the fields after the size must be zero, so no
  // window setting or standard handle is passed on.
  EXPECT_EQ(start.startupInfoSize, 104u);
  EXPECT_TRUE(start.startupInfoRestZero);
  EXPECT_TRUE(start.processInformation);
  // One wait without a time limit and no message loop, no polling, both handles closed once.
  EXPECT_EQ(simwin::KernelCalls(),
            (std::vector<std::string>{"CreateProcessW #1", "WaitForSingleObject #1 INFINITE",
                                      "GetExitCodeProcess #1 1", "CloseHandle thread #1",
                                      "CloseHandle process #1"}));
  // The simulated clock has not moved, so no time was spent sleeping either.
  EXPECT_EQ(simwin::VirtualClock(), 0u);
}

struct PathCase {
  const char* what;
  WideString ownPath;
  WideString namedPath;  // the path the command names
};

// The path is read into room for 254 units and a terminator. A longer one arrives cut short, no
// longer holds the whole name to replace, and goes into the command as it was read.
TEST_F(Fwclean, NamesTheSiblingOrItsOwnPathAsRead) {
  // 3 + 239 gives 242 units, and the 12 of \fwclean.exe bring the path to exactly 254.
  const WideString longFolder = u"C:\\" + WideString(239, u'd');
  const WideString fits = longFolder + u"\\fwclean.exe";  // 254 units: fits with terminator
  // 256 units long, so the last two are lost and the path read ends in \e\fwclean.e, which does
  // not match.
  const WideString tooLong = longFolder + u"\\e\\fwclean.exe";
  const WideString veryLong = u"C:\\" + WideString(400, u'v') + u"\\fwclean.exe";
  ASSERT_EQ(fits.size(), 254u);
  const std::vector<PathCase> cases = {
      {"spaces", u"C:\\Program Files\\Tool\\fwclean.exe", u"C:\\Program Files\\Tool\\naxfw.exe"},
      {"folder named like us", u"C:\\A\\fwclean.exe\\fwclean.exe", u"C:\\A\\naxfw.exe"},
      {"capitals", u"C:\\Tools\\FWCLEAN.EXE", u"C:\\Tools\\FWCLEAN.EXE"},
      {"other name", u"C:\\Tools\\remover.exe", u"C:\\Tools\\remover.exe"},
      {"longest that fits", fits, longFolder + u"\\naxfw.exe"},
      {"cut short", tooLong, tooLong.substr(0, 254)},
      {"far too long", veryLong, veryLong.substr(0, 254)},
  };
  for (const PathCase& c : cases) {
    // Each case needs its own reset: the list of started processes must hold just this run's when
    // its first entry is read.
    simwin::ResetMachine();
    simwin::SetModuleFileName(c.ownPath);
    EXPECT_EQ(RunFwclean(), 0) << c.what;
    ASSERT_EQ(simwin::ProcessStarts().size(), 1u) << c.what;
    EXPECT_EQ(simwin::ProcessStarts()[0].commandLine, CommandStart + c.namedPath + u"\"")
        << c.what;
    // Checked inside the loop because the next reset comes before TearDown could look at this
    // case.
    ExpectNothingHeld();
  }
}

// A failed start must end the run at once: the failed call is the sole kernel call, with nothing
// to wait for or close, and 2 is the value of ERROR_FILE_NOT_FOUND. The exit code stays 0, so a
// caller can't tell this from success.
TEST_F(Fwclean, EndsWithZeroWhenNetshCannotBeStarted) {
  simwin::SetModuleFileName(u"C:\\Tool\\fwclean.exe");
  simwin::FailCall("CreateProcessW", ERROR_FILE_NOT_FOUND, simwin::EveryCall);
  EXPECT_EQ(RunFwclean(), 0);
  EXPECT_EQ(simwin::KernelCalls(), (std::vector<std::string>{"CreateProcessW failed 2"}));
  EXPECT_EQ(simwin::KernelHandlesOpened(), 0);
}

// The path to netsh is built from what the system reports, not from a fixed C:\Windows.
TEST_F(Fwclean, TakesNetshFromWhereverTheSystemDirectoryIs) {
  simwin::SetModuleFileName(u"C:\\Tool\\fwclean.exe");
  simwin::SetSystemDirectory(u"D:\\WINNT\\system32");
  EXPECT_EQ(RunFwclean(), 0);
  ASSERT_EQ(simwin::ProcessStarts().size(), 1u);
  EXPECT_EQ(simwin::ProcessStarts()[0].applicationName, u"D:\\WINNT\\system32\\netsh.exe");
}

// Without a trustworthy place for netsh nothing is run at all, rather than letting the
// search order pick some netsh.
TEST_F(Fwclean, RunsNothingWithoutAPathToNetshOrToItself) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*arrange)();
  };
  // The two long directories fail at different steps. 303 units are already more than MAX_PATH
  // (260) holds; 253 units fit by themselves, but the 10 of \netsh.exe bring them to 263.
  const std::vector<Case> cases = {
      {"system directory unreadable", [] { simwin::FailCall("GetSystemDirectoryW", ERROR_ACCESS_DENIED, simwin::EveryCall); }},
      {"system directory too long for MAX_PATH",
       [] { simwin::SetSystemDirectory(u"C:\\" + WideString(300, u's')); }},
      {"netsh.exe does not fit after it",
       [] { simwin::SetSystemDirectory(u"C:\\" + WideString(250, u's')); }},
      {"own path unreadable", [] { simwin::FailCall("GetModuleFileNameW", ERROR_ACCESS_DENIED, simwin::EveryCall); }},
  };
  for (const Case& c : cases) {
    simwin::ResetMachine();
    simwin::SetModuleFileName(u"C:\\Tool\\fwclean.exe");
    // Comes after the reset and the default path, which would otherwise undo or replace what the
    // case sets up.
    c.arrange();
    EXPECT_EQ(RunFwclean(), 0) << c.what;
    EXPECT_TRUE(simwin::ProcessStarts().empty()) << c.what;
    EXPECT_EQ(simwin::KernelHandlesOpened(), 0) << c.what;
    ExpectNothingHeld();
  }
}

}  // namespace
