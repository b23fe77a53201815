#include "support/taskbar_progress.h"

TaskbarProgress::~TaskbarProgress() {
  if (list.Valid()) list.Get()->SetProgressState(window, TBPF_NOPROGRESS);
  list.Reset();
  if (comStarted) CoUninitialize();
}

void StartTaskbarProgress(TaskbarProgress& progress, HWND window) {
  progress.window = window;
  // S_FALSE: COM was already started on this thread; it is left once for each start.
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  progress.comStarted = SUCCEEDED(started);
  if (!progress.comStarted) return;
  void* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &object)) ||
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
