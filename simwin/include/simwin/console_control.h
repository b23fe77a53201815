// The test side of simwin's console: what each standard handle of the program is, what the
// program wrote through it, the console's code pages, and the control signals (CTRL+C, the
// console closed, a logoff or shutdown) that the test raises while the program runs.
//
// A fresh machine gives the program a console, with all three standard handles on it, the
// console's code pages following the OEM code page (437 until SetOemCodePage), no control
// handler and CTRL+C not ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

// What a standard handle (STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) is.
enum class StreamKind {
  Console,    // the console: its input buffer, or its screen buffer for output and error
  NulDevice,  // redirected to NUL: a character device (FILE_TYPE_CHAR) that is no console
  File,       // redirected to a disk file
  Pipe,       // redirected to a pipe, whose reader takes all that is written until it goes
  None,       // no handle: GetStdHandle gives null
  Invalid,    // GetStdHandle fails: INVALID_HANDLE_VALUE with ERROR_INVALID_HANDLE
};
// From the next GetStdHandle on, which gets a new handle of that kind; a handle the program
// already has keeps what it was. What was written through the handle stays on the record; a
// pipe's reader and room start afresh.
void SetStandardStream(DWORD which, StreamKind kind);
// Whether the process has a console (true until set). Without one, a standard handle set to
// StreamKind::Console is null, a console handle obtained before no longer works, and the
// console's code pages are 0.
void SetConsolePresent(bool present);

// The console's output and input code pages (GetConsoleOutputCP, GetConsoleCP); 0: the OEM
// code page, as a new console has.
void SetConsoleOutputCodePage(UINT codePage);
void SetConsoleInputCodePage(UINT codePage);
// The most UTF-16 units one WriteConsoleW can take before it fails with
// ERROR_NOT_ENOUGH_MEMORY (the console's heap, small on older systems); 0 (the default): no
// limit.
void SetConsoleWriteLimit(DWORD units);

// The reader of a pipe stream goes once afterBytes more bytes have been written to it (0: at
// once), as when a program it feeds stops reading: from then on WriteFile fails with error.
// ERROR_BROKEN_PIPE is what an anonymous pipe reports; ERROR_NO_DATA is a named pipe being
// closed.
void CloseStreamReader(DWORD which, std::size_t afterBytes, DWORD error);
// The pipe stream is in non-blocking byte mode with room for this many bytes more, and
// nobody reads: each WriteFile takes what fits and returns TRUE with fewer bytes written, 0
// once it is full. Calling it again gives it room again, as a reader would.
void SetStreamPipeRoom(DWORD which, std::size_t bytes);
// Both are a fault (TakeConsoleFaults) when the stream is not set to a pipe.

// What WriteConsoleW put on the console's screen through output and error together, in
// order, '\r' and '\n' as written.
const std::u16string& ConsoleScreenText();
// What WriteConsoleW wrote through one standard handle.
std::u16string StreamText(DWORD which);
// The bytes WriteFile wrote through one standard handle: what reached the file, the pipe's
// reader, or the console (as bytes, shown in its output code page); nothing for NUL.
std::string StreamBytes(DWORD which);
// Text as a console shows it: '\r' goes back to the start of the row, so that what follows
// overwrites it; '\n' starts the next row; '\b' goes back one column, '\t' on to the next
// multiple of 8; '\a' shows nothing. With columns, a row full to that width goes on in the next
// (every unit takes one column). The rows joined by '\n'.
std::u16string RenderConsole(const std::u16string& text, std::size_t columns = 0);

// One control signal raised by the test, and what came of it.
struct ConsoleControlRecord {
  DWORD controlType;
  int handlersCalled = 0;      // registered handlers called, the last registered first
  bool handled = false;        // one of them returned TRUE
  bool ignored = false;        // CTRL_C_EVENT while the process ignores CTRL+C: none called
  // Windows would have ended the process here: after CTRL_C_EVENT or CTRL_BREAK_EVENT that no
  // handler handled (the default handler calls ExitProcess), and after every
  // CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT and CTRL_SHUTDOWN_EVENT, handled or not.
  bool processEnded = false;
  std::uint64_t handlerMs = 0;  // virtual time the handlers took
  // A close, logoff or shutdown whose handlers took longer than the 5 seconds Windows gives
  // them: the process would have been ended while a handler still ran.
  bool endedAtTimeOut = false;
};
// Delivers a control signal to the program's handlers as Windows does, last registered
// first until one returns TRUE, and logs what came of it; true when a handler handled it.
// Windows calls the handlers on a new thread of the process while the program goes on;
// simwin has one thread and calls them at once, in this call. A test therefore raises a signal
// while the program waits: from SetClockWatcher (simwin/processes_control.h), or from a
// started child's handler (SetProcessHandler). The program goes on after a signal that would
// have ended it; the log says so. simwin delivers CTRL_LOGOFF_EVENT and CTRL_SHUTDOWN_EVENT
// too; on Windows an interactive program is ended at logoff before that signal is sent, and
// from Windows 7 on one that has loaded user32.dll or gdi32.dll does not get either.
bool RaiseConsoleControl(DWORD controlType);
const std::vector<ConsoleControlRecord>& ConsoleControlLog();
// Handlers registered now, and whether the process ignores CTRL+C (SetConsoleCtrlHandler
// with a null handler).
int ConsoleHandlerCount();
bool ConsoleIgnoresCtrlC();

// Faults of the program's use of the console calls (a write without a place for its count, a
// reserved argument not null, a write to a pipe end simwin does not carry), in order, taken
// away: a test that expects one takes it; HeldResources reports those not taken.
std::vector<std::string> TakeConsoleFaults();

}  // namespace simwin
