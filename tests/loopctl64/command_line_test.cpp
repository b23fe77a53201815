// Splitting the whole command line, and option reading and dispatch over a table of recording
// handlers.
#include "loopctl64/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "loopctl64/exit_codes.h"
#include "test_text.h"

namespace {

struct Call {
  int handler = -1;  // row of the table, -1 for none
  WideString machine;
  bool hasMachine = false;
  int argc = -1;
  WideString firstArgument;
};
Call lastCall;
int nextResult = 0;
int reboots = 0;

template <int Row>
int Record(const WCHAR* machine, int argc, const WCHAR* const* argv) {
  lastCall.handler = Row;
  lastCall.hasMachine = machine != nullptr;
  lastCall.machine = machine != nullptr ? machine : TEXT("");
  lastCall.argc = argc;
  lastCall.firstArgument = argc > 0 ? argv[0] : TEXT("");
  return nextResult;
}

void Reboot() { ++reboots; }

const CommandEntry Table[] = {
    {TEXT("get"), Record<0>}, {TEXT("install"), Record<1>}, {TEXT("remove"), Record<2>}, {nullptr, nullptr}};

int Dispatch(std::vector<const WCHAR*> args, int result = 0) {
  lastCall = Call();
  nextResult = result;
  reboots = 0;
  args.insert(args.begin(), TEXT("C:\\tools\\loopctl64.exe"));
  return DispatchCommand(Table, static_cast<int>(args.size()), args.data(), Reboot);
}

struct Case {
  std::vector<const WCHAR*> args;
  int exitCode;  // when no handler runs
  int handler;   // -1: none runs
  const WCHAR* machine;  // null: local
};

TEST(DispatchCommand, SelectsCommandAndMachineOrGivesUsage) {
  const Case cases[] = {
      {{}, ExitUsage, -1, nullptr},
      {{TEXT("-r")}, ExitUsage, -1, nullptr},
      {{TEXT("-m:HOST")}, ExitUsage, -1, nullptr},
      {{TEXT("get")}, 0, 0, nullptr},
      {{TEXT("GET")}, 0, 0, nullptr},
      {{TEXT("Install")}, 0, 1, nullptr},
      {{TEXT("/remove")}, 0, 2, nullptr},
      {{TEXT("-get")}, 0, 0, nullptr},
      {{TEXT("--get")}, ExitUsage, -1, nullptr},  // only one lead is dropped
      {{TEXT("getx")}, ExitUsage, -1, nullptr},   // the whole word counts
      {{TEXT("ge")}, ExitUsage, -1, nullptr},
      {{TEXT("")}, ExitUsage, -1, nullptr},
      {{TEXT("-m:HOST"), TEXT("get")}, 0, 0, TEXT("HOST")},
      {{TEXT("/M:host"), TEXT("get")}, 0, 0, TEXT("host")},
      {{TEXT("-m:A"), TEXT("-m:B"), TEXT("get")}, 0, 0, TEXT("B")},
      {{TEXT("-m:\\\\HOST"), TEXT("/R"), TEXT("remove")}, 0, 2, TEXT("\\\\HOST")},
      // Option-like arguments that are not options end the reading and become the word.
      {{TEXT("-m"), TEXT("get")}, ExitUsage, -1, nullptr},
      {{TEXT("-m:"), TEXT("get")}, ExitUsage, -1, nullptr},
      {{TEXT("-mHOST"), TEXT("get")}, ExitUsage, -1, nullptr},
      {{TEXT("-x"), TEXT("get")}, ExitUsage, -1, nullptr},
      {{TEXT("-rx"), TEXT("get")}, ExitUsage, -1, nullptr},
      {{TEXT("-"), TEXT("get")}, ExitUsage, -1, nullptr},
      // After the word nothing is an option.
      {{TEXT("get"), TEXT("-m:HOST")}, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    WideString line;
    for (const WCHAR* a : c.args) line += WideString(a) + TEXT(" ");
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    const int code = Dispatch(c.args, 0);
    EXPECT_EQ(lastCall.handler, c.handler);
    if (c.handler < 0) {
      EXPECT_EQ(code, c.exitCode);
      continue;
    }
    EXPECT_EQ(lastCall.hasMachine, c.machine != nullptr);
    if (c.machine != nullptr) {
      EXPECT_EQ(lastCall.machine, WideString(c.machine));
    }
  }
}

TEST(DispatchCommand, PassesTheArgumentsAfterTheWord) {
  Dispatch({TEXT("-r"), TEXT("get"), TEXT("-r"), TEXT("x")});
  EXPECT_EQ(lastCall.argc, 2);
  EXPECT_EQ(lastCall.firstArgument, WideString(TEXT("-r")));
  EXPECT_EQ(reboots, 0);
}

TEST(DispatchCommand, HandlerResultIsTheExitCodeAndRestartOnlyFollowsOne) {
  struct RestartCase {
    std::vector<const WCHAR*> args;
    int result;
    int reboots;
  };
  const RestartCase cases[] = {
      {{TEXT("-r"), TEXT("install")}, ExitRebootNeeded, 1},
      {{TEXT("/R"), TEXT("-r"), TEXT("install")}, ExitRebootNeeded, 1},
      {{TEXT("-r"), TEXT("install")}, ExitDone, 0},
      {{TEXT("-r"), TEXT("install")}, ExitFailed, 0},
      {{TEXT("-r"), TEXT("get")}, ExitAdapterPresent, 0},
      {{TEXT("install")}, ExitRebootNeeded, 0},
      {{TEXT("install"), TEXT("-r")}, ExitRebootNeeded, 0},
      {{TEXT("-m:HOST"), TEXT("-r"), TEXT("remove")}, ExitRebootNeeded, 1},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(Dispatch(c.args, c.result), c.result);
    EXPECT_EQ(reboots, c.reboots);
  }
}

std::vector<WideString> Split(const WCHAR* line) {
  CommandArguments arguments;
  EXPECT_TRUE(SplitCommandLine(line, arguments));
  std::vector<WideString> out;
  for (int i = 0; i < arguments.argc; ++i) out.push_back(arguments.argv[i]);
  EXPECT_EQ(arguments.argv[arguments.argc], nullptr);
  return out;
}

TEST(SplitCommandLine, FollowsThePlatformsRulesForCAndCppPrograms) {
  struct SplitCase {
    const WCHAR* line;
    std::vector<WideString> argv;
  };
  const SplitCase cases[] = {
      {TEXT("C:\\tools\\loopctl64.exe get"), {TEXT("C:\\tools\\loopctl64.exe"), TEXT("get")}},
      // The program's name: quoted parts keep their blanks, quotes go, backslashes are plain.
      {TEXT("\"C:\\Program Files\\loopctl64.exe\" -r install"),
       {TEXT("C:\\Program Files\\loopctl64.exe"), TEXT("-r"), TEXT("install")}},
      {TEXT("C:\\Pro\"gram Fi\"les\\t.exe get"), {TEXT("C:\\Program Files\\t.exe"), TEXT("get")}},
      {TEXT("\"C:\\dir\\\" get"), {TEXT("C:\\dir\\"), TEXT("get")}},
      {TEXT(" get"), {TEXT(""), TEXT("get")}},
      {TEXT(""), {TEXT("")}},
      // The examples the platform documents, after a name.
      {TEXT("p \"a b c\" d e"), {TEXT("p"), TEXT("a b c"), TEXT("d"), TEXT("e")}},
      {TEXT("p \"ab\\\"c\" \"\\\\\" d"), {TEXT("p"), TEXT("ab\"c"), TEXT("\\"), TEXT("d")}},
      {TEXT("p a\\\\\\b d\"e f\"g h"), {TEXT("p"), TEXT("a\\\\\\b"), TEXT("de fg"), TEXT("h")}},
      {TEXT("p a\\\\\\\"b c d"), {TEXT("p"), TEXT("a\\\"b"), TEXT("c"), TEXT("d")}},
      {TEXT("p a\\\\\\\\\"b c\" d e"), {TEXT("p"), TEXT("a\\\\b c"), TEXT("d"), TEXT("e")}},
      {TEXT("p a\"b\"\" c d"), {TEXT("p"), TEXT("ab\" c d")}},
      // Two quotes inside a quoted part give one and the part goes on; outside, they open and
      // close an empty part.
      {TEXT("p \"\"\"\" \"a\"\"b\" a\"\"b"), {TEXT("p"), TEXT("\""), TEXT("a\"b"), TEXT("ab")}},
      {TEXT("p \"\" x"), {TEXT("p"), TEXT(""), TEXT("x")}},
      // Backslashes before no quote, at the end, and an even count before a closing quote.
      {TEXT("p a\\\\ \\b\\"), {TEXT("p"), TEXT("a\\\\"), TEXT("\\b\\")}},
      {TEXT("p \"a\\\\\"b"), {TEXT("p"), TEXT("a\\b")}},
      // Spaces and tabs separate; blanks at the end add nothing.
      {TEXT("p\t a \t b  \t"), {TEXT("p"), TEXT("a"), TEXT("b")}},
      // A line that ends inside a quoted part ends its last argument there.
      {TEXT("p \"a b"), {TEXT("p"), TEXT("a b")}},
      // No wildcard is expanded.
      {TEXT("p *.exe ? C:\\*"), {TEXT("p"), TEXT("*.exe"), TEXT("?"), TEXT("C:\\*")}},
  };
  for (const SplitCase& c : cases) {
    const WideString line = c.line;
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    // On the heap at its own size, so that a read past its end is reported.
    const std::vector<WCHAR> exact = ExactText(line);
    EXPECT_EQ(Split(exact.data()), c.argv);
  }
  EXPECT_EQ(Split(nullptr), std::vector<WideString>{TEXT("")});
}

TEST(ReadToolOptions, StopsAtTheWordAndKeepsTheLastMachine) {
  const WCHAR* args[] = {TEXT("tool"), TEXT("-m:A"), TEXT("-R"), TEXT("/m:B"), TEXT("remove"), TEXT("-r")};
  ToolOptions options;
  EXPECT_EQ(ReadToolOptions(6, args, options), 4);
  EXPECT_TRUE(options.restart);
  EXPECT_EQ(options.targetMachine, args[3] + 3);  // points into the argument, no copy
}

}  // namespace
