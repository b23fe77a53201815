#include "errors.h"
#include "machine.h"
#include "simwin/simwin.h"

namespace {
// Like the real last-error value, it belongs to the calling thread.
thread_local DWORD lastError = 0;
}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

namespace {

struct SystemMessage {
  DWORD code;
  const char16_t* text;
};

// The texts of the errors that the programs' calls can meet in the host tests, as an
// English Windows words them.
const SystemMessage SystemMessages[] = {
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application.\r\n"},
    {ERROR_NO_SYSTEM_RESOURCES, u"Insufficient system resources exist to complete the requested service.\r\n"},
};

}  // namespace

DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments) {
  if (simwin::detail::CallFails("FormatMessageW")) return 0;
  if (flags != (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS) || source != nullptr ||
      arguments != nullptr || languageId != 0 || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const SystemMessage& message : SystemMessages) {
    if (message.code != messageId) continue;
    DWORD length = 0;
    while (message.text[length] != 0) ++length;
    if (length >= size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    for (DWORD i = 0; i < length; ++i) buffer[i] = message.text[i];
    buffer[length] = 0;
    return length;
  }
  SetLastError(ERROR_MR_MID_NOT_FOUND);
  return 0;
}
