#include "support/machine_lock.h"

namespace {

// SYSTEM (SY) and the Administrators group (BA) may wait on the lock and release it; the DACL
// is protected (P), so that nothing of the namespace's own entries is added to it, and
// nobody else may open it at all.
constexpr WCHAR LockSecurity[] = TEXT("D:P(A;;0x00100001;;;SY)(A;;0x00100001;;;BA)");

MachineLock Ended(MachineLockResult result, DWORD error) {
  MachineLock lock;
  lock.result = result;
  lock.error = error;
  return lock;
}

// The lock's mutex, made with its descriptor or, when some process has it already, opened.
// Either way the handle asks for MachineLockAccess alone: that is what the descriptor grants,
// and an existing mutex is opened only when its descriptor grants it to us. (CreateMutexW
// would ask all access of an existing one, which no holder's descriptor gives, and the
// OpenMutexW that would then follow leaves a moment in which the last holder may close it.)
HANDLE MakeOrOpen(const WCHAR* name) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(LockSecurity, SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  UniqueLocalMemory owned(descriptor);
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
  // Made without an owner: who holds it is settled by the wait alone. In the global namespace
  // a mutex needs no privilege (only file mappings and symbolic links do).
  HANDLE mutex = CreateMutexExW(&attributes, name, 0, MachineLockAccess);
  // The descriptor is copied into the mutex; its memory goes now, the last error kept.
  const DWORD error = GetLastError();
  owned.Reset();
  SetLastError(error);
  return mutex;
}

}  // namespace

MachineLock TakeMachineLock(const WCHAR* name, DWORD waitMs, HANDLE stopEvent) {
  UniqueHandle mutex(MakeOrOpen(name));
  if (!mutex.Valid()) return Ended(MachineLockResult::Failed, GetLastError());
  // With a stop event it comes first: a stop set when the wait begins wins over a free lock,
  // and the mutex is then not taken (a wait for any one object takes that object alone).
  const HANDLE both[] = {stopEvent, mutex.Get()};
  const DWORD waited = stopEvent == nullptr ? WaitForSingleObject(mutex.Get(), waitMs)
                                            : WaitForMultipleObjects(2, both, FALSE, waitMs);
  const DWORD taken = stopEvent == nullptr ? WAIT_OBJECT_0 : WAIT_OBJECT_0 + 1;
  const DWORD abandoned = stopEvent == nullptr ? WAIT_ABANDONED_0 : WAIT_ABANDONED_0 + 1;
  // Abandoned: the holder before ended mid-way with its process. The lock is ours; whoever
  // takes it reads the machine as it is now, whatever that holder left.
  if (waited == taken || waited == abandoned) {
    MachineLock lock;
    lock.mutex.Reset(mutex.Release());
    lock.result = MachineLockResult::Taken;
    return lock;
  }
  if (waited == WAIT_TIMEOUT || (stopEvent != nullptr && waited == WAIT_OBJECT_0))
    return Ended(MachineLockResult::Busy, 0);
  return Ended(MachineLockResult::Failed, GetLastError());
}
