// The address this computer sends from through an adapter's default gateway (its outgoing
// address), and what a run of addresses would do to it. From Windows Vista on, the source of
// a connection through a gateway is, among the interface's addresses that are preferred and
// not kept out of source selection (skipassource), the one that shares the longest prefix
// with the gateway: adding a secondary address can move a server's outgoing traffic to it,
// and removing the outgoing address moves it to another. The rule's core is a plain function
// over plain data; the reads of the system are apart from it.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/address_rules.h"
#include "engine/change_outcome.h"

// How many leading bits two addresses share: 0 to 32.
int CommonPrefixLength(std::uint32_t a, std::uint32_t b);

// One IPv4 address of the adapter as source selection sees it.
struct SourceCandidate {
  std::uint32_t address;  // host order: 10.0.0.1 is 0x0A000001
  bool eligible;          // preferred in duplicate address detection and not skip-as-source
};

// What the rule picks.
struct SourcePick {
  // The eligible candidates that share the longest prefix with the next hop, in the order
  // given: none, when no candidate is eligible; one, the address the rule chooses; more, a tie
  // among them, any of which the system may choose.
  AddressTally best;
  int matchLength = -1;  // the bits they share with the next hop; -1 when there is none
};
// The rule over candidates (count of them), leaving out every address of the run of
// leaveOutCount addresses from leaveOutStart (none when leaveOutCount is 0) but those that
// kept, when given, holds by place in that run (the first MaxRunAddresses places).
SourcePick PickSourceAddress(std::uint32_t nextHop, const SourceCandidate* candidates, std::size_t count,
                             std::uint32_t leaveOutStart = 0, std::uint32_t leaveOutCount = 0,
                             const bool* kept = nullptr);

// The outgoing address through the adapter's default gateway, as read at one moment.
struct OutgoingAddress {
  // The adapter carries an IPv4 default route through a gateway. False: there is no outgoing
  // address through it and nothing to tell; everything below is zero.
  bool gateway = false;
  std::uint32_t nextHop = 0;  // the gateway of its default route of the lowest metric
  // The system named the address (GetBestRoute2). False: it was worked out by the rule
  // (PickSourceAddress) from the adapter's addresses, as where GetBestRoute2 fails (Wine
  // answers ERROR_NOT_SUPPORTED) or names no IPv4 source.
  bool fromSystem = false;
  // The outgoing address: one, or, worked out by the rule, a tie among several (any of them
  // may be the one); none when no address of the adapter can be a source now.
  AddressTally now;
  int matchLength = -1;  // the bits the outgoing address shares with the gateway; -1: none
  // The adapter registers its addresses in DNS (IP_ADAPTER_DDNS_ENABLED): addresses added
  // without skip-as-source will be registered under the computer's name.
  bool registersInDns = false;
};

// Whether the outgoing address after a run differs from the one before it (both read with a
// gateway): another address, or a tie where there was one address, or the other way round.
bool OutgoingChanged(const OutgoingAddress& before, const OutgoingAddress& after);

// What a run would do to the outgoing address.
enum class OutgoingMove : std::int32_t {
  None = 0,  // nothing moves: nothing to tell
  Will = 1,  // the outgoing address will move
  May = 2,   // it may move: the rule ties the new address with the current one
};
struct OutgoingForecast {
  OutgoingMove move = OutgoingMove::None;
  // ADD: the new addresses of the run that would take the role (Will: a longer match with the
  // gateway than the outgoing address's; May: as long); more than one: one of them.
  AddressTally to;
  // REMOVE: the run holds the outgoing address (Will), or one of the addresses tied for it
  // (May); replacement is what the rule picks among the addresses left: none (no address
  // left can be the source), one, or a tie.
  bool takesOutgoing = false;
  SourcePick replacement;
};

// The forecast for a run of count addresses from start, from the outgoing address and the
// adapter's addresses (candidates, count of them, all of them, eligible or not) as read
// before it. An addition with skipAsSource, a run of an adapter without gateway, and a
// removal that leaves the outgoing address alone move nothing. An added address is taken as
// eligible, as it will be once duplicate address detection has settled; one already on the
// adapter is not new. Of a run, the first MaxRunAddresses are looked at; a run that passes
// 255.255.255.255 holds none. leaveOut, when given, holds by place in the run the addresses the
// run leaves alone (an undo's range holds addresses it does not take back): they are neither
// added nor removed.
OutgoingForecast ForecastOutgoing(const OutgoingAddress& outgoing, const SourceCandidate* candidates,
                                  std::size_t candidateCount, Operation operation, std::uint32_t start,
                                  std::uint32_t count, bool skipAsSource, const bool* leaveOut = nullptr);

// A read of the adapter for the outgoing address: the address, and the adapter's IPv4
// addresses with their eligibility, which the forecast takes.
struct OutgoingState {
  OutgoingAddress outgoing;
  std::unique_ptr<SourceCandidate[]> candidates;  // in the order of the unicast address table
  std::size_t count = 0;
};

constexpr int OutgoingRead = 1;        // read; outgoing.gateway tells whether there is anything to tell
constexpr int OutgoingUnknown = -1;    // the system could not be read (or no memory)

// A fresh read for the adapter whose description is description (GetAdaptersAddresses): its
// IPv4 default route of the lowest metric, a route's own plus the interface's
// (GetIpForwardTable2); its IPv4 addresses, eligible when preferred and not skip-as-source
// (GetUnicastIpAddressTable); the system's source address towards the gateway on its
// interface (GetBestRoute2), or the rule's where that fails or names no IPv4 address; and its
// DNS-registration flag. OutgoingRead, with outgoing.gateway false and no address when the
// adapter has no default route through a gateway; OutgoingUnknown when the adapter is gone,
// description is null, or the adapters, routes or addresses cannot be read (an IP Helper
// without the tables of Windows Vista among them). Needs no administrator rights.
int ReadOutgoingState(const WCHAR* description, OutgoingState& state);
// The same read, the address alone: the read after a run, which OutgoingChanged compares with
// the one before it. An added address is no source while it is tentative: the read belongs
// after the wait for duplicate address detection (AwaitsDetection), with the read-back.
int ReadOutgoingAddress(const WCHAR* description, OutgoingAddress& outgoing);
