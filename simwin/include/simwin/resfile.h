// Reads a compiled resource file (.res, as windres -O res or rc.exe write it), so that the
// simulated dialog manager, string table and image loader run from the very resources the
// Windows build links into the program. Read: dialog templates (extended form), string
// tables, icon groups with their images, bitmaps and message tables. Other resources
// (manifest, version information, cursors, menus, data) are stepped over, their records
// checked all the same. A dialog or a message table may be there once in each language (a
// program's pages, or the events' texts, in English and Japanese); every other resource simwin
// reads is there once, in whichever language.
//
// The file is taken as untrusted: every size, count and offset in it is checked against the
// bytes there are, and a file that does not hold what it says is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simwin {

// A name or number in a dialog template (the sz_Or_Ord of the templates).
struct ResName {
  int ordinal = -1;     // the number, 0 to 65535; -1 when the name is a text or absent
  std::u16string text;  // the text; empty when the name is a number or absent
  bool Absent() const { return ordinal < 0 && text.empty(); }
};

// One control of a dialog template (DLGITEMTEMPLATEEX).
struct ResControl {
  // The window class. The predefined classes (given by number or by name in any case) and
  // the progress bar's class are in their usual spelling, "Button", "Edit", "Static",
  // "ListBox", "ScrollBar", "ComboBox", "msctls_progress32"; any other name as stored.
  std::u16string className;
  std::u16string text;   // empty when the title is a resource number
  int textResource = -1; // the resource number given as the title (a static's bitmap or icon)
  int id = 0;            // the DWORD id as a signed number: -1 for 0xFFFF'FFFF
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t helpId = 0;
  std::vector<std::uint8_t> creationData;  // the extra bytes for the control's WM_CREATE
};

// The LANGIDs of the record headers (MAKELANGID: the sublanguage above the primary
// language's 10 bits).
constexpr int LanguageNeutral = 0x0000;       // LANG_NEUTRAL, SUBLANG_NEUTRAL
constexpr int LanguageEnglishNeutral = 0x0009;  // LANG_ENGLISH, SUBLANG_NEUTRAL
constexpr int LanguageUsEnglish = 0x0409;     // LANG_ENGLISH, SUBLANG_ENGLISH_US
constexpr int LanguageJapanese = 0x0411;      // LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN

// A dialog template (DLGTEMPLATEEX).
struct ResDialog {
  int id = 0;
  int language = 0;  // the LANGID of its record
  // The template as the file holds it, which LockResource hands out.
  std::vector<std::uint8_t> bytes;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;           // as stored: WS_CAPTION, DS_SETFONT and the rest included
  std::uint32_t exStyle = 0;
  std::uint32_t helpId = 0;
  ResName menu;
  ResName windowClass;
  std::u16string caption;
  // The font, present when the style has DS_SETFONT (DS_SHELLFONT includes it).
  int fontSize = 0;  // points
  int fontWeight = 0;
  bool fontItalic = false;
  int fontCharset = 0;
  std::u16string fontName;
  std::vector<ResControl> controls;  // template order
  const ResControl* Control(int controlId) const;
};

// One image of an icon group, as the group's directory entry describes it.
struct ResIconImage {
  int width = 0, height = 0;  // pixels; 256 is stored as 0
  int colorCount = 0;         // 0 for 8 bits per pixel and more
  int planes = 0;
  int bitsPerPixel = 0;
  std::uint32_t bytes = 0;    // the size of the image resource
  int imageId = 0;            // the RT_ICON resource that holds it
};

struct ResIconGroup {
  std::vector<ResIconImage> images;  // directory order
};

// A bitmap resource: a device-independent bitmap without the file header.
struct ResBitmap {
  int width = 0, height = 0;  // pixels, height as a positive number
  bool topDown = false;       // the rows run from the top (a negative height in the header)
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;  // BI_RGB 0, BI_RLE8 1, BI_RLE4 2, BI_BITFIELDS 3
};

// One message of a message table (MESSAGE_RESOURCE_ENTRY): its text as stored, up to its
// terminating zero (the line end and the padding that follow a message compiler's text are
// the text's own and stay). An ANSI entry's bytes are kept one a unit, as they are: the
// table does not say their code page.
struct ResMessage {
  bool unicode = true;  // the entry's flags: 1 Unicode (UTF-16), 0 ANSI
  std::u16string text;
};

// A message table resource (MESSAGE_RESOURCE_DATA): its blocks' messages by id.
struct ResMessageTable {
  int id = 0;
  int language = 0;  // the LANGID of its record
  std::map<std::uint32_t, ResMessage> messages;
  const ResMessage* Message(std::uint32_t messageId) const;
};

struct ResFile {
  // The dialogs by id, then by language: dialogs.size() counts the dialogs, each one's map
  // its languages.
  std::map<int, std::map<int, ResDialog>> dialogs;
  // Each non-empty string of the string tables by its id; Windows tells an empty string and
  // a missing one apart no more than this does.
  std::map<int, std::u16string> strings;
  std::map<int, ResIconGroup> iconGroups;
  std::map<int, std::uint32_t> iconImages;  // RT_ICON resources: id to size in bytes
  std::map<int, ResBitmap> bitmaps;
  // The message tables (RT_MESSAGETABLE) by id, then by language; FormatMessage reads the one
  // of id 1.
  std::map<int, std::map<int, ResMessageTable>> messageTables;
  // The message table in exactly that language, null when there is none.
  const ResMessageTable* MessageTable(int tableId, int language) const;
  // The dialog in the language Windows picks for a thread whose language is US English
  // (FindResourceEx with LANG_NEUTRAL, and so DialogBoxParam): US English, else English
  // without a sublanguage, else neutral, else the one of the lowest language; null when the
  // file has no dialog of that id.
  const ResDialog* Dialog(int dialogId) const;
  // The dialog in exactly that language, null when there is none.
  const ResDialog* Dialog(int dialogId, int language) const;
};

// Reads the .res file at path. False with a reason in error ("PATH: ..." and where in the
// file) when it cannot be read or does not hold well-formed resources; what out then holds
// is incomplete.
bool ReadResFile(const std::string& path, ResFile& out, std::string& error);
// The same for the bytes of a file already in memory.
bool ReadResBytes(const std::uint8_t* data, std::size_t size, ResFile& out, std::string& error);

}  // namespace simwin
