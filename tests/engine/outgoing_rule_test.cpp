// The platform's choice of the outgoing address as plain data: the longest prefix shared
// with the gateway among the addresses that can be a source, and what an addition or a
// removal of a run does to it.
#include "engine/outgoing_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

// A tally as comparable text: "10.0.0.5 10.0.0.6 +2" (the shown ones, and how many more).
std::string Named(const AddressTally& tally) {
  std::string text;
  const std::uint32_t shown = tally.count < static_cast<std::uint32_t>(ShownAddresses) ? tally.count : ShownAddresses;
  for (std::uint32_t i = 0; i < shown; ++i) {
    const std::uint32_t a = tally.shown[i];
    text += (i == 0 ? "" : " ") + std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
            std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255);
  }
  if (tally.count > shown) text += " +" + std::to_string(tally.count - shown);
  return text;
}

TEST(OutgoingRule, CommonPrefixLengthCountsLeadingBitsShared) {
  EXPECT_EQ(CommonPrefixLength(Ip(10, 0, 0, 1), Ip(10, 0, 0, 1)), 32);
  EXPECT_EQ(CommonPrefixLength(Ip(10, 0, 0, 1), Ip(10, 0, 0, 0)), 31);
  EXPECT_EQ(CommonPrefixLength(Ip(10, 0, 0, 1), Ip(10, 0, 0, 9)), 28);
  EXPECT_EQ(CommonPrefixLength(Ip(10, 0, 0, 1), Ip(138, 0, 0, 1)), 0);
  EXPECT_EQ(CommonPrefixLength(0, 0xFFFFFFFFu), 0);
}

// The longest match with the next hop among the eligible addresses; an address equally long
// is a tie; addresses left out (a removal's run) and ineligible ones never count.
TEST(OutgoingRule, TheLongestMatchWithTheNextHopAmongEligibleAddresses) {
  const std::uint32_t gateway = Ip(10, 0, 0, 1);
  struct Case {
    const char* what;
    std::vector<SourceCandidate> candidates;
    std::uint32_t leaveOutStart, leaveOutCount;
    std::string best;
    int matchLength;
  };
  const Case cases[] = {
      {"the longer match, whatever the order", {{Ip(10, 0, 1, 5), true}, {Ip(10, 0, 0, 9), true}}, 0, 0, "10.0.0.9", 28},
      {"a longer match that is not eligible is passed over",
       {{Ip(10, 0, 1, 5), true}, {Ip(10, 0, 0, 2), false}}, 0, 0, "10.0.1.5", 23},
      {"two equally long: a tie, in the order given",
       {{Ip(10, 0, 0, 9), true}, {Ip(10, 0, 0, 12), true}, {Ip(10, 0, 1, 1), true}}, 0, 0, "10.0.0.9 10.0.0.12", 28},
      {"an address listed twice is one", {{Ip(10, 0, 0, 9), true}, {Ip(10, 0, 0, 9), true}}, 0, 0, "10.0.0.9", 28},
      {"the run left out", {{Ip(10, 0, 0, 2), true}, {Ip(10, 0, 0, 3), true}, {Ip(192, 168, 0, 1), true}},
       Ip(10, 0, 0, 2), 2, "192.168.0.1", 0},
      {"nothing eligible", {{Ip(10, 0, 0, 2), false}}, 0, 0, "", -1},
      {"no address", {}, 0, 0, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourcePick pick = PickSourceAddress(gateway, c.candidates.data(), c.candidates.size(), c.leaveOutStart,
                                              c.leaveOutCount);
    EXPECT_EQ(Named(pick.best), c.best);
    EXPECT_EQ(pick.matchLength, c.matchLength);
  }
}

// What a run does to the outgoing address 10.0.0.20 (27 bits shared with the gateway
// 10.0.0.1): an addition of a closer address moves it, one as close may, a farther one or one
// kept out of source selection does not; a removal that takes it names its replacement.
TEST(OutgoingRule, ARunMovesTheOutgoingAddressOrNot) {
  OutgoingAddress outgoing;
  outgoing.gateway = true;
  outgoing.nextHop = Ip(10, 0, 0, 1);
  outgoing.fromSystem = true;
  Tally(outgoing.now, Ip(10, 0, 0, 20));
  outgoing.matchLength = CommonPrefixLength(Ip(10, 0, 0, 20), outgoing.nextHop);
  ASSERT_EQ(outgoing.matchLength, 27);
  const std::vector<SourceCandidate> adapter = {
      {Ip(10, 0, 0, 20), true}, {Ip(10, 0, 0, 40), true}, {Ip(10, 0, 0, 2), false}, {Ip(10, 0, 0, 25), true}};
  struct Case {
    const char* what;
    Operation operation;
    std::uint32_t start, count;
    bool skipAsSource;
    OutgoingMove move;
    std::string to;           // ADD
    bool takes;               // REMOVE
    std::string replacement;  // REMOVE
  };
  const Case cases[] = {
      {"an addition next to the gateway", Operation::Add, Ip(10, 0, 0, 3), 3, false, OutgoingMove::Will,
       "10.0.0.3", false, ""},
      {"the closest of a run spread over two matches", Operation::Add, Ip(10, 0, 0, 6), 4, false, OutgoingMove::Will,
       "10.0.0.6 10.0.0.7", false, ""},
      {"the closest at the run's end", Operation::Add, Ip(9, 255, 255, 254), 3, false, OutgoingMove::Will,
       "10.0.0.0", false, ""},
      {"an addition as close: may", Operation::Add, Ip(10, 0, 0, 28), 2, false, OutgoingMove::May,
       "10.0.0.28 10.0.0.29", false, ""},
      {"an addition farther away", Operation::Add, Ip(10, 0, 0, 64), 8, false, OutgoingMove::None, "", false, ""},
      {"an addition far from the gateway", Operation::Add, Ip(192, 168, 5, 1), 16, false, OutgoingMove::None, "",
       false, ""},
      {"an addition kept out of source selection", Operation::Add, Ip(10, 0, 0, 3), 3, true, OutgoingMove::None, "",
       false, ""},
      {"an address already there is not new", Operation::Add, Ip(10, 0, 0, 2), 1, false, OutgoingMove::None, "", false,
       ""},
      {"a run past 255.255.255.255 holds none", Operation::Add, 0xFFFFFFFEu, 4, false, OutgoingMove::None, "", false,
       ""},
      {"a removal of the outgoing address", Operation::Remove, Ip(10, 0, 0, 20), 1, false, OutgoingMove::Will, "", true,
       "10.0.0.25"},
      {"a removal of it and of the next closest", Operation::Remove, Ip(10, 0, 0, 20), 6, false, OutgoingMove::Will,
       "", true, "10.0.0.40"},
      {"a removal of every eligible address: no replacement", Operation::Remove, Ip(10, 0, 0, 0), 64, false,
       OutgoingMove::Will, "", true, ""},
      {"a removal of other addresses", Operation::Remove, Ip(10, 0, 0, 40), 2, false, OutgoingMove::None, "", false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OutgoingForecast forecast =
        ForecastOutgoing(outgoing, adapter.data(), adapter.size(), c.operation, c.start, c.count, c.skipAsSource);
    EXPECT_EQ(forecast.move, c.move);
    EXPECT_EQ(Named(forecast.to), c.to);
    EXPECT_EQ(forecast.takesOutgoing, c.takes);
    EXPECT_EQ(Named(forecast.replacement.best), c.replacement);
  }
}

// An undo's range holds addresses it leaves alone (those its run did not change): an outgoing
// address among them is not removed and stays a candidate for the replacement, and an address
// among them that an addition leaves out is no new source.
TEST(OutgoingRule, AddressesTheRunLeavesAloneMoveNothing) {
  OutgoingAddress outgoing;
  outgoing.gateway = true;
  outgoing.nextHop = Ip(10, 0, 0, 1);
  outgoing.fromSystem = true;
  Tally(outgoing.now, Ip(10, 0, 0, 21));
  outgoing.matchLength = CommonPrefixLength(Ip(10, 0, 0, 21), outgoing.nextHop);
  const std::vector<SourceCandidate> adapter = {
      {Ip(10, 0, 0, 20), true}, {Ip(10, 0, 0, 21), true}, {Ip(10, 0, 0, 22), true}, {Ip(10, 0, 0, 40), true}};
  // The range 10.0.0.20 to 10.0.0.23, its second place (10.0.0.21) left alone.
  bool leaveOut[MaxRunAddresses] = {false, true, false, false};
  struct Case {
    const char* what;
    Operation operation;
    const bool* leaveOut;
    OutgoingMove move;
    std::string to;
    std::string replacement;
  };
  const Case cases[] = {
      {"a removal of the whole range takes the outgoing address", Operation::Remove, nullptr, OutgoingMove::Will, "",
       "10.0.0.40"},
      {"a removal that leaves it alone moves nothing", Operation::Remove, leaveOut, OutgoingMove::None, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OutgoingForecast forecast = ForecastOutgoing(outgoing, adapter.data(), adapter.size(), c.operation,
                                                       Ip(10, 0, 0, 20), 4, false, c.leaveOut);
    EXPECT_EQ(forecast.move, c.move);
    EXPECT_EQ(Named(forecast.replacement.best), c.replacement);
  }
  // The removal of 10.0.0.20 and 10.0.0.22 around a tie of both with 10.0.0.21 left alone:
  // may move it, to 10.0.0.21, which stays.
  OutgoingAddress tie = outgoing;
  tie.fromSystem = false;
  tie.now = AddressTally();
  const std::vector<SourceCandidate> tied = {{Ip(10, 0, 0, 16), true}, {Ip(10, 0, 0, 17), true}, {Ip(10, 0, 0, 18), true}};
  const SourcePick pick = PickSourceAddress(tie.nextHop, tied.data(), tied.size());
  tie.now = pick.best;
  tie.matchLength = pick.matchLength;
  ASSERT_EQ(tie.now.count, 3u);
  const OutgoingForecast removal =
      ForecastOutgoing(tie, tied.data(), tied.size(), Operation::Remove, Ip(10, 0, 0, 16), 3, false, leaveOut);
  EXPECT_EQ(removal.move, OutgoingMove::May);
  EXPECT_EQ(Named(removal.replacement.best), "10.0.0.17");
  // An addition of 10.0.0.2 to 10.0.0.4 that leaves 10.0.0.3 alone: 10.0.0.2 and 10.0.0.4 are
  // the new addresses; 10.0.0.3, as close to the gateway as 10.0.0.2, is none of them.
  const std::vector<SourceCandidate> distant = {{Ip(10, 0, 0, 40), true}};
  OutgoingAddress farAway = outgoing;
  farAway.now = AddressTally();
  Tally(farAway.now, Ip(10, 0, 0, 40));
  farAway.matchLength = CommonPrefixLength(Ip(10, 0, 0, 40), farAway.nextHop);
  bool middle[MaxRunAddresses] = {false, true, false};
  const OutgoingForecast addition =
      ForecastOutgoing(farAway, distant.data(), distant.size(), Operation::Add, Ip(10, 0, 0, 2), 3, false, middle);
  EXPECT_EQ(addition.move, OutgoingMove::Will);
  EXPECT_EQ(Named(addition.to), "10.0.0.2");
  EXPECT_EQ(Named(ForecastOutgoing(farAway, distant.data(), distant.size(), Operation::Add, Ip(10, 0, 0, 2), 3, false).to),
            "10.0.0.2 10.0.0.3");
}

// Where the rule found a tie, a removal of one tied address may move the outgoing address,
// of all of them will; without a gateway nothing moves; without any source now, any
// addition becomes the source.
TEST(OutgoingRule, TiesNoGatewayAndNoSourceNow) {
  const std::vector<SourceCandidate> adapter = {{Ip(10, 0, 0, 9), true}, {Ip(10, 0, 0, 12), true}};
  OutgoingAddress tie;
  tie.gateway = true;
  tie.nextHop = Ip(10, 0, 0, 1);
  const SourcePick pick = PickSourceAddress(tie.nextHop, adapter.data(), adapter.size());
  tie.now = pick.best;
  tie.matchLength = pick.matchLength;
  ASSERT_EQ(tie.now.count, 2u);
  OutgoingForecast one = ForecastOutgoing(tie, adapter.data(), adapter.size(), Operation::Remove, Ip(10, 0, 0, 9), 1, false);
  EXPECT_EQ(one.move, OutgoingMove::May);
  EXPECT_EQ(Named(one.replacement.best), "10.0.0.12");
  OutgoingForecast both = ForecastOutgoing(tie, adapter.data(), adapter.size(), Operation::Remove, Ip(10, 0, 0, 9), 4, false);
  EXPECT_EQ(both.move, OutgoingMove::Will);
  EXPECT_EQ(Named(both.replacement.best), "");

  OutgoingAddress none;  // no gateway
  EXPECT_EQ(ForecastOutgoing(none, adapter.data(), adapter.size(), Operation::Add, Ip(10, 0, 0, 2), 1, false).move,
            OutgoingMove::None);
  EXPECT_EQ(ForecastOutgoing(none, adapter.data(), adapter.size(), Operation::Remove, Ip(10, 0, 0, 9), 4, false).move,
            OutgoingMove::None);

  OutgoingAddress nothingNow;  // a gateway, but every address still tentative
  nothingNow.gateway = true;
  nothingNow.nextHop = Ip(10, 0, 0, 1);
  const OutgoingForecast first =
      ForecastOutgoing(nothingNow, nullptr, 0, Operation::Add, Ip(172, 16, 0, 1), 2, false);
  EXPECT_EQ(first.move, OutgoingMove::Will);
  EXPECT_EQ(Named(first.to), "172.16.0.1 172.16.0.2");
}

// A change is another address, or a tie where there was one; reads without a gateway tell
// nothing.
TEST(OutgoingRule, AChangeIsAnotherAddressOrATie) {
  const auto read = [](std::vector<std::uint32_t> now, bool gateway = true) {
    OutgoingAddress outgoing;
    outgoing.gateway = gateway;
    for (std::uint32_t address : now) Tally(outgoing.now, address);
    return outgoing;
  };
  EXPECT_FALSE(OutgoingChanged(read({Ip(10, 0, 0, 5)}), read({Ip(10, 0, 0, 5)})));
  EXPECT_TRUE(OutgoingChanged(read({Ip(10, 0, 0, 5)}), read({Ip(10, 0, 0, 6)})));
  EXPECT_TRUE(OutgoingChanged(read({Ip(10, 0, 0, 5)}), read({Ip(10, 0, 0, 5), Ip(10, 0, 0, 6)})));
  EXPECT_TRUE(OutgoingChanged(read({Ip(10, 0, 0, 5)}), read({})));
  EXPECT_FALSE(OutgoingChanged(read({Ip(10, 0, 0, 5), Ip(10, 0, 0, 6)}), read({Ip(10, 0, 0, 6), Ip(10, 0, 0, 5)})));
  EXPECT_FALSE(OutgoingChanged(read({Ip(10, 0, 0, 5)}), read({Ip(10, 0, 0, 6)}, false)));
}

}  // namespace
