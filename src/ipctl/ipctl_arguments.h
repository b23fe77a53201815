// ipctl's command line, read into one command: the verb, the adapter, the run and the
// options. Platform-free; the line itself is split by SplitCommandLine.
//
//   ipctl add    (--adapter NAME | --default-route) --start A.B.C.D[/LEN] --count N --mask MASK
//                [--skip-as-source] [--check] [--json] [--wait SECONDS]
//   ipctl remove (--adapter NAME | --default-route) --start A.B.C.D[/LEN] --count N [--mask MASK]
//                [--allow-disconnect] [--check] [--json] [--wait SECONDS]
//   ipctl show   (--adapter NAME | --default-route) [--json]
//   ipctl undo   [--run ID] [--check] [--json] [--allow-disconnect] [--wait SECONDS]
//   ipctl history [--json]
//   ipctl --help | -h | /?
//
// Verbs and option names are read without regard to ASCII letter case; an option's value
// follows it as the next argument or after '=' ("--count=16"). Every rule of a run is checked
// here, before anything is read or run: a count from 1 to 256, no run past 255.255.255.255, a
// contiguous mask (dotted or a prefix length, given once or twice the same), an adapter name
// that netsh's quotes can hold.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstdint>

#include "engine/address_rules.h"

enum class Verb { Help, Add, Remove, Show, Undo, History };

// How long a run waits for another run of the suite when the command does not say.
constexpr std::uint32_t DefaultWaitSeconds = 300;
constexpr std::uint32_t MaxWaitSeconds = 86400;
// The longest adapter name read: the platform's interface names hold at most 256 units.
constexpr std::size_t MaxAdapterNameChars = 256;

struct IpctlCommand {
  Verb verb = Verb::Help;
  const WCHAR* adapterName = nullptr;  // points into the arguments; null with defaultRoute
  bool defaultRoute = false;
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  std::uint32_t mask = 0;  // 0: none given (a removal needs none)
  bool skipAsSource = false;
  bool check = false;
  bool json = false;
  bool allowDisconnect = false;  // remove: go on even where established connections would be cut
  std::uint32_t waitSeconds = DefaultWaitSeconds;
  const WCHAR* runId = nullptr;  // undo --run: a record's id (checked), pointing into the arguments
};

// Why a command line was refused: a message of ipctl_messages.h and its arguments (pointing
// into the arguments or into the error's own storage).
struct ArgumentError {
  int message = 0;
  const WCHAR* first = nullptr;
  const WCHAR* second = nullptr;
  WCHAR number[AddressTextChars] = {};  // a value the message names that no argument holds
};

// Reads argv[1..argc-1]. True with command filled; false with error filled. json is set as
// soon as --json is seen, even on a line refused later, so that the refusal can be given in the
// form the caller asked for.
bool ReadIpctlArguments(int argc, const WCHAR* const* argv, IpctlCommand& command, ArgumentError& error);

// Whether any argument asks for JSON: read before the line is understood, for a refusal of it.
bool AsksForJson(int argc, const WCHAR* const* argv);
