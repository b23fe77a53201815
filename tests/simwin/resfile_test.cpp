// The compiled resource file reader: everything the sample .res that windres makes holds,
// the forms of the format windres does not write, and files that lie about their sizes.
#include "simwin/resfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "dialog_table.h"
#include "sample.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"

namespace {

using Data = std::vector<std::uint8_t>;

// Little-endian values and UTF-16 texts, one after the other.
struct Builder {
  // Align4 and the offsets quoted in the expected messages count from the first byte here, so a
  // part built in its own Builder keeps its alignment only when it is appended at a multiple of 4.
  Data bytes;
  // Every writer ends up here. It keeps the low eight bits and returns the builder itself, so
  // calls chain; a chain that starts from a temporary Builder() has to copy bytes out, or use
  // them, within the same expression.
  Builder& U8(unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // The low byte goes first: 0x1030 becomes 30 10. Bits above the sixteenth are dropped, so a
  // caller with a larger count gets it cut down without notice.
  Builder& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Builder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // An empty text still writes its zero unit. In a dialog template that lone zero is also how an
  // absent menu, class or title is given.
  Builder& Text(const WideString& text) {  // terminated
    for (char16_t c : text) U16(c);
    return U16(0);
  }
  // The unit 0xFFFF tells a reader that a number follows instead of text: Number(5) gives FF FF 05
  // 00. It takes four bytes, so it leaves the alignment as it was.
  Builder& Number(unsigned n) { return U16(0xFFFF).U16(n); }  // a name given by number
  // Pads with zeros up to the next multiple of 4, and adds nothing when the size is one already:
  // 46 bytes become 48, 48 stay 48.
  Builder& Align4() {
    while (bytes.size() % 4 != 0) U8(0);
    return *this;
  }
  Builder& Append(const Data& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

// The resource type numbers of the Windows format. An Icon record holds one image; a GroupIcon
// record holds the directory that refers to such images by their numbers.
constexpr unsigned Bitmap = 2, Icon = 3, Dialog = 5, String = 6, RcData = 10, MessageTable = 11, GroupIcon = 14;

// A record: the header (type and name by number, or the name as a text when given, and the
// language) and data.
Data Record(unsigned type, unsigned name, const Data& data, const WideString& textName = u"",
            unsigned language = 0x0409) {
  // The header is built apart because its own length has to be written before it. With type and
  // name both by number it is 4 + 4 + 16 = 24 bytes, and with the two size fields 32, which is why
  // the record after the opening one is reported at byte 32.
  Builder header;
  header.Number(type);
  // A text name wins over the number, so callers that give one pass 0 for the name. An empty text
  // cannot be asked for as a name, as it means "use the number".
  if (textName.empty()) header.Number(name);
  else header.Text(textName);
  // A text name can end off a 4-byte boundary, and the fixed fields must start on one: the type
  // and "DATA" take 4 + 10 = 14 bytes, padded to 16. The language is the only one of these fields
  // that a caller can choose.
  header.Align4().U32(0).U16(0x1030).U16(language).U32(0).U32(0);
  Builder record;
  // The data size leaves out the padding, while the header size counts the two size fields
  // themselves, hence the 8. Seven bytes of data are recorded as 7 but take 8 in the file, so that
  // the next record starts aligned.
  record.U32(static_cast<std::uint32_t>(data.size())).U32(static_cast<std::uint32_t>(8 + header.bytes.size()));
  record.Append(header.bytes).Append(data).Align4();
  return record.bytes;
}

// A .res file: the empty record that opens every one, then the records given.
Data File(const std::vector<Data>& records) {
  Builder file;
  // Without this record of no type, no name and no data, the reader refuses the file as not a
  // 32-bit resource file. It is also record 0 in the reader's messages, so the first record given
  // is record 1.
  file.Append(Record(0, 0, {}));
  for (const Data& r : records) file.Append(r);
  return file.bytes;
}

// An extended dialog template with the controls given (each made by Control).
Data DialogTemplate(std::uint32_t style, const std::vector<Data>& controls, unsigned count,
                    const WideString& caption = u"Caption") {
  // The count is a parameter of its own so that a test can promise more controls than it appends.
  // The fields up to the size of 100 x 50 take 26 bytes, then the empty menu and class 4, so the
  // caption starts at byte 30 and "Caption" with its zero ends at 46. The tests that cut a
  // template at 36 or 46 bytes rely on these offsets.
  Builder t;
  t.U16(1).U16(0xFFFF).U32(0).U32(0).U32(style).U16(count).U16(0).U16(0).U16(100).U16(50);
  t.U16(0).U16(0).Text(caption);
  // The font fields are there only when the style has DS_SETFONT; without it the controls follow
  // the caption directly. Writing them regardless would make a reader take the font for the first
  // control.
  if (style & DS_SETFONT) t.U16(9).U16(400).U8(0).U8(1).Text(u"Arial");
  // Each control starts on a 4-byte boundary counted from the start of the template. Padding goes
  // before a control and not after it, so the last one ends the template without any.
  for (const Data& c : controls) t.Align4().Append(c);
  return t.bytes;
}
// The honest form: the count is the number of controls really appended.
Data DialogTemplate(std::uint32_t style, const std::vector<Data>& controls) {
  return DialogTemplate(style, controls, static_cast<unsigned>(controls.size()));
}

// cls and title must come already encoded, from Ordinal or Named, since each may be a number or a
// text. extra is the creation data, and the length written before it counts its bytes alone,
// without the length field.
Data Control(const Data& cls, const Data& title, const Data& extra = {}) {
  Builder c;
  c.U32(0).U32(0).U32(WS_CHILD | WS_VISIBLE).U16(1).U16(2).U16(30).U16(10).U32(1000);
  c.Append(cls).Append(title).U16(static_cast<unsigned>(extra.size())).Append(extra);
  return c.bytes;
}
// Together with Named this gives the two forms a control's class or title can take: Ordinal(0x80)
// is the predefined button class, while Named(u"OK") is a text with its zero.
Data Ordinal(unsigned n) { return Builder().Number(n).bytes; }
Data Named(const WideString& text) { return Builder().Text(text).bytes; }

// A string block of 16 strings, the given ones first.
Data StringBlock(const std::vector<WideString>& strings, int count = 16) {
  // Strings in a block carry their length in front and have no zero at the end; a missing one is
  // just a length of 0. So {u"a"} gives 1, 'a' and fifteen zero lengths, 34 bytes in all. A count
  // of 15 makes a block that ends one string too early.
  Builder b;
  for (int i = 0; i < count; ++i) {
    const WideString text = i < static_cast<int>(strings.size()) ? strings[static_cast<std::size_t>(i)] : u"";
    b.U16(static_cast<unsigned>(text.size()));
    for (char16_t c : text) b.U16(c);
  }
  return b.bytes;
}

// One size serves as both width and height, and each is a single byte in the directory, so 256 has
// to be given as 0. bytes and image are claims about an Icon record, which the tests make true or
// false on purpose.
struct GroupEntry {
  unsigned size, bits;
  std::uint32_t bytes;
  unsigned image;
};
Data IconDirectory(const std::vector<GroupEntry>& entries, unsigned type = 1, unsigned count = 0xFFFF) {
  Builder d;
  // 0xFFFF as the count stands for "as many as there are entries"; another value is written as it
  // is, to make a directory that promises too much. The directory's head is 6 bytes and an entry
  // 14, so with one entry a second would begin at byte 20.
  d.U16(0).U16(type).U16(count == 0xFFFF ? static_cast<unsigned>(entries.size()) : count);
  for (const GroupEntry& e : entries) d.U8(e.size).U8(e.size).U8(0).U8(0).U16(1).U16(e.bits).U32(e.bytes).U16(e.image);
  return d.bytes;
}

// A DIB with the 40-byte header, its colour table and pixels (all zero); pixelBytes replaces
// the room the pixels need when given.
Data Dib(std::int32_t width, std::int32_t height, unsigned bits, std::uint32_t compression = 0,
         std::uint32_t colours = 0, long long pixelBytes = -1, std::uint32_t imageSize = 0) {
  Builder b;
  // A negative height, the mark of a bitmap stored from the top, goes in as its 32-bit two's
  // complement: -2 becomes 0xFFFFFFFE.
  b.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height)).U16(1).U16(bits);
  b.U32(compression).U32(imageSize).U32(0).U32(0).U32(colours).U32(0);
  // A colour count of 0 means the full table at 8 bits or fewer, and no table above that. At 8
  // bits this is 256 colours of 4 bytes, 1024 in all, so the pixels start at 40 + 1024 = 1064.
  const std::uint32_t table = colours != 0 ? colours : (bits <= 8 ? 1u << bits : 0);
  for (std::uint32_t i = 0; i < table * 4; ++i) b.U8(0);
  // With bit fields, three masks stand between the header and the pixels, here 5, 6 and 5 bits for
  // red, green and blue. They count as part of the room before the pixels.
  if (compression == 3) b.U32(0xF800).U32(0x07E0).U32(0x001F);
  // The height is widened before its sign is turned, because the lowest 32-bit number has no
  // positive counterpart in 32 bits.
  const long long rows = height < 0 ? -static_cast<long long>(height) : height;
  // Rows are padded to 4 bytes: 40 pixels at 24 bits are 960 bits, 120 bytes, and 30 rows need
  // 3600, so passing 3599 leaves the data one byte short. A given pixelBytes also lets a header
  // claim an enormous picture without the memory for it being filled here.
  const long long room = pixelBytes >= 0 ? pixelBytes : (static_cast<long long>(width) * bits + 31) / 32 * 4 * rows;
  for (long long i = 0; i < room; ++i) b.U8(0);
  return b.bytes;
}

// A message table's data (MESSAGE_RESOURCE_DATA): the blocks, then each block's entries one
// after the other, each with the length of its header and text; a block's highest id is its
// lowest plus its entries.
struct MessageEntry {
  unsigned flags;  // 1 Unicode, 0 ANSI
  Data text;       // the text's bytes with its zero and any padding
};
struct MessageBlock {
  // The first entry has this id and the following ones count up from it; ids are not stored with
  // the entries, only in the block's range.
  std::uint32_t low;
  std::vector<MessageEntry> entries;
};
Data MessageData(const std::vector<MessageBlock>& blocks) {
  // Two buffers grow side by side, because the table that comes first has to hold the offsets of
  // entries that are written after it.
  Builder table, entries;
  table.U32(static_cast<std::uint32_t>(blocks.size()));
  // Entries begin behind the 4-byte block count and 12 bytes for each block: at byte 16 with one
  // block, at 28 with two.
  const std::size_t first = 4 + 12 * blocks.size();
  for (const MessageBlock& b : blocks) {
    // The arithmetic is unsigned and may wrap on its way to the right answer: 0xFFFFFFFE plus 2
    // entries is 0, and less 1 is 0xFFFFFFFF. A block has to hold at least one entry, as the
    // highest id would otherwise fall below the lowest.
    table.U32(b.low).U32(b.low + static_cast<std::uint32_t>(b.entries.size()) - 1);
    // The offset is counted from the start of the table's data and must be taken before this
    // block's entries are appended, while the size of entries still marks where they will begin.
    table.U32(static_cast<std::uint32_t>(first + entries.bytes.size()));
    for (const MessageEntry& e : b.entries)
      entries.U16(static_cast<unsigned>(4 + e.text.size())).U16(e.flags).Append(e.text);
  }
  return table.Append(entries.bytes).bytes;
}
// A Unicode text with its zero and zeros more units of padding.
Data Utf16(const WideString& text, unsigned padding = 0) {
  // Padding is counted in 16-bit units, not bytes: u"Padded" with 3 takes 14 bytes with its zero
  // and 6 more, 20 in all, and the entry's length covers the lot.
  Builder b;
  b.Text(text);
  for (unsigned i = 0; i < padding; ++i) b.U16(0);
  return b.bytes;
}

bool Read(const Data& bytes, simwin::ResFile& file, std::string& error) {
  // A copy of exactly its size, so that AddressSanitizer sees any read past the end.
  const Data exact(bytes);
  // The copy is gone once this returns, while the tests go on reading file, so what the reader
  // stores there has to be its own and not point into the bytes it was given.
  return simwin::ReadResBytes(exact.data(), exact.size(), file, error);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// result rather than an error, so the caller has to check the size.
Data ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// --- the sample, as windres compiles it ---

class SampleResources : public ::testing::Test {
 protected:
  // Each test reads the file afresh. A failed ASSERT here keeps googletest from running the test
  // body, so the tests can use file without checking that it was read.
  void SetUp() override { ASSERT_TRUE(simwin::ReadResFile(SAMPLE_RES, file, error)) << error; }
  simwin::ResFile file;
  std::string error;
};

TEST_F(SampleResources, ADialogWithEveryKindOfEntry) {
  const simwin::ResDialog* d = file.Dialog(IDD_EVERY_KIND);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->x, -4);  // 65532 in the script: a signed 16-bit number
  EXPECT_EQ(d->y, 2);
  EXPECT_EQ(d->cx, 120);
  EXPECT_EQ(d->cy, 60);
  EXPECT_EQ(d->helpId, 77u);
  // DS_SHELLFONT contains DS_SETFONT, which is why this template also has the font checked below.
  EXPECT_EQ(d->style, static_cast<std::uint32_t>(DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION));
  EXPECT_EQ(d->exStyle, static_cast<std::uint32_t>(WS_EX_TOOLWINDOW));
  // A menu or class is either a number or a text. The number form leaves the text empty, and the
  // text form has -1 as its number, as the window class shows.
  EXPECT_EQ(d->menu.ordinal, 5);
  EXPECT_TRUE(d->menu.text.empty());
  EXPECT_EQ(d->windowClass.ordinal, -1);
  EXPECT_EQ(d->windowClass.text, u"SAMPLECLASS");  // windres stores class names in capitals
  EXPECT_EQ(d->caption, u"Every kind \u30A2");
  EXPECT_EQ(d->fontSize, 8);
  EXPECT_EQ(d->fontWeight, 700);
  EXPECT_TRUE(d->fontItalic);
  EXPECT_EQ(d->fontCharset, 0x80);
  EXPECT_EQ(d->fontName, u"MS Shell Dlg");

  // textResource is -1 when the title is a text; the icon control is the other case, with the
  // icon's number there and an empty text.
  struct Expected {
    const char16_t* className;
    const char16_t* text;
    int textResource, id, x, y, cx, cy;
    std::uint32_t style, exStyle, helpId;
    Data creationData;
  };
  constexpr std::uint32_t cv = WS_CHILD | WS_VISIBLE;
  const Expected expected[] = {
      // The list box and scroll bar statements give their class by number.
      {u"ListBox", u"", -1, 20, 1, 2, 30, 20, cv | WS_BORDER | LBS_NOTIFY, 0, 0, {}},
      {u"ScrollBar", u"", -1, 21, 1, 24, 30, 8, cv, 0, 0, {}},
      // CONTROL gives it by name (in capitals); the classes simwin knows read as usual.
      {u"msctls_progress32", u"", -1, 22, 40, 2, 60, 8, cv | WS_BORDER, WS_EX_CLIENTEDGE, 99, {}},
      {u"Static", u"", IDI_SAMPLE, -1, 40, 12, 20, 20, cv | SS_ICON, 0, 0, {}},
      {u"Button", u"Data", -1, 23, 70, 40, 40, 12, cv | BS_PUSHBUTTON | WS_TABSTOP, 0, 0, {1, 0, 2, 0}},
      {u"SAMPLECONTROL", u"Mine", -1, 24, 1, 40, 30, 12, cv | WS_TABSTOP, 0, 0, {}},
  };
  // This has to stop the test on a mismatch, because the loop below indexes the controls by the
  // length of the expected table.
  ASSERT_EQ(d->controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("control " + std::to_string(i));
    const simwin::ResControl& c = d->controls[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.className, e.className);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.textResource, e.textResource);
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.cx, e.cx);
    EXPECT_EQ(c.cy, e.cy);
    // Styles are sets of flags, so the failure message repeats the value in hexadecimal, where
    // single flags can be told apart.
    EXPECT_EQ(c.style, e.style) << std::hex << c.style;
    EXPECT_EQ(c.exStyle, e.exStyle);
    EXPECT_EQ(c.helpId, e.helpId);
    EXPECT_EQ(c.creationData, e.creationData);
  }
  // The addresses are compared, not the contents: the lookup by id gives a pointer into the
  // dialog's own controls, and null for an id none of them has.
  EXPECT_EQ(d->Control(23), &d->controls[4]);
  EXPECT_EQ(d->Control(99), nullptr);
}

// The dialogs the dialog manager's tests run: the statements' default styles as windres
// gives them, a bitmap by number as a static's title.
TEST_F(SampleResources, TheDialogManagersDialogs) {
  // Counts ids, not templates, as dialogs holds the templates of one id together, by language.
  EXPECT_EQ(file.dialogs.size(), 3u);
  constexpr std::uint32_t Button = BS_PUSHBUTTON | WS_TABSTOP;
  constexpr std::uint32_t Field = ES_LEFT | WS_BORDER;
  // The rows leave out WS_CHILD and WS_VISIBLE, unlike the table in the test above. A control
  // named by a resource number has nullptr for its text and the number after it, as the bitmap at
  // the end does.
  ExpectDialogAsDescribed(file, {IDD_CENTRED, 100, 50, u"Centred", 9, u"Arial",
                                 DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 {{10, u"Button", u"Go", -1, 5, 30, 20, 10, Button},
                                  {-1, u"Static", u"Label", -1, 5, 5, 40, 8, SS_LEFT | WS_GROUP},
                                  {11, u"Edit", u"", -1, 5, 15, 20, 10, Field | WS_TABSTOP | ES_NUMBER},
                                  {12, u"Edit", u"", -1, 30, 15, 20, 10, Field},
                                  {13, u"Edit", u"", -1, 55, 15, 20, 10, Field | WS_TABSTOP | ES_MULTILINE | ES_READONLY},
                                  {14, u"ComboBox", u"", -1, 5, 40, 40, 30, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
                                  {15, u"Button", u"A", -1, 50, 40, 10, 8, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                                  {16, u"Button", u"B", -1, 62, 40, 10, 8, BS_AUTORADIOBUTTON | WS_TABSTOP},
                                  {17, u"Button", u"Off", -1, 75, 30, 20, 10, Button | WS_DISABLED},
                                  {-1, u"Static", nullptr, IDB_SAMPLE, 80, 0, 10, 10, SS_BITMAP}}});
  const simwin::ResDialog* plain = file.Dialog(IDD_PLAIN);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->x, 10);
  EXPECT_EQ(plain->y, 20);
  EXPECT_EQ(plain->style, static_cast<std::uint32_t>(WS_POPUP));
  EXPECT_EQ(plain->fontName, u"");  // no DS_SETFONT, no font
  ASSERT_EQ(plain->controls.size(), 1u);
  EXPECT_EQ(plain->controls[0].id, IDCANCEL);
}

// Block 1 holds ids 0 to 15, block 2 ids 16 to 31, block 188 ids 2992 to 3007; an empty
// string is no string.
TEST_F(SampleResources, StringTablesByBlock) {
  // An id is (block - 1) * 16 plus the place in the block: 3000 is place 8 of block 188, as 187 *
  // 16 = 2992. Comparing the whole map also catches an empty string that was kept, since it would
  // add an id.
  const std::map<int, WideString> expected = {
      {1, u"one"},
      {15, u"last of the first block"},
      {16, u"first of the second block"},
      {3000, u"Say \"hi\" \\ back"},
      {3001, u"\u3053\u306E\u30D7\u30ED\u30B0\u30E9\u30E0"},
  };
  EXPECT_EQ(file.strings, expected);
}

TEST_F(SampleResources, IconGroupAndBitmap) {
  ASSERT_EQ(file.iconGroups.count(IDI_SAMPLE), 1u);
  const auto& images = file.iconGroups.at(IDI_SAMPLE).images;
  ASSERT_EQ(images.size(), 2u);
  // 16 x 16 at 8 bits: header, 256 colours, 16 rows of 16 bytes, the mask's 16 rows of 4.
  EXPECT_EQ(images[0].width, 16);
  EXPECT_EQ(images[0].height, 16);
  // The directory has one byte for the number of colours, so the 256 of an 8-bit image do not fit
  // and are given as 0; the 16 of the other image do.
  EXPECT_EQ(images[0].colorCount, 0);
  EXPECT_EQ(images[0].planes, 1);
  EXPECT_EQ(images[0].bitsPerPixel, 8);
  EXPECT_EQ(images[0].bytes, 40u + 1024 + 256 + 64);
  // 32 x 32 at 4 bits: 16 colours, 32 rows of 16 bytes, 32 mask rows of 4.
  EXPECT_EQ(images[1].width, 32);
  EXPECT_EQ(images[1].colorCount, 16);
  EXPECT_EQ(images[1].bitsPerPixel, 4);
  EXPECT_EQ(images[1].bytes, 40u + 64 + 512 + 128);
  // Maps each image's number to the size of its record. The equality shows that the sizes in the
  // directory agree with the records, and that no image stands outside the group.
  EXPECT_EQ(file.iconImages, (std::map<int, std::uint32_t>{{images[0].imageId, images[0].bytes},
                                                           {images[1].imageId, images[1].bytes}}));

  ASSERT_EQ(file.bitmaps.count(IDB_SAMPLE), 1u);
  const simwin::ResBitmap& picture = file.bitmaps.at(IDB_SAMPLE);
  EXPECT_EQ(picture.width, 40);
  EXPECT_EQ(picture.height, 30);
  EXPECT_EQ(picture.bitsPerPixel, 24);
  // Its height is positive in the file, so the rows are stored from the bottom up.
  EXPECT_FALSE(picture.topDown);
  EXPECT_EQ(picture.compression, 0u);
}

// windmc's blocks gather consecutive ids (1 and 2, then 256), and each text keeps its line
// ends and the line end after a closing %0; the Japanese one in UTF-16, as the file was
// UTF-8.
TEST_F(SampleResources, TheMessageTableInBothLanguagesAsWindmcWritesIt) {
  ASSERT_EQ(file.messageTables.size(), 1u);
  EXPECT_EQ(file.messageTables.at(1).size(), 2u);
  const std::map<int, std::map<std::uint32_t, WideString>> expected = {
      {simwin::LanguageUsEnglish,
       {{1, u"One line with %1.\n"}, {2, u"First line,\nsecond line.%0\n"}, {256, u"Another block.\n"}}},
      {simwin::LanguageJapanese,
       {{1, u"%1 \u306E\u4E00\u884C\u3002\n"},
        {2, u"\u4E00\u884C\u76EE\u3001\n\u4E8C\u884C\u76EE\u3002%0\n"},
        {256, u"\u5225\u306E\u30D6\u30ED\u30C3\u30AF\u3002\n"}}},
  };
  for (const auto& [language, messages] : expected) {
    SCOPED_TRACE(language);
    const simwin::ResMessageTable* table = file.MessageTable(1, language);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->id, 1);
    EXPECT_EQ(table->language, language);
    // The texts are gathered into a map of their own so that a single comparison finds a missing,
    // an extra or a changed message.
    std::map<std::uint32_t, WideString> texts;
    for (const auto& [id, message] : table->messages) {
      EXPECT_TRUE(message.unicode) << id;
      texts[id] = message.text;
    }
    EXPECT_EQ(texts, messages);
    // Id 3 falls in the gap between the two blocks (1 to 2, and 256), so it must not be found
    // although higher ids exist.
    EXPECT_EQ(table->Message(3), nullptr);
  }
  // The language has to match exactly: a table that exists in two other languages is not offered
  // in place of the neutral one.
  EXPECT_EQ(file.MessageTable(1, simwin::LanguageNeutral), nullptr);
  EXPECT_EQ(file.MessageTable(2, simwin::LanguageUsEnglish), nullptr);
}

// Cut anywhere, the file is refused with a reason, unless the cut falls where a record (and
// its padding) ends: then the records before it are read (windres puts an icon group after
// its images). Each cut is a buffer of its own size, so that AddressSanitizer sees any read
// beyond it.
TEST_F(SampleResources, CutAnywhereItIsRefusedUnlessARecordEndsThere) {
  const Data whole = ReadAll(SAMPLE_RES);
  // Stops the test when the sample could not be read; with an empty file the loops below would
  // have nothing to check and would pass.
  ASSERT_GT(whole.size(), 1000u);
  // Reads a little-endian value from its highest byte down, k running 3, 2, 1, 0: the bytes 20 00
  // 00 00 give 32.
  const auto dword = [&whole](std::size_t i) {
    std::size_t v = 0;
    for (std::size_t k = 4; k-- > 0;) v = (v << 8) | whole[i + k];
    return v;
  };
  std::set<std::size_t> ends;  // lengths at which a record and its padding are complete
  // Walks the records by their own two size fields, apart from the reader under test, so that the
  // expected cuts do not come from the code they check. It relies on the sample being well formed:
  // the sizes must be true for the walk to move from record to record.
  for (std::size_t at = 0; at + 8 <= whole.size();) {
    const std::size_t end = at + dword(at) + dword(at + 4);
    // Rounds up to a multiple of 4. A record that ends at 45 is padded to 48, and cuts at 45, 46,
    // 47 and 48 are all accepted, since the padding may be missing in part or whole.
    const std::size_t padded = (end + 3) & ~std::size_t{3};
    for (std::size_t n = end; n <= padded; ++n) ends.insert(n);
    at = padded;
  }
  for (std::size_t n = 0; n < whole.size(); ++n) {
    simwin::ResFile cut;
    std::string reason;
    const bool read = Read(Data(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)), cut, reason);
    // The second half is the rule and the first covers the empty file, which has no record to end.
    // The reader must accept exactly these lengths, so a cut wrongly accepted fails here as much
    // as one wrongly refused.
    EXPECT_EQ(read, n > 0 && ends.count(n) != 0) << "cut at " << n << ": " << reason;
    EXPECT_EQ(reason.empty(), read) << "cut at " << n;
  }
}

// --- one dialog in two languages ---

// windres keeps each template's LANGUAGE in its record: both templates of the id are read,
// each with its language, its own texts and controls, and its bytes as the file holds them.
TEST(ResFileLanguages, ADialogInEnglishAndJapaneseAsWindresWritesIt) {
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadResFile(LANGUAGES_RES, file, error)) << error;
  EXPECT_EQ(file.dialogs.size(), 2u);
  // The outer map is keyed by dialog id and the inner one by language, so two templates under one
  // id are not a duplicate.
  EXPECT_EQ(file.dialogs.at(IDD_TWO_LANGUAGES).size(), 2u);
  EXPECT_EQ(file.dialogs.at(IDD_JAPANESE_ONLY).size(), 1u);
  constexpr std::uint32_t Style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  constexpr std::uint32_t Button = BS_PUSHBUTTON | WS_TABSTOP;
  constexpr std::uint32_t Field = ES_LEFT | WS_BORDER | WS_TABSTOP;
  ExpectDialogAsDescribed(file, {IDD_TWO_LANGUAGES, 120, 60, u"Settings", 9, u"Arial", Style,
                                 {{-1, u"Static", u"Name", -1, 5, 5, 40, 8, SS_LEFT | WS_GROUP},
                                  {11, u"Edit", u"", -1, 50, 5, 60, 12, Field},
                                  {IDCANCEL, u"Button", u"Close", -1, 70, 40, 40, 12, Button}}});
  ExpectDialogAsDescribed(file,
                          {IDD_TWO_LANGUAGES, 140, 70, u"\u8A2D\u5B9A", 9, u"MS UI Gothic", Style,
                           {{-1, u"Static", u"\u540D\u524D", -1, 5, 5, 40, 8, SS_LEFT | WS_GROUP},
                            {11, u"Edit", u"", -1, 50, 5, 60, 12, Field},
                            {12, u"Button", u"\u3075\u308A\u304C\u306A", -1, 50, 22, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
                            {IDCANCEL, u"Button", u"\u9589\u3058\u308B", -1, 90, 50, 40, 12, Button}}},
                          simwin::LanguageJapanese);
  const simwin::ResDialog* english = file.Dialog(IDD_TWO_LANGUAGES, simwin::LanguageUsEnglish);
  const simwin::ResDialog* japanese = file.Dialog(IDD_TWO_LANGUAGES, simwin::LanguageJapanese);
  ASSERT_NE(english, nullptr);
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(english->language, 0x0409);
  EXPECT_EQ(japanese->language, 0x0411);
  // Each template's bytes are its own: an extended template's version and signature first.
  for (const simwin::ResDialog* d : {english, japanese}) {
    ASSERT_GE(d->bytes.size(), 4u);
    // Version 1 and signature 0xFFFF, low byte first. They show that the kept bytes start at the
    // template itself and not at the header of its record.
    EXPECT_EQ(Data(d->bytes.begin(), d->bytes.begin() + 4), (Data{1, 0, 0xFF, 0xFF}));
  }
  EXPECT_NE(english->bytes, japanese->bytes);
  // Without a language the lookup chooses one, here US English, and gives the very same object as
  // the lookup by language.
  EXPECT_EQ(file.Dialog(IDD_TWO_LANGUAGES), english);
  ASSERT_NE(file.Dialog(IDD_JAPANESE_ONLY), nullptr);
  // With no English template to choose, the lookup without a language falls back to the Japanese
  // one, while asking for US English outright finds nothing.
  EXPECT_EQ(file.Dialog(IDD_JAPANESE_ONLY)->caption, u"\u65E5\u672C\u8A9E\u3060\u3051");
  EXPECT_EQ(file.Dialog(IDD_JAPANESE_ONLY, simwin::LanguageUsEnglish), nullptr);
}

// A dialog once in each of several languages: each template is read with its language and
// the bytes of its record; the one of no language in particular is the one Windows picks
// for a thread of US English.
TEST(ResFileLanguages, EachLanguageKeptAndTheOneAThreadOfUsEnglishGets) {
  // languages is in the order of the records in the file, which is varied so that the choice
  // cannot be passed off by taking the first; picked is the language expected when none is asked
  // for.
  struct Case {
    const char* what;
    std::vector<unsigned> languages;
    int picked;
  };
  // The third case has another English, 0x0809, and neutral still goes before it. In the fourth,
  // 0x0411 is chosen over 0x0804 because it is the lower number, although it comes second in the
  // file.
  const Case cases[] = {
      {"US English first", {0x0411, 0x0409, 0x0009, 0x0000}, 0x0409},
      {"then English without a sublanguage", {0x0411, 0x0009, 0x0000}, 0x0009},
      {"then neutral", {0x0411, 0x0000, 0x0809}, 0x0000},
      {"then the lowest there is", {0x0804, 0x0411}, 0x0411},
      {"one language alone", {0x0411}, 0x0411},
  };
  // Each template has its own caption: "Caption 0411".
  const auto caption = [](unsigned language) {
    WideString text = u"Caption ";
    // Takes four bits at a time from the top, so the text has four digits with leading zeros: for
    // 0x0411 the shifts 12, 8, 4 and 0 give 0, 4, 1 and 1.
    for (int shift = 12; shift >= 0; shift -= 4) text += u"0123456789ABCDEF"[(language >> shift) & 0xF];
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps what was put into each record, so that the bytes read back can be compared with it by
    // language, whatever the order in the file.
    std::map<unsigned, Data> templates;
    std::vector<Data> records;
    for (unsigned language : c.languages) {
      templates[language] = DialogTemplate(WS_POPUP, {}, 0, caption(language));
      records.push_back(Record(Dialog, 7, templates[language], u"", language));
    }
    simwin::ResFile file;
    std::string error;
    ASSERT_TRUE(Read(File(records), file, error)) << error;
    EXPECT_EQ(file.dialogs.size(), 1u);
    EXPECT_EQ(file.dialogs.at(7).size(), c.languages.size());
    for (const auto& [language, bytes] : templates) {
      const simwin::ResDialog* d = file.Dialog(7, static_cast<int>(language));
      ASSERT_NE(d, nullptr) << language;
      EXPECT_EQ(d->id, 7);
      EXPECT_EQ(d->language, static_cast<int>(language));
      EXPECT_EQ(d->bytes, bytes);
      EXPECT_EQ(d->caption, caption(language));
    }
    ASSERT_NE(file.Dialog(7), nullptr);
    EXPECT_EQ(file.Dialog(7)->language, c.picked);
    // 0x0407 is in none of the cases. Asking for a language that is missing gives null, even
    // though the same id without a language finds a template.
    EXPECT_EQ(file.Dialog(7, 0x0407), nullptr);
    EXPECT_EQ(file.Dialog(8), nullptr);
    EXPECT_EQ(file.Dialog(8, 0x0409), nullptr);
  }
}

// --- forms windres does not write, and files that lie ---

TEST(ResFile, FormsWindresDoesNotWrite) {
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(Read(File({
                       // A top-down bitmap, one with the 12-byte header, one in bit fields.
                       Record(Bitmap, 1, Dib(3, -2, 24)),
                       Record(Bitmap, 2, Builder().U32(12).U16(4).U16(3).U16(1).U16(1).U32(0).U16(0).U8(0).U32(0).U32(0).U32(0).bytes),
                       Record(Bitmap, 3, Dib(5, 5, 16, 3)),
                       // A 256-pixel image is 0 in the directory.
                       Record(Icon, 1, Data(40)),
                       Record(GroupIcon, 4, IconDirectory({{0, 32, 40, 1}})),
                       // Resources simwin does not serve: skipped, named by text or not.
                       Record(RcData, 0, Data(7), u"DATA"),
                       Record(24, 1, Data(5)),
                       // A dialog without a font: the controls follow the caption.
                       Record(Dialog, 9, DialogTemplate(WS_POPUP, {Control(Ordinal(0x80), Named(u"OK"))})),
                   }),
                   file, error))
      << error;
  // The file says -2 for the height: the sign becomes topDown and the height is kept as a positive
  // 2.
  EXPECT_TRUE(file.bitmaps.at(1).topDown);
  EXPECT_EQ(file.bitmaps.at(1).height, 2);
  EXPECT_EQ(file.bitmaps.at(2).width, 4);
  EXPECT_EQ(file.bitmaps.at(2).bitsPerPixel, 1);
  EXPECT_EQ(file.bitmaps.at(3).compression, 3u);
  // A byte cannot hold 256, so the format writes 0, and the reader has to turn it back for both
  // width and height.
  EXPECT_EQ(file.iconGroups.at(4).images.at(0).width, 256);
  EXPECT_EQ(file.iconGroups.at(4).images.at(0).height, 256);
  const simwin::ResDialog* d = file.Dialog(9);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fontName, u"");
  ASSERT_EQ(d->controls.size(), 1u);
  EXPECT_EQ(d->controls[0].className, u"Button");
  EXPECT_EQ(d->controls[0].text, u"OK");
  // The skipped records leave nothing behind: the counts are those of the dialogs and bitmaps
  // given, and a text name is no error for a type that is not read.
  EXPECT_EQ(file.dialogs.size(), 1u);
  EXPECT_EQ(file.bitmaps.size(), 3u);
}

// What a message table may hold that windmc does not write: ANSI entries (their bytes kept as
// they are), an empty text, padding after the zero, blocks out of id order, ids up to the
// highest there is.
TEST(ResFile, MessageTableFormsWindmcDoesNotWrite) {
  // The list has its zero at the end because MessageEntry takes the bytes exactly as they go into
  // the table. 0xE9 lies outside ASCII, to show what becomes of such a byte.
  Data ansi = {'P', 'l', 'a', 'i', 'n', ' ', 0xE9, 0};
  // The higher block comes first, and its two entries take the ids 0xFFFFFFFE and 0xFFFFFFFF. A
  // reader that counted past the highest id in 32 bits would wrap to 0 here.
  const Data table = MessageData({
      {0xFFFFFFFE, {{1, Utf16(u"Last but one")}, {0, ansi}}},
      {10, {{1, Utf16(u"", 1)}, {1, Utf16(u"Padded", 3)}}},
  });
  simwin::ResFile file;
  std::string error;
  ASSERT_TRUE(Read(File({Record(MessageTable, 1, table), Record(MessageTable, 1, table, u"", 0x0411),
                         Record(MessageTable, 2, MessageData({}))}),
                   file, error))
      << error;
  const simwin::ResMessageTable* english = file.MessageTable(1, simwin::LanguageUsEnglish);
  ASSERT_NE(english, nullptr);
  ASSERT_EQ(english->messages.size(), 4u);
  EXPECT_EQ(english->Message(0xFFFFFFFE)->text, u"Last but one");
  EXPECT_FALSE(english->Message(0xFFFFFFFF)->unicode);
  // The byte 0xE9 comes out as the unit U+00E9: each ANSI byte is widened to the same number, with
  // no code page applied.
  EXPECT_EQ(english->Message(0xFFFFFFFF)->text, u"Plain \u00E9");
  EXPECT_EQ(english->Message(10)->text, u"");
  // The text stops at its first zero, so the three units of padding are not part of it.
  EXPECT_EQ(english->Message(11)->text, u"Padded");
  EXPECT_NE(file.MessageTable(1, simwin::LanguageJapanese), nullptr);
  ASSERT_NE(file.MessageTable(2, simwin::LanguageUsEnglish), nullptr);
  // A table with a block count of 0 is valid and is kept as a table without messages, which
  // differs from a table that is not there.
  EXPECT_TRUE(file.MessageTable(2, simwin::LanguageUsEnglish)->messages.empty());
}

TEST(ResFile, MalformedFilesAreRefusedWithAReason) {
  // A valid template that the cases wrap, repeat or cut, so that each refusal comes from the one
  // thing a case changes.
  const Data okDialog = DialogTemplate(WS_POPUP | DS_SETFONT, {Control(Ordinal(0x80), Named(u"OK"))});
  // Overwrites the first four bytes of a finished record, its data size, low byte first: 1000
  // becomes E8 03 00 00. The record is taken by value, so the data itself and the caller's copy
  // stay as they were.
  const auto withDataSize = [](Data record, std::uint32_t size) {
    for (int i = 0; i < 4; ++i) record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return record;
  };
  const auto cut = [](Data bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  // A header whose type is a text that does not end within it.
  const Data longType = Builder().U32(0).U32(40).Append(Data(32, 'T')).bytes;

  // reason need only be a part of the message, so some cases leave off the start, which names the
  // record, or the end.
  struct Case {
    const char* what;
    Data bytes;
    const char* reason;
  };
  // Offsets in the reasons count from the start of the part being read. For a header cut before
  // its fixed fields, the type takes 4 bytes, "LONGNAME" with its zero 18 and the padding 2, so
  // the data version would be at byte 24, where the 32-byte header already ends, its two size
  // fields included. Changing one of the builders above moves these numbers.
  const Case cases[] = {
      {"empty", {}, "the file is empty"},
      {"three bytes", {0, 0, 0}, "record 0 (at byte 0): the data size (4 bytes at byte 0) runs past the end"},
      {"a 16-bit resource file", Builder().U8(0xFF).U16(5).U8(0xFF).U16(1).U16(0x1030).U32(4).U32(0).bytes,
       "not a 32-bit resource file"},
      {"no empty record first", Record(Dialog, 1, okDialog), "not a 32-bit resource file"},
      {"a header smaller than the smallest",
       File({Builder().U32(0).U32(16).Append(Data(24)).bytes}), "record 1 (at byte 32): the header size 16 is less than"},
      {"a header beyond the end", File({Builder().U32(0).U32(64).Append(Data(24)).bytes}),
       "record 1 (at byte 32): the header (64 bytes) runs past the end of the file"},
      {"data beyond the end", File({withDataSize(Record(Dialog, 1, okDialog), 1000)}),
       "the data (1000 bytes) runs past the end of the file"},
      {"data of 4 GB", File({withDataSize(Record(Dialog, 1, okDialog), 0xFFFFFFFF)}),
       "the data (4294967295 bytes) runs past the end of the file"},
      {"a type without its end", File({longType}), "record 1 (at byte 32): the type is not terminated"},
      {"a header without its fixed fields", File({Builder().U32(0).U32(32).Number(5).Text(u"LONGNAME").U16(0).bytes}),
       "record 1 (at byte 32): the data version (4 bytes at byte 24) runs past the end of the data (24 bytes)"},
      {"bytes after the last record", File({Record(Dialog, 1, okDialog), {1, 2, 3, 4}}),
       "the header size (4 bytes at byte 4) runs past the end of the data (4 bytes)"},
      {"a dialog named by a text", File({Record(Dialog, 0, okDialog, u"MAIN")}),
       "dialog \"MAIN\": only resources named by number are read"},
      {"a dialog twice", File({Record(Dialog, 7, okDialog), Record(Dialog, 7, okDialog)}),
       "dialog 7 (language 0x0409) is in the file twice"},
      {"a dialog twice in one of its languages",
       File({Record(Dialog, 7, okDialog, u"", 0x0411), Record(Dialog, 7, okDialog), Record(Dialog, 7, okDialog, u"", 0x0411)}),
       "dialog 7 (language 0x0411) is in the file twice"},
      {"a string block in two languages",
       File({Record(String, 1, StringBlock({u"a"})), Record(String, 1, StringBlock({u"a"}), u"", 0x0411)}),
       "string block 1 is in the file twice (only dialogs and message tables are read in more than one language)"},
      {"an error in a template of another language",
       File({Record(Dialog, 7, okDialog), Record(Dialog, 7, cut(okDialog, 36), u"", 0x0411)}),
       "dialog 7 (language 0x0411): the caption is not terminated"},
      {"a dialog in the old form", File({Record(Dialog, 7, Builder().U32(WS_POPUP).U32(0).U16(0).U16(0).U16(0).U16(9).U16(9).U16(0).U16(0).U16(0).bytes)}),
       "dialog 7 (language 0x0409): not an extended dialog template"},
      {"a dialog cut in its header", File({Record(Dialog, 7, cut(okDialog, 10))}),
       "dialog 7 (language 0x0409): the extended style (4 bytes at byte 8) runs past the end of the data (10 bytes)"},
      {"a caption without its end", File({Record(Dialog, 7, cut(okDialog, 36))}),
       "dialog 7 (language 0x0409): the caption is not terminated"},
      // DS_SETFONT, and the template ends after the caption.
      {"a font it says it has and has not", File({Record(Dialog, 7, cut(DialogTemplate(WS_POPUP | DS_SETFONT, {}), 46))}),
       "dialog 7 (language 0x0409): the font size (2 bytes at byte 46) runs past the end of the data (46 bytes)"},
      {"fewer controls than counted",
       File({Record(Dialog, 7, DialogTemplate(WS_POPUP, {Control(Ordinal(0x80), Named(u"OK"))}, 2))}),
       "dialog 7 (language 0x0409): control 1's help id"},
      {"a class number not predefined", File({Record(Dialog, 7, DialogTemplate(WS_POPUP, {Control(Ordinal(0x90), Named(u"x"))}))}),
       "dialog 7 (language 0x0409): control 0 has the class number 0x90, which is not a predefined class"},
      {"a control without a class", File({Record(Dialog, 7, DialogTemplate(WS_POPUP, {Control(Builder().U16(0).bytes, Named(u"x"))}))}),
       "dialog 7 (language 0x0409): control 0 has no class"},
      {"a title without its end",
       File({Record(Dialog, 7, Builder().Append(DialogTemplate(WS_POPUP, {}, 1)).Align4().U32(0).U32(0).U32(0).U16(0).U16(0).U16(0).U16(0).U32(1).Number(0x80).U16('a').U16('b').bytes)}),
       "dialog 7 (language 0x0409): control 0's title is not terminated"},
      {"creation data beyond the template", File({Record(Dialog, 7, cut(DialogTemplate(WS_POPUP, {Control(Ordinal(0x80), Named(u"x"), Data(200))}), 120))}),
       "dialog 7 (language 0x0409): control 0's creation data (200 bytes"},
      {"string block 0", File({Record(String, 0, StringBlock({u"a"}))}), "string block 0: not a block number"},
      {"string block 4097", File({Record(String, 4097, StringBlock({u"a"}))}), "string block 4097: not a block number"},
      {"a block of 15 strings", File({Record(String, 2, StringBlock({u"a"}, 15))}), "string block 2: string 31's length"},
      {"a string longer than its block", File({Record(String, 1, Builder().U16(100).U16('a').U16('b').bytes)}),
       "string block 1: string 0 (200 bytes at byte 2) runs past the end of the data (6 bytes)"},
      {"a cursor directory as an icon group", File({Record(Icon, 1, Data(40)), Record(GroupIcon, 3, IconDirectory({{32, 8, 40, 1}}, 2))}),
       "icon group 3: not an icon directory"},
      {"an icon group without images", File({Record(GroupIcon, 3, IconDirectory({}))}), "icon group 3: holds no image"},
      {"fewer entries than counted", File({Record(Icon, 1, Data(40)), Record(GroupIcon, 3, IconDirectory({{32, 8, 40, 1}}, 1, 2))}),
       "icon group 3: entry 1 (1 byte at byte 20) runs past the end of the data (20 bytes)"},
      {"an image that is not there", File({Record(Icon, 1, Data(40)), Record(GroupIcon, 3, IconDirectory({{32, 8, 40, 2}}))}),
       "icon group 3: image 2 is not in the file"},
      {"an image of another size", File({Record(Icon, 1, Data(40)), Record(GroupIcon, 3, IconDirectory({{32, 8, 41, 1}}))}),
       "icon group 3: image 1 has 40 bytes; the group says 41"},
      {"a bitmap header of no known size", File({Record(Bitmap, 4, Builder().U32(20).Append(Data(40)).bytes)}),
       "bitmap 4: the header size 20 is none of a bitmap's"},
      {"a bitmap cut in its header", File({Record(Bitmap, 4, cut(Dib(2, 2, 24), 20))}), "bitmap 4: the header (4 bytes at byte 20)"},
      {"a bitmap of no width", File({Record(Bitmap, 4, Dib(0, 2, 24))}), "bitmap 4: the size 0 x 2 is empty"},
      {"a bitmap of no height", File({Record(Bitmap, 4, Dib(2, 0, 24))}), "bitmap 4: the size 2 x 0 is empty"},
      {"7 bits per pixel", File({Record(Bitmap, 4, Dib(2, 2, 7, 0, 1, 16))}), "bitmap 4: 7 bits per pixel is none of"},
      {"run-length coding at 24 bits", File({Record(Bitmap, 4, Dib(2, 2, 24, 1))}), "bitmap 4: compression 1 at 24 bits per pixel"},
      {"more colours than 8 bits hold", File({Record(Bitmap, 4, Dib(2, 2, 8, 0, 300))}), "bitmap 4: 300 colours for 8 bits per pixel"},
      {"a colour table cut short", File({Record(Bitmap, 4, cut(Dib(2, 2, 8), 100))}), "bitmap 4: the colour table (1024 bytes at byte 40)"},
      {"pixels cut short", File({Record(Bitmap, 4, Dib(40, 30, 24, 0, 0, 3599))}),
       "bitmap 4: the pixels (30 rows of 120 bytes) run past the end of the data (3599 bytes left)"},
      {"pixels beyond any file", File({Record(Bitmap, 4, Dib(0x7FFFFFFF, -0x7FFFFFFF, 32, 0, 0, 8))}),
       "bitmap 4: the pixels (2147483647 rows of 8589934588 bytes) run past"},
      {"compressed pixels cut short", File({Record(Bitmap, 4, Dib(4, 4, 8, 1, 0, 10, 50))}),
       "bitmap 4: the pixels (50 bytes at byte 1064) runs past"},
      {"a compressed bitmap from the top", File({Record(Bitmap, 4, Dib(4, -4, 8, 1, 0, 10, 10))}),
       "bitmap 4: a compressed bitmap cannot run from the top"},
      {"a message table without its block count", File({Record(MessageTable, 1, {1, 0})}),
       "message table 1 (language 0x0409): the block count (4 bytes at byte 0) runs past the end of the data (2 bytes)"},
      {"more blocks than the data holds", File({Record(MessageTable, 1, Builder().U32(3).U32(1).U32(1).U32(16).bytes)}),
       "message table 1 (language 0x0409): 3 blocks of 12 bytes run past the end of the data (16 bytes)"},
      {"a block that runs down", File({Record(MessageTable, 1, Builder().U32(1).U32(5).U32(4).U32(16).bytes)}),
       "message table 1 (language 0x0409): block 0 runs from id 5 down to 4"},
      {"entries past the end", File({Record(MessageTable, 1, Builder().U32(1).U32(1).U32(1).U32(999).bytes)}),
       "block 0's entries at byte 999 would be past the end of the data (16 bytes)"},
      {"a block of every id there is",
       File({Record(MessageTable, 1, Builder().U32(1).U32(0).U32(0xFFFFFFFF).U32(16).U16(8).U16(1).Append(Utf16(u"a")).bytes)}),
       "block 0's 4294967296 entries (ids 0 to 4294967295, 4 bytes each at least) run past the end of the data (24 bytes)"},
      {"fewer entries than the block's ids",
       File({Record(MessageTable, 1, Builder().U32(1).U32(1).U32(2).U32(16).U16(8).U16(1).Append(Utf16(u"a")).U32(0).bytes)}),
       "message table 1 (language 0x0409): message 2's length 0 is less than its own 4 bytes"},
      {"an entry shorter than its header", File({Record(MessageTable, 1, Builder().U32(1).U32(1).U32(1).U32(16).U16(2).U16(1).bytes)}),
       "message 1's length 2 is less than its own 4 bytes"},
      {"an entry longer than the data",
       File({Record(MessageTable, 1, Builder().U32(1).U32(1).U32(1).U32(16).U16(200).U16(1).Append(Utf16(u"a")).bytes)}),
       "message 1's text (196 bytes at byte 20) runs past the end of the data (24 bytes)"},
      {"flags of neither kind", File({Record(MessageTable, 1, MessageData({{1, {{2, Utf16(u"a")}}}}))}),
       "message 1 has the flags 0x2, neither ANSI (0) nor Unicode (1)"},
      {"Unicode of an odd length", File({Record(MessageTable, 1, MessageData({{1, {{1, {'a', 0, 0}}}}}))}),
       "message 1 is Unicode of an odd length (7 bytes)"},
      {"a Unicode text without its zero", File({Record(MessageTable, 1, MessageData({{1, {{1, {'a', 0, 'b', 0}}}}}))}),
       "message 1 is not terminated within its entry"},
      {"an ANSI text without its zero", File({Record(MessageTable, 1, MessageData({{7, {{0, {'a', 'b'}}}}}))}),
       "message 7 is not terminated within its entry"},
      {"an id in two blocks",
       File({Record(MessageTable, 1, MessageData({{1, {{1, Utf16(u"a")}, {1, Utf16(u"b")}, {1, Utf16(u"c")}}},
                                                  {3, {{1, Utf16(u"d")}}}}))}),
       "message table 1 (language 0x0409): message 3 is in two blocks"},
      {"a message table twice in one language",
       File({Record(MessageTable, 1, MessageData({}), u"", 0x0411), Record(MessageTable, 1, MessageData({})),
             Record(MessageTable, 1, MessageData({}), u"", 0x0411)}),
       "message table 1 (language 0x0411) is in the file twice"},
      {"a message table named by a text", File({Record(MessageTable, 0, MessageData({}), u"EVENTS")}),
       "message table \"EVENTS\": only resources named by number are read"},
  };
  // File and error are new for each case, so a message left from the case before cannot satisfy
  // the next. EXPECT lets the remaining cases run after a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simwin::ResFile file;
    std::string error;
    EXPECT_FALSE(Read(c.bytes, file, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ResFile, AFileThatIsNotThereOrNotWellFormedLoadsNoModule) {
  simwin::ResFile file;
  std::string error;
  EXPECT_FALSE(simwin::ReadResFile("/nonexistent/app.res", file, error));
  // The whole text is compared here: the path comes first, then the reason.
  EXPECT_EQ(error, "/nonexistent/app.res: cannot open the file");

  // An array and not a pointer to a literal, because mkstemp writes the name it chose over the six
  // X.
  char name[] = "/tmp/resfile-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // The block is well formed in itself, sixteen empty strings; only its number 0 is wrong, as
  // blocks count from 1.
  const Data bytes = File({Record(String, 0, StringBlock({}))});
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  // A file the reader refuses gives no module at all, and the reader's reason arrives in error
  // with the path in front.
  EXPECT_EQ(simwin::LoadModuleResources(name, error), nullptr);
  EXPECT_EQ(error, std::string(name) + ": string block 0: not a block number (1 to 4096)");
  std::remove(name);
}

}  // namespace
