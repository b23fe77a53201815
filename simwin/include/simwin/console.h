// The standard handles and the console (kernel32), as a console program meets them: each of
// its three standard handles a console, the NUL device, a file, a pipe or none at all (set by
// the test, simwin/console_control.h), writes to them in UTF-16 (a console) or in bytes, the
// console's code pages and its control signals. The standard handles are the process's from
// its start: it need not close them, and HeldResources does not name them.
#pragma once

#include "simwin/types.h"

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

// The modes a new console gives its input buffer and its screen buffer.
#define ENABLE_PROCESSED_INPUT 0x0001
#define ENABLE_LINE_INPUT 0x0002
#define ENABLE_ECHO_INPUT 0x0004
#define ENABLE_MOUSE_INPUT 0x0010
#define ENABLE_INSERT_MODE 0x0020
#define ENABLE_QUICK_EDIT_MODE 0x0040
#define ENABLE_PROCESSED_OUTPUT 0x0001
#define ENABLE_WRAP_AT_EOL_OUTPUT 0x0002

#define CTRL_C_EVENT 0
#define CTRL_BREAK_EVENT 1
#define CTRL_CLOSE_EVENT 2
#define CTRL_LOGOFF_EVENT 5
#define CTRL_SHUTDOWN_EVENT 6

#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NOACCESS 998L

// The handle of a standard device: null when the process has none (a program started without
// standard handles, or a console one without a console); INVALID_HANDLE_VALUE with
// ERROR_INVALID_HANDLE when it fails, or for a value that names no standard device.
HANDLE GetStdHandle(DWORD stdHandle);
// The mode of a console's input buffer or screen buffer; fails with ERROR_INVALID_HANDLE
// for any other handle (a file, a pipe, the NUL device, a closed handle): the way to tell
// whether output goes to a console.
BOOL GetConsoleMode(HANDLE console, LPDWORD mode);
// FILE_TYPE_CHAR for a console and for the NUL device, FILE_TYPE_DISK for a file,
// FILE_TYPE_PIPE for a pipe (the ends CreatePipe makes as well), with the last error
// NO_ERROR; FILE_TYPE_UNKNOWN with ERROR_INVALID_HANDLE for a handle that is not a file.
DWORD GetFileType(HANDLE file);
// UTF-16 text onto the console's screen, at the cursor, through a standard output or error
// handle of a console; count is in UTF-16 units and written (optional) receives how many
// were written. Fails with ERROR_INVALID_HANDLE on anything but a console screen buffer (a
// redirected handle wants WriteFile), ERROR_NOT_ENOUGH_MEMORY for more text than the
// console's heap holds at once (simwin::SetConsoleWriteLimit). reserved must be null.
BOOL WriteConsoleW(HANDLE output, const void* buffer, DWORD count, LPDWORD written, LPVOID reserved);
// Synchronous writes of bytes to a standard output or error handle: to a console (which
// shows them in its output code page), a file, a pipe or the NUL device; and to a file's
// handle of CreateFileW (simwin/files.h). A full disk is FailCall("WriteFile", ERROR_DISK_FULL):
// nothing is written. written is set to 0
// before anything else and must not be null; overlapped must be null. A pipe whose reader
// has gone fails with ERROR_BROKEN_PIPE (or the error the test chose); a pipe in non-blocking
// mode takes what its buffer has room for and returns TRUE with *written below count.
// ERROR_ACCESS_DENIED on standard input, which is for reading.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, LPDWORD written, LPVOID overlapped);

// The console's code pages: its output code page translates what is written to it in
// bytes, its input code page what is typed. Both start as the system's OEM code page
// (GetOEMCP). 0 when the process has no console (GetLastError: ERROR_INVALID_HANDLE).
UINT GetConsoleOutputCP();
UINT GetConsoleCP();

// A control handler: TRUE when it has handled the signal, FALSE to pass it on to the handler
// registered before it.
using PHANDLER_ROUTINE = BOOL (*)(DWORD controlType);
// add TRUE registers the handler (once more if it is already there), FALSE removes the last
// registration of it, failing with ERROR_INVALID_PARAMETER when it is not registered. A null
// handler sets (TRUE) or clears (FALSE) the process's ignoring of CTRL+C. The test raises the
// signals (simwin::RaiseConsoleControl).
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);
