// Reads a program's resource script the way the resource compiler sees it, so that the
// simulated dialog manager and string table run from the very .rc file the real program
// is built from. Understood: the #define lines of the headers the script includes with
// quotes, DIALOGEX blocks with the control statements the suite uses, STRINGTABLE blocks
// (UTF-8 source), and ICON and BITMAP lines. Other resource statements (manifest,
// VERSIONINFO, LANGUAGE, #pragma) are skipped whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simwin {

// One control of a dialog template, with the style the resource compiler would store:
// the statement's default style, WS_CHILD | WS_VISIBLE, and the script's own expression.
struct RcControl {
  std::string statement;        // "PUSHBUTTON", "EDITTEXT", "CONTROL", ...
  std::u16string className;     // "Button", "Edit", "Static", "ComboBox", "ListBox"
  std::u16string text;          // empty when the text is a resource id
  int textResource = -1;        // a resource id given as the text (a static's bitmap)
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};

struct RcDialog {
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;           // CAPTION adds WS_CAPTION, FONT adds DS_SETFONT
  std::uint32_t exStyle = 0;
  std::u16string caption;
  int fontSize = 0;  // points
  std::u16string fontName;
  std::vector<RcControl> controls;  // template order
  const RcControl* Control(int controlId) const;
};

struct RcFile {
  std::map<std::string, long long> defines;  // numeric #defines of the included headers
  std::map<int, RcDialog> dialogs;
  std::map<int, std::u16string> strings;
  std::map<int, std::string> icons;    // id to file name as written
  std::map<int, std::string> bitmaps;  // id to file name as written
  const RcDialog* Dialog(int dialogId) const;
};

// Reads path and the headers it includes with quotes, looked up beside the script first
// and then in includeDirs. False with "file:line: reason" in error on any text it cannot
// read; what it returns then is incomplete.
bool ReadRcFile(const std::string& path, const std::vector<std::string>& includeDirs,
                RcFile& out, std::string& error);
// The same for a script already in memory; path names it in errors and places its includes.
bool ReadRcText(const std::string& text, const std::string& path,
                const std::vector<std::string>& includeDirs, RcFile& out, std::string& error);

// The value of a style name of the platform headers (WS_, WS_EX_, DS_, BS_, ES_, SS_,
// CBS_, LBS_); false for an unknown name.
bool StyleConstant(const std::string& name, std::uint32_t& value);

}  // namespace simwin
