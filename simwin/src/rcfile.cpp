// The resource script reader. A small tokenizer with a C-like preprocessor in front (quoted
// includes read in place, numeric #defines, #ifdef/#ifndef/#if/#else/#endif), then the few
// resource statements the simulated platform needs; anything else is skipped whole.
#include "simwin/rcfile.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "simwin/styles.h"

namespace simwin {

// The first match in script order wins, which matters when several controls share an id, as labels
// often do. The pointer leads into the controls vector and lasts only as long as that vector is
// left alone.
const RcControl* RcDialog::Control(int controlId) const {
  for (const RcControl& c : controls)
    if (c.id == controlId) return &c;
  return nullptr;
}

// The result points into the dialogs map, so it must not outlive the RcFile or a new read into it.
const RcDialog* RcFile::Dialog(int dialogId) const {
  auto it = dialogs.find(dialogId);
  return it == dialogs.end() ? nullptr : &it->second;
}

bool StyleConstant(const std::string& name, std::uint32_t& value) {
// The # operator takes the name as written, before macro expansion, so the key is the script's
// spelling and the value is what the platform header gives it.
#define STYLE(n) {#n, static_cast<std::uint32_t>(n)}
  static const std::map<std::string, std::uint32_t> table = {
      STYLE(WS_OVERLAPPED), STYLE(WS_POPUP), STYLE(WS_CHILD), STYLE(WS_MINIMIZE),
      STYLE(WS_VISIBLE), STYLE(WS_DISABLED), STYLE(WS_CLIPSIBLINGS), STYLE(WS_CLIPCHILDREN),
      STYLE(WS_MAXIMIZE), STYLE(WS_CAPTION), STYLE(WS_BORDER), STYLE(WS_DLGFRAME),
      STYLE(WS_VSCROLL), STYLE(WS_HSCROLL), STYLE(WS_SYSMENU), STYLE(WS_THICKFRAME),
      STYLE(WS_GROUP), STYLE(WS_TABSTOP), STYLE(WS_MINIMIZEBOX), STYLE(WS_MAXIMIZEBOX),
      STYLE(WS_EX_DLGMODALFRAME), STYLE(WS_EX_NOPARENTNOTIFY), STYLE(WS_EX_TOPMOST),
      STYLE(WS_EX_ACCEPTFILES), STYLE(WS_EX_TRANSPARENT), STYLE(WS_EX_TOOLWINDOW),
      STYLE(WS_EX_WINDOWEDGE), STYLE(WS_EX_CLIENTEDGE), STYLE(WS_EX_CONTEXTHELP),
      STYLE(WS_EX_STATICEDGE), STYLE(WS_EX_APPWINDOW),
      STYLE(DS_ABSALIGN), STYLE(DS_SYSMODAL), STYLE(DS_3DLOOK), STYLE(DS_FIXEDSYS),
      STYLE(DS_NOFAILCREATE), STYLE(DS_LOCALEDIT), STYLE(DS_SETFONT), STYLE(DS_MODALFRAME),
      STYLE(DS_NOIDLEMSG), STYLE(DS_SETFOREGROUND), STYLE(DS_CONTROL), STYLE(DS_CENTER),
      STYLE(DS_CENTERMOUSE), STYLE(DS_CONTEXTHELP), STYLE(DS_SHELLFONT),
      STYLE(BS_PUSHBUTTON), STYLE(BS_DEFPUSHBUTTON), STYLE(BS_CHECKBOX), STYLE(BS_AUTOCHECKBOX),
      STYLE(BS_RADIOBUTTON), STYLE(BS_3STATE), STYLE(BS_AUTO3STATE), STYLE(BS_GROUPBOX),
      STYLE(BS_USERBUTTON), STYLE(BS_AUTORADIOBUTTON), STYLE(BS_OWNERDRAW), STYLE(BS_TYPEMASK),
      STYLE(BS_LEFTTEXT), STYLE(BS_TEXT), STYLE(BS_ICON), STYLE(BS_BITMAP), STYLE(BS_LEFT),
      STYLE(BS_RIGHT), STYLE(BS_CENTER), STYLE(BS_TOP), STYLE(BS_BOTTOM), STYLE(BS_VCENTER),
      STYLE(BS_PUSHLIKE), STYLE(BS_MULTILINE), STYLE(BS_NOTIFY), STYLE(BS_FLAT),
      STYLE(ES_LEFT), STYLE(ES_CENTER), STYLE(ES_RIGHT), STYLE(ES_MULTILINE),
      STYLE(ES_UPPERCASE), STYLE(ES_LOWERCASE), STYLE(ES_PASSWORD), STYLE(ES_AUTOVSCROLL),
      STYLE(ES_AUTOHSCROLL), STYLE(ES_NOHIDESEL), STYLE(ES_OEMCONVERT), STYLE(ES_READONLY),
      STYLE(ES_WANTRETURN), STYLE(ES_NUMBER),
      STYLE(SS_LEFT), STYLE(SS_CENTER), STYLE(SS_RIGHT), STYLE(SS_ICON), STYLE(SS_BLACKRECT),
      STYLE(SS_GRAYRECT), STYLE(SS_WHITERECT), STYLE(SS_BLACKFRAME), STYLE(SS_GRAYFRAME),
      STYLE(SS_WHITEFRAME), STYLE(SS_SIMPLE), STYLE(SS_LEFTNOWORDWRAP), STYLE(SS_BITMAP),
      STYLE(SS_ETCHEDHORZ), STYLE(SS_ETCHEDVERT), STYLE(SS_ETCHEDFRAME), STYLE(SS_TYPEMASK),
      STYLE(SS_NOPREFIX), STYLE(SS_NOTIFY), STYLE(SS_CENTERIMAGE), STYLE(SS_RIGHTJUST),
      STYLE(SS_REALSIZECONTROL), STYLE(SS_REALSIZEIMAGE), STYLE(SS_SUNKEN),
      STYLE(CBS_SIMPLE), STYLE(CBS_DROPDOWN), STYLE(CBS_DROPDOWNLIST), STYLE(CBS_OWNERDRAWFIXED),
      STYLE(CBS_OWNERDRAWVARIABLE), STYLE(CBS_AUTOHSCROLL), STYLE(CBS_OEMCONVERT),
      STYLE(CBS_SORT), STYLE(CBS_HASSTRINGS), STYLE(CBS_NOINTEGRALHEIGHT),
      STYLE(CBS_DISABLENOSCROLL), STYLE(CBS_UPPERCASE), STYLE(CBS_LOWERCASE),
      STYLE(LBS_NOTIFY), STYLE(LBS_SORT), STYLE(LBS_NOINTEGRALHEIGHT), STYLE(LBS_STANDARD),
      STYLE(IDOK), STYLE(IDCANCEL), STYLE(IDABORT), STYLE(IDRETRY), STYLE(IDIGNORE),
      STYLE(IDYES), STYLE(IDNO),
  };
#undef STYLE
  // On an unknown name the caller's value is left as it was.
  auto it = table.find(name);
  if (it == table.end()) return false;
  value = it->second;
  return true;
}

namespace {

// The one exception type that Read turns into a false result with an error text; any other passes
// through to the caller.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Kind { Name, Number, String, Punct, End };

struct Token {
  Kind kind = Kind::End;
  std::string text;      // name, punctuation, or the raw number
  std::u16string value;  // decoded string literal
  long long number = 0;
  // Kept in the token because the parser may report an error after the lexer has moved on.
  std::string where;  // "file:line"
};

// With res/app.rc the folder is res; a bare app.rc gives a dot, so that joining a slash and a name
// still makes a relative path.
std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void AppendUtf16(std::u16string& out, std::uint32_t cp) {
  if (cp >= 0x10000) {
    // Code points beyond 16 bits become a surrogate pair. U+1F600 leaves 0xF600 after the
    // subtraction, whose upper part 0x3D gives 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// Expression arithmetic wraps around, as in the resource compiler's fixed-width integers,
// rather than overflowing.
long long Negate(long long v) {
  // Subtracting in unsigned arithmetic keeps the smallest long long defined: it comes back as
  // itself.
  return static_cast<long long>(0ull - static_cast<unsigned long long>(v));
}
long long Add(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) +
                                static_cast<unsigned long long>(b));
}

bool ParseInteger(const std::string& raw, long long& value) {
  std::string s = raw;
  // The C suffixes go first, as the number must then be consumed to its last character.
  while (!s.empty() && (s.back() == 'L' || s.back() == 'l' || s.back() == 'U' || s.back() == 'u'))
    s.pop_back();
  if (s.empty()) return false;
  try {
    std::size_t used = 0;
    // Base 0 lets the prefix decide: 0x10 is 16, 010 is 8 and 10 is 10. An empty or too large
    // number throws and ends as false.
    value = static_cast<long long>(std::stoull(s, &used, 0));
    // Trailing characters make it no number, but value has been written by then: 12ab stores 12
    // and returns false, so callers must not use value after a failure.
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}

// One open source file of the include stack.
struct Source {
  std::string path;
  std::string text;
  // The next unread character; line follows it and has to be raised wherever a newline is passed.
  std::size_t pos = 0;
  int line = 1;
  std::vector<bool> conditions;  // the #if stack; false where text is skipped
};

// Turns a stack of open sources into one stream of tokens. The top source is the one being read,
// and an included file is pushed above its includer and popped at its end. Directives run while
// blanks are skipped between tokens, so the parser never sees them.
class Lexer {
 public:
  Lexer(const std::vector<std::string>& dirs, RcFile& file) : includeDirs(dirs), out(file) {
    // Resource scripts share headers with C code, which hide their C parts behind #ifndef
    // RC_INVOKED.
    out.defines["RC_INVOKED"] = 1;
  }

  void Open(const std::string& path, const std::string& where) {
    std::ifstream in(path, std::ios::binary);
    // The place is that of the #include; it is empty for the main script, which nothing includes.
    if (!in) throw ReadError(where + (where.empty() ? "" : ": ") + "cannot open " + path);
    std::ostringstream data;
    data << in.rdbuf();
    Push(path, data.str());
  }

  void Push(const std::string& path, std::string text) {
    Source s;
    s.path = path;
    s.text = std::move(text);
    if (s.text.compare(0, 3, "\xEF\xBB\xBF") == 0) s.pos = 3;  // byte order mark
    sources.push_back(std::move(s));
  }

  // Hands out the token that Peek has already read, if there is one, before reading on; there is
  // one token of lookahead.
  Token Next() {
    if (peeked) {
      peeked = false;
      return peekToken;
    }
    return Read();
  }

  // Peeking also runs the directives in front of the token, so a #define there is in force before
  // the token is taken. The reference shows the new token after the next read, so copy what must
  // last.
  const Token& Peek() {
    if (!peeked) {
      peekToken = Read();
      peeked = true;
    }
    return peekToken;
  }

  // The place where reading stands now, which after a Peek lies behind the peeked token; errors
  // about a token use its own where.
  std::string Where() const {
    if (sources.empty()) return "end of input";
    return sources.back().path + ":" + std::to_string(sources.back().line);
  }

 private:
  // Text counts only if each enclosing condition holds, so a true #if inside a false one stays
  // skipped.
  static bool Active(const Source& s) {
    for (bool c : s.conditions)
      if (!c) return false;
    return true;
  }

  Token Read() {
    while (!sources.empty()) {
      // The reference is taken anew in each round, because an include grows the vector and may
      // move its elements, and a pop destroys the last one.
      Source& s = sources.back();
      if (SkipSpace(s)) continue;  // a directive may have opened or closed a source
      if (s.pos >= s.text.size()) {
        // Each source has its own condition stack, so an #if must be closed in the file that
        // opened it.
        if (!s.conditions.empty()) throw ReadError(Where() + ": #if without #endif");
        sources.pop_back();
        continue;
      }
      // Skipped text is dropped a line at a time and never lexed, so bad numbers or strings in it
      // do no harm; SkipSpace still sees the directives at the line starts.
      if (!Active(s)) {
        SkipLine(s);
        continue;
      }
      return Lex(s);
    }
    // With the stack empty, further calls keep returning an End token, so the parser may look at
    // the end as often as it likes.
    Token end;
    end.where = "end of input";
    return end;
  }

  // Stops on the newline, not after it, so that SkipSpace counts the line and notes the start of
  // the next one.
  void SkipLine(Source& s) {
    while (s.pos < s.text.size() && s.text[s.pos] != '\n') ++s.pos;
  }

  // Skips blanks, comments and directives; true when a directive changed the source stack.
  bool SkipSpace(Source& s) {
    // A # starts a directive only when nothing but blanks and comments stand before it on its
    // line; elsewhere it is left for Lex.
    bool lineStart = s.pos == 0 || s.text[s.pos - 1] == '\n';
    while (s.pos < s.text.size()) {
      char c = s.text[s.pos];
      if (c == '\n') {
        ++s.line;
        ++s.pos;
        lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++s.pos;
      } else if (s.text.compare(s.pos, 2, "//") == 0) {
        SkipLine(s);
      } else if (s.text.compare(s.pos, 2, "/*") == 0) {
        auto end = s.text.find("*/", s.pos + 2);
        if (end == std::string::npos) throw ReadError(Where() + ": unterminated comment");
        // Newlines inside the comment are counted by hand, as pos jumps over them and later
        // messages would name the wrong line.
        for (auto i = s.pos; i < end; ++i)
          if (s.text[i] == '\n') ++s.line;
        s.pos = end + 2;
      } else if (c == '#' && lineStart) {
        // Leave at once after an include: the push may have moved the sources, and s may no longer
        // refer to one.
        if (Directive(s)) return true;
        lineStart = false;
      } else {
        return false;
      }
    }
    return false;
  }

  bool Directive(Source& s) {
    auto end = s.text.find('\n', s.pos);
    if (end == std::string::npos) end = s.text.size();
    std::string line = s.text.substr(s.pos + 1, end - s.pos - 1);
    // The position moves past the directive before it runs, so that reading goes on after the
    // #include line once the included file has been popped. The newline stays, so Where still
    // names the directive's line.
    s.pos = end;
    if (auto cut = line.find("//"); cut != std::string::npos) line.erase(cut);
    std::istringstream words(line);
    std::string word;
    words >> word;
    const std::string where = Where();
    if (word == "ifdef" || word == "ifndef") {
      std::string name;
      words >> name;
      // A name counts as defined whether its value is a number or not, hence the look into both
      // containers.
      bool defined = out.defines.count(name) != 0 || other.count(name) != 0;
      // Conditionals are pushed even inside skipped text; otherwise an inner #endif would close
      // the outer #if.
      s.conditions.push_back(word == "ifdef" ? defined : !defined);
    } else if (word == "if") {
      std::string rest;
      std::getline(words, rest);
      s.conditions.push_back(EvaluateCondition(rest));
    } else if (word == "else") {
      if (s.conditions.empty()) throw ReadError(where + ": #else without #if");
      // Flips the innermost condition only; an outer false one still keeps the #else part skipped.
      s.conditions.back() = !s.conditions.back();
    } else if (word == "endif") {
      if (s.conditions.empty()) throw ReadError(where + ": #endif without #if");
      s.conditions.pop_back();
    } else if (!Active(s)) {
      return false;
    } else if (word == "define") {
      std::string name, value;
      words >> name;
      std::getline(words, value);
      Define(name, value);
    } else if (word == "include") {
      std::string rest;
      std::getline(words, rest);
      auto first = rest.find_first_not_of(" \t");
      if (first == std::string::npos) throw ReadError(where + ": #include without a file");
      if (rest[first] == '<') return false;  // system headers: the platform's, not ours
      auto last = rest.find('"', first + 1);
      if (rest[first] != '"' || last == std::string::npos)
        throw ReadError(where + ": bad #include");
      // The folder of the including file goes along, so that a quoted name is looked up beside
      // that file first.
      Include(rest.substr(first + 1, last - first - 1), FolderOf(s.path), where);
      return true;
    }
    // #pragma, #undef, #error in a skipped part and the like change nothing here.
    return false;
  }

  // Understands a possibly negated defined test, a numeric define or a plain number. Blanks are
  // removed first, so "! defined ( A )" is read as "!defined(A)", and "defined A" becomes
  // "definedA", whose name starts at the eighth character.
  bool EvaluateCondition(const std::string& text) {
    std::string t;
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) t += c;
    bool negate = false;
    // Each exclamation mark flips the result, so two cancel out.
    while (!t.empty() && t[0] == '!') {
      negate = !negate;
      t.erase(0, 1);
    }
    bool result;
    if (t.compare(0, 8, "defined(") == 0 && t.back() == ')') {
      // Nine characters are the word, its opening parenthesis and the closing one: defined(AB) has
      // 11 characters and leaves the two of AB.
      std::string name = t.substr(8, t.size() - 9);
      result = out.defines.count(name) != 0 || other.count(name) != 0;
    } else if (t.compare(0, 7, "defined") == 0) {
      std::string name = t.substr(7);
      result = out.defines.count(name) != 0 || other.count(name) != 0;
    } else {
      // A name without a numeric value counts as 0, as in C. The value is set back to 0 when
      // ParseInteger fails, since it may have stored the leading digits.
      long long v = 0;
      auto it = out.defines.find(t);
      if (it != out.defines.end()) v = it->second;
      else if (!ParseInteger(t, v)) v = 0;
      result = v != 0;
    }
    return negate ? !result : result;
  }

  // Keeps a define as a number where it can: a literal, a negative one or the name of an earlier
  // numeric define. The text (-5) loses its parentheses, then its sign, is read as 5 and stored as
  // -5. Other values, an empty one included, only mark the name as defined.
  void Define(const std::string& name, std::string value) {
    if (name.empty() || name.find('(') != std::string::npos) return;  // function-like
    std::string t;
    for (char c : value)
      if (!std::isspace(static_cast<unsigned char>(c))) t += c;
    while (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
    bool negative = false;
    if (!t.empty() && t[0] == '-') {
      negative = true;
      t.erase(0, 1);
    }
    long long v = 0;
    if (ParseInteger(t, v)) {
      out.defines[name] = negative ? Negate(v) : v;
    } else {
      // An alias takes the value its target has now; a later change of the target does not reach
      // it.
      auto it = out.defines.find(t);
      if (it != out.defines.end()) out.defines[name] = negative ? Negate(it->second) : it->second;
      else other.insert(name);
    }
  }

  void Include(const std::string& name, const std::string& folder, const std::string& where) {
    // The includer's folder comes first, then the include directories in the order given; the
    // first file that opens is taken.
    std::vector<std::string> candidates = {folder + "/" + name};
    for (const std::string& dir : includeDirs) candidates.push_back(dir + "/" + name);
    for (const std::string& candidate : candidates) {
      if (std::ifstream(candidate).good()) {
        // Bounds the stack, so that a file which includes itself without a guard ends in an error
        // and not in endless reading.
        if (sources.size() > 32) throw ReadError(where + ": includes nested too deep");
        Open(candidate, where);
        return;
      }
    }
    throw ReadError(where + ": cannot find included file " + name);
  }

  Token Lex(Source& s) {
    Token t;
    t.where = Where();
    char c = s.text[s.pos];
    // The L prefix changes nothing in the result, as literals are UTF-16 either way; without a
    // quote right after it, the letter starts an ordinary name.
    bool wide = (c == 'L' || c == 'l') && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '"';
    if (c == '"' || wide) {
      if (wide) ++s.pos;
      t.kind = Kind::String;
      t.value = LexString(s);
      // Adjacent literals join, as in C.
      while (true) {
        std::size_t save = s.pos;
        int saveLine = s.line;
        SkipBlanksOnly(s);
        if (s.pos < s.text.size() && s.text[s.pos] == '"') {
          t.value += LexString(s);
        } else {
          // Nothing joined, so the blanks are given back: SkipSpace must cross the newline itself
          // to recognise an indented directive on the next line.
          s.pos = save;
          s.line = saveLine;
          break;
        }
      }
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t start = s.pos;
      // Letters are taken along so that 0x1F and 10L stay whole; ParseInteger then decides whether
      // the run is a number.
      while (s.pos < s.text.size() && std::isalnum(static_cast<unsigned char>(s.text[s.pos])))
        ++s.pos;
      t.kind = Kind::Number;
      t.text = s.text.substr(start, s.pos - start);
      if (!ParseInteger(t.text, t.number)) throw ReadError(t.where + ": bad number " + t.text);
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t start = s.pos;
      while (s.pos < s.text.size() &&
             (std::isalnum(static_cast<unsigned char>(s.text[s.pos])) || s.text[s.pos] == '_'))
        ++s.pos;
      t.kind = Kind::Name;
      t.text = s.text.substr(start, s.pos - start);
      return t;
    }
    // Whatever is left becomes a token of one character, a minus sign too, and the parser judges
    // whether it fits.
    ++s.pos;
    t.kind = Kind::Punct;
    t.text = std::string(1, c);
    return t;
  }

  static void SkipBlanksOnly(Source& s) {
    while (s.pos < s.text.size()) {
      char c = s.text[s.pos];
      if (c == '\n') ++s.line;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++s.pos;
    }
  }

  // A literal from its opening quote: UTF-8 source, C escapes and "" for one quote.
  std::u16string LexString(Source& s) {
    const std::string where = Where();
    ++s.pos;  // the opening quote
    std::u16string value;
    while (true) {
      // A literal may not run over the end of its line; this also stops a missing quote from
      // swallowing the rest of the script.
      if (s.pos >= s.text.size() || s.text[s.pos] == '\n')
        throw ReadError(where + ": unterminated string");
      unsigned char c = static_cast<unsigned char>(s.text[s.pos]);
      if (c == '"') {
        // A doubled quote stands for one quote, so "a""b" without a blank is a"b, whereas "a" "b"
        // are two literals that Lex joins to ab.
        if (s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '"') {
          value += u'"';
          s.pos += 2;
          continue;
        }
        ++s.pos;
        return value;
      }
      if (c == '\\') {
        if (s.pos + 1 >= s.text.size()) throw ReadError(where + ": unterminated string");
        char e = s.text[s.pos + 1];
        s.pos += 2;
        switch (e) {
          case 'n': value += u'\n'; break;
          case 'r': value += u'\r'; break;
          case 't': value += u'\t'; break;
          case 'a': value += u'\a'; break;
          case '\\': value += u'\\'; break;
          case '"': value += u'"'; break;
          case '\'': value += u'\''; break;
          case 'x': {
            std::uint32_t v = 0;
            int digits = 0;
            // At most four hex digits belong to the escape: \x0041B is the letter A followed by B.
            while (digits < 4 && s.pos < s.text.size() &&
                   std::isxdigit(static_cast<unsigned char>(s.text[s.pos]))) {
              v = v * 16 + static_cast<std::uint32_t>(std::stoi(std::string(1, s.text[s.pos]), nullptr, 16));
              ++s.pos;
              ++digits;
            }
            if (digits == 0) throw ReadError(where + ": bad \\x escape");
            // Stored as one UTF-16 unit as it stands, so a surrogate pair can be written as two
            // escapes.
            value += static_cast<char16_t>(v);
            break;
          }
          default:
            if (e >= '0' && e <= '7') {
              // An octal escape has up to three digits, this one and two more: \101 goes 1, 8, 65
              // and gives the letter A.
              std::uint32_t v = static_cast<std::uint32_t>(e - '0');
              for (int i = 0; i < 2 && s.pos < s.text.size() && s.text[s.pos] >= '0' &&
                              s.text[s.pos] <= '7';
                   ++i, ++s.pos)
                v = v * 8 + static_cast<std::uint32_t>(s.text[s.pos] - '0');
              value += static_cast<char16_t>(v);
            } else {
              throw ReadError(where + ": unknown escape \\" + std::string(1, e));
            }
        }
        continue;
      }
      // UTF-8 sequence
      std::uint32_t cp;
      int extra;
      // The lead byte tells how many bytes follow and gives the top bits. For C3 A9 it gives 3 and
      // one more byte, and 3 * 64 + 0x29 is U+00E9. A continuation byte in this place is refused.
      if (c < 0x80) { cp = c; extra = 0; }
      else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
      else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
      else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
      else throw ReadError(where + ": text is not UTF-8");
      ++s.pos;
      for (int i = 0; i < extra; ++i, ++s.pos) {
        if (s.pos >= s.text.size() || (static_cast<unsigned char>(s.text[s.pos]) & 0xC0) != 0x80)
          throw ReadError(where + ": text is not UTF-8");
        cp = (cp << 6) | (static_cast<unsigned char>(s.text[s.pos]) & 0x3F);
      }
      AppendUtf16(value, cp);
    }
  }

  std::vector<std::string> includeDirs;
  // Shared with the Parser: the defines stored here are the names its expressions look up.
  RcFile& out;
  std::set<std::string> other;  // defined, but not as a number
  std::vector<Source> sources;
  bool peeked = false;
  Token peekToken;
};

// Reads statements by recursive descent, one method for each construct, and takes tokens from the
// Lexer as it goes. Finished resources go straight into the RcFile, and an error leaves through
// Fail, which abandons the whole read.
class Parser {
 public:
  Parser(Lexer& lexer, RcFile& file) : lex(lexer), out(file) {}

  void Script() {
    while (lex.Peek().kind != Kind::End) Statement();
  }

 private:
  // Marked as not returning so that methods which must yield a value may end in it.
  [[noreturn]] void Fail(const Token& at, const std::string& what) {
    throw ReadError(at.where + ": " + what);
  }

  bool IsName(const Token& t, const char* name) const {
    return t.kind == Kind::Name && t.text == name;
  }
  bool IsPunct(const Token& t, char p) const { return t.kind == Kind::Punct && t.text[0] == p; }
  bool IsBegin(const Token& t) const { return IsName(t, "BEGIN") || IsPunct(t, '{'); }
  bool IsEnd(const Token& t) const { return IsName(t, "END") || IsPunct(t, '}'); }

  void ExpectComma() {
    Token t = lex.Next();
    if (!IsPunct(t, ',')) Fail(t, "expected a comma");
  }
  bool TakeComma() {
    if (!IsPunct(lex.Peek(), ',')) return false;
    lex.Next();
    return true;
  }

  // One operand: a number, a sign with its operand, a parenthesised expression or a name.
  long long Primary() {
    Token t = lex.Next();
    if (t.kind == Kind::Number) return t.number;
    if (IsPunct(t, '-') || IsPunct(t, '(')) {
      // Each sign and parenthesis is a level of recursion: bound it, not the stack.
      if (depth >= MaxDepth) Fail(t, "expression nested too deep");
      // Counts the levels now open, so ((1)) reaches 2 and falls back to 0. An error leaves it
      // raised, which does not matter because the parser is not used afterwards.
      ++depth;
      long long v;
      if (IsPunct(t, '-')) {
        v = Negate(Primary());
      } else {
        v = Expression();
        Token close = lex.Next();
        if (!IsPunct(close, ')')) Fail(close, "expected )");
      }
      --depth;
      return v;
    }
    if (t.kind == Kind::Name) {
      // The script's own defines go before the built-in constants, so a script may give a style
      // name its own value.
      auto it = out.defines.find(t.text);
      if (it != out.defines.end()) return it->second;
      std::uint32_t style;
      if (StyleConstant(t.text, style)) return style;
      Fail(t, "unknown name " + t.text);
    }
    Fail(t, "expected a number");
  }

  // Both operators have the same rank and are applied from left to right: 1 | 1 + 1 gives 2. The
  // first token that is neither is left for the caller.
  long long Expression() {
    long long v = Primary();
    while (IsPunct(lex.Peek(), '|') || IsPunct(lex.Peek(), '+')) {
      char op = lex.Next().text[0];
      long long w = Primary();
      v = op == '|' ? (v | w) : Add(v, w);
    }
    return v;
  }

  // Keeps the low 32 bits, so 0xFFFFFFFF and -1 are the same id.
  int Integer() { return static_cast<int>(Expression()); }

  // A style expression: names and numbers joined by |, each may carry NOT, which clears
  // its bits from what came before, the statement's default style included.
  std::uint32_t Style(std::uint32_t value) {
    while (true) {
      bool negate = false;
      if (IsName(lex.Peek(), "NOT")) {
        lex.Next();
        negate = true;
      }
      // Takes a single operand, since Expression would consume the | signs and with them the place
      // where a NOT may stand.
      auto bits = static_cast<std::uint32_t>(Primary());
      // NOT acts only on what is there already: from WS_CHILD | WS_VISIBLE, the text "NOT
      // WS_VISIBLE | WS_TABSTOP" leads to WS_CHILD | WS_TABSTOP.
      value = negate ? (value & ~bits) : (value | bits);
      if (!IsPunct(lex.Peek(), '|')) return value;
      lex.Next();
    }
  }

  std::u16string String() {
    Token t = lex.Next();
    if (t.kind != Kind::String) Fail(t, "expected a string");
    return t.value;
  }

  // Works on a token already taken, so an id is one number or one defined name, not an expression.
  int ResourceId(const Token& t) {
    if (t.kind == Kind::Number) return static_cast<int>(t.number);
    auto it = out.defines.find(t.text);
    if (it == out.defines.end()) Fail(t, "unknown resource id " + t.text);
    return static_cast<int>(it->second);
  }

  // Memory flags that may follow a resource type and mean nothing any more.
  void SkipMemoryFlags() {
    static const char* flags[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE",
                                  "PRELOAD", "LOADONCALL", "SHARED", "NONSHARED"};
    while (lex.Peek().kind == Kind::Name) {
      bool known = false;
      for (const char* f : flags)
        if (lex.Peek().text == f) known = true;
      // Stops before the first name that is no flag, as that may be the STYLE or BEGIN the caller
      // is waiting for.
      if (!known) return;
      lex.Next();
    }
  }

  // The language and sublanguage ids, named by platform headers that are not read here.
  void SkipLanguage() {
    // The ids are dropped without a lookup, because their names would be unknown here and fail;
    // each must therefore be a single token.
    lex.Next();
    ExpectComma();
    lex.Next();
  }

  void SkipBlock() {
    // Counts open blocks and is separate from the member of the same name. The caller has only
    // peeked at BEGIN, so the first token taken here raises it to 1, and the matching END brings
    // it back to 0.
    int depth = 0;
    while (true) {
      Token t = lex.Next();
      if (t.kind == Kind::End) Fail(t, "block without END");
      if (IsBegin(t)) ++depth;
      if (IsEnd(t) && --depth == 0) return;
    }
  }

  void Statement() {
    Token first = lex.Next();
    if (IsName(first, "LANGUAGE")) {
      SkipLanguage();
      return;
    }
    if (IsName(first, "STRINGTABLE")) {
      StringTable();
      return;
    }
    // The id is not resolved yet, so a resource that is skipped may have a name that no define
    // knows.
    if (first.kind != Kind::Name && first.kind != Kind::Number) Fail(first, "expected a resource");
    Token type = lex.Next();
    if (IsName(type, "DIALOGEX") || IsName(type, "DIALOG")) {
      Dialog(ResourceId(first), IsName(type, "DIALOGEX"));
    } else if (IsName(type, "ICON") || IsName(type, "BITMAP")) {
      SkipMemoryFlags();
      std::u16string file = String();
      std::string name(file.begin(), file.end());
      (IsName(type, "ICON") ? out.icons : out.bitmaps)[ResourceId(first)] = name;
    } else {
      // Any other resource: up to its file name or through its block.
      while (true) {
        const Token& t = lex.Peek();
        if (t.kind == Kind::End) Fail(t, "resource without data");
        // A string is taken as the file name and ends the statement, as in a line that gives an
        // id, a type number and a quoted file.
        if (t.kind == Kind::String) {
          lex.Next();
          return;
        }
        // Only peeked at, so that SkipBlock counts this BEGIN itself.
        if (IsBegin(t)) {
          SkipBlock();
          return;
        }
        lex.Next();
      }
    }
  }

  void StringTable() {
    SkipMemoryFlags();
    while (!IsBegin(lex.Peek())) {
      Token t = lex.Next();  // LANGUAGE and the like before the block
      if (t.kind == Kind::End) Fail(t, "STRINGTABLE without BEGIN");
    }
    lex.Next();
    while (!IsEnd(lex.Peek())) {
      // Checked in each round so that a missing END is reported as such and not as a missing
      // number.
      if (lex.Peek().kind == Kind::End) Fail(lex.Peek(), "STRINGTABLE without END");
      int id = Integer();
      // The comma between id and text is optional.
      TakeComma();
      // An id that occurs again, in this table or a later one, replaces the earlier text.
      out.strings[id] = String();
    }
    lex.Next();
  }

  void Dialog(int id, bool extended) {
    RcDialog d;
    d.id = id;
    SkipMemoryFlags();
    d.x = Integer();
    ExpectComma();
    d.y = Integer();
    ExpectComma();
    d.cx = Integer();
    ExpectComma();
    d.cy = Integer();
    // Only DIALOGEX has a help id; it is read to get past it and then dropped. After a plain
    // DIALOG the comma stays and fails below as an unknown option.
    if (extended && TakeComma()) Integer();  // help id
    // The resource compiler's default when STYLE is absent.
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    bool hasCaption = false, hasFont = false;
    while (!IsBegin(lex.Peek())) {
      Token option = lex.Next();
      if (IsName(option, "STYLE")) {
        // Starts from 0, so a STYLE line replaces the default and does not add to it.
        d.style = Style(0);
      } else if (IsName(option, "EXSTYLE")) {
        d.exStyle = Style(0);
      } else if (IsName(option, "CAPTION")) {
        d.caption = String();
        hasCaption = true;
      } else if (IsName(option, "FONT")) {
        d.fontSize = Integer();
        ExpectComma();
        d.fontName = String();
        // weight, italic, charset
        while (TakeComma()) Integer();
        hasFont = true;
      } else if (IsName(option, "LANGUAGE")) {
        SkipLanguage();
      } else if (IsName(option, "CHARACTERISTICS") || IsName(option, "VERSION")) {
        Primary();
      } else if (IsName(option, "MENU") || IsName(option, "CLASS")) {
        lex.Next();
      } else {
        Fail(option, "unknown dialog option " + option.text);
      }
    }
    // Added after the loop because the options come in any order: a STYLE line after CAPTION or
    // FONT would otherwise wipe these bits out.
    if (hasCaption) d.style |= WS_CAPTION;
    if (hasFont) d.style |= DS_SETFONT;
    lex.Next();
    while (!IsEnd(lex.Peek())) {
      if (lex.Peek().kind == Kind::End) Fail(lex.Peek(), "dialog without END");
      d.controls.push_back(Control());
    }
    lex.Next();
    // Stored only once END has been read, so a dialog with an error in it never appears in the
    // result; a repeated id replaces the earlier dialog.
    out.dialogs[id] = std::move(d);
  }

  // The resource compiler's default style of a statement: its type bits always, and the
  // WS_TABSTOP, WS_GROUP or WS_BORDER it adds only while the script gives no style of its
  // own, except for push buttons and edits, which keep them (as windres builds them).
  struct StatementKind {
    const char* name;
    const char16_t* className;
    std::uint32_t typeStyle;
    std::uint32_t extraStyle;
    // Whether extraStyle survives a style given by the script.
    bool extraKept;
    // False for statements that go straight to the id, such as EDITTEXT.
    bool hasText;
  };

  RcControl Control() {
    static const StatementKind kinds[] = {
        {"PUSHBUTTON", u"Button", BS_PUSHBUTTON, WS_TABSTOP, true, true},
        {"DEFPUSHBUTTON", u"Button", BS_DEFPUSHBUTTON, WS_TABSTOP, true, true},
        {"LTEXT", u"Static", SS_LEFT, WS_GROUP, false, true},
        {"CTEXT", u"Static", SS_CENTER, WS_GROUP, false, true},
        {"RTEXT", u"Static", SS_RIGHT, WS_GROUP, false, true},
        {"GROUPBOX", u"Button", BS_GROUPBOX, 0, false, true},
        {"AUTORADIOBUTTON", u"Button", BS_AUTORADIOBUTTON, WS_TABSTOP, false, true},
        {"RADIOBUTTON", u"Button", BS_RADIOBUTTON, WS_TABSTOP, false, true},
        {"AUTOCHECKBOX", u"Button", BS_AUTOCHECKBOX, WS_TABSTOP, false, true},
        {"CHECKBOX", u"Button", BS_CHECKBOX, WS_TABSTOP, false, true},
        {"EDITTEXT", u"Edit", ES_LEFT, WS_BORDER | WS_TABSTOP, true, false},
        {"COMBOBOX", u"ComboBox", CBS_SIMPLE, WS_TABSTOP, false, false},
        {"LISTBOX", u"ListBox", LBS_NOTIFY, WS_BORDER, false, false},
    };
    Token statement = lex.Next();
    RcControl c;
    c.statement = statement.text;
    const std::uint32_t base = WS_CHILD | WS_VISIBLE;
    // The general form names its class and has its style before the position, whereas the short
    // statements have an optional style after it.
    if (IsName(statement, "CONTROL")) {
      ControlText(c);
      ExpectComma();
      c.id = Integer();
      ExpectComma();
      Token cls = lex.Next();
      if (cls.kind == Kind::String) {
        c.className = cls.value;
      } else if (cls.kind == Kind::Name) {
        c.className = std::u16string(cls.text.begin(), cls.text.end());
      } else {
        Fail(cls, "expected a class name");
      }
      static const char16_t* known[] = {u"Button", u"Static", u"Edit", u"ComboBox", u"ListBox"};
      bool found = false;
      for (const char16_t* k : known) {
        std::u16string a = c.className, b = k;
        if (a.size() == b.size()) {
          bool same = true;
          for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<int>(a[i])) != std::tolower(static_cast<int>(b[i])))
              same = false;
          if (same) {
            // The table's spelling replaces the script's, so BUTTON and button both come out as
            // Button.
            c.className = b;
            found = true;
          }
        }
      }
      if (!found) Fail(cls, "unknown control class");
      ExpectComma();
      // Each control starts as a visible child window; only a NOT in the script can take these
      // bits away.
      c.style = Style(base);
      ExpectComma();
      Position(c);
      if (TakeComma()) c.exStyle = Style(0);
      return c;
    }
    for (const StatementKind& k : kinds) {
      if (!IsName(statement, k.name)) continue;
      c.className = k.className;
      if (k.hasText) {
        ControlText(c);
        ExpectComma();
      }
      c.id = Integer();
      ExpectComma();
      Position(c);
      // The style for a statement that gives none; an LTEXT then has WS_GROUP.
      c.style = base | k.typeStyle | k.extraStyle;
      if (TakeComma()) {
        // A given style starts over from the type bits: an LTEXT with SS_NOPREFIX loses WS_GROUP,
        // while a PUSHBUTTON with WS_DISABLED keeps WS_TABSTOP.
        c.style = Style(base | k.typeStyle | (k.extraKept ? k.extraStyle : 0));
        if (TakeComma()) c.exStyle = Style(0);
      }
      return c;
    }
    Fail(statement, "unknown control statement " + statement.text);
  }

  void ControlText(RcControl& c) {
    if (lex.Peek().kind == Kind::String) {
      c.text = String();
    } else {
      // A number in place of the text names a resource, such as the icon of a static control; the
      // text then stays unset.
      c.textResource = Integer();
    }
  }

  void Position(RcControl& c) {
    c.x = Integer();
    ExpectComma();
    c.y = Integer();
    ExpectComma();
    c.cx = Integer();
    ExpectComma();
    c.cy = Integer();
  }

  static constexpr int MaxDepth = 256;
  Lexer& lex;
  RcFile& out;
  int depth = 0;
};

}  // namespace

namespace {

// Reads the script that open puts on the lexer.
template <typename OpenScript>
bool Read(const std::vector<std::string>& includeDirs, RcFile& out, std::string& error,
          OpenScript open) {
  // Must come before the Lexer is made, because its constructor already stores a define in out.
  out = RcFile();
  try {
    Lexer lexer(includeDirs, out);
    // The script has to be on the stack before the parser asks for a token, or it would find the
    // end at once.
    open(lexer);
    Parser parser(lexer, out);
    parser.Script();
    return true;
  } catch (const ReadError& e) {
    // The error text is written only here, so after a success it still holds what the caller had
    // in it. After a failure, out keeps the resources read before the error.
    error = e.what();
    return false;
  }
}

}  // namespace

bool ReadRcFile(const std::string& path, const std::vector<std::string>& includeDirs,
                RcFile& out, std::string& error) {
  return Read(includeDirs, out, error, [&](Lexer& lexer) { lexer.Open(path, ""); });
}

bool ReadRcText(const std::string& text, const std::string& path,
                const std::vector<std::string>& includeDirs, RcFile& out, std::string& error) {
  // The path is not opened: it names the place in messages, and its folder is where quoted
  // includes are looked up first.
  return Read(includeDirs, out, error, [&](Lexer& lexer) { lexer.Push(path, text); });
}

}  // namespace simwin
