// The standard handles and the console of the simulated program: where each standard handle
// leads, what is written through it, the console's code pages and its control handlers.
// A standard handle is a kernel handle of the kind "standard handle" (so that CloseHandle
// closes it and a closed one fails as on Windows), numbered by the handles handed out since
// the reset; each remembers the stream it was obtained for and what that stream was then.
#include <algorithm>
#include <cstring>
#include <utility>

#include "errors.h"
#include "file_system.h"
#include "kernel_handles.h"
#include "machine.h"
#include "simwin/console_control.h"
#include "simwin/processes_control.h"
#include "simwin/simwin.h"

namespace {

using simwin::StreamKind;

constexpr const char* StandardHandleKind = "standard handle";
constexpr DWORD InputModes = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                             ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE;
constexpr DWORD OutputModes = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
// What Windows gives the handlers of a close, logoff or shutdown before it ends the process.
constexpr std::uint64_t CloseTimeOutMs = 5000;

struct Stream {
  StreamKind kind = StreamKind::Console;
  int handle = 0;        // its current handle's number, 0: none handed out since it was set
  std::u16string text;   // written with WriteConsoleW
  std::string bytes;     // written with WriteFile (and kept)
  // A pipe's reader: it leaves once readerLeavesAfter bytes are written, and then every write
  // fails with readerError.
  bool readerLeaves = false;
  std::size_t readerLeavesAfter = 0;
  DWORD readerError = 0;
  bool readerGone = false;
  // A pipe in non-blocking mode with room for this many bytes more.
  bool nonBlocking = false;
  std::size_t room = 0;
};

// One standard handle handed out.
struct StandardHandle {
  HANDLE handle;
  int stream;       // 0 input, 1 output, 2 error
  StreamKind kind;  // what the stream was when it was handed out
};

struct ConsoleState {
  Stream streams[3];
  std::vector<StandardHandle> handles;
  bool present = true;
  UINT outputCodePage = 0;  // 0: the OEM code page
  UINT inputCodePage = 0;
  DWORD writeLimit = 0;
  std::u16string screen;
  std::vector<PHANDLER_ROUTINE> handlers;  // oldest first
  bool ignoresCtrlC = false;
  std::vector<simwin::ConsoleControlRecord> log;
  std::vector<std::string> faults;
};

// The area's state: one record, reset whole.
ConsoleState& State() {
  static ConsoleState state;
  return state;
}

void Fault(const std::string& what) { State().faults.push_back(what); }

// The stream a STD_ value names, -1 for none.
int StreamIndex(DWORD which) {
  if (which == STD_INPUT_HANDLE) return 0;
  if (which == STD_OUTPUT_HANDLE) return 1;
  if (which == STD_ERROR_HANDLE) return 2;
  return -1;
}

Stream& StreamOf(DWORD which, const char* control) {
  const int index = StreamIndex(which);
  if (index < 0) {
    Fault(std::string(control) + ": " + std::to_string(which) + " names no standard handle");
    return State().streams[1];
  }
  return State().streams[index];
}

// A stream that the test's control applies to only when it is a pipe.
Stream& PipeStream(DWORD which, const char* control) {
  Stream& s = StreamOf(which, control);
  if (s.kind != StreamKind::Pipe) Fault(std::string(control) + ": the standard handle is not a pipe");
  return s;
}

// The standard handle behind an open handle, or null.
StandardHandle* Standard(HANDLE handle) {
  const int number = simwin::detail::OpenKernelObject(handle, StandardHandleKind);
  return number == 0 ? nullptr : &State().handles[static_cast<std::size_t>(number - 1)];
}

// A console handle that still reaches the console.
bool IsConsole(const StandardHandle* h) { return h != nullptr && h->kind == StreamKind::Console && State().present; }

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// What a pipe stream takes of a write of count bytes: all of it, or what a non-blocking
// pipe's buffer has room for. False, with the last error set, once its reader has gone.
bool PipeTakes(Stream& s, DWORD count, DWORD& taken) {
  if (s.readerGone) {
    SetLastError(s.readerError);
    return false;
  }
  taken = count;
  if (s.nonBlocking) {
    taken = static_cast<DWORD>(std::min<std::size_t>(count, s.room));
    s.room -= taken;
  }
  return true;
}

void AfterPipeWrite(Stream& s) {
  if (s.readerLeaves && s.bytes.size() >= s.readerLeavesAfter) s.readerGone = true;
}

// One of the console's code pages (chosen, or the OEM code page when 0); 0 without a console.
UINT ConsoleCodePage(const char* function, UINT chosen) {
  if (simwin::detail::CallFails(function)) return 0;
  if (!State().present) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return chosen != 0 ? chosen : GetOEMCP();
}

void PutOnScreen(std::vector<std::u16string>& rows, std::size_t& row, std::size_t& column, char16_t unit,
                 std::size_t columns) {
  std::u16string& line = rows[row];
  if (line.size() <= column) line.resize(column + 1, u' ');
  line[column] = unit;
  ++column;
  if (columns != 0 && column == columns) {
    // The cursor goes on to the next row at once, as with ENABLE_WRAP_AT_EOL_OUTPUT.
    column = 0;
    if (++row == rows.size()) rows.emplace_back();
  }
}

}  // namespace

HANDLE GetStdHandle(DWORD stdHandle) {
  if (simwin::detail::CallFails("GetStdHandle")) return INVALID_HANDLE_VALUE;
  ConsoleState& c = State();
  const int index = StreamIndex(stdHandle);
  if (index < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  Stream& s = c.streams[index];
  if (s.kind == StreamKind::None || (s.kind == StreamKind::Console && !c.present)) return nullptr;
  if (s.kind == StreamKind::Invalid) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  if (s.handle == 0) {
    const int number = static_cast<int>(c.handles.size()) + 1;
    c.handles.push_back({simwin::detail::OpenStartupHandle(StandardHandleKind, number), index, s.kind});
    s.handle = number;
  }
  return c.handles[static_cast<std::size_t>(s.handle - 1)].handle;
}

BOOL GetConsoleMode(HANDLE console, LPDWORD mode) {
  if (simwin::detail::CallFails("GetConsoleMode")) return FALSE;
  const StandardHandle* h = Standard(console);
  if (!IsConsole(h)) return Fail(ERROR_INVALID_HANDLE);
  if (mode == nullptr) {
    Fault("GetConsoleMode without a place for the mode");
    return Fail(ERROR_NOACCESS);
  }
  *mode = h->stream == 0 ? InputModes : OutputModes;
  return TRUE;
}

DWORD GetFileType(HANDLE file) {
  if (simwin::detail::CallFails("GetFileType")) return FILE_TYPE_UNKNOWN;
  const StandardHandle* h = Standard(file);
  DWORD type = FILE_TYPE_UNKNOWN;
  if (h != nullptr) {
    switch (h->kind) {
      case StreamKind::Console:
        type = State().present ? FILE_TYPE_CHAR : FILE_TYPE_UNKNOWN;
        break;
      case StreamKind::NulDevice: type = FILE_TYPE_CHAR; break;
      case StreamKind::File: type = FILE_TYPE_DISK; break;
      case StreamKind::Pipe: type = FILE_TYPE_PIPE; break;
      default: break;  // no handle is handed out for None or Invalid
    }
  } else if (simwin::detail::IsFileHandle(file)) {
    type = FILE_TYPE_DISK;
  } else if (simwin::detail::OpenKernelObject(file, "pipe read") != 0 ||
             simwin::detail::OpenKernelObject(file, "pipe write") != 0) {
    type = FILE_TYPE_PIPE;
  }
  SetLastError(type == FILE_TYPE_UNKNOWN ? ERROR_INVALID_HANDLE : NO_ERROR);
  return type;
}

BOOL WriteConsoleW(HANDLE output, const void* buffer, DWORD count, LPDWORD written, LPVOID reserved) {
  if (simwin::detail::CallFails("WriteConsoleW")) return FALSE;
  ConsoleState& c = State();
  const StandardHandle* h = Standard(output);
  if (!IsConsole(h) || h->stream == 0) return Fail(ERROR_INVALID_HANDLE);
  if (reserved != nullptr) {
    Fault("WriteConsoleW with lpReserved not null");
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (count > 0 && buffer == nullptr) {
    Fault("WriteConsoleW of " + std::to_string(count) + " units from a null buffer");
    return Fail(ERROR_NOACCESS);
  }
  if (c.writeLimit != 0 && count > c.writeLimit) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  const std::u16string text(static_cast<const char16_t*>(buffer), count);
  c.streams[h->stream].text += text;
  c.screen += text;
  if (written != nullptr) *written = count;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, LPDWORD written, LPVOID overlapped) {
  if (written != nullptr) *written = 0;
  if (simwin::detail::CallFails("WriteFile")) return FALSE;
  if (overlapped != nullptr) {
    Fault("WriteFile with an OVERLAPPED record, which simwin does not carry");
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (written == nullptr) {
    Fault("WriteFile without lpNumberOfBytesWritten, which only an overlapped write may leave null");
    return Fail(ERROR_NOACCESS);
  }
  if (simwin::detail::IsFileHandle(file)) return simwin::detail::FileWrite(file, buffer, count, written);
  const StandardHandle* h = Standard(file);
  if (h == nullptr) {
    if (simwin::detail::OpenKernelObject(file, "pipe write") != 0) {
      Fault("WriteFile to the write end of a pipe the program made, which simwin does not carry");
      return Fail(ERROR_INVALID_PARAMETER);
    }
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (h->stream == 0) return Fail(ERROR_ACCESS_DENIED);
  if (count > 0 && buffer == nullptr) {
    Fault("WriteFile of " + std::to_string(count) + " bytes from a null buffer");
    return Fail(ERROR_NOACCESS);
  }
  Stream& s = State().streams[h->stream];
  DWORD taken = count;
  switch (h->kind) {
    case StreamKind::Console:
      if (!State().present) return Fail(ERROR_INVALID_HANDLE);
      break;
    case StreamKind::NulDevice:
      *written = count;
      return TRUE;
    case StreamKind::Pipe:
      if (!PipeTakes(s, count, taken)) return FALSE;
      break;
    default:
      break;
  }
  s.bytes.append(static_cast<const char*>(buffer), taken);
  if (h->kind == StreamKind::Pipe) AfterPipeWrite(s);
  *written = taken;
  return TRUE;
}

UINT GetConsoleOutputCP() { return ConsoleCodePage("GetConsoleOutputCP", State().outputCodePage); }
UINT GetConsoleCP() { return ConsoleCodePage("GetConsoleCP", State().inputCodePage); }

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  if (simwin::detail::CallFails("SetConsoleCtrlHandler")) return FALSE;
  ConsoleState& c = State();
  if (handler == nullptr) {
    c.ignoresCtrlC = add != FALSE;
    return TRUE;
  }
  if (add) {
    c.handlers.push_back(handler);
    return TRUE;
  }
  const auto last = std::find(c.handlers.rbegin(), c.handlers.rend(), handler);
  if (last == c.handlers.rend()) return Fail(ERROR_INVALID_PARAMETER);
  c.handlers.erase(std::next(last).base());
  return TRUE;
}

namespace simwin {

void SetStandardStream(DWORD which, StreamKind kind) {
  Stream& s = StreamOf(which, "SetStandardStream");
  Stream fresh;
  fresh.kind = kind;
  fresh.text = std::move(s.text);
  fresh.bytes = std::move(s.bytes);
  s = std::move(fresh);
}

void SetConsolePresent(bool present) { State().present = present; }
void SetConsoleOutputCodePage(UINT codePage) { State().outputCodePage = codePage; }
void SetConsoleInputCodePage(UINT codePage) { State().inputCodePage = codePage; }
void SetConsoleWriteLimit(DWORD units) { State().writeLimit = units; }

void CloseStreamReader(DWORD which, std::size_t afterBytes, DWORD error) {
  Stream& s = PipeStream(which, "CloseStreamReader");
  s.readerLeaves = true;
  s.readerLeavesAfter = s.bytes.size() + afterBytes;
  s.readerError = error;
  s.readerGone = afterBytes == 0;
}

void SetStreamPipeRoom(DWORD which, std::size_t bytes) {
  Stream& s = PipeStream(which, "SetStreamPipeRoom");
  s.nonBlocking = true;
  s.room = bytes;
}

const std::u16string& ConsoleScreenText() { return State().screen; }

std::u16string StreamText(DWORD which) { return StreamOf(which, "StreamText").text; }
std::string StreamBytes(DWORD which) { return StreamOf(which, "StreamBytes").bytes; }

std::u16string RenderConsole(const std::u16string& text, std::size_t columns) {
  std::vector<std::u16string> rows(1);
  std::size_t row = 0;
  std::size_t column = 0;
  for (const char16_t unit : text) {
    switch (unit) {
      case u'\r':
        column = 0;
        break;
      case u'\n':
        column = 0;
        if (++row == rows.size()) rows.emplace_back();
        break;
      case u'\b':
        if (column > 0) --column;
        break;
      case u'\t': {
        // Spaces up to the next tab stop, or to the end of the row.
        const std::size_t stop = (column / 8 + 1) * 8;
        const std::size_t before = row;
        while (column < stop && row == before) PutOnScreen(rows, row, column, u' ', columns);
        break;
      }
      case u'\a':
        break;
      default:
        PutOnScreen(rows, row, column, unit, columns);
        break;
    }
  }
  std::u16string screen;
  for (std::size_t i = 0; i < rows.size(); ++i) screen += (i == 0 ? u"" : u"\n") + rows[i];
  return screen;
}

bool RaiseConsoleControl(DWORD controlType) {
  ConsoleState& c = State();
  ConsoleControlRecord record{controlType};
  const bool closing = controlType == CTRL_CLOSE_EVENT || controlType == CTRL_LOGOFF_EVENT ||
                       controlType == CTRL_SHUTDOWN_EVENT;
  if (!closing && controlType != CTRL_C_EVENT && controlType != CTRL_BREAK_EVENT) {
    Fault("RaiseConsoleControl: " + std::to_string(controlType) + " is no control signal");
    return false;
  }
  if (controlType == CTRL_C_EVENT && c.ignoresCtrlC) {
    record.ignored = true;
    c.log.push_back(record);
    return false;
  }
  const std::uint64_t start = VirtualClock();
  // A handler may add or remove handlers: those called are the ones registered now.
  const std::vector<PHANDLER_ROUTINE> handlers = c.handlers;
  for (auto it = handlers.rbegin(); it != handlers.rend() && !record.handled; ++it) {
    ++record.handlersCalled;
    record.handled = (*it)(controlType) != FALSE;
  }
  record.handlerMs = VirtualClock() - start;
  record.processEnded = closing || !record.handled;
  record.endedAtTimeOut = closing && record.handlerMs > CloseTimeOutMs;
  c.log.push_back(record);
  return record.handled;
}

const std::vector<ConsoleControlRecord>& ConsoleControlLog() { return State().log; }
int ConsoleHandlerCount() { return static_cast<int>(State().handlers.size()); }
bool ConsoleIgnoresCtrlC() { return State().ignoresCtrlC; }

std::vector<std::string> TakeConsoleFaults() { return std::exchange(State().faults, {}); }

}  // namespace simwin

namespace simwin::detail {

void ResetConsole() { State() = ConsoleState(); }

void ReportConsole(Report& lines) {
  for (const std::string& fault : State().faults) lines.push_back("console fault: " + fault);
}

}  // namespace simwin::detail
