/*
 * Sends text to a standard stream in one of two ways, chosen once in StandardStream and kept in
 * the console flag: WriteConsoleW for a console, bytes through WriteFile otherwise. A failed write
 * sets failed, which Usable checks before later writes, so a broken stream answers false at once.
 * WriteOverLine and ClearLine share one console line and its fixed width.
 */
#include "ipctl/console_output.h"

#include <memory>
#include <new>

namespace {

// WriteConsoleW is given at most this much at a time: older consoles refuse a single write
// larger than their shared buffer.
constexpr DWORD ConsoleChunkUnits = 8192;
// Wide enough to cover a progress line of any language.
constexpr std::size_t OverLineUnits = 60;

bool WriteConsoleAll(OutputStream& stream, const WCHAR* text, std::size_t length) {
  // The text advances by what was written, not by chunk, so a short write carries on where it
  // stopped; 20000 units go as 8192, 8192 and 3616 when each call takes all. A success that wrote
  // nothing counts as a failure, or the loop would never end.
  while (length > 0) {
    const DWORD chunk = length > ConsoleChunkUnits ? ConsoleChunkUnits : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteConsoleW(stream.handle, text, chunk, &written, nullptr) || written == 0) {
      stream.failed = true;
      return false;
    }
    text += written;
    length -= written;
  }
  return true;
}

bool WriteFileAll(OutputStream& stream, const char* bytes, std::size_t length) {
  while (length > 0) {
    const DWORD chunk = length > 0x10000u ? 0x10000u : static_cast<DWORD>(length);
    DWORD written = 0;
    // A pipe whose reader has gone, or a full disk: nothing more is tried.
    if (!WriteFile(stream.handle, bytes, chunk, &written, nullptr) || written == 0) {
      stream.failed = true;
      return false;
    }
    bytes += written;
    length -= written;
  }
  return true;
}

bool Usable(const OutputStream& stream) {
  return stream.handle != nullptr && stream.handle != INVALID_HANDLE_VALUE && !stream.failed;
}

}  // namespace

OutputStream StandardStream(DWORD which) {
  OutputStream stream;
  stream.handle = GetStdHandle(which);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which sends those to the byte path.
  stream.console = Usable(stream) && GetConsoleMode(stream.handle, &mode) != FALSE;
  return stream;
}

bool WriteText(OutputStream& stream, const WideText& text) {
  if (!Usable(stream)) return false;
  if (text.empty()) return true;
  if (stream.console) return WriteConsoleAll(stream, text.data(), text.size());
  // Redirected: the bytes a reader of this console program's output expects.
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetOEMCP();
  if (text.size() > 0x7FFFFFFu) return false;
  const int units = static_cast<int>(text.size());
  // This call only measures. With an explicit length no terminator is converted or counted.
  const int needed = WideCharToMultiByte(codePage, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) {
    stream.failed = true;
    return false;
  }
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<std::size_t>(needed)]);
  // Lack of memory leaves failed unset, so a later text is still tried.
  if (!bytes) return false;
  const int made = WideCharToMultiByte(codePage, 0, text.data(), units, bytes.get(), needed, nullptr, nullptr);
  if (made <= 0) {
    stream.failed = true;
    return false;
  }
  return WriteFileAll(stream, bytes.get(), static_cast<std::size_t>(made));
}

bool WriteUtf8(OutputStream& stream, const ByteText& bytes) {
  if (!Usable(stream)) return false;
  if (bytes.empty()) return true;
  if (!stream.console) return WriteFileAll(stream, bytes.data(), bytes.size());
  if (bytes.size() > 0x7FFFFFFu) return false;
  const int length = static_cast<int>(bytes.size());
  // Converted as a whole, since a cut between pieces could split a character of several bytes.
  const int needed = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return false;
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[static_cast<std::size_t>(needed)]);
  if (!text) return false;
  const int made = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, text.get(), needed);
  return made > 0 && WriteConsoleAll(stream, text.get(), static_cast<std::size_t>(made));
}

void WriteOverLine(OutputStream& stream, const WideText& line) {
  if (!stream.console || !Usable(stream)) return;
  WideText over(1, TEXT('\r'));
  over += line;
  // A line of 20 units gets 40 spaces, which cover what a longer line before it left there.
  if (line.size() < OverLineUnits) over.append(OverLineUnits - line.size(), TEXT(' '));
  WriteConsoleAll(stream, over.data(), over.size());
}

void ClearLine(OutputStream& stream) {
  if (!stream.console || !Usable(stream)) return;
  WideText blank(1, TEXT('\r'));
  blank.append(OverLineUnits, TEXT(' '));
  blank += TEXT('\r');
  WriteConsoleAll(stream, blank.data(), blank.size());
}
