// simwin processes area: child processes, waits, the virtual clock, kernel handles and the
// paths a program reads of itself and of the system (kernel32).
#pragma once

#include "simwin/types.h"

#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008
#define STARTF_USESTDHANDLES 0x00000100
#define HANDLE_FLAG_INHERIT 0x00000001
#define ERROR_BROKEN_PIPE 109L
#define ERROR_IO_PENDING 997L
#define NORMAL_PRIORITY_CLASS 0x00000020
#define EXTENDED_STARTUPINFO_PRESENT 0x00080000
#define PROC_THREAD_ATTRIBUTE_HANDLE_LIST 0x00020002

#define STILL_ACTIVE 259
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED 0xFFFFFFFF

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Laid out like the x64 record, so that sizeof gives the 104 bytes callers put into cb.
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

// An attribute list of process creation, opaque to its user: memory of the size that
// InitializeProcThreadAttributeList asks for.
struct PROC_THREAD_ATTRIBUTE_LIST;
using LPPROC_THREAD_ATTRIBUTE_LIST = PROC_THREAD_ATTRIBUTE_LIST*;
using SIZE_T = std::size_t;
using PSIZE_T = SIZE_T*;

// With EXTENDED_STARTUPINFO_PRESENT among the creation flags and cb its own size.
struct STARTUPINFOEXW {
  STARTUPINFOW StartupInfo;
  LPPROC_THREAD_ATTRIBUTE_LIST lpAttributeList;
};

// One attribute (count must be 1, flags 0). Null list: fails with ERROR_INSUFFICIENT_BUFFER
// and the size needed; a list smaller than that fails the same way.
BOOL InitializeProcThreadAttributeList(LPPROC_THREAD_ATTRIBUTE_LIST list, DWORD count, DWORD flags, PSIZE_T size);
// PROC_THREAD_ATTRIBUTE_HANDLE_LIST only: value points at size / sizeof(HANDLE) handles, which
// the list refers to (not copies) until the process is created. Each must be open and
// inheritable at CreateProcessW, or the start fails with ERROR_INVALID_PARAMETER.
BOOL UpdateProcThreadAttribute(LPPROC_THREAD_ATTRIBUTE_LIST list, DWORD flags, DWORD_PTR attribute, void* value,
                               SIZE_T size, void* previousValue, PSIZE_T returnSize);
void DeleteProcThreadAttributeList(LPPROC_THREAD_ATTRIBUTE_LIST list);

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts nothing real: the test's handler decides what the child does (see
// simwin/processes_control.h). On success both handles are new and must be closed.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                    DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation);
// On a process or thread: WAIT_OBJECT_0 once the child has ended, WAIT_TIMEOUT after the
// time limit (the virtual clock advances by it). On a mutex (simwin/mutex.h): WAIT_OBJECT_0
// when it is free or already this process's, and it is then (once more) this process's;
// WAIT_ABANDONED when its owner ended without a release, and it is then this process's;
// WAIT_TIMEOUT after the time limit while another process owns it; WAIT_OBJECT_0 at the
// virtual time that other owner lets go of it, if that falls within the limit.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The virtual clock (simwin/processes_control.h), counted from a machine that has been up
// for an hour when the test begins.
ULONGLONG GetTickCount64();
// The one thread of the simulated program.
DWORD GetCurrentThreadId();
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends a started child at once with exitCode: it writes nothing more, and its end of a pipe
// closes. Fails with ERROR_ACCESS_DENIED for a child that has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// No handle (count 0): WAIT_OBJECT_0 for the user's input that wakeMask names, WAIT_TIMEOUT
// after the time limit (the virtual clock advances by it). One child's handle, and the
// user's input: WAIT_OBJECT_0 when the child has ended,
// WAIT_OBJECT_0 + 1 when the user acted (simwin::QueueBusyAction) with input that wakeMask
// names, WAIT_TIMEOUT after the time limit (the virtual clock advances by it) while the child
// still runs. A wake mask with a flag the system does not know (QS_TOUCH 0x0800, QS_POINTER
// 0x1000 before Windows 8, see simwin::SetPointerInput) fails: WAIT_FAILED, with
// ERROR_INVALID_PARAMETER or the error simwin::SetRefusedWakeMaskError chose.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags);

// Anonymous pipes. Both ends are kernel handles ("pipe read", "pipe write"), inheritable when
// the attributes say so. size is the suggested buffer (0: 4096 bytes); a child writing to a
// full pipe waits until it is read.
BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size);
// The bytes waiting in the pipe, without taking them. Fails with ERROR_BROKEN_PIPE once the
// pipe is empty and every write end is closed.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead,
                   LPDWORD totalBytesAvailable, LPDWORD bytesLeftThisMessage);
// Synchronous reads of a file's handle of CreateFileW (simwin/files.h), and of a pipe's read end: takes up to size bytes of what is waiting; an
// empty pipe whose write ends are all closed fails with ERROR_BROKEN_PIPE. An empty pipe with
// a write end open would block the thread for good: the call is logged as "blocks" and
// fails with ERROR_IO_PENDING, so that a test sees it instead of hanging.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD bytesRead, LPVOID overlapped);
// HANDLE_FLAG_INHERIT of a kernel handle.
BOOL SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags);

// Null module: the program's own executable. Truncation as documented for Windows Vista
// and later: size - 1 units and a terminator, result size, ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// Length without the terminator when it fits; otherwise the size needed, terminator
// included, and nothing written. 0 on failure.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
// The Windows directory as this process sees it: on a terminal server, a per-user one for an
// image not marked terminal-server aware (simwin::SetSessionWindowsDirectory).
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
// The machine's Windows directory, shared by every session.
UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);
