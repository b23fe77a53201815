#include "support/taskbar_progress.h"

#include "support/system_library.h"

TaskbarProgress::~TaskbarProgress() {
  if (list.Valid()) list.Get()->SetProgressState(window, TBPF_NOPROGRESS);
  list.Reset();
  if (comEnd != nullptr) comEnd();
  ole32.Reset();
}

namespace {

// The taskbar list's class and interface ids, here rather than from the SDK's uuid library,
// whose one object holds every id of the SDK (about 40 KB).
const CLSID TaskbarListClass = {0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
const IID TaskbarList3Interface = {0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

template <typename Function>
Function Procedure(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void StartTaskbarProgress(TaskbarProgress& progress, HWND window) {
  progress.window = window;
  progress.ole32 = LoadSystemLibrary(TEXT("ole32.dll"));
  if (!progress.ole32.Valid()) return;
  const auto start = Procedure<HRESULT(WINAPI*)(LPVOID, DWORD)>(progress.ole32.Get(), "CoInitializeEx");
  const auto end = Procedure<void(WINAPI*)()>(progress.ole32.Get(), "CoUninitialize");
  const auto create =
      Procedure<HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*)>(progress.ole32.Get(), "CoCreateInstance");
  if (start == nullptr || end == nullptr || create == nullptr) return;
  // S_FALSE: COM was already started on this thread; it is ended once for each start.
  if (FAILED(start(nullptr, COINIT_APARTMENTTHREADED))) return;
  progress.comEnd = end;
  void* object = nullptr;
  if (FAILED(create(TaskbarListClass, nullptr, CLSCTX_INPROC_SERVER, TaskbarList3Interface, &object)) ||
      object == nullptr)
    return;
  progress.list.Reset(static_cast<ITaskbarList3*>(object));
  if (FAILED(progress.list.Get()->HrInit())) progress.list.Reset();
}

void SetTaskbarProgress(TaskbarProgress& progress, ULONGLONG done, ULONGLONG total) {
  if (progress.list.Valid()) progress.list.Get()->SetProgressValue(progress.window, done, total);
}

void SetTaskbarWorking(TaskbarProgress& progress) {
  if (progress.list.Valid()) progress.list.Get()->SetProgressState(progress.window, TBPF_INDETERMINATE);
}
