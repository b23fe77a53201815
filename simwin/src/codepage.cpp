// The code pages of the machine and the conversions between them and UTF-16, through
// glibc's iconv. WideCharToMultiByte goes one character at a time, so that a character the
// code page lacks becomes the default character as on Windows instead of an error.
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "errors.h"
#include "machine.h"
#include "simwin/control.h"
#include "simwin/simwin.h"

namespace {

thread_local UINT threadCodePage = 1252;
UINT systemCodePage = 1252;
UINT oemCodePage = 437;
std::u16string userLocaleName = u"en-US";

// The code page a value names, as the machine and the calling thread resolve it.
UINT Resolve(UINT codePage) {
  if (codePage == CP_THREAD_ACP) return threadCodePage;
  if (codePage == CP_ACP) return systemCodePage;
  if (codePage == CP_OEMCP) return oemCodePage;
  return codePage;
}

const char* IconvName(UINT codePage) {
  switch (codePage) {
    case 437: return "CP437";
    case 1252: return "CP1252";
    case 932: return "CP932";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

// Converts one code point; false when the code page has no bytes for it.
bool ConvertCodePoint(iconv_t cd, std::uint32_t codePoint, std::string& out) {
  char in[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>((codePoint >> 8) & 0xFF),
                static_cast<char>((codePoint >> 16) & 0xFF),
                static_cast<char>((codePoint >> 24) & 0xFF)};
  char buffer[16];
  char* inPtr = in;
  size_t inLeft = sizeof in;
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  return true;
}

// The converted text into the caller's buffer: its size when size is 0; all of it when it
// fits; otherwise the whole characters that fit (ends: where each one ends) and 0 with
// ERROR_INSUFFICIENT_BUFFER, as Windows fills the buffer before it fails.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& text, const std::vector<std::size_t>& ends, Unit* buffer, int size) {
  if (text.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const int needed = static_cast<int>(text.size());
  if (size == 0) return needed;
  if (needed <= size) {
    text.copy(buffer, text.size());
    return needed;
  }
  std::size_t fits = 0;
  for (std::size_t end : ends) {
    if (end > static_cast<std::size_t>(size)) break;
    fits = end;
  }
  text.copy(buffer, fits);
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return 0;
}

}  // namespace

namespace simwin {
void SetOemCodePage(UINT codePage) { oemCodePage = codePage; }
void SetThreadCodePage(UINT codePage) { threadCodePage = codePage; }
void SetSystemCodePage(UINT codePage) { systemCodePage = codePage; }
void SetUserDefaultLocaleName(const std::u16string& name) { userLocaleName = name; }
UINT ThreadCodePage() { return threadCodePage; }
}  // namespace simwin

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR bytes,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefault) {
  if (simwin::detail::CallFails("WideCharToMultiByte")) return 0;
  codePage = Resolve(codePage);
  const char* name = IconvName(codePage);
  if (name == nullptr || wide == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0 ||
      (byteCount > 0 && (bytes == nullptr || static_cast<const void*>(bytes) == static_cast<const void*>(wide))) ||
      (codePage == CP_UTF8 && (defaultChar != nullptr || usedDefault != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~(codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t count;
  if (wideCount == -1) {
    count = 0;
    while (wide[count] != 0) ++count;
    ++count;  // the terminator is converted too
  } else {
    count = static_cast<size_t>(wideCount);
  }

  iconv_t cd = iconv_open(name, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string fallback =
      codePage == CP_UTF8 ? std::string("\xEF\xBF\xBD") : std::string(defaultChar ? defaultChar : "?", 1);
  std::string out;
  std::vector<size_t> ends;  // where each character's bytes end
  BOOL defaulted = FALSE;
  for (size_t i = 0; i < count; ++i) {
    std::uint32_t c = wide[i];
    if ((c & 0xFC00) == 0xD800 && i + 1 < count && (wide[i + 1] & 0xFC00) == 0xDC00) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00u);
      ++i;
    }
    if (c >= 0xD800 && c <= 0xDFFF && (flags & WC_ERR_INVALID_CHARS) != 0) {
      // A lone surrogate is no character.
      iconv_close(cd);
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    if (!ConvertCodePoint(cd, c, out)) {
      out += fallback;
      defaulted = TRUE;
    }
    ends.push_back(out.size());
  }
  iconv_close(cd);
  if (usedDefault != nullptr) *usedDefault = defaulted;
  return Deliver(out, ends, bytes, byteCount);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCount) {
  if (simwin::detail::CallFails("MultiByteToWideChar")) return 0;
  codePage = Resolve(codePage);
  const char* name = IconvName(codePage);
  if (name == nullptr || bytes == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 ||
      (wideCount > 0 && (wide == nullptr || static_cast<const void*>(bytes) == static_cast<const void*>(wide)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~(codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : MB_ERR_INVALID_CHARS | MB_PRECOMPOSED)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::size_t count;
  if (byteCount == -1) {
    count = 0;
    while (bytes[count] != 0) ++count;
    ++count;  // the terminator is converted too
  } else {
    count = static_cast<std::size_t>(byteCount);
  }
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = count;
  while (inLeft > 0) {
    char buffer[256];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    for (char* p = buffer; p + 1 < outPtr; p += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if ((flags & MB_ERR_INVALID_CHARS) != 0) {
        iconv_close(cd);
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      // An invalid or cut-off sequence: one replacement character, then go on after it.
      out += u'\xFFFD';
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  // A pair of surrogates is one character: a buffer ends before it or after it.
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if ((out[i] & 0xFC00) == 0xD800 && i + 1 < out.size() && (out[i + 1] & 0xFC00) == 0xDC00) ++i;
    ends.push_back(i + 1);
  }
  return Deliver(out, ends, wide, wideCount);
}

UINT GetACP() { return systemCodePage; }
UINT GetOEMCP() { return oemCodePage; }

int GetUserDefaultLocaleName(LPWSTR name, int nameChars) {
  if (simwin::detail::CallFails("GetUserDefaultLocaleName")) return 0;
  const auto length = static_cast<int>(userLocaleName.size());
  if (name == nullptr || nameChars <= length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (int i = 0; i < length; ++i) name[i] = userLocaleName[static_cast<std::size_t>(i)];
  name[length] = 0;
  return length + 1;
}
