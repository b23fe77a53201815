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

// The program's path that an empty line gives: the test program's own on Windows, where the
// platform's splitter reads it, a made-up one on the host.
WideString ProgramPath() {
#ifdef _WIN32
  WCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_TRUE(length > 0 && length < MAX_PATH);
  return WideString(path, length);
#else
  return TEXT("C:\\tools\\loopctl64.exe");
#endif
}

std::vector<WideString> Split(const WCHAR* line) {
  CommandArguments arguments;
  const WideString programPath = ProgramPath();
  EXPECT_TRUE(SplitCommandLine(line, programPath.c_str(), arguments));
  std::vector<WideString> out;
  for (int i = 0; i < arguments.argc; ++i) out.push_back(arguments.argv[i]);
  EXPECT_EQ(arguments.argv[arguments.argc], nullptr);
  return out;
}

#ifdef _WIN32
// The same line through the platform's own splitter.
std::vector<WideString> SplitByThePlatform(const WCHAR* line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line, &count);
  EXPECT_NE(argv, nullptr);
  std::vector<WideString> out;
  if (argv == nullptr) return out;
  for (int i = 0; i < count; ++i) out.push_back(argv[i]);
  LocalFree(argv);
  return out;
}
#endif

// Stands in the table for the program's path.
const WCHAR OwnPath[] = TEXT("<the program's path>");

// Each line with the arguments CommandLineToArgvW gives for it (measured under Wine 8). In
// the Windows build every line also goes through CommandLineToArgvW itself, which must agree.
TEST(SplitCommandLine, SplitsAsCommandLineToArgvW) {
  struct SplitCase {
    const WCHAR* line;
    std::vector<WideString> argv;
  };
  const SplitCase cases[] = {
      {TEXT("C:\\tools\\loopctl64.exe get"), {TEXT("C:\\tools\\loopctl64.exe"), TEXT("get")}},
      // An empty line names the program by its path; a blank one has an empty name.
      {TEXT(""), {OwnPath}},
      {TEXT(" "), {TEXT("")}},
      {TEXT(" get"), {TEXT(""), TEXT("get")}},
      {TEXT("\t\t\"a b\" c"), {TEXT(""), TEXT("a b"), TEXT("c")}},
      // A quoted name runs to the next quote, backslashes and all, and the next argument may
      // follow that quote at once.
      {TEXT("\"C:\\Program Files\\loopctl64.exe\" -r install"),
       {TEXT("C:\\Program Files\\loopctl64.exe"), TEXT("-r"), TEXT("install")}},
      {TEXT("\"C:\\dir\\\" get"), {TEXT("C:\\dir\\"), TEXT("get")}},
      {TEXT("\"C:\\a b\"get"), {TEXT("C:\\a b"), TEXT("get")}},
      {TEXT("\"C:\\a b\"\"get x\""), {TEXT("C:\\a b"), TEXT("get x")}},
      {TEXT("\"\"\" x"), {TEXT(""), TEXT(" x")}},
      {TEXT("\"p q"), {TEXT("p q")}},
      {TEXT("\"\""), {TEXT("")}},
      // An unquoted name runs to the first blank, its quotes kept as they are.
      {TEXT("C:\\Pro\"gram Fi\"les\\t.exe get"), {TEXT("C:\\Pro\"gram"), TEXT("Files\\t.exe get")}},
      {TEXT("p\\\"q r"), {TEXT("p\\\"q"), TEXT("r")}},
      {TEXT("p\"a b\" c"), {TEXT("p\"a"), TEXT("b c")}},
      // Quoted parts in the other arguments.
      {TEXT("p \"a b c\" d e"), {TEXT("p"), TEXT("a b c"), TEXT("d"), TEXT("e")}},
      {TEXT("p a\\\\\\b d\"e f\"g h"), {TEXT("p"), TEXT("a\\\\\\b"), TEXT("de fg"), TEXT("h")}},
      {TEXT("p \"\" x"), {TEXT("p"), TEXT(""), TEXT("x")}},
      {TEXT("p \"\" \"\""), {TEXT("p"), TEXT(""), TEXT("")}},
      {TEXT("p \"a\"b\"c d\""), {TEXT("p"), TEXT("abc d")}},
      {TEXT("p \"a b"), {TEXT("p"), TEXT("a b")}},
      // Two quotes inside a quoted part give one quote and end the part.
      {TEXT("p \"a\"\"b c\" d"), {TEXT("p"), TEXT("a\"b"), TEXT("c d")}},
      {TEXT("p a\"b\"\" c d"), {TEXT("p"), TEXT("ab\""), TEXT("c"), TEXT("d")}},
      {TEXT("p \"a\"\""), {TEXT("p"), TEXT("a\"")}},
      // Three quotes and more: open, then a doubled one, and so on.
      {TEXT("p \"\"\" x"), {TEXT("p"), TEXT("\""), TEXT("x")}},
      {TEXT("p \"\"\"\" x"), {TEXT("p"), TEXT("\" x")}},
      {TEXT("p \"\"\"\"\"\" x"), {TEXT("p"), TEXT("\"\""), TEXT("x")}},
      {TEXT("p a\"\"\"b c"), {TEXT("p"), TEXT("a\"b"), TEXT("c")}},
      {TEXT("p \"a\"\"\"b c\" d"), {TEXT("p"), TEXT("a\"b c"), TEXT("d")}},
      {TEXT("p \"\"\"\" \"a\"\"b\" a\"\"b"), {TEXT("p"), TEXT("\" ab a\"b")}},
      // Backslashes before a quote: 2n give n and a quote that acts, 2n + 1 give n and a
      // literal quote; before anything else they are plain.
      {TEXT("p \"ab\\\"c\" \"\\\\\" d"), {TEXT("p"), TEXT("ab\"c"), TEXT("\\"), TEXT("d")}},
      {TEXT("p a\\\\\\\"b c d"), {TEXT("p"), TEXT("a\\\"b"), TEXT("c"), TEXT("d")}},
      {TEXT("p a\\\\\\\\\"b c\" d e"), {TEXT("p"), TEXT("a\\\\b c"), TEXT("d"), TEXT("e")}},
      {TEXT("p \"a\\\\\"b"), {TEXT("p"), TEXT("a\\b")}},
      {TEXT("p \"a\\\\\"\"b c"), {TEXT("p"), TEXT("a\\\"b"), TEXT("c")}},
      {TEXT("p \\\"\" x"), {TEXT("p"), TEXT("\" x")}},
      {TEXT("p \\\\\\\"\"\" x"), {TEXT("p"), TEXT("\\\""), TEXT("x")}},
      {TEXT("p a\\\\ \\b\\"), {TEXT("p"), TEXT("a\\\\"), TEXT("\\b\\")}},
      {TEXT("p \"a\\"), {TEXT("p"), TEXT("a\\")}},
      // Spaces and tabs separate, and only they; blanks at the end add nothing.
      {TEXT("p\t a \t b  \t"), {TEXT("p"), TEXT("a"), TEXT("b")}},
      {TEXT("p\t\"a\tb\""), {TEXT("p"), TEXT("a\tb")}},
      {TEXT("p\na\rb\vc d"), {TEXT("p\na\rb\vc"), TEXT("d")}},
      // No wildcard is expanded.
      {TEXT("p *.exe ? C:\\*"), {TEXT("p"), TEXT("*.exe"), TEXT("?"), TEXT("C:\\*")}},
  };
  for (const SplitCase& c : cases) {
    const WideString line = c.line;
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    std::vector<WideString> expected = c.argv;
    for (WideString& argument : expected) {
      if (argument == OwnPath) argument = ProgramPath();
    }
    // On the heap at its own size, so that a read past its end is reported.
    const std::vector<WCHAR> exact = ExactText(line);
    const std::vector<WideString> split = Split(exact.data());
    EXPECT_EQ(split, expected);
#ifdef _WIN32
    const std::vector<WideString> platform = SplitByThePlatform(exact.data());
    EXPECT_EQ(split, platform) << "the splitter and CommandLineToArgvW differ";
    EXPECT_EQ(platform, expected);
#endif
  }
}

// Null, which the platform's splitter does not take, reads as an empty line.
TEST(SplitCommandLine, NullLineOrPathReadsAsEmpty) {
  EXPECT_EQ(Split(nullptr), std::vector<WideString>{ProgramPath()});
  CommandArguments arguments;
  ASSERT_TRUE(SplitCommandLine(TEXT(""), nullptr, arguments));
  ASSERT_EQ(arguments.argc, 1);
  EXPECT_EQ(WideString(arguments.argv[0]), WideString());
  // Only an empty line reads the path.
  ASSERT_TRUE(SplitCommandLine(TEXT("p x"), TEXT("C:\\other.exe"), arguments));
  EXPECT_EQ(WideString(arguments.argv[0]), WideString(TEXT("p")));
}

TEST(ReadToolOptions, StopsAtTheWordAndKeepsTheLastMachine) {
  const WCHAR* args[] = {TEXT("tool"), TEXT("-m:A"), TEXT("-R"), TEXT("/m:B"), TEXT("remove"), TEXT("-r")};
  ToolOptions options;
  EXPECT_EQ(ReadToolOptions(6, args, options), 4);
  EXPECT_TRUE(options.restart);
  EXPECT_EQ(options.targetMachine, args[3] + 3);  // points into the argument, no copy
}

}  // namespace
