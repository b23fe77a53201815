// ipctl's command line: every well-formed line read into its command, every malformed one
// refused with the message that names what is wrong.
#include "ipctl/ipctl_arguments.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ipctl/ipctl_messages.h"
#include "test_text.h"

namespace {

// A command line as main receives it, with the program's name first. It keeps pointers, not
// copies, which is enough for the literals used here. No null follows the last argument, so the
// reader has only argc to tell it where to stop.
struct Line {
  std::vector<const WCHAR*> argv;
  // Taking a list lets Line{} stand for a line with no arguments: argv then holds the program's
  // name alone and argc is 1.
  explicit Line(std::initializer_list<const WCHAR*> arguments) : argv{TEXT("ipctl")} {
    argv.insert(argv.end(), arguments.begin(), arguments.end());
  }
};

// Passes the program's name along with the rest, so the reader has to skip it.
bool Read(const Line& line, IpctlCommand& command, ArgumentError& error) {
  return ReadIpctlArguments(static_cast<int>(line.argv.size()), line.argv.data(), command, error);
}

constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return a << 24 | b << 16 | c << 8 | d;
}

// Each row gives the line and everything expected of the command, including the fields the line
// does not mention, so a default that changes or an option that touches the wrong field fails too.
TEST(IpctlArguments, WellFormedLinesAreReadWhole) {
  struct Case {
    const char* what;
    Line line;
    Verb verb;
    // Null where the line names no adapter, which for verbs other than Help means it chose the
    // default route.
    const WCHAR* adapter;
    std::uint32_t start, count, mask;
    bool skip, check, json;
    std::uint32_t wait;
    // Has a default so that rows that do not ask for it can leave it out; it must stay last for
    // that.
    bool allowDisconnect = false;
  };
  const Case cases[] = {
      {"add with a dotted mask",
       Line{TEXT("add"), TEXT("--adapter"), TEXT("LAN 2"), TEXT("--start"), TEXT("10.0.0.1"), TEXT("--count"),
            TEXT("64"), TEXT("--mask"), TEXT("255.255.255.0")},
       Verb::Add, TEXT("LAN 2"), Address(10, 0, 0, 1), 64, 0xFFFFFF00u, false, false, false, DefaultWaitSeconds},
      {"a prefix length, values after '=', any letter case",
       Line{TEXT("ADD"), TEXT("--Adapter=Ethernet"), TEXT("--START=192.168.1.10"), TEXT("--count=256"),
            TEXT("--mask=24"), TEXT("--skip-as-source"), TEXT("--json"), TEXT("--wait=0")},
       Verb::Add, TEXT("Ethernet"), Address(192, 168, 1, 10), 256, 0xFFFFFF00u, true, false, true, 0},
      {"the mask after the start",
       Line{TEXT("add"), TEXT("--default-route"), TEXT("--start"), TEXT("10.0.0.1/16"), TEXT("--count"), TEXT("1")},
       Verb::Add, nullptr, Address(10, 0, 0, 1), 1, 0xFFFF0000u, false, false, false, DefaultWaitSeconds},
      {"the same mask both ways",
       Line{TEXT("add"), TEXT("--default-route"), TEXT("--start"), TEXT("10.0.0.1/32"), TEXT("--count"), TEXT("1"),
            TEXT("--mask"), TEXT("255.255.255.255")},
       Verb::Add, nullptr, Address(10, 0, 0, 1), 1, 0xFFFFFFFFu, false, false, false, DefaultWaitSeconds},
      {"a removal needs no mask; a check",
       Line{TEXT("remove"), TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("10.0.0.250"), TEXT("--count"),
            TEXT("6"), TEXT("--check"), TEXT("--wait"), TEXT("86400")},
       Verb::Remove, TEXT("LAN"), Address(10, 0, 0, 250), 6, 0, false, true, false, 86400},
      {"the run may end at the last address",
       Line{TEXT("remove"), TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("255.255.255.0"), TEXT("--count"),
            TEXT("256")},
       Verb::Remove, TEXT("LAN"), Address(255, 255, 255, 0), 256, 0, false, false, false, DefaultWaitSeconds},
      {"a removal that may cut connections, in any letter case",
       Line{TEXT("remove"), TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("10.0.0.5"), TEXT("--count"),
            TEXT("1"), TEXT("--Allow-DISCONNECT")},
       Verb::Remove, TEXT("LAN"), Address(10, 0, 0, 5), 1, 0, false, false, false, DefaultWaitSeconds, true},
      {"a check of such a removal",
       Line{TEXT("remove"), TEXT("--allow-disconnect"), TEXT("--check"), TEXT("--adapter"), TEXT("LAN"),
            TEXT("--start"), TEXT("10.0.0.5"), TEXT("--count"), TEXT("1")},
       Verb::Remove, TEXT("LAN"), Address(10, 0, 0, 5), 1, 0, false, true, false, DefaultWaitSeconds, true},
      {"show", Line{TEXT("show"), TEXT("--default-route"), TEXT("--json")}, Verb::Show, nullptr, 0, 0, 0, false, false,
       true, DefaultWaitSeconds},
      {"help wins wherever it stands", Line{TEXT("add"), TEXT("--count"), TEXT("0"), TEXT("/?")}, Verb::Help, nullptr, 0,
       0, 0, false, false, false, DefaultWaitSeconds},
      {"-h", Line{TEXT("-h")}, Verb::Help, nullptr, 0, 0, 0, false, false, false, DefaultWaitSeconds},
      {"an adapter named as a help word is that adapter", Line{TEXT("show"), TEXT("--adapter"), TEXT("-h")},
       Verb::Show, TEXT("-h"), 0, 0, 0, false, false, false, DefaultWaitSeconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both are new for each case, so nothing read from one line can pass for the result of the
    // next.
    IpctlCommand command;
    ArgumentError error;
    // Stops the whole test, not just this case, as the fields of a refused line mean nothing here;
    // the message number printed tells which refusal it was.
    ASSERT_TRUE(Read(c.line, command, error)) << error.message;
    EXPECT_EQ(command.verb, c.verb);
    // Compares the text, not the pointers, and turns null into an empty text first because a
    // string cannot be built from null.
    EXPECT_EQ(command.adapterName == nullptr ? WideString() : WideString(command.adapterName),
              c.adapter == nullptr ? WideString() : WideString(c.adapter));
    // Worked out rather than listed: each row here that is not help chooses either a named adapter
    // or the default route, so no name means the route. Help chooses neither.
    EXPECT_EQ(command.defaultRoute, c.verb != Verb::Help && c.adapter == nullptr);
    EXPECT_EQ(command.start, c.start);
    EXPECT_EQ(command.count, c.count);
    EXPECT_EQ(command.mask, c.mask);
    EXPECT_EQ(command.skipAsSource, c.skip);
    EXPECT_EQ(command.check, c.check);
    EXPECT_EQ(command.json, c.json);
    EXPECT_EQ(command.waitSeconds, c.wait);
    EXPECT_EQ(command.allowDisconnect, c.allowDisconnect);
  }
}

// The reader must give both the right message and the word it is about, since a user sees the two
// together. Where a line has several things wrong, the row also settles which of them is reported.
TEST(IpctlArguments, EveryMalformedLineIsRefusedWithWhatIsWrong) {
  struct Case {
    const char* what;
    Line line;
    int message;
    // The word the message quotes, as it was typed, or null where something is absent and there is
    // no word to quote.
    const WCHAR* first;
  };
// A complete run of four addresses, so that what a row adds to it is what gets refused. Remove
// needs nothing more; add still needs a mask. It is a macro because it has to expand into several
// elements of the list around it.
#define RUN TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("10.0.0.1"), TEXT("--count"), TEXT("4")
  const Case cases[] = {
      {"nothing", Line{}, NoVerbMessage, nullptr},
      {"an unknown verb", Line{TEXT("delete"), RUN}, UnknownVerbMessage, TEXT("delete")},
      {"an unknown option", Line{TEXT("add"), RUN, TEXT("--mask"), TEXT("24"), TEXT("--force")}, UnknownOptionMessage,
       TEXT("--force")},
      {"an option of another verb", Line{TEXT("remove"), RUN, TEXT("--skip-as-source")}, UnknownOptionMessage,
       TEXT("--skip-as-source")},
      {"allowing a disconnection to an addition, which cuts none",
       Line{TEXT("add"), RUN, TEXT("--mask"), TEXT("24"), TEXT("--ALLOW-disconnect")}, AllowDisconnectAddMessage,
       TEXT("--ALLOW-disconnect")},
      {"allowing a disconnection to show", Line{TEXT("show"), TEXT("--default-route"), TEXT("--allow-disconnect")},
       UnknownOptionMessage, TEXT("--allow-disconnect")},
      {"a value for --allow-disconnect", Line{TEXT("remove"), RUN, TEXT("--allow-disconnect=yes")},
       UnknownOptionMessage, TEXT("--allow-disconnect=yes")},
      {"--allow-disconnect twice", Line{TEXT("remove"), RUN, TEXT("--allow-disconnect"), TEXT("--allow-disconnect")},
       RepeatedOptionMessage, TEXT("--allow-disconnect")},
      {"a run's option for show", Line{TEXT("show"), TEXT("--default-route"), TEXT("--count"), TEXT("1")},
       UnknownOptionMessage, TEXT("--count")},
      {"a word without its option", Line{TEXT("add"), RUN, TEXT("24")}, UnknownOptionMessage, TEXT("24")},
      {"a single-dash option", Line{TEXT("add"), TEXT("-adapter"), TEXT("LAN")}, UnknownOptionMessage,
       TEXT("-adapter")},
      {"a value for a switch", Line{TEXT("remove"), RUN, TEXT("--check=yes")}, UnknownOptionMessage,
       TEXT("--check=yes")},
      {"a missing value at the end", Line{TEXT("remove"), RUN, TEXT("--wait")}, MissingValueMessage, TEXT("--wait")},
      {"a missing value before the next option",
       Line{TEXT("remove"), TEXT("--adapter"), TEXT("--start"), TEXT("10.0.0.1"), TEXT("--count"), TEXT("4")},
       MissingValueMessage, TEXT("--adapter")},
      {"an empty value", Line{TEXT("remove"), TEXT("--adapter="), TEXT("--start"), TEXT("10.0.0.1")},
       MissingValueMessage, TEXT("--adapter=")},
      {"an option twice", Line{TEXT("remove"), RUN, TEXT("--count"), TEXT("5")}, RepeatedOptionMessage,
       TEXT("--count")},
      {"count 0", Line{TEXT("remove"), TEXT("--count"), TEXT("0")}, BadCountMessage, TEXT("0")},
      {"count 257", Line{TEXT("remove"), TEXT("--count"), TEXT("257")}, BadCountMessage, TEXT("257")},
      {"count with a sign", Line{TEXT("remove"), TEXT("--count"), TEXT("+4")}, BadCountMessage, TEXT("+4")},
      {"a huge count", Line{TEXT("remove"), TEXT("--count"), TEXT("4294967297")}, BadCountMessage,
       TEXT("4294967297")},
      {"an address out of range", Line{TEXT("remove"), TEXT("--start"), TEXT("10.0.0.256")}, BadAddressMessage,
       TEXT("10.0.0.256")},
      {"a host name", Line{TEXT("remove"), TEXT("--start"), TEXT("server1")}, BadAddressMessage, TEXT("server1")},
      {"a long address", Line{TEXT("remove"), TEXT("--start"), TEXT("010.000.000.0001")}, BadAddressMessage,
       TEXT("010.000.000.0001")},
      {"a mask with a hole", Line{TEXT("add"), RUN, TEXT("--mask"), TEXT("255.0.255.0")}, BadMaskMessage,
       TEXT("255.0.255.0")},
      {"a prefix of 0", Line{TEXT("add"), RUN, TEXT("--mask"), TEXT("0")}, BadMaskMessage, TEXT("0")},
      {"a prefix of 33", Line{TEXT("add"), TEXT("--start"), TEXT("10.0.0.1/33")}, BadMaskMessage, TEXT("33")},
      {"masks that differ", Line{TEXT("add"), TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("10.0.0.1/24"),
                                 TEXT("--count"), TEXT("4"), TEXT("--mask"), TEXT("16")},
       MaskMismatchMessage, TEXT("24")},
      {"a run past the last address",
       Line{TEXT("add"), TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("255.255.255.250"), TEXT("--count"),
            TEXT("7"), TEXT("--mask"), TEXT("24")},
       PastEndMessage, TEXT("255.255.255.250")},
      {"no adapter", Line{TEXT("remove"), TEXT("--start"), TEXT("10.0.0.1"), TEXT("--count"), TEXT("4")},
       AdapterChoiceMessage, nullptr},
      {"both adapters", Line{TEXT("remove"), RUN, TEXT("--default-route")}, AdapterChoiceMessage, nullptr},
      {"a name with a quote", Line{TEXT("show"), TEXT("--adapter"), TEXT("LAN\" addr=1.2.3.4")}, UnsafeNameMessage,
       TEXT("LAN\" addr=1.2.3.4")},
      {"a name ending in a backslash", Line{TEXT("show"), TEXT("--adapter"), TEXT("LAN\\")}, UnsafeNameMessage,
       TEXT("LAN\\")},
      {"no start", Line{TEXT("remove"), TEXT("--adapter"), TEXT("LAN"), TEXT("--count"), TEXT("4")},
       NeedStartMessage, nullptr},
      {"no count", Line{TEXT("remove"), TEXT("--adapter"), TEXT("LAN"), TEXT("--start"), TEXT("10.0.0.1")},
       NeedCountMessage, nullptr},
      {"an addition without a mask", Line{TEXT("add"), RUN}, NeedMaskMessage, nullptr},
      {"a wait too long", Line{TEXT("remove"), RUN, TEXT("--wait"), TEXT("86401")}, BadWaitMessage, TEXT("86401")},
      {"a negative wait", Line{TEXT("remove"), RUN, TEXT("--wait=-1")}, BadWaitMessage, TEXT("-1")},
  };
#undef RUN
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IpctlCommand command;
    ArgumentError error;
    // If a line is accepted there is no error to compare, so the test ends here.
    ASSERT_FALSE(Read(c.line, command, error));
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.first == nullptr ? WideString(TEXT("(none)")) : WideString(error.first),
              c.first == nullptr ? WideString(TEXT("(none)")) : WideString(c.first));
  }
}

// A caller needs this to put the refusal itself in the form that was asked for, so what was read
// before the fault must stay in the command.
TEST(IpctlArguments, ARefusedLineStillSaysWhetherJsonWasAskedFor) {
  IpctlCommand command;
  ArgumentError error;
  // The switch stands before the count that is refused, and 999 is above the limit of 256.
  EXPECT_FALSE(Read(Line{TEXT("add"), TEXT("--json"), TEXT("--count"), TEXT("999")}, command, error));
  EXPECT_TRUE(command.json);
  EXPECT_EQ(command.verb, Verb::Add);
}

}  // namespace
