// The program's resources as they ship (compiled by windres, as the Windows build links
// them): the page templates as the wizard describes them, and the icon and picture with the
// sizes the program relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include "dialog_table.h"
#include "icon_file.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "simwin/resfile.h"

namespace {

constexpr int EnglishResources = 0x0409;
constexpr int JapaneseResources = 0x0411;

// The styles of the pages' kinds of control, as the templates of both languages have them.
constexpr std::uint32_t Page = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr std::uint32_t Button = BS_PUSHBUTTON | WS_TABSTOP;
// The completion page's undo: unavailable until the page finds a recorded run to take back.
constexpr std::uint32_t UndoButton = Button | WS_DISABLED;
constexpr std::uint32_t Text = SS_LEFT | WS_GROUP;
constexpr std::uint32_t Label = SS_LEFT | SS_CENTERIMAGE | WS_GROUP;
constexpr std::uint32_t Field = ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The option for added addresses: a check box of up to three lines that starts a group of
// its own, so that the operation's arrow keys stay with the operation.
constexpr std::uint32_t Option = BS_AUTOCHECKBOX | BS_MULTILINE | WS_GROUP | WS_TABSTOP;
constexpr std::uint32_t Listing =
    ES_LEFT | ES_MULTILINE | ES_READONLY | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// The four pages as the wizard describes them; every one 159 x 212 dialog units in Arial
// 14 point, only the welcome page centred. The pages are one size, and the address page's
// option for added addresses made them all taller than 180: the buttons stand lower, and the
// completion page's listing is longer.
TEST(ProgramResources, PageTemplatesAreAsDescribed) {
  const char16_t* const caption = u"Add/Remove IP Address Wizard";
  const ExpectedDialog pages[] = {
      {IDD_WELCOME, 159, 212, caption, 14, u"Arial", Page | DS_CENTER,
       {{1000, u"Button", u"Next", -1, 117, 194, 35, 11, Button},
        {1013, u"Button", u"Cancel", -1, 7, 194, 35, 11, Button},
        {-1, u"Static",
         u"This program adds (or removes) the logical IP addresses specified to/from the local "
         u"computer.\r\nIf you do not want to change the network configuration, click Cancel.",
         -1, 7, 116, 145, 41, Text},
        {-1, u"Static", nullptr, 132, 7, 7, 145, 109, SS_BITMAP}}},
      {IDD_ADAPTER, 159, 212, caption, 14, u"Arial", Page,
       {{1000, u"Button", u"Next", -1, 117, 194, 35, 11, Button},
        {1013, u"Button", u"Cancel", -1, 7, 194, 35, 11, Button},
        {1001, u"Button", u"Back", -1, 78, 194, 35, 11, Button},
        {-1, u"Static", u"Network adapter name:", -1, 7, 79, 84, 9, Label},
        {-1, u"Static",
         u"Select the network adapter name.\r\nThis program adds (or removes) the logical IP "
         u"addresses to/from the specified network adapter.",
         -1, 7, 6, 145, 32, Text},
        {1026, u"ComboBox", u"", -1, 31, 89, 121, 70,
         CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP}}},
      {IDD_ADDRESS, 159, 212, caption, 14, u"Arial", Page,
       {{1000, u"Button", u"Change", -1, 117, 194, 35, 11, Button},
        {1013, u"Button", u"Cancel", -1, 7, 194, 35, 11, Button},
        {1001, u"Button", u"Back", -1, 78, 194, 35, 11, Button},
        {1024, u"Edit", u"", -1, 6, 36, 145, 38, Listing},
        {-1, u"Static", u"Start IP address", -1, 7, 90, 63, 9, Label},
        {1004, u"Edit", u"", -1, 73, 89, 19, 12, Field},
        {1005, u"Edit", u"", -1, 93, 89, 19, 12, Field},
        {1006, u"Edit", u"", -1, 113, 89, 19, 12, Field},
        {1007, u"Edit", u"", -1, 133, 89, 19, 12, Field},
        {-1, u"Static", u"Number of IP addresses", -1, 7, 105, 90, 9, Label},
        {1008, u"Edit", u"", -1, 113, 104, 19, 12, Field},
        {-1, u"Static", u"Subnet mask", -1, 7, 120, 61, 9, Label},
        {1009, u"Edit", u"", -1, 73, 119, 19, 12, Field},
        {1010, u"Edit", u"", -1, 93, 119, 19, 12, Field},
        {1011, u"Edit", u"", -1, 113, 119, 19, 12, Field},
        {1012, u"Edit", u"", -1, 133, 119, 19, 12, Field},
        {1015, u"Button", u"ADD", -1, 33, 142, 41, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {1016, u"Button", u"REMOVE", -1, 81, 142, 52, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {1032, u"Button",
         u"Do not use the added IP addresses for this computer's outgoing connections or register them "
         u"in DNS",
         -1, 7, 157, 145, 26, Option},
        {-1, u"Button", u"Operation Type", -1, 19, 133, 125, 21, BS_GROUPBOX},
        {-1, u"Static",
         u"The IP addresses shown below have already been registered in the specified network "
         u"adapter.",
         -1, 6, 6, 145, 24, Text},
        {-1, u"Static", u"Input the following items.", -1, 7, 77, 125, 9, Label}}},
      {IDD_COMPLETION, 159, 212, caption, 14, u"Arial", Page,
       {{1000, u"Button", u"Close", -1, 117, 194, 35, 11, Button},
        {1028, u"Edit", u"", -1, 7, 72, 145, 116, Listing},
        {1033, u"Button", u"&Undo this change", -1, 40, 194, 73, 11, UndoButton},
        {-1, u"Static",
         u"The operation has been completed.\r\nConfirm that the specified IP addresses have been "
         u"added/removed.\r\nIf an error occurred during the addition/removal of multiple IP "
         u"addresses, operation for some IP addresses might not be completed.",
         // Grown from 54 so that its seventh line is whole; the listing below starts at 72.
         -1, 6, 6, 145, 56, Text}}},
  };
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(IPWIZARD_RES, file, error)) << error;
  for (const ExpectedDialog& page : pages) ExpectDialogAsDescribed(file, page, EnglishResources);
}

// The same pages in Japanese, as a Japanese user reads them: 266 x 250 dialog units in
// MS UI Gothic 9 point, Windows' Japanese dialog font, with the Japanese character set.
TEST(ProgramResources, JapanesePageTemplatesAreAsDescribed) {
  const char16_t* const caption = u"IP アドレスの追加と削除ウィザード";
  const char16_t* const font = u"MS UI Gothic";
  const ExpectedDialog pages[] = {
      {IDD_WELCOME, 266, 250, caption, 9, font, Page | DS_CENTER,
       {{1000, u"Button", u"次へ", -1, 209, 229, 50, 14, Button},
        {1013, u"Button", u"キャンセル", -1, 7, 229, 50, 14, Button},
        {-1, u"Static",
         u"このプログラムは、指定した論理 IP アドレスをローカル コンピューターに追加 (または削除) "
         u"します。\r\nネットワーク構成を変更しない場合は、[キャンセル] をクリックしてください。",
         -1, 7, 182, 252, 40, Text},
        {-1, u"Static", nullptr, 132, 7, 7, 252, 170, SS_BITMAP}}},
      {IDD_ADAPTER, 266, 250, caption, 9, font, Page,
       {{1000, u"Button", u"次へ", -1, 209, 229, 50, 14, Button},
        {1013, u"Button", u"キャンセル", -1, 7, 229, 50, 14, Button},
        {1001, u"Button", u"戻る", -1, 155, 229, 50, 14, Button},
        {-1, u"Static", u"ネットワーク アダプター名:", -1, 7, 98, 252, 10, Label},
        {-1, u"Static",
         u"ネットワーク アダプターを選択してください。\r\n選択したネットワーク アダプターに、論理 IP "
         u"アドレスを追加 (または削除) します。",
         -1, 7, 7, 252, 32, Text},
        {1026, u"ComboBox", u"", -1, 19, 110, 240, 100, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP}}},
      {IDD_ADDRESS, 266, 250, caption, 9, font, Page,
       {{1000, u"Button", u"変更", -1, 209, 229, 50, 14, Button},
        {1013, u"Button", u"キャンセル", -1, 7, 229, 50, 14, Button},
        {1001, u"Button", u"戻る", -1, 155, 229, 50, 14, Button},
        {1024, u"Edit", u"", -1, 7, 30, 252, 60, Listing},
        {-1, u"Static", u"開始 IP アドレス", -1, 7, 111, 120, 13, Label},
        {1004, u"Edit", u"", -1, 155, 111, 24, 13, Field},
        {1005, u"Edit", u"", -1, 181, 111, 24, 13, Field},
        {1006, u"Edit", u"", -1, 207, 111, 24, 13, Field},
        {1007, u"Edit", u"", -1, 233, 111, 24, 13, Field},
        {-1, u"Static", u"IP アドレスの数", -1, 7, 128, 120, 13, Label},
        {1008, u"Edit", u"", -1, 207, 128, 24, 13, Field},
        {-1, u"Static", u"サブネット マスク", -1, 7, 145, 120, 13, Label},
        {1009, u"Edit", u"", -1, 155, 145, 24, 13, Field},
        {1010, u"Edit", u"", -1, 181, 145, 24, 13, Field},
        {1011, u"Edit", u"", -1, 207, 145, 24, 13, Field},
        {1012, u"Edit", u"", -1, 233, 145, 24, 13, Field},
        {1015, u"Button", u"追加", -1, 60, 173, 60, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {1016, u"Button", u"削除", -1, 150, 173, 60, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {1032, u"Button", u"追加する IP アドレスを、このコンピューターからの接続に使わず、DNS にも登録しない", -1, 7, 190,
         252, 20, Option},
        {-1, u"Button", u"操作の種類", -1, 30, 162, 206, 24, BS_GROUPBOX},
        {-1, u"Static", u"次の IP アドレスは、選択したネットワーク アダプターに既に登録されています。", -1, 7, 7,
         252, 18, Text},
        {-1, u"Static", u"次の項目を入力してください。", -1, 7, 96, 252, 10, Label}}},
      {IDD_COMPLETION, 266, 250, caption, 9, font, Page,
       {{1000, u"Button", u"閉じる", -1, 209, 229, 50, 14, Button},
        {1028, u"Edit", u"", -1, 7, 62, 252, 160, Listing},
        {1033, u"Button", u"この変更を元に戻す(&U)", -1, 110, 229, 95, 14, UndoButton},
        {-1, u"Static",
         u"操作が完了しました。\r\n指定した IP アドレスが追加または削除されたことを確認してください。\r\n"
         u"複数の IP アドレスの追加または削除中にエラーが発生した場合は、一部の IP アドレスの操作が"
         u"完了していない可能性があります。",
         -1, 7, 7, 252, 50, Text}}},
  };
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(IPWIZARD_RES, file, error)) << error;
  for (const ExpectedDialog& page : pages) ExpectDialogAsDescribed(file, page, JapaneseResources);
  const simwin::ResDialog* welcome = file.Dialog(IDD_WELCOME, JapaneseResources);
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->fontCharset, 0x80);  // SHIFTJIS_CHARSET
}

// Each Japanese page has its English page's controls: the same ids and kinds in the same
// (tab) order, the same styles, so that the page's code finds and treats them alike. The
// places where the page adds its own controls lie within the page, clear of the buttons.
TEST(ProgramResources, JapanesePagesMatchTheEnglishOnesControlByControl) {
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(IPWIZARD_RES, file, error)) << error;
  for (int id : {IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_COMPLETION}) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    const simwin::ResDialog* english = file.Dialog(id, EnglishResources);
    const simwin::ResDialog* japanese = file.Dialog(id, JapaneseResources);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(japanese->style, english->style);
    ASSERT_EQ(japanese->controls.size(), english->controls.size());
    for (std::size_t i = 0; i < english->controls.size(); ++i) {
      EXPECT_EQ(japanese->controls[i].id, english->controls[i].id) << i;
      EXPECT_EQ(japanese->controls[i].className, english->controls[i].className) << i;
      EXPECT_EQ(japanese->controls[i].style, english->controls[i].style) << i;
      EXPECT_EQ(japanese->controls[i].textResource, english->controls[i].textResource) << i;
    }
  }
  for (const auto& [language, layout] : {std::pair{EnglishResources, EnglishPageLayout},
                                         std::pair{JapaneseResources, JapanesePageLayout}}) {
    const simwin::ResDialog* address = file.Dialog(IDD_ADDRESS, language);
    const simwin::ResDialog* welcome = file.Dialog(IDD_WELCOME, language);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(welcome, nullptr);
    // The run's line stands where the label above the fields, the template's last control,
    // stood.
    const simwin::ResControl& label = address->controls.back();
    EXPECT_EQ(layout.runStatus.left, label.x);
    EXPECT_EQ(layout.runStatus.top, label.y);
    const int buttonsTop = address->Control(IDC_NEXT)->y;
    EXPECT_LT(layout.runProgress.bottom, buttonsTop);
    // The run's bar stands between the option for added addresses and the buttons, and the
    // option below the operation's group box.
    const simwin::ResControl* option = address->Control(IDC_SKIP_AS_SOURCE);
    ASSERT_NE(option, nullptr);
    EXPECT_GT(layout.runProgress.top, option->y + option->cy);
    const simwin::ResControl& group = address->controls[address->controls.size() - 3];
    EXPECT_EQ(group.className, u"Button");
    EXPECT_GE(option->y, group.y + group.cy);
    EXPECT_LE(layout.runStatus.right, address->cx);
    // The picture fills the template's place for it.
    const simwin::ResControl& picture = welcome->controls.back();
    EXPECT_EQ(layout.picture.left, picture.x);
    EXPECT_EQ(layout.picture.top, picture.y);
    EXPECT_EQ(layout.picture.right, picture.x + picture.cx);
    EXPECT_EQ(layout.picture.bottom, picture.y + picture.cy);
  }
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

unsigned Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

// Icon 107 holds its three first images as they were (a static showing it at its real size
// takes the first), and one for each small and large icon size of the display scales from
// 100 to 200 %, the 256-pixel one compressed as a PNG. The program carries them all, in that
// order, and the picture as it is.
TEST(ProgramResources, IconAndWelcomePictureSizes) {
  const std::string folder = std::string(SUITE_SOURCE_DIR) + "/src/ipwizard/";
  const std::vector<IconImage> images = ReadIconImages(folder + "ipwizard.ico");
  EXPECT_EQ(images, IconImagesForEveryScale({48, 32, 16}));
  const auto bitmap = ReadBytes(folder + "welcome.bmp");
  ASSERT_GE(bitmap.size(), 54u);
  EXPECT_EQ(Le(bitmap, 18, 4), 400u);
  EXPECT_EQ(Le(bitmap, 22, 4), 300u);
  EXPECT_EQ(Le(bitmap, 28, 2), 24u);

  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(IPWIZARD_RES, file, error)) << error;
  ASSERT_EQ(file.iconGroups.count(IDI_WIZARD), 1u);
  EXPECT_EQ(SizesAndDepths(file.iconGroups.at(IDI_WIZARD)), SizesAndDepths(images));
  ASSERT_EQ(file.bitmaps.count(IDB_WELCOME), 1u);
  const simwin::ResBitmap& picture = file.bitmaps.at(IDB_WELCOME);
  EXPECT_EQ(picture.width, 400);
  EXPECT_EQ(picture.height, 300);
  EXPECT_EQ(picture.bitsPerPixel, 24);
}

}  // namespace
