// The pages one at a time, each run by the dialog manager from the program's own templates.
#include <gtest/gtest.h>

#include <functional>

#include "ipwizard/messages.h"
#include "ipwizard/pages.h"
#include "simwin/gdi_control.h"
#include "wizard_session.h"

namespace {

using Pages = WizardSession;

// RECT is a plain Win32 struct without operator==, so the four edges are compared one by one.
// Where a test wraps the result in EXPECT_TRUE, a failure shows no coordinates.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The type is compared as a whole, so an extra flag such as another default button would fail here
// too. The owner's template shows that the box belongs to the page that asked, not to the desktop
// or another window.
void ExpectStopQuestion(const simwin::MessageBoxRecord& box, int ownerTemplate) {
  EXPECT_EQ(box.text, u"Are you sure you want to stop the wizard?");
  EXPECT_EQ(box.caption, u"Add/Remove IP Address Wizard");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
  EXPECT_EQ(box.ownerTemplate, ownerTemplate);
}

TEST_F(Pages, WelcomeTakesItsCentredRectangleAndCarriesADrag) {
  // With firstRun at 1 the welcome page captures the rectangle it was created with. At 0 it would
  // move to whatever State().windowRect holds, and the centring checks below would fail.
  State().firstRun = 1;
  RECT shown = {};
  // User() queues an action that runs while RunPage() keeps the page open, so it has to come
  // first. Locals it fills by reference, such as shown, have their values once RunPage() returns.
  User([&] {
    shown = simwin::DialogRect();
    EXPECT_EQ(simwin::DialogIcon(ICON_SMALL), State().smallIcon);
    simwin::DragDialogTo(40, 30);
    simwin::Click(IDC_NEXT);
  });
  // The result is the page's end code: 1 leads to the next page, -1 to the one before, and 0 ends
  // the wizard.
  EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 1);
  EXPECT_EQ(State().firstRun, 0);
  // Centred by the dialog manager, and moved to the captured rectangle it already had.
  const RECT created = simwin::Dialogs()[0].createdAt;
  EXPECT_TRUE(SameRect(shown, created));
  // The simulated screen is 1024 x 768. A page 400 pixels wide would start at (1024 - 400) / 2 =
  // 312.
  EXPECT_EQ(created.left, (1024 - (created.right - created.left)) / 2);
  EXPECT_EQ(created.top, (768 - (created.bottom - created.top)) / 2);
  // Next stores the rectangle as the page is left, so the state holds the dragged corner and no
  // longer the captured one. The drag changes the position but must leave the width alone.
  EXPECT_EQ(State().windowRect.left, 40);
  EXPECT_EQ(State().windowRect.top, 30);
  EXPECT_EQ(State().windowRect.right - State().windowRect.left, created.right - created.left);
}

TEST_F(Pages, WelcomePictureKeepsToItsTemplateArea) {
  User([] {
    HWND page = simwin::ActiveDialog();
    HWND picture = nullptr;
    // The static control's type is a number in the low style bits, not a flag of its own, so the
    // style is masked with SS_TYPEMASK before it is compared with SS_BITMAP.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
    ASSERT_NE(picture, nullptr);
    RECT pageRect, pictureRect;
    GetWindowRect(page, &pageRect);
    GetWindowRect(picture, &pictureRect);
    // Position and size in dialog units: the area runs from (7, 7) to (7 + 145, 7 + 109) = (152,
    // 116).
    const RECT area = simwin::DialogUnitsToPixels(7, 7, 145, 109);
    // GetWindowRect gives screen coordinates of the whole window, while template positions count
    // from the client area. The frame, and at the top the caption as well, must be added to the
    // page's corner before the two can be compared.
    const LONG clientLeft = pageRect.left + simwin::FrameWidth;
    const LONG clientTop = pageRect.top + simwin::FrameWidth + simwin::CaptionHeight;
    EXPECT_EQ(pictureRect.left - clientLeft, area.left);
    EXPECT_EQ(pictureRect.top - clientTop, area.top);
    EXPECT_EQ(pictureRect.right - pictureRect.left, area.right - area.left);
    EXPECT_EQ(pictureRect.bottom - pictureRect.top, area.bottom - area.top);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 1);
}

TEST_F(Pages, LaterPagesOpenAtTheCarriedRectangle) {
  AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
  // This rectangle is 330 x 400. After the drag to (0, 0) the stored one must be {0, 0, 330, 400},
  // which shows that Back stores the place just as Next does and keeps the size.
  State().windowRect = {100, 50, 430, 450};
  User([] {
    EXPECT_TRUE(SameRect(simwin::DialogRect(), RECT{100, 50, 430, 450}));
    simwin::DragDialogTo(0, 0);
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), -1);
  EXPECT_TRUE(SameRect(State().windowRect, RECT{0, 0, 330, 400}));
}

struct StopCase {
  int templateId;
  DLGPROC proc;
  bool closeBox;
};

TEST_F(Pages, StopQuestionFromCancelAndCloseBoxNoKeepsThePageYesEndsIt) {
  const StopCase cases[] = {{IDD_WELCOME, WelcomePageProc, false},
                            {IDD_WELCOME, WelcomePageProc, true},
                            {IDD_ADAPTER, AdapterPageProc, false},
                            {IDD_ADAPTER, AdapterPageProc, true}};
  for (const StopCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.templateId) + (c.closeBox ? " close box" : " Cancel"));
    // The fixture is set up again by hand for each case, because the checks below count the
    // message boxes of one case and would otherwise include those of the cases before.
    SetUp();
    AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
    // A rectangle no real page would end up with. If a stop stored the page's place, the right
    // edge would no longer be 3.
    State().windowRect = {1, 2, 3, 4};
    // The answers are used up in order: No for the first question, Yes for the second.
    Answer(IDNO);
    Answer(IDYES);
    auto stop = [&] { c.closeBox ? simwin::CloseBox() : simwin::Click(IDC_CANCEL); };
    // The first action is answered No and finds the page still open, so the second action below
    // has a page to stop again. Both use stop and c by reference, which live until the end of this
    // loop pass, after RunPage() has returned.
    User([&] {
      stop();
      EXPECT_EQ(simwin::ActiveTemplate(), c.templateId);  // No: still there
    });
    User(stop);
    EXPECT_EQ(RunPage(c.templateId, c.proc), 0);
    ASSERT_EQ(simwin::MessageBoxes().size(), 2u);
    // Only the first box is checked for its wording; the second is covered by the count above.
    ExpectStopQuestion(simwin::MessageBoxes()[0], c.templateId);
    // A stop stores no rectangle.
    EXPECT_EQ(State().windowRect.right, 3);
    ExpectNothingHeld();
  }
}

TEST_F(Pages, EscapeDoesNothingOnAnyPage) {
  struct Page {
    int templateId;
    DLGPROC proc;
    // Escape must leave the page open, so something else has to end it or RunPage() would not
    // return. Stop buttons are unsuitable here because they would raise the question whose absence
    // is being tested.
    int leaveBy;  // a button that leaves the page without a question
    INT_PTR code;
  };
  const Page pages[] = {{IDD_WELCOME, WelcomePageProc, IDC_NEXT, 1},
                        {IDD_ADAPTER, AdapterPageProc, IDC_NEXT, 1},
                        {IDD_ADDRESS, AddressPageProc, IDC_BACK, -1},
                        {IDD_COMPLETION, CompletionPageProc, IDC_NEXT, 1}};
  for (const Page& page : pages) {
    SetUp();
    AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
    // The index matches the adapter added above. The completion page looks it up and would stop
    // with code 0 instead of 1 if no adapter had it.
    State().selectedIndex = 4;
    User([&page] {
      simwin::PressEscape();
      EXPECT_EQ(simwin::ActiveTemplate(), page.templateId);
      EXPECT_TRUE(simwin::MessageBoxes().empty());
      simwin::Click(page.leaveBy);
    });
    EXPECT_EQ(RunPage(page.templateId, page.proc), page.code);
    ExpectNothingHeld();
  }
}

TEST_F(Pages, AdapterListInQueryOrderFirstChosenWithoutAction) {
  // The descriptions are out of alphabetical order on purpose: a sorted list would read Alpha,
  // Middle, Zeta. The adapter indexes 11 to 13 differ from the list positions 0 to 2, so mixing
  // the two up shows in the checks.
  AddAdapter(u"Zeta card", u"LAN 1", 11, {});
  AddAdapter(u"Alpha card", u"LAN 2", 12, {});
  AddAdapter(u"Middle card", u"LAN 3", 13, {});
  State().listPosition = 0;
  User([] {
    // Entries at their query positions, whatever the list's sort style.
    EXPECT_EQ(simwin::ComboItems(IDC_ADAPTER_LIST),
              (std::vector<WideString>{u"Zeta card", u"Alpha card", u"Middle card"}));
    EXPECT_EQ(simwin::ComboSelection(IDC_ADAPTER_LIST), 0);
    EXPECT_EQ(simwin::FocusedControl(), IDC_ADAPTER_LIST);
    // The state already describes the first entry before the user has touched the list, so
    // pressing Next at once would still carry a valid adapter.
    EXPECT_EQ(State().selectedIndex, 11u);
    EXPECT_EQ(WideString(State().selectedDescription), u"Zeta card");
    // The choice reaches the state as soon as it is made, without waiting for Next: position 2 is
    // the adapter with index 13.
    simwin::ChooseComboItem(IDC_ADAPTER_LIST, 2);
    EXPECT_EQ(State().listPosition, 2);
    EXPECT_EQ(State().selectedIndex, 13u);
    EXPECT_EQ(WideString(State().selectedDescription), u"Middle card");
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), 1);

  // Back again: the same position is chosen; a position past a shorter list falls back.
  User([] {
    EXPECT_EQ(simwin::ComboSelection(IDC_ADAPTER_LIST), 2);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), 1);
  // With three adapters the last position is 2, so 5 is out of range. The page must choose entry 0
  // and also write that back to listPosition, selectedIndex and the description.
  State().listPosition = 5;
  User([] {
    EXPECT_EQ(simwin::ComboSelection(IDC_ADAPTER_LIST), 0);
    EXPECT_EQ(State().listPosition, 0);
    EXPECT_EQ(State().selectedIndex, 11u);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), 1);
}

// Every adapter is offered, and a click in the drop-down list reaches the last one: past the
// entries it shows at once, the list scrolls.
TEST_F(Pages, EveryAdapterIsOfferedAndTheLastOneChosenByAClick) {
  AddLargeMachine(40);
  State().listPosition = 0;
  User([] {
    const auto items = simwin::ComboItems(IDC_ADAPTER_LIST);
    ASSERT_EQ(items.size(), 40u);
    EXPECT_EQ(items.back(), LongDescription(200, 40));
    // Positions count from 0, so the last of 40 entries is 39, while its adapter index is 40.
    simwin::ChooseComboItem(IDC_ADAPTER_LIST, 39);
    EXPECT_EQ(State().listPosition, 39);
    EXPECT_EQ(State().selectedIndex, 40u);
    EXPECT_EQ(WideString(State().selectedDescription), LongDescription(200, 40));
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), 1);
  // Back on the page: the same position, and the same adapter.
  User([] {
    EXPECT_EQ(simwin::ComboSelection(IDC_ADAPTER_LIST), 39);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), 1);
  EXPECT_EQ(State().selectedIndex, 40u);
}

struct QueryFailureCase {
  const char* what;
  // Runs after the fixture's SetUp(), so that the fault it arranges is not reset before the page
  // is run.
  std::function<void()> setUp;
  const char16_t* text;
};

TEST_F(Pages, AdapterPageStopsWhenTheQueryFindsNothingOrFails) {
  const char16_t* const noAdapter = u"No network adapter has been found.\r\nThe wizard will be stopped.";
  const char16_t* const failed =
      u"An error has occurred in obtaining the network configuration.\r\nThe wizard will be stopped.";
  const QueryFailureCase cases[] = {
      {"no adapter", [] {}, noAdapter},
      {"the query fails",
       [] { simwin::FailCall("GetAdaptersAddresses", 31, simwin::EveryCall); },  // ERROR_GEN_FAILURE
       failed},
      {"no iphlpapi.dll", [] { simwin::SetIpHelperDll(simwin::IpHelperDll::Missing); }, failed},
      {"no GetAdaptersAddresses",
       [] { simwin::SetIpHelperDll(simwin::IpHelperDll::WithoutAdaptersAddresses); }, failed},
      {"adapters that keep coming",
       [] {
         AddLargeMachine(30);
         // The list grows again after each overflow, so a buffer made to the size just reported is
         // too small once more. The page can end only if it gives up after some number of tries.
         simwin::ChangeAdaptersAfterOverflow([] { AddAdapter(LongDescription(200, 99), u"New", 99, {}); },
                                             simwin::EveryCall);
       },
       failed}};
  for (const QueryFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // This compares pointers, not characters, which works because the table stores these same two
    // pointers. The failure cases get an adapter so that their error text cannot be explained by
    // an empty list.
    if (c.text == failed) AddAdapter(u"Ethernet", u"LAN", 4, {});
    c.setUp();
    // No user action is queued: the page has to end by itself, with code 0, after showing its
    // warning.
    EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), 0);
    ASSERT_EQ(simwin::MessageBoxes().size(), 1u);
    EXPECT_EQ(simwin::MessageBoxes()[0].text, c.text);
    EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(simwin::MessageBoxes()[0].ownerTemplate, IDD_ADAPTER);
    EXPECT_EQ(simwin::MessageBoxes()[0].caption, u"Add/Remove IP Address Wizard");
    ExpectNothingHeld();
  }
}

TEST_F(Pages, CompletionListsTheAdapterAndCloses) {
  AddAdapter(u"Ethernet", u"LAN", 4, {"192.168.0.1", "192.168.0.10"});
  State().selectedIndex = 4;
  User([] {
    // Each address is followed by a line break, the last one included.
    EXPECT_EQ(simwin::ControlText(IDC_RESULT_LISTING), u"192.168.0.1\r\n192.168.0.10\r\n");
    EXPECT_EQ(simwin::FocusedControl(), 0);
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_COMPLETION, CompletionPageProc), 1);
  // The close box ends it too: nothing is left to stop.
  User([] { simwin::CloseBox(); });
  EXPECT_EQ(RunPage(IDD_COMPLETION, CompletionPageProc), 1);
  EXPECT_TRUE(simwin::MessageBoxes().empty());
}

TEST_F(Pages, CompletionStopsWhenTheListingFails) {
  struct Case {
    std::function<void()> arrange;
    const char16_t* text;
  };
  // The three cases differ in what the lookup of index 4 meets: no adapters at all, an adapter
  // that has index 5 instead, and the right adapter with too many addresses. In the last, each
  // address takes 15 characters and a two-character line break, so 1172 of them make 1172 * 17 =
  // 19924 characters.
  const Case cases[] = {
      {[] {}, u"No network adapter has been found.\r\nThe wizard will be stopped."},
      {[] { AddAdapter(u"Ethernet", u"LAN", 5, {}); },
       u"An error has occurred in obtaining the network configuration.\r\nThe wizard will be stopped."},
      {[] { AddAdapter(u"Ethernet", u"LAN", 4, std::vector<std::string>(1172, "192.168.100.100")); },
       u"The number of IP addresses acquired has exceeded the program's limit.\r\nThe wizard will be stopped."},
  };
  for (const Case& c : cases) {
    SetUp();
    State().selectedIndex = 4;
    c.arrange();
    EXPECT_EQ(RunPage(IDD_COMPLETION, CompletionPageProc), 0);
    ASSERT_EQ(BoxTexts(), std::vector<WideString>{c.text});
    EXPECT_EQ(simwin::MessageBoxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
    ExpectNothingHeld();
  }
}

// --- display scale ---

// 100 % on the left, 150 % on the right.
const std::vector<simwin::Monitor> TwoScales = {{RECT{0, 0, 1024, 768}, 96}, {RECT{1024, 0, 2944, 1080}, 144}};

// Returns the first child that is a bitmap control, or nullptr if the page has none.
HWND PictureOf(HWND page) {
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) return child;
  return nullptr;
}

// The welcome picture on the shown page: whole in its place at the page's scale, in its 4:3
// proportions as near as whole pixels allow, centred, and drawn for that size with halftone
// filtering from the whole 400 x 300 resource.
void ExpectPictureFitted() {
  // Reads the dialog that is open at the moment, so this function has to be called from within a
  // user action.
  const HWND page = simwin::ActiveDialog();
  const HWND picture = PictureOf(page);
  ASSERT_NE(picture, nullptr);
  const UINT dpi = simwin::DialogDpi();
  // The template's place, its corners each in pixels, as MapDialogRect gives them.
  const RECT corner = simwin::DialogUnitsToPixels(7, 7, 0, 0, dpi), far = simwin::DialogUnitsToPixels(152, 116, 0, 0, dpi);
  // The area is built from two converted corners, not from a converted width and height, because
  // rounding each corner by itself can make the extents differ by a pixel.
  const RECT area = {corner.left, corner.top, far.left, far.top};
  RECT shown, frame;
  GetWindowRect(picture, &shown);
  GetWindowRect(page, &frame);
  const LONG clientLeft = frame.left + simwin::FrameWidthAt(dpi);
  const LONG clientTop = frame.top + simwin::FrameWidthAt(dpi) + simwin::CaptionHeightAt(dpi);
  const LONG width = shown.right - shown.left, height = shown.bottom - shown.top;
  const LONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  SCOPED_TRACE("at " + std::to_string(dpi) + " dpi, " + std::to_string(width) + " x " + std::to_string(height) +
               " in " + std::to_string(areaWidth) + " x " + std::to_string(areaHeight));
  // Fitted means that at least one side fills the area while neither goes beyond it; a picture
  // merely smaller than its place would fail.
  EXPECT_TRUE(width == areaWidth || height == areaHeight);
  EXPECT_LE(width, areaWidth);
  EXPECT_LE(height, areaHeight);
  // An exact 4:3 size gives 0, and one pixel of height changes the difference by 400. For a width
  // of 217 the ideal height is 162.75: 163 gives -100 and 162 gives 300, so rounding either way
  // passes.
  EXPECT_LE(std::abs(width * 300 - height * 400), 400);
  // Integer division puts an odd spare pixel on the right or at the bottom: 5 spare pixels leave 2
  // on the left and 3 on the right.
  EXPECT_EQ(shown.left - clientLeft - area.left, (areaWidth - width) / 2);
  EXPECT_EQ(shown.top - clientTop - area.top, (areaHeight - height) / 2);
  const HANDLE image = simwin::StaticImage(picture);
  // The bitmap has the same size as the control, so the scaling was done when it was drawn and the
  // control shows it pixel for pixel.
  EXPECT_EQ(simwin::Bitmap(image).width, width);
  EXPECT_EQ(simwin::Bitmap(image).height, height);
  EXPECT_EQ(simwin::Bitmap(image).bitsPerPixel, 24);
  ASSERT_FALSE(simwin::Stretches().empty());
  const simwin::StretchRecord& drawn = simwin::Stretches().back();
  EXPECT_EQ(drawn.target, image);
  EXPECT_TRUE(SameRect(drawn.to, RECT{0, 0, width, height}));
  EXPECT_TRUE(SameRect(drawn.from, RECT{0, 0, 400, 300}));
  EXPECT_EQ(drawn.mode, HALFTONE);
  // GDI needs the brush origin set again after HALFTONE is chosen, or the brush pattern can be
  // misaligned.
  EXPECT_TRUE(drawn.brushOriginSet);
}

TEST_F(Pages, WelcomePictureFillsItsPlaceAtEveryScale) {
  // These are 100, 125, 150, 175 and 200 percent of 96 DPI.
  for (UINT dpi : {96u, 120u, 144u, 168u, 192u}) {
    SetUp();
    simwin::SetMonitors({{RECT{0, 0, 2560, 1600}, dpi}});
    State().firstRun = 1;
    User([] {
      ExpectPictureFitted();
      // Only the picture shown is left: the resource, the DCs and the control's own
      // bitmap are gone.
      EXPECT_EQ(simwin::LiveBitmaps(), 1);
      EXPECT_EQ(simwin::LiveDcs(), 0);
      simwin::Click(IDC_NEXT);
    });
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 1);
    ExpectNothingHeld();  // the picture went with the page
  }
}

TEST_F(Pages, MovedToAMonitorOfAnotherScaleThePageTakesItsSizeIconsAndPicture) {
  simwin::SetMonitors(TwoScales);
  // The page opens centred on the 96 DPI monitor, which gives the size and icons that the later
  // ones are compared with.
  State().firstRun = 1;
  RECT before = {};
  User([&] {
    before = simwin::DialogRect();
    EXPECT_EQ(State().iconDpi, 96u);
    EXPECT_EQ(simwin::LoadedIcons().back().cx, 32);
    // The right-hand monitor starts at x = 1024, so a corner at 1100 puts the page on the 144 DPI
    // one. 144 / 96 is the factor 3 / 2 expected below.
    simwin::DragDialogTo(1100, 100);
    // Windows' suggestion, taken at once: the top-left corner where the user left it, the
    // size of the page at 150 %.
    EXPECT_TRUE(SameRect(simwin::DialogRect(), RECT{1100, 100, 1100 + (before.right - before.left) * 3 / 2,
                                                   100 + (before.bottom - before.top) * 3 / 2}));
  });
  User([] {
    // Once the dialog manager has laid the page out: the icons and the picture of 150 %.
    EXPECT_EQ(State().iconDpi, 144u);
    const auto& icons = simwin::LoadedIcons();
    // Icons are loaded in pairs, small then large: entries 0 and 1 for 96 DPI, 2 and 3 for 144
    // DPI. The new sizes are one and a half times 16 and 32, that is 24 and 48.
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[2].cx, 24);
    EXPECT_EQ(icons[3].cx, 48);
    EXPECT_TRUE(icons[2].exactImage && icons[3].exactImage);
    EXPECT_TRUE(icons[0].destroyed && icons[1].destroyed);
    EXPECT_EQ(simwin::DialogIcon(ICON_SMALL), State().smallIcon);
    EXPECT_EQ(simwin::DialogIcon(ICON_BIG), State().largeIcon);
    ExpectPictureFitted();
    EXPECT_EQ(simwin::LiveBitmaps(), 1);  // the 100 % picture went
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 1);
  // Next stores the scale along with the rectangle, so that the next page can tell which scale its
  // size belongs to.
  EXPECT_EQ(State().windowDpi, 144u);
}

// The wizard behaves as one window: a page opens where the one before was left, at the same
// size, on whichever monitor that is; the next page is made on the primary monitor, at its
// scale, before it is moved there.
TEST_F(Pages, APageOpensWhereThePreviousOneWasLeftAtTheSameSizeOnAnyScale) {
  simwin::SetMonitors(TwoScales);
  AddAdapter(u"Ethernet", u"LAN", 4, {"10.0.0.1"});
  State().firstRun = 1;
  RECT left = {};
  // The drag is an action of its own, so that the page has been laid out at the new scale before
  // the next action records its rectangle.
  User([] { simwin::DragDialogTo(1200, 40); });
  User([&] {
    left = simwin::DialogRect();
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 1);
  // Counted between the two pages, so that any icon loaded for the second page, even one of the
  // same size, shows as a difference.
  const std::size_t iconsBefore = simwin::LoadedIcons().size();
  User([&] {
    EXPECT_TRUE(SameRect(simwin::DialogRect(), left));
    EXPECT_EQ(simwin::DialogDpi(), 144u);
    EXPECT_EQ(simwin::DialogIcon(ICON_BIG), State().largeIcon);
    simwin::Click(IDC_BACK);
  });
  EXPECT_EQ(RunPage(IDD_ADAPTER, AdapterPageProc), -1);
  // The icons of 150 % served the second page as they were.
  EXPECT_EQ(simwin::LoadedIcons().size(), iconsBefore);
  User([&] {
    // firstRun is 0 by now, so the welcome page does not capture its centred place again but goes
    // to the carried one.
    EXPECT_TRUE(SameRect(simwin::DialogRect(), left));
    simwin::Click(IDC_NEXT);
  });
  EXPECT_EQ(RunPage(IDD_WELCOME, WelcomePageProc), 1);
  // After three pages, each moved over from the other scale, the rectangle is still the same to
  // the pixel: rounding must not add up from page to page.
  EXPECT_TRUE(SameRect(State().windowRect, left));
}

}  // namespace
