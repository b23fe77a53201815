#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "ipwizard/resource.h"
#include "ipwizard/wizard_state.h"
#include "test_text.h"

namespace {

TEST(WizardStateRecord, StartsWithTheInitialValues) {
  WizardState s;
  EXPECT_EQ(s.firstRun, 1);
  EXPECT_EQ(s.operation, Operation::Add);
  EXPECT_EQ(s.listPosition, 0);
  EXPECT_EQ(s.windowRect.left | s.windowRect.top | s.windowRect.right | s.windowRect.bottom, 0);
  EXPECT_EQ(s.adapters.count, 0);
  EXPECT_EQ(s.adapters.rows, nullptr);
  EXPECT_EQ(s.maskText4[0], 0);
  EXPECT_EQ(sizeof s.selectedDescription / sizeof(WCHAR), 1024u);
  EXPECT_EQ(sizeof s.countText / sizeof(WCHAR), 4u);
}

TEST(PageTable, WelcomeAdapterAddressCompletion) {
  EXPECT_EQ(std::vector<int>(PageTemplates, PageTemplates + PageCount),
            (std::vector<int>{IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_COMPLETION}));
  EXPECT_EQ(std::vector<int>(PageTemplates, PageTemplates + PageCount),
            (std::vector<int>{129, 130, 137, 138}));
}

struct StepCase {
  int index;
  std::int32_t code;
  int next;
};

TEST(NextPageIndex, FollowsTheEndCode) {
  const std::vector<StepCase> cases = {
      {0, 1, 1},          {1, 1, 2},        {2, 1, 3},
      {3, 1, 4},          // Close on the completion page leaves the table
      {1, -1, 0},         {2, -1, 1},       {0, -1, -1},  // Back (or not created) on welcome
      {0, 0, WizardEnded}, {2, 0, WizardEnded}, {3, 0, WizardEnded},
      {2, 2, 2},          {1, 7, 1},        {0, INT_MIN, 0}, {3, INT_MAX, 3}, {1, -2, 1},
      {-1, 1, WizardEnded}, {4, -1, WizardEnded}, {INT_MAX, 1, WizardEnded},
      {INT_MIN, -1, WizardEnded},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(NextPageIndex(c.index, c.code), c.next) << "index " << c.index << " code " << c.code;
    if (c.next != WizardEnded) {
      EXPECT_EQ(IsPageIndex(c.next), c.next >= 0 && c.next <= 3);
    }
  }
}

// Fake pages: each visit of a page takes the next scripted end code of that page.
struct Script {
  std::map<int, std::vector<INT_PTR>> codes;
  std::vector<int> visits;
};

INT_PTR RunScriptedPage(int index, void* context) {
  Script& script = *static_cast<Script*>(context);
  script.visits.push_back(index);
  std::vector<INT_PTR>& codes = script.codes[index];
  if (codes.empty() || script.visits.size() > 50) return 0;  // keeps a broken loop finite
  const INT_PTR code = codes.front();
  codes.erase(codes.begin());
  return code;
}

struct LoopCase {
  const char* name;
  std::map<int, std::vector<INT_PTR>> codes;
  std::vector<int> visits;
};

TEST(PageLoop, VisitsPagesAsTheEndCodesLead) {
  const INT_PTR notCreated = -1;
  const std::vector<LoopCase> cases = {
      {"straight road", {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}}, {0, 1, 2, 3}},
      {"back and next", {{0, {1, 1}}, {1, {-1, 1}}, {2, {1}}, {3, {1}}}, {0, 1, 0, 1, 2, 3}},
      {"welcome cannot be created", {{0, {notCreated}}}, {0}},
      {"address page cannot be created", {{0, {1}}, {1, {1, 0}}, {2, {notCreated}}}, {0, 1, 2, 1}},
      {"other code reruns the page", {{0, {2, 1}}, {1, {5, 0}}}, {0, 0, 1, 1}},
      {"stop on the address page", {{0, {1}}, {1, {1}}, {2, {0}}}, {0, 1, 2}},
      {"completion set-up failure", {{0, {1}}, {1, {1}}, {2, {1}}, {3, {0}}}, {0, 1, 2, 3}},
      // The code is taken as a signed 32-bit value: 2^32 is 0 and 2^32 + 1 is 1.
      {"wide codes are cut to 32 bits",
       {{0, {static_cast<INT_PTR>(0x100000001LL)}}, {1, {static_cast<INT_PTR>(0x100000000LL)}}},
       {0, 1}},
  };
  for (const LoopCase& c : cases) {
    if (sizeof(INT_PTR) < 8 && std::string(c.name) == "wide codes are cut to 32 bits") continue;
    Script script{c.codes, {}};
    EXPECT_EQ(RunPageLoop(RunScriptedPage, &script), 0) << c.name;
    EXPECT_EQ(script.visits, c.visits) << c.name;
  }
}

// A screen of window rectangles that the fake operations read and move.
std::map<HWND, RECT> screen;
std::vector<std::vector<int>> moves;

BOOL WINAPI FakeReadRect(HWND window, LPRECT rect) {
  auto found = screen.find(window);
  if (found == screen.end()) return FALSE;
  *rect = found->second;
  return TRUE;
}

BOOL WINAPI FakeMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  moves.push_back({x, y, width, height, repaint});
  screen[window] = RECT{x, y, x + width, y + height};
  return TRUE;
}

const WindowOps fakeOps = {FakeReadRect, FakeMoveWindow, nullptr};  // no display scale

class CarriedRect : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.clear();
    moves.clear();
  }
  HWND Window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + n)); }
};

TEST_F(CarriedRect, WelcomeCapturesItsCentredPlaceOnceAndEveryPageFollows) {
  WizardState s;
  HWND welcome = Window(1);
  screen[welcome] = RECT{312, 184, 712, 584};  // where the dialog manager centred it

  CaptureFirstRect(s, welcome, fakeOps);
  EXPECT_EQ(s.firstRun, 0);
  MoveToCarriedRect(s, welcome, fakeOps);
  EXPECT_EQ(moves.back(), (std::vector<int>{312, 184, 400, 400, TRUE}));

  // The user drags the welcome page, then presses Next.
  screen[welcome] = RECT{20, 30, 420, 430};
  CaptureFirstRect(s, welcome, fakeOps);  // only the very first message captures
  EXPECT_EQ(s.windowRect.left, 312);
  StoreCarriedRect(s, welcome, fakeOps);

  HWND adapter = Window(2);
  screen[adapter] = RECT{0, 0, 400, 400};
  MoveToCarriedRect(s, adapter, fakeOps);
  EXPECT_EQ(moves.back(), (std::vector<int>{20, 30, 400, 400, TRUE}));
  EXPECT_EQ(screen[adapter].left, 20);
  EXPECT_EQ(screen[adapter].bottom, 430);
}

TEST_F(CarriedRect, UnreadableWindowKeepsTheCarriedRectangle) {
  WizardState s;
  s.windowRect = RECT{1, 2, 3, 4};
  StoreCarriedRect(s, Window(9), fakeOps);
  EXPECT_EQ(s.windowRect.right, 3);
}

// A screen of two monitors for the fakes: 96 DPI left of x = 1000, 144 DPI from there; a
// window that crosses to the other side is rescaled there as Windows would suggest, keeping
// its top-left corner.
UINT FakeDpi(HWND window) { return screen.count(window) != 0 && screen[window].left >= 1000 ? 144 : 96; }

BOOL WINAPI ScalingMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  const UINT before = FakeDpi(window);
  FakeMoveWindow(window, x, y, width, height, repaint);
  const UINT after = FakeDpi(window);
  if (after != before) screen[window] = RECT{x, y, x + width * int(after) / int(before), y + height * int(after) / int(before)};
  return TRUE;
}

const WindowOps scalingOps = {FakeReadRect, ScalingMoveWindow, FakeDpi};

TEST_F(CarriedRect, APageOnAnotherScaleIsRescaledWhereThePreviousOneWasFirst) {
  WizardState s;
  // The welcome page was left on the 144 DPI monitor, 600 x 600 there.
  HWND welcome = Window(1);
  screen[welcome] = RECT{1100, 50, 1700, 650};
  StoreCarriedRect(s, welcome, scalingOps);
  EXPECT_EQ(s.windowDpi, 144u);

  // The next page is made on the 96 DPI monitor, 400 x 400: it goes to the carried place at
  // its own size, is rescaled to 600 x 600 there, and takes the carried rectangle.
  HWND adapter = Window(2);
  screen[adapter] = RECT{0, 0, 400, 400};
  MoveToCarriedRect(s, adapter, scalingOps);
  EXPECT_EQ(moves, (std::vector<std::vector<int>>{{1100, 50, 400, 400, FALSE}, {1100, 50, 600, 600, TRUE}}));
  EXPECT_EQ(screen[adapter].right, 1700);

  // On the same scale the page goes straight to the carried rectangle.
  moves.clear();
  screen[adapter] = RECT{1200, 0, 1800, 600};
  MoveToCarriedRect(s, adapter, scalingOps);
  EXPECT_EQ(moves, (std::vector<std::vector<int>>{{1100, 50, 600, 600, TRUE}}));
}

TEST_F(CarriedRect, APageThatStaysOnAnotherScaleGetsTheCarriedSizeScaled) {
  // Taken at 144 DPI, where the monitor now runs at 96 (its scale was changed meanwhile).
  WizardState s;
  s.windowRect = RECT{100, 50, 700, 650};
  s.windowDpi = 144;
  HWND page = Window(4);
  screen[page] = RECT{0, 0, 400, 400};
  MoveToCarriedRect(s, page, scalingOps);
  EXPECT_EQ(moves.back(), (std::vector<int>{100, 50, 400, 400, TRUE}));
  // A rectangle of unknown scale is carried as it is.
  s.windowDpi = 0;
  MoveToCarriedRect(s, page, scalingOps);
  EXPECT_EQ(moves.back(), (std::vector<int>{100, 50, 600, 600, TRUE}));
}

TEST_F(CarriedRect, ExtremeCoordinatesDoNotOverflow) {
  WizardState s;
  s.windowRect = RECT{INT_MIN, INT_MAX, INT_MAX, INT_MIN};
  MoveToCarriedRect(s, Window(3), fakeOps);
  EXPECT_EQ(moves.back(), (std::vector<int>{INT_MIN, INT_MAX, INT_MAX, INT_MIN, TRUE}));
  // Scaled to another DPI, the extents stay within int.
  s.windowRect = RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  s.windowDpi = 48;
  screen[Window(3)] = RECT{0, 0, 100, 100};
  MoveToCarriedRect(s, Window(3), scalingOps);
  EXPECT_EQ(moves.back(), (std::vector<int>{INT_MIN, INT_MIN, INT_MAX, INT_MAX, TRUE}));
}

}  // namespace
