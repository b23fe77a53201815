#include "support/taskbar_progress.h"

#include "support/system_library.h"

TaskbarProgress::~TaskbarProgress() {
  if (list.Valid()) list.Get()->SetProgressState(window, TBPF_NOPROGRESS);
  list.Reset();
  if (comEnd != nullptr) comEnd();
  ole32.Reset();
}

namespace {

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
  if (FAILED(create(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &object)) ||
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
