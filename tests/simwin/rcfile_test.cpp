/*
 * Runs the resource script reader over small scripts and checks what it collects: dialogs with
 * their controls, strings, icons, bitmaps and defines, or the text of the fault it reports. Most
 * tests first write the headers a script includes into a temporary folder, then call Read, which
 * stores the script as app.rc beside them and parses it. The headers must be in place before Read,
 * since includes are resolved while parsing. One test passes the script from memory instead, and
 * the last looks up style names without a script.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "simwin/rcfile.h"
#include "simwin/styles.h"

namespace {

using simwin::RcControl;
using simwin::RcDialog;
using simwin::RcFile;

// A folder of its own per test, holding the script and the headers it includes.
class RcFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rcfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  // Removes the folder with everything in it, including the subfolder that one test makes.
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the reader opens it. Binary mode keeps the bytes as given.
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
  }

  // Each call overwrites app.rc, so a test may read several scripts in turn. The dirs are further
  // folders to search for includes, empty by default. The file and error are handed on as they
  // are; nothing is cleared here.
  bool Read(const std::string& script, RcFile& file, std::string& error,
            std::vector<std::string> dirs = {}) {
    Write("app.rc", script);
    return simwin::ReadRcFile(folder + "/app.rc", dirs, file, error);
  }

  std::string folder;
};

// Shared ids in the forms a header may give them: plain, in parentheses, and negative. The last
// define is no number and must be passed over without making the read fail.
const char* const kHeader =
    "// ids\n#pragma once\n#define IDD_MAIN 129\n#define IDC_NEXT    1000\n"
    "#define IDC_LIST (1026)\n#define IDC_STATIC -1\n#define IDB_PICTURE 132\n"
    "#define IDS_HELLO 3000\n#define IDI_APP 107\n#define NOT_A_NUMBER foo(1)\n";

TEST_F(RcFileTest, DialogWithEveryControlStatementKeepsTemplateOrderAndStyles) {
  Write("resource.h", kHeader);
  RcFile file;
  std::string error;
  ASSERT_TRUE(Read(
      "#include <windows.h>\n#include \"resource.h\"\n"
      "IDD_MAIN DIALOGEX 0, 0, 159, 180\n"
      "STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_SYSMENU\n"
      "CAPTION \"Wizard\"\nFONT 14, \"Arial\", 0, 0, 0x0\n"
      "BEGIN\n"
      "    PUSHBUTTON      \"Next\", IDC_NEXT, 117, 162, 35, 11\n"
      "    DEFPUSHBUTTON   \"OK\", 1, 1, 2, 3, 4, NOT WS_TABSTOP\n"
      "    LTEXT           \"Name:\", IDC_STATIC, 7, 79, 84, 9, SS_CENTERIMAGE\n"
      "    EDITTEXT        1004, 73, 89, 19, 12, ES_NUMBER | ES_AUTOHSCROLL\n"
      "    EDITTEXT        1024, 6, 36, 145, 38, ES_MULTILINE | ES_READONLY | ES_WANTRETURN | "
      "WS_VSCROLL, WS_EX_CLIENTEDGE\n"
      "    COMBOBOX        IDC_LIST, 31, 89, 121, 70, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL\n"
      "    AUTORADIOBUTTON \"ADD\", 1015, 33, 142, 41, 10\n"
      "    GROUPBOX        \"Operation Type\", -1, 19, 133, 125, 21\n"
      "    CONTROL         IDB_PICTURE, -1, \"Static\", SS_BITMAP, 7, 7, 145, 109\n"
      "    CONTROL         \"Go\", 1100, \"button\", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4, "
      "WS_EX_STATICEDGE\n"
      "    CONTROL         \"\", 1101, \"Edit\", ES_LEFT | WS_BORDER, 1, 2, 3, 4\n"
      "    CONTROL         \"\", 1102, \"ComboBox\", CBS_DROPDOWN, 1, 2, 3, 4\n"
      "END\n",
      file, error))
      << error;
  // The script names the dialog IDD_MAIN, so finding it under 129 shows that the name was resolved
  // through the included header.
  const RcDialog* d = file.Dialog(129);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->cx, 159);
  EXPECT_EQ(d->cy, 180);
  EXPECT_EQ(d->caption, u"Wizard");
  EXPECT_EQ(d->fontSize, 14);
  EXPECT_EQ(d->fontName, u"Arial");
  // CAPTION and FONT add their style bits as the resource compiler does.
  EXPECT_EQ(d->style, static_cast<std::uint32_t>(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_SYSMENU |
                                                 WS_CAPTION | DS_SETFONT));

  struct Expect {
    int id;
    const char16_t* className;
    const char16_t* text;
    // The number of the picture when the title names a resource, as with 132 for IDB_PICTURE, and
    // -1 when the title is a text.
    int textResource;
    std::uint32_t style;
    std::uint32_t exStyle;
  };
  // Every control is expected to have these two bits, although no statement in the script names
  // them.
  const std::uint32_t cv = WS_CHILD | WS_VISIBLE;
  // In script order. Shorthand statements bring defaults which the script adds to or takes away:
  // DEFPUSHBUTTON loses its tab stop through NOT WS_TABSTOP, and EDITTEXT keeps its border and tab
  // stop beside the styles given. A CONTROL statement brings no more than the two common bits, so
  // the edit field 1101 has a border just because its statement says so. The class name "button"
  // is read as Button whatever its case.
  const Expect expected[] = {
      {1000, u"Button", u"Next", -1, cv | BS_PUSHBUTTON | WS_TABSTOP, 0},
      {1, u"Button", u"OK", -1, cv | BS_DEFPUSHBUTTON, 0},
      {-1, u"Static", u"Name:", -1, cv | SS_LEFT | SS_CENTERIMAGE, 0},  // a style drops WS_GROUP
      {1004, u"Edit", u"", -1, cv | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 0},
      {1024, u"Edit", u"", -1,
       cv | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_WANTRETURN | WS_VSCROLL,
       WS_EX_CLIENTEDGE},
      {1026, u"ComboBox", u"", -1, cv | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0},
      {1015, u"Button", u"ADD", -1, cv | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
      {-1, u"Button", u"Operation Type", -1, cv | BS_GROUPBOX, 0},
      {-1, u"Static", u"", 132, cv | SS_BITMAP, 0},
      {1100, u"Button", u"Go", -1, cv | BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_STATICEDGE},
      {1101, u"Edit", u"", -1, cv | WS_BORDER, 0},
      {1102, u"ComboBox", u"", -1, cv | CBS_DROPDOWN, 0},
  };
  // This must stop the test on a mismatch, because the loop indexes both lists with the same
  // counter.
  ASSERT_EQ(d->controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const RcControl& c = d->controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " " + c.statement);
    EXPECT_EQ(c.id, expected[i].id);
    EXPECT_EQ(c.className, expected[i].className);
    EXPECT_EQ(c.text, expected[i].text);
    EXPECT_EQ(c.textResource, expected[i].textResource);
    EXPECT_EQ(c.style, expected[i].style);
    EXPECT_EQ(c.exStyle, expected[i].exStyle);
  }
  // The script says IDC_LIST, defined as (1026), so the lookup also covers a value in parentheses.
  const RcControl* list = d->Control(1026);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->x, 31);
  EXPECT_EQ(list->y, 89);
  EXPECT_EQ(list->cx, 121);
  EXPECT_EQ(list->cy, 70);
  EXPECT_EQ(file.defines.at("IDC_LIST"), 1026);
  EXPECT_EQ(file.defines.at("IDC_STATIC"), -1);
  // A define whose value cannot be worked out leaves no entry, not a zero.
  EXPECT_EQ(file.defines.count("NOT_A_NUMBER"), 0u);
}

TEST_F(RcFileTest, StringTableUnescapesAndReadsUtf8) {
  Write("resource.h", kHeader);
  RcFile file;
  std::string error;
  // The backslashes are doubled for C++, so the script itself holds \r\n and \" as escapes. It
  // also has the doubled quote "" as a second way to write a quote, an optional comma after the
  // id, and two adjacent strings that become one.
  ASSERT_TRUE(Read(
      "#include \"resource.h\"\n#pragma code_page(65001)\n"
      "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n"
      "STRINGTABLE\nBEGIN\n"
      "    IDS_HELLO \"Line one\\r\\nLine \\\"two\\\"\"\n"
      "    3001, \"Say \"\"hi\"\" \\\\ back\"\n"
      "    3002 \"このプログラムを実行するためには\"\n"
      "    3003 \"joined \" \"text\"\n"
      "    3004 L\"\"\n"
      "END\n",
      file, error))
      << error;
  EXPECT_EQ(file.strings.at(3000), u"Line one\r\nLine \"two\"");
  EXPECT_EQ(file.strings.at(3001), u"Say \"hi\" \\ back");
  EXPECT_EQ(file.strings.at(3002), u"このプログラムを実行するためには");
  EXPECT_EQ(file.strings.at(3003), u"joined text");
  EXPECT_EQ(file.strings.at(3004), u"");
  // Five entries, because the empty string 3004 is kept as an entry of its own.
  EXPECT_EQ(file.strings.size(), 5u);
}

TEST_F(RcFileTest, IconsBitmapsAndSkippedResources) {
  Write("resource.h", kHeader);
  // The version block holds nested BEGIN and END pairs. Skipping it must stop at the outermost
  // END, or the statements that follow the include would be lost.
  Write("version.rc.h",
        "#ifndef VERSION_RC_H\n#define VERSION_RC_H\n"
        "VS_VERSION_INFO VERSIONINFO\nFILEVERSION 1,0,0,0\nFILEFLAGSMASK 0x3fL\n"
        "BEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n  BLOCK \"040904b0\"\n  BEGIN\n"
        "   VALUE \"FileVersion\", \"1.0.0.0\"\n  END\n END\nEND\n#endif\n");
  RcFile file;
  std::string error;
  // The header extra.h lies in a subfolder and not beside the script, so the include succeeds only
  // through the folder passed to Read.
  std::system(("mkdir -p '" + folder + "/shared' && touch '" + folder + "/shared/extra.h'").c_str());
  // The branch left out by #ifdef holds an open quote and parenthesis, so it must be skipped
  // without being read as script. The manifest, given by the type number 24, is also passed over.
  ASSERT_TRUE(Read("#include \"resource.h\"\n#include \"extra.h\"\n"
                   "/* a block\n comment */\n"
                   "IDI_APP ICON \"ipwizard.ico\"\n"
                   "IDB_PICTURE BITMAP DISCARDABLE \"welcome.bmp\"\n"
                   "1 24 \"app.manifest\"\n"
                   "#include \"version.rc.h\"\n"
                   "#ifdef NOT_DEFINED_ANYWHERE\n this is not a script ( \"\n#else\n"
                   "STRINGTABLE BEGIN 5 \"after\" END\n#endif\n",
                   file, error, {folder + "/shared"}))
      << error;
  EXPECT_EQ(file.icons.at(107), "ipwizard.ico");
  EXPECT_EQ(file.bitmaps.at(132), "welcome.bmp");
  // This string comes after the version block and inside the #else, so finding it shows that both
  // were handled to their end.
  EXPECT_EQ(file.strings.at(5), u"after");
  EXPECT_TRUE(file.dialogs.empty());
}

TEST_F(RcFileTest, FaultsAreReportedWithTheirPlace) {
  struct Case {
    const char* script;
    // A part of the message to look for. It holds the file and line where the place matters: the
    // second script opens with an empty line, so its STYLE line is number 3.
    const char* fragment;
  };
  const Case cases[] = {
      {"#include \"missing.h\"\n", "cannot find included file missing.h"},
      {"\n1 DIALOGEX 0, 0, 1, 1\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", "app.rc:3: unknown name WS_NOSUCH"},
      {"STRINGTABLE BEGIN 1 \"open\nEND\n", "app.rc:1: unterminated string"},
      {"STRINGTABLE BEGIN 1 \"a\\q\" END\n", "unknown escape"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\n SLIDER 1, 2, 3, 4, 5\nEND\n", "app.rc:3: unknown control statement SLIDER"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\n CONTROL \"\", 1, \"msctls_x\", 0, 1, 2, 3, 4\nEND\n",
       "unknown control class"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\n PUSHBUTTON \"a\", 1, 2, 3\n", "expected a comma"},
      {"IDD_NOWHERE DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", "unknown resource id IDD_NOWHERE"},
      {"#if 1\nSTRINGTABLE BEGIN END\n", "#if without #endif"},
      {"STRINGTABLE BEGIN 1 \"\xFF\" END\n", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new file and error text for each case, so a message left by an earlier case cannot make a
    // later one pass.
    RcFile file;
    std::string error;
    EXPECT_FALSE(Read(c.script, file, error));
    // Only a part is compared, which leaves the message free to hold the path of the temporary
    // folder, different on each run.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

// Found through the fuzz target: the sign and addition overflowed, and a long run of signs or
// parentheses overflowed the stack.
TEST_F(RcFileTest, ExpressionsWrapAroundAndTheirNestingIsBounded) {
  RcFile file;
  std::string error;
  // 9223372036854775808 is 2^63, one more than a signed 64-bit number holds. It wraps to -2^63,
  // and negating that gives -2^63 again. The sum 9223372036854775807 + 1 wraps to the same value,
  // so x, y and cx all start from -2^63. The 200 pairs of parentheses around 4 are still within
  // the nesting allowed.
  ASSERT_TRUE(Read("#define LOWEST -9223372036854775808\n"
                   "1 DIALOGEX LOWEST, 9223372036854775807 + 1, -(-9223372036854775808), " +
                       std::string(200, '(') + "4" + std::string(200, ')') + "\nBEGIN\nEND\n",
                   file, error))
      << error;
  EXPECT_EQ(file.defines["LOWEST"], INT64_MIN);
  const RcDialog* dialog = file.Dialog(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->x, 0);  // the low 32 bits of -2^63
  EXPECT_EQ(dialog->y, 0);
  EXPECT_EQ(dialog->cx, 0);
  EXPECT_EQ(dialog->cy, 4);

  for (char nesting : {'-', '('}) {
    SCOPED_TRACE(nesting);
    EXPECT_FALSE(Read("1 DIALOGEX " + std::string(100000, nesting) + "1, 0, 1, 1\nBEGIN\nEND\n",
                      file, error));
    EXPECT_NE(error.find("app.rc:1: expression nested too deep"), std::string::npos) << error;
  }
}

TEST_F(RcFileTest, TextInMemoryReadsIncludesBesideItsNameAndIsNamedInFaults) {
  Write("resource.h", kHeader);
  RcFile file;
  std::string error;
  // No memory.rc is written to disk: the name serves to find resource.h in the same folder and to
  // label faults.
  ASSERT_TRUE(simwin::ReadRcText("#include \"resource.h\"\nSTRINGTABLE BEGIN IDS_HELLO \"hi\" END\n",
                                 folder + "/memory.rc", {}, file, error))
      << error;
  EXPECT_EQ(file.strings[3000], u"hi");
  EXPECT_FALSE(simwin::ReadRcText("\nSTRINGTABLE BEGIN 1 \"open\nEND\n", folder + "/memory.rc", {},
                                  file, error));
  EXPECT_NE(error.find("memory.rc:2: unterminated string"), std::string::npos) << error;
}

TEST(StyleConstant, KnowsTheDocumentedValues) {
  std::uint32_t v = 0;
  ASSERT_TRUE(simwin::StyleConstant("WS_POPUP", v));
  // WS_POPUP is the top bit of 32, which is why the value is taken as unsigned.
  EXPECT_EQ(v, 0x80000000u);
  ASSERT_TRUE(simwin::StyleConstant("ES_NUMBER", v));
  EXPECT_EQ(v, 0x2000u);
  ASSERT_TRUE(simwin::StyleConstant("DS_CENTER", v));
  EXPECT_EQ(v, 0x800u);
  // An unknown name is reported by the return value; what is then left in v is not checked.
  EXPECT_FALSE(simwin::StyleConstant("WS_NOSUCH", v));
}

}  // namespace
