// Inside simwin: what the files area offers the others (the reads, writes and closes of the
// kernel handles that processes.cpp and console.cpp serve, the known folder's making of its
// folder), and the machine's time that the files area stamps them with.
#pragma once

#include <cstdint>
#include <string>

#include "simwin/types.h"

namespace simwin::detail {

// Whether handle is an open handle of a file or folder (CreateFileW).
bool IsFileHandle(HANDLE handle);
// ReadFile and WriteFile on such a handle.
BOOL FileRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD bytesRead, LPVOID overlapped);
BOOL FileWrite(HANDLE file, const void* buffer, DWORD count, LPDWORD written);
// The handle of file number (as in "file #n") was closed.
void FileHandleClosed(int number);
// The folder at path, made with the descriptor sddl (and the folders above it) if it is not
// there yet; false for a path simwin cannot make.
bool EnsureFolder(const std::u16string& path, const std::u16string& sddl);

// The machine's time now, as a FILETIME's value (system_time.cpp).
std::uint64_t NowFileTime();

}  // namespace simwin::detail
