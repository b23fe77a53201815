// The attribute lists of process creation (kernel32): one attribute, the handles a child
// inherits, which CreateProcessW reads from the extended start-up record.
#include "errors.h"
#include "machine.h"
#include "process_attributes.h"
#include "simwin/simwin.h"

using simwin::detail::AttributeList;
using simwin::detail::AttributeListMark;

BOOL InitializeProcThreadAttributeList(LPPROC_THREAD_ATTRIBUTE_LIST list, DWORD count, DWORD flags, PSIZE_T size) {
  if (simwin::detail::CallFails("InitializeProcThreadAttributeList")) return FALSE;
  // The size pointer is checked first because the next step both reads and writes through it.
  if (size == nullptr || count != 1 || flags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The usual use is two calls: the first passes a null list, fails with ERROR_INSUFFICIENT_BUFFER
  // and learns the size to allocate, and the second passes that memory.
  if (list == nullptr || *size < sizeof(AttributeList)) {
    *size = sizeof(AttributeList);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* made = reinterpret_cast<AttributeList*>(list);
  *made = AttributeList{AttributeListMark, false, nullptr, 0};
  return TRUE;
}

BOOL UpdateProcThreadAttribute(LPPROC_THREAD_ATTRIBUTE_LIST list, DWORD flags, DWORD_PTR attribute, void* value,
                               SIZE_T size, void* previousValue, PSIZE_T returnSize) {
  if (simwin::detail::CallFails("UpdateProcThreadAttribute")) return FALSE;
  auto* made = reinterpret_cast<AttributeList*>(list);
  // The mark shows that InitializeProcThreadAttributeList prepared this memory; without it the
  // other fields mean nothing.
  if (made == nullptr || made->mark != AttributeListMark || flags != 0 || previousValue != nullptr ||
      returnSize != nullptr || attribute != PROC_THREAD_ATTRIBUTE_HANDLE_LIST || value == nullptr || size == 0 ||
      size % sizeof(HANDLE) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  made->hasHandles = true;
  // Only the pointer is stored, so the caller's array must stay alive and unchanged until the
  // process has been created.
  made->handles = static_cast<const HANDLE*>(value);
  // The size is in bytes: with 8-byte handles, 16 bytes are two handles.
  made->handleCount = size / sizeof(HANDLE);
  return TRUE;
}

void DeleteProcThreadAttributeList(LPPROC_THREAD_ATTRIBUTE_LIST list) {
  auto* made = reinterpret_cast<AttributeList*>(list);
  // Clearing the mark makes a later update fail; the memory stays the caller's to free.
  if (made != nullptr && made->mark == AttributeListMark) made->mark = 0;
}

