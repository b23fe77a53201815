// Move-only owners of platform handles: each releases its handle with its API's own call
// when it goes out of scope, so every path of a function gives back what it obtained.
// Each traits type knows its API's invalid value (null for a process or a module,
// INVALID_HANDLE_VALUE for a device information set).
#pragma once

#include "platform/win.h"

template <typename Traits>
class UniqueResource {
 public:
  using Type = typename Traits::Type;

  UniqueResource() : value(Traits::Invalid()) {}
  explicit UniqueResource(Type owned) : value(owned) {}
  UniqueResource(UniqueResource&& other) noexcept : value(other.Release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  ~UniqueResource() { Reset(); }

  Type Get() const { return value; }
  bool Valid() const { return value != Traits::Invalid(); }
  // Gives up ownership without releasing.
  Type Release() {
    Type owned = value;
    value = Traits::Invalid();
    return owned;
  }
  void Reset(Type owned = Traits::Invalid()) {
    if (Valid()) Traits::Close(value);
    value = owned;
  }

 private:
  Type value;
};

// Process, thread, mutex and other kernel object handles; null when absent.
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static void Close(Type handle) { CloseHandle(handle); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// Files and folders opened by CreateFileW; INVALID_HANDLE_VALUE when absent.
struct FileHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Type handle) { CloseHandle(handle); }
};
using UniqueFile = UniqueResource<FileHandleTraits>;

// Searches of a folder (FindFirstFileExW); INVALID_HANDLE_VALUE when absent.
struct FindHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Type search) { FindClose(search); }
};
using UniqueFind = UniqueResource<FindHandleTraits>;

// Mutexes this thread owns, with their handle: released, then closed; null when absent.
struct OwnedMutexTraits {
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static void Close(Type mutex) {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
};
using UniqueOwnedMutex = UniqueResource<OwnedMutexTraits>;

// Local memory that a call handed out for the caller to free (a security descriptor made from
// its text); null when absent.
struct LocalMemoryTraits {
  using Type = HLOCAL;
  static Type Invalid() { return nullptr; }
  static void Close(Type memory) { LocalFree(memory); }
};
using UniqueLocalMemory = UniqueResource<LocalMemoryTraits>;

// Device information sets; INVALID_HANDLE_VALUE when absent.
struct DeviceInfoSetTraits {
  using Type = HDEVINFO;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Type set) { SetupDiDestroyDeviceInfoList(set); }
};
using UniqueDeviceInfoSet = UniqueResource<DeviceInfoSetTraits>;

// Modules loaded at run time; null when absent.
struct ModuleTraits {
  using Type = HMODULE;
  static Type Invalid() { return nullptr; }
  static void Close(Type module) { FreeLibrary(module); }
};
using UniqueModule = UniqueResource<ModuleTraits>;

// GDI bitmaps (and other GDI objects); null when absent. One still selected into a DC cannot
// be deleted: select it out first.
struct GdiObjectTraits {
  using Type = HGDIOBJ;
  static Type Invalid() { return nullptr; }
  static void Close(Type object) { DeleteObject(object); }
};
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;

// Memory DCs from CreateCompatibleDC; null when absent.
struct MemoryDcTraits {
  using Type = HDC;
  static Type Invalid() { return nullptr; }
  static void Close(Type dc) { DeleteDC(dc); }
};
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;

// The screen's DC from GetDC(nullptr); null when absent.
struct ScreenDcTraits {
  using Type = HDC;
  static Type Invalid() { return nullptr; }
  static void Close(Type dc) { ReleaseDC(nullptr, dc); }
};
using UniqueScreenDc = UniqueResource<ScreenDcTraits>;
