// Writing to the standard output and error of a console program: to a console as UTF-16
// (WriteConsoleW), so that every language shows whatever the console's code page; to a file
// or a pipe as bytes, text in the console's output code page (the system's OEM code page when
// the process has no console), which is what cmd, PowerShell and the fleet tools decode a
// console program's output with, and JSON in UTF-8.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include "support/growing_text.h"

using WideText = GrowingText<WCHAR>;
using ByteText = GrowingText<char>;

struct OutputStream {
  HANDLE handle = nullptr;  // null or INVALID_HANDLE_VALUE: the process has no such stream
  bool console = false;
  bool failed = false;      // a write failed (the reader went): later writes are not tried
};

// STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
OutputStream StandardStream(DWORD which);

// Text for a person. False when it could not all be written.
bool WriteText(OutputStream& stream, const WideText& text);
// Bytes that are UTF-8 already (a JSON document); to a console they are shown as the text they
// encode.
bool WriteUtf8(OutputStream& stream, const ByteText& bytes);

// One line written over itself on a console (the progress of a run); nothing elsewhere.
// ClearLine blanks it and returns to its start, for what comes next.
void WriteOverLine(OutputStream& stream, const WideText& line);
void ClearLine(OutputStream& stream);
