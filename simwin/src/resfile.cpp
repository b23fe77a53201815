// The compiled resource file reader. A .res file is a run of records, each a header (data
// size, header size, type and name, each a number or a text, then the fixed fields) and its
// data, every record starting on a 4-byte boundary; the first record is an empty one that
// marks the file as the 32-bit kind. The data of the resource types simwin serves is read
// into plain records (a message table's blocks into its messages by id); every read goes through a bounded cursor, so that a size or count that
// claims more than the bytes there are is a refusal with a reason, never a read beyond them.
#include "simwin/resfile.h"

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

#include "simwin/styles.h"

namespace simwin {

const ResControl* ResDialog::Control(int controlId) const {
  for (const ResControl& c : controls)
    if (c.id == controlId) return &c;
  return nullptr;
}

const ResDialog* ResFile::Dialog(int dialogId) const {
  const auto it = dialogs.find(dialogId);
  if (it == dialogs.end() || it->second.empty()) return nullptr;
  for (int language : {LanguageUsEnglish, LanguageEnglishNeutral, LanguageNeutral})
    if (const ResDialog* d = Dialog(dialogId, language)) return d;
  return &it->second.begin()->second;
}

const ResDialog* ResFile::Dialog(int dialogId, int language) const {
  const auto it = dialogs.find(dialogId);
  if (it == dialogs.end()) return nullptr;
  const auto found = it->second.find(language);
  return found == it->second.end() ? nullptr : &found->second;
}

const ResMessage* ResMessageTable::Message(std::uint32_t messageId) const {
  const auto found = messages.find(messageId);
  return found == messages.end() ? nullptr : &found->second;
}

const ResMessageTable* ResFile::MessageTable(int tableId, int language) const {
  const auto it = messageTables.find(tableId);
  if (it == messageTables.end()) return nullptr;
  const auto found = it->second.find(language);
  return found == it->second.end() ? nullptr : &found->second;
}

namespace {

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resource types (the RT_ numbers).
constexpr int TypeBitmap = 2;
constexpr int TypeIcon = 3;
constexpr int TypeDialog = 5;
constexpr int TypeString = 6;
constexpr int TypeMessageTable = 11;
constexpr int TypeGroupIcon = 14;

// The smallest record header: the two sizes, type and name as numbers, the fixed fields.
constexpr std::uint32_t SmallestHeader = 32;

// A text for a reason: ASCII as it is, anything else as '?', cut at 40 characters.
std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (out.size() == 40) return out + "...";
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out;
}

// At least minDigits hexadecimal digits.
std::string Hex(std::uint32_t value, std::size_t minDigits = 1) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0 || out.size() < minDigits);
  return "0x" + out;
}

// "dialog 7 (language 0x0409)": a dialog's name in a reason, which of its languages included.
std::string DialogName(int id, int language) {
  return "dialog " + std::to_string(id) + " (language " + Hex(static_cast<std::uint32_t>(language), 4) + ")";
}

// "message table 1 (language 0x0411)".
std::string MessageTableName(int id, int language) {
  return "message table " + std::to_string(id) + " (language " + Hex(static_cast<std::uint32_t>(language), 4) + ")";
}

// Reads little-endian values from a span of bytes, front to back. A read that would go past
// the end throws with the span's name, what was being read and where.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size, std::string context)
      : bytes(data), size(size), context(std::move(context)) {}

  std::size_t Offset() const { return at; }
  std::size_t Left() const { return size - at; }

  [[noreturn]] void Fail(const std::string& reason) const { throw ReadError(context + ": " + reason); }

  std::uint8_t Byte(const std::string& what) {
    Need(1, what);
    return bytes[at++];
  }
  std::uint16_t Word(const std::string& what) {
    Need(2, what);
    const std::uint16_t v = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    return v;
  }
  std::uint32_t Dword(const std::string& what) {
    Need(4, what);
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                            (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    at += 4;
    return v;
  }
  int Short(const std::string& what) { return static_cast<std::int16_t>(Word(what)); }

  // count UTF-16 units.
  std::u16string Units(std::size_t count, const std::string& what) {
    if (count > Left() / 2) Past(what, count * 2);
    std::u16string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char16_t>(Word(what));
    return text;
  }
  // UTF-16 units up to a zero unit, which is passed over.
  std::u16string ZeroEndedText(const std::string& what) {
    std::size_t end = at;
    while (true) {
      if (size - end < 2) Fail(what + " is not terminated before the end of the data (byte " + std::to_string(at) + ")");
      if (bytes[end] == 0 && bytes[end + 1] == 0) break;
      end += 2;
    }
    std::u16string text = Units((end - at) / 2, what);
    at += 2;
    return text;
  }
  // A number (0xFFFF and the number), nothing (a zero unit) or a terminated text.
  ResName NameOrNumber(const std::string& what) {
    ResName name;
    const std::size_t start = at;
    const std::uint16_t first = Word(what);
    if (first == 0xFFFF) {
      name.ordinal = Word(what + "'s number");
    } else if (first != 0) {
      at = start;
      name.text = ZeroEndedText(what);
    }
    return name;
  }
  // To byte offset of the span, which may be its end.
  void Seek(std::size_t offset, const std::string& what) {
    if (offset > size)
      Fail(what + " at byte " + std::to_string(offset) + " would be past the end of the data (" + std::to_string(size) +
           " bytes)");
    at = offset;
  }
  void Skip(std::size_t count, const std::string& what) {
    Need(count, what);
    at += count;
  }
  std::vector<std::uint8_t> Bytes(std::size_t count, const std::string& what) {
    Need(count, what);
    std::vector<std::uint8_t> out(bytes + at, bytes + at + count);
    at += count;
    return out;
  }
  // To the next 4-byte boundary from the start of the span (or its end, when that is nearer).
  void AlignDword() {
    const std::size_t aligned = (at + 3) & ~static_cast<std::size_t>(3);
    at = aligned < size ? aligned : size;
  }

 private:
  void Need(std::size_t count, const std::string& what) const {
    if (count > Left()) Past(what, count);
  }
  [[noreturn]] void Past(const std::string& what, std::size_t count) const {
    Fail(what + " (" + std::to_string(count) + (count == 1 ? " byte" : " bytes") + " at byte " + std::to_string(at) +
         ") runs past the end of the data (" + std::to_string(size) + " bytes)");
  }

  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;
  std::string context;
};

// The predefined classes, by their numbers 0x80 to 0x85; then the other class simwin knows.
const char16_t* const KnownClasses[] = {u"Button",   u"Edit",     u"Static",           u"ListBox",
                                        u"ScrollBar", u"ComboBox", u"msctls_progress32"};
constexpr int FirstPredefined = 0x80, LastPredefined = 0x85;

// The spelling of a window class that simwin knows; class names are compared without case,
// and windres stores a CONTROL statement's class in capitals.
std::u16string KnownClass(const std::u16string& name) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (const char16_t* k : KnownClasses) {
    const std::u16string candidate = k;
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = lower(name[i]) == lower(candidate[i]);
    if (same) return candidate;
  }
  return name;
}

ResControl ReadControl(Cursor& in, std::size_t index) {
  const std::string what = "control " + std::to_string(index);
  ResControl c;
  c.helpId = in.Dword(what + "'s help id");
  c.exStyle = in.Dword(what + "'s extended style");
  c.style = in.Dword(what + "'s style");
  c.x = in.Short(what + "'s position");
  c.y = in.Short(what + "'s position");
  c.cx = in.Short(what + "'s size");
  c.cy = in.Short(what + "'s size");
  c.id = static_cast<int>(static_cast<std::int32_t>(in.Dword(what + "'s id")));
  const ResName cls = in.NameOrNumber(what + "'s class");
  if (cls.ordinal >= 0) {
    if (cls.ordinal < FirstPredefined || cls.ordinal > LastPredefined)
      in.Fail(what + " has the class number " + Hex(static_cast<std::uint32_t>(cls.ordinal)) +
              ", which is not a predefined class (0x80 to 0x85)");
    c.className = KnownClasses[cls.ordinal - FirstPredefined];
  } else if (cls.text.empty()) {
    in.Fail(what + " has no class");
  } else {
    c.className = KnownClass(cls.text);
  }
  const ResName title = in.NameOrNumber(what + "'s title");
  if (title.ordinal >= 0) c.textResource = title.ordinal;
  else c.text = title.text;
  const std::uint16_t extra = in.Word(what + "'s creation data count");
  c.creationData = in.Bytes(extra, what + "'s creation data");
  return c;
}

ResDialog ReadDialog(int id, int language, const std::uint8_t* data, std::size_t size) {
  Cursor in(data, size, DialogName(id, language));
  ResDialog d;
  d.id = id;
  d.language = language;
  d.bytes.assign(data, data + size);
  const std::uint16_t version = in.Word("the template's version");
  const std::uint16_t signature = in.Word("the template's signature");
  if (version != 1 || signature != 0xFFFF)
    in.Fail("not an extended dialog template (version " + std::to_string(version) + ", signature " +
            Hex(signature) + "; DIALOGEX gives 1 and 0xFFFF)");
  d.helpId = in.Dword("the help id");
  d.exStyle = in.Dword("the extended style");
  d.style = in.Dword("the style");
  const std::uint16_t count = in.Word("the control count");
  d.x = in.Short("the position");
  d.y = in.Short("the position");
  d.cx = in.Short("the size");
  d.cy = in.Short("the size");
  d.menu = in.NameOrNumber("the menu");
  d.windowClass = in.NameOrNumber("the class");
  d.caption = in.ZeroEndedText("the caption");
  if (d.style & DS_SETFONT) {
    d.fontSize = in.Word("the font size");
    d.fontWeight = in.Word("the font weight");
    d.fontItalic = in.Byte("the font's italic flag") != 0;
    d.fontCharset = in.Byte("the font's character set");
    d.fontName = in.ZeroEndedText("the font name");
  }
  for (std::size_t i = 0; i < count; ++i) {
    in.AlignDword();  // each control starts on a 4-byte boundary
    d.controls.push_back(ReadControl(in, i));
  }
  return d;
}

// A block of 16 counted strings; block n holds the ids (n - 1) * 16 to (n - 1) * 16 + 15.
void ReadStringBlock(int block, const std::uint8_t* data, std::size_t size, ResFile& out) {
  Cursor in(data, size, "string block " + std::to_string(block));
  if (block < 1 || block > 4096) in.Fail("not a block number (1 to 4096)");
  for (int i = 0; i < 16; ++i) {
    const std::string what = "string " + std::to_string((block - 1) * 16 + i);
    const std::uint16_t length = in.Word(what + "'s length");
    std::u16string text = in.Units(length, what);
    if (!text.empty()) out.strings[(block - 1) * 16 + i] = std::move(text);
  }
}

// The group's directory: a header (0, 1 for icons, the count) and one 14-byte entry per image.
ResIconGroup ReadIconGroup(int id, const std::uint8_t* data, std::size_t size) {
  Cursor in(data, size, "icon group " + std::to_string(id));
  const std::uint16_t reserved = in.Word("the directory header");
  const std::uint16_t type = in.Word("the directory header");
  const std::uint16_t count = in.Word("the image count");
  if (reserved != 0 || type != 1)
    in.Fail("not an icon directory (it begins " + std::to_string(reserved) + ", " + std::to_string(type) +
            "; an icon's begins 0, 1)");
  if (count == 0) in.Fail("holds no image");
  ResIconGroup group;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::string what = "entry " + std::to_string(i);
    ResIconImage image;
    const std::uint8_t width = in.Byte(what);
    const std::uint8_t height = in.Byte(what);
    image.width = width == 0 ? 256 : width;
    image.height = height == 0 ? 256 : height;
    image.colorCount = in.Byte(what);
    in.Byte(what);  // reserved
    image.planes = in.Word(what);
    image.bitsPerPixel = in.Word(what);
    image.bytes = in.Dword(what);
    image.imageId = in.Word(what);
    group.images.push_back(image);
  }
  return group;
}

// A DIB: its header (the 12-byte core header or the 40-byte one and its later versions), the
// colour table, the colour masks of the 40-byte header's bit-field form and the pixels, all of
// which must be there.
ResBitmap ReadBitmap(int id, const std::uint8_t* data, std::size_t size) {
  Cursor in(data, size, "bitmap " + std::to_string(id));
  ResBitmap b;
  const std::uint32_t headerSize = in.Dword("the header size");
  long long width = 0, height = 0;
  int planes = 0;
  std::uint32_t colours = 0, imageSize = 0;
  std::size_t colourBytes = 4;
  if (headerSize == 12) {
    width = in.Word("the header");
    height = in.Word("the header");
    planes = in.Word("the header");
    b.bitsPerPixel = in.Word("the header");
    colourBytes = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    width = static_cast<std::int32_t>(in.Dword("the header"));
    height = static_cast<std::int32_t>(in.Dword("the header"));
    planes = in.Word("the header");
    b.bitsPerPixel = in.Word("the header");
    b.compression = in.Dword("the header");
    imageSize = in.Dword("the header");
    in.Dword("the header");  // pixels per metre, across
    in.Dword("the header");  // and down
    colours = in.Dword("the header");
    in.Skip(headerSize - 36, "the header");
  } else {
    in.Fail("the header size " + std::to_string(headerSize) + " is none of a bitmap's (12, 40, 52, 56, 108, 124)");
  }
  const int bits = b.bitsPerPixel;
  if (width <= 0 || height == 0) in.Fail("the size " + std::to_string(width) + " x " + std::to_string(height) + " is empty");
  if (planes != 1) in.Fail(std::to_string(planes) + " planes; a bitmap has 1");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    in.Fail(std::to_string(bits) + " bits per pixel is none of 1, 4, 8, 16, 24 and 32");
  const std::uint32_t c = b.compression;
  const bool compressed = c == 1 || c == 2;
  if (!(c == 0 || (c == 1 && bits == 8) || (c == 2 && bits == 4) || (c == 3 && (bits == 16 || bits == 32))))
    in.Fail("compression " + std::to_string(c) + " at " + std::to_string(bits) + " bits per pixel is not one a bitmap resource can have");
  if (height < 0 && compressed) in.Fail("a compressed bitmap cannot run from the top");
  if (bits <= 8 && colours > (1u << bits))
    in.Fail(std::to_string(colours) + " colours for " + std::to_string(bits) + " bits per pixel");
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  if (c == 3 && headerSize == 40) in.Skip(12, "the colour masks");
  in.Skip(static_cast<std::size_t>(colours) * colourBytes, "the colour table");
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  if (compressed) {
    if (imageSize == 0) in.Fail("a compressed bitmap without its size");
    in.Skip(imageSize, "the pixels");
  } else {
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
    if (rows > in.Left() / stride)
      in.Fail("the pixels (" + std::to_string(rows) + " rows of " + std::to_string(stride) +
              " bytes) run past the end of the data (" + std::to_string(in.Left()) + " bytes left)");
  }
  b.width = static_cast<int>(width);
  b.height = static_cast<int>(rows);
  b.topDown = height < 0;
  return b;
}

// MESSAGE_RESOURCE_DATA: the number of blocks, then the blocks (MESSAGE_RESOURCE_BLOCK: the
// lowest and the highest id and the offset of their entries from the start of the data); a
// block's entries (MESSAGE_RESOURCE_ENTRY: its length in bytes, these four included, its flags
// and its text) follow one another, one an id from the lowest to the highest. FormatMessage
// takes an entry's text up to its zero, so a text must have one within its entry.
ResMessageTable ReadMessageTable(int id, int language, const std::uint8_t* data, std::size_t size) {
  const std::string name = MessageTableName(id, language);
  Cursor in(data, size, name);
  ResMessageTable table;
  table.id = id;
  table.language = language;
  const std::uint32_t blocks = in.Dword("the block count");
  if (blocks > in.Left() / 12)
    in.Fail(std::to_string(blocks) + " blocks of 12 bytes run past the end of the data (" + std::to_string(size) + " bytes)");
  for (std::uint32_t b = 0; b < blocks; ++b) {
    const std::string block = "block " + std::to_string(b);
    const std::uint32_t low = in.Dword(block + "'s lowest id");
    const std::uint32_t high = in.Dword(block + "'s highest id");
    const std::uint32_t offset = in.Dword(block + "'s offset");
    if (low > high) in.Fail(block + " runs from id " + std::to_string(low) + " down to " + std::to_string(high));
    Cursor entries(data, size, name);
    entries.Seek(offset, block + "'s entries");
    // Every entry has at least its length and flags: a count beyond that is refused before a
    // loop over ids that are not there.
    const std::uint64_t count = std::uint64_t{high} - low + 1;
    if (count > entries.Left() / 4)
      entries.Fail(block + "'s " + std::to_string(count) + " entries (ids " + std::to_string(low) + " to " +
                   std::to_string(high) + ", 4 bytes each at least) run past the end of the data (" +
                   std::to_string(size) + " bytes)");
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint32_t messageId = static_cast<std::uint32_t>(low + i);
      const std::string what = "message " + std::to_string(messageId);
      const std::uint16_t length = entries.Word(what + "'s length");
      const std::uint16_t flags = entries.Word(what + "'s flags");
      if (length < 4) entries.Fail(what + "'s length " + std::to_string(length) + " is less than its own 4 bytes");
      if (flags > 1) entries.Fail(what + " has the flags " + Hex(flags) + ", neither ANSI (0) nor Unicode (1)");
      ResMessage message;
      message.unicode = flags == 1;
      const std::size_t textBytes = length - 4u;
      if (message.unicode) {
        if (textBytes % 2 != 0) entries.Fail(what + " is Unicode of an odd length (" + std::to_string(length) + " bytes)");
        message.text = entries.Units(textBytes / 2, what + "'s text");
      } else {
        for (std::uint8_t c : entries.Bytes(textBytes, what + "'s text")) message.text += static_cast<char16_t>(c);
      }
      const std::size_t end = message.text.find(u'\0');
      if (end == std::u16string::npos) entries.Fail(what + " is not terminated within its entry");
      message.text.resize(end);
      if (!table.messages.emplace(messageId, std::move(message)).second) in.Fail(what + " is in two blocks");
    }
  }
  return table;
}

const char* TypeName(int type) {
  switch (type) {
    case TypeBitmap: return "bitmap";
    case TypeIcon: return "icon image";
    case TypeDialog: return "dialog";
    case TypeString: return "string block";
    case TypeGroupIcon: return "icon group";
    case TypeMessageTable: return "message table";
    default: return nullptr;
  }
}

void Read(const std::uint8_t* data, std::size_t size, ResFile& out) {
  if (size == 0) throw ReadError("the file is empty");
  std::set<std::pair<int, int>> seen;
  std::size_t at = 0;
  for (int index = 0; at < size; ++index) {
    const std::string where = "record " + std::to_string(index) + " (at byte " + std::to_string(at) + ")";
    Cursor record(data + at, size - at, where);
    const std::uint32_t dataSize = record.Dword("the data size");
    const std::uint32_t headerSize = record.Dword("the header size");
    // A 16-bit resource file, or none at all, begins otherwise.
    if (index == 0 && (dataSize != 0 || headerSize != SmallestHeader))
      throw ReadError("not a 32-bit resource file: it does not begin with the empty resource");
    if (headerSize < SmallestHeader)
      record.Fail("the header size " + std::to_string(headerSize) + " is less than the smallest header's " +
                  std::to_string(SmallestHeader));
    if (headerSize > size - at) record.Fail("the header (" + std::to_string(headerSize) + " bytes) runs past the end of the file");
    if (dataSize > size - at - headerSize)
      record.Fail("the data (" + std::to_string(dataSize) + " bytes) runs past the end of the file (" +
                  std::to_string(size - at - headerSize) + " bytes left)");
    Cursor header(data + at + 8, headerSize - 8, where);
    const ResName type = header.NameOrNumber("the type");
    const ResName name = header.NameOrNumber("the name");
    header.AlignDword();
    header.Dword("the data version");
    header.Word("the memory flags");
    const int language = header.Word("the language");
    header.Dword("the version");
    header.Dword("the characteristics");
    if (index == 0 && (type.ordinal != 0 || name.ordinal != 0))
      throw ReadError("not a 32-bit resource file: it does not begin with the empty resource");
    const std::uint8_t* const body = data + at + headerSize;
    at += headerSize;
    at += dataSize;
    at = (at + 3) & ~static_cast<std::size_t>(3);

    const char* kind = TypeName(type.ordinal);
    if (kind == nullptr || index == 0) continue;  // a resource simwin does not serve
    if (name.ordinal < 0)
      throw ReadError(std::string(kind) + " \"" + Printable(name.text) + "\": only resources named by number are read");
    // A dialog or a message table once per language; the other resources once, in one
    // language.
    if (type.ordinal == TypeDialog) {
      if (out.Dialog(name.ordinal, language) != nullptr)
        throw ReadError(DialogName(name.ordinal, language) + " is in the file twice");
    } else if (type.ordinal == TypeMessageTable) {
      if (out.MessageTable(name.ordinal, language) != nullptr)
        throw ReadError(MessageTableName(name.ordinal, language) + " is in the file twice");
    } else if (!seen.insert({type.ordinal, name.ordinal}).second) {
      throw ReadError(std::string(kind) + " " + std::to_string(name.ordinal) +
                      " is in the file twice (only dialogs and message tables are read in more than one language)");
    }
    switch (type.ordinal) {
      case TypeDialog:
        out.dialogs[name.ordinal][language] = ReadDialog(name.ordinal, language, body, dataSize);
        break;
      case TypeString: ReadStringBlock(name.ordinal, body, dataSize, out); break;
      case TypeGroupIcon: out.iconGroups[name.ordinal] = ReadIconGroup(name.ordinal, body, dataSize); break;
      case TypeIcon: out.iconImages[name.ordinal] = dataSize; break;
      case TypeBitmap: out.bitmaps[name.ordinal] = ReadBitmap(name.ordinal, body, dataSize); break;
      case TypeMessageTable:
        out.messageTables[name.ordinal][language] = ReadMessageTable(name.ordinal, language, body, dataSize);
        break;
    }
  }
  // Each image a group names is in the file, with the size the group gives it.
  for (const auto& [id, group] : out.iconGroups) {
    for (const ResIconImage& image : group.images) {
      const std::string which = "icon group " + std::to_string(id) + ": image " + std::to_string(image.imageId);
      const auto found = out.iconImages.find(image.imageId);
      if (found == out.iconImages.end()) throw ReadError(which + " is not in the file");
      if (found->second != image.bytes)
        throw ReadError(which + " has " + std::to_string(found->second) + " bytes; the group says " +
                        std::to_string(image.bytes));
    }
  }
}

}  // namespace

bool ReadResBytes(const std::uint8_t* data, std::size_t size, ResFile& out, std::string& error) {
  out = ResFile();
  error.clear();
  try {
    Read(data, size, out);
    return true;
  } catch (const ReadError& e) {
    error = e.what();
    return false;
  }
}

bool ReadResFile(const std::string& path, ResFile& out, std::string& error) {
  out = ResFile();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  if (!ReadResBytes(bytes.data(), bytes.size(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace simwin
