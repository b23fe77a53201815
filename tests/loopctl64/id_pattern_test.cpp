// The id-pattern language: one table of patterns and ids.
#include "loopctl64/id_pattern.h"

#include <gtest/gtest.h>

#include "test_text.h"

namespace {

struct Case {
  const WCHAR* pattern;
  const WCHAR* id;
  bool matches;
};

const Case Cases[] = {
    // Literal equality, ignoring letter case.
    {TEXT("ROOT\\NET\\0000"), TEXT("root\\net\\0000"), true},
    {TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\00001"), false},
    {TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\000"), false},
    {TEXT("="), TEXT("="), true},
    {TEXT(""), TEXT(""), true},
    {TEXT(""), TEXT("x"), false},
    // A star at the front: the tail must end the id.
    {TEXT("*MSLOOP"), TEXT("*MSLOOP"), true},
    {TEXT("*MSLOOP"), TEXT("*msloop"), true},
    {TEXT("*MSLOOP"), TEXT("PCI\\VEN_msLoop"), true},
    {TEXT("*MSLOOP"), TEXT("MSLOOP"), true},
    {TEXT("*MSLOOP"), TEXT("*MSLOOPX"), false},
    {TEXT("*MSLOOP"), TEXT("MSLOO"), false},
    {TEXT("*MSLOOP"), TEXT(""), false},
    // The tail is tested against the end only, even where it also occurs earlier.
    {TEXT("*AB"), TEXT("ABxAB"), true},
    {TEXT("*AB"), TEXT("ABxA"), false},
    // A star at the end: a prefix.
    {TEXT("ROOT\\*"), TEXT("root\\net\\0000"), true},
    {TEXT("ROOT\\*"), TEXT("ROOT\\"), true},
    {TEXT("ROOT\\*"), TEXT("ROOT"), false},
    {TEXT("ROOT\\*"), TEXT("PCI\\ROOT\\"), false},
    // Stars in the middle.
    {TEXT("A*C"), TEXT("ABC"), true},
    {TEXT("A*C"), TEXT("AC"), true},
    {TEXT("A*C"), TEXT("A"), false},
    {TEXT("A*B*C"), TEXT("AxxBxxC"), true},
    {TEXT("A*B*C"), TEXT("AxxCxxB"), false},
    {TEXT("*B*"), TEXT("abc"), true},
    {TEXT("*B*"), TEXT("ac"), false},
    // Runs of stars act as one; stars alone match everything, the empty id too.
    {TEXT("A**C"), TEXT("AxC"), true},
    {TEXT("**"), TEXT(""), true},
    {TEXT("***"), TEXT("anything"), true},
    {TEXT("*"), TEXT(""), true},
    {TEXT("@*"), TEXT(""), true},
    {TEXT("@**"), TEXT("ROOT\\NET\\0000"), true},
    // A middle segment is bound to its first occurrence: "BC" is found at the first "BC",
    // and the tail "BCD" must then end what follows; the later occurrence is not tried.
    {TEXT("*BC*BCD"), TEXT("xBCyBCD"), true},
    {TEXT("*BC*CD"), TEXT("xBCD"), false},
    {TEXT("*AB*B"), TEXT("ABAB"), true},
    // The segment's first unit found, the rest not there: the search goes on.
    {TEXT("*ABC*"), TEXT("ABxABC"), true},
    {TEXT("*ABC*"), TEXT("ABxAB"), false},
    // Letter case in every part.
    {TEXT("pci\\*ven_*&DEV"), TEXT("PCI\\X_VEN_1&dev"), true},
    // Apostrophe: the rest is literal.
    {TEXT("'*MSLOOP"), TEXT("*msloop"), true},
    {TEXT("'*MSLOOP"), TEXT("PCI\\MSLOOP"), false},
    {TEXT("'*"), TEXT("*"), true},
    {TEXT("'*"), TEXT(""), false},
    {TEXT("@'ROOT\\*"), TEXT("ROOT\\*"), true},
    {TEXT("@'ROOT\\*"), TEXT("ROOT\\NET"), false},
    // '@' only marks the instance id; the rest is an ordinary pattern.
    {TEXT("@ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0000"), true},
    {TEXT("@"), TEXT(""), true},
    {TEXT("'@X"), TEXT("@X"), true},
    // Non-letters compare exactly; only ASCII letters fold.
    {TEXT("*\u00C4"), TEXT("x\u00E4"), false},
    {TEXT("[*"), TEXT("{"), false},
};

TEST(MatchIdPattern, Table) {
  for (const Case& c : Cases) {
    const std::vector<WCHAR> id = ExactText(c.id);  // no read past the terminator
    const IdPattern pattern = ParseIdPattern(c.pattern);
    const WideString p(c.pattern), i(c.id);
    SCOPED_TRACE(std::string(p.begin(), p.end()) + " vs " + std::string(i.begin(), i.end()));
    EXPECT_EQ(MatchIdPattern(id.data(), pattern), c.matches);
  }
}

TEST(ParseIdPattern, PrefixesAndFirstStar) {
  struct Parsed {
    const WCHAR* argument;
    const WCHAR* text;
    int firstStar;
    bool instanceId;
  };
  const Parsed cases[] = {
      {TEXT("*MSLOOP"), TEXT("*MSLOOP"), 0, false},
      {TEXT("'*MSLOOP"), TEXT("*MSLOOP"), -1, false},
      {TEXT("@ROOT\\*\\*"), TEXT("ROOT\\*\\*"), 5, true},
      {TEXT("@'A*"), TEXT("A*"), -1, true},
      {TEXT("'@A"), TEXT("@A"), -1, false},
      {TEXT("="), TEXT("="), -1, false},
      {TEXT("@"), TEXT(""), -1, true},
  };
  for (const Parsed& c : cases) {
    const IdPattern p = ParseIdPattern(c.argument);
    EXPECT_EQ(WideString(p.text), WideString(c.text));
    EXPECT_EQ(p.firstStar, c.firstStar);
    EXPECT_EQ(p.instanceId, c.instanceId);
    EXPECT_EQ(IsWildcard(p), c.firstStar >= 0);
  }
}

}  // namespace
