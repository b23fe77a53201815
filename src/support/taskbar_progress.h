// Progress on a window's taskbar button, where the shell offers it (the taskbar list of
// Windows 7 and later); where it does not, every call here does nothing.
#pragma once

#include "platform/win.h"
#include "support/handles.h"

struct TaskbarListTraits {
  using Type = ITaskbarList3*;
  static Type Invalid() { return nullptr; }
  static void Close(Type list) { list->Release(); }
};
using UniqueTaskbarList = UniqueResource<TaskbarListTraits>;

// The progress shown on one window's button while this lives; at its end the button shows
// none again.
// ole32 is loaded only here, when a progress is first shown, so that a program's start does
// not wait for COM.
struct TaskbarProgress {
  HWND window = nullptr;
  UniqueModule ole32;
  void(WINAPI* comEnd)() = nullptr;  // CoUninitialize, when COM was started here
  UniqueTaskbarList list;

  TaskbarProgress() = default;
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;
  ~TaskbarProgress();
};

// Opens the shell's taskbar list for window.
void StartTaskbarProgress(TaskbarProgress& progress, HWND window);
// done of total.
void SetTaskbarProgress(TaskbarProgress& progress, ULONGLONG done, ULONGLONG total);
// Work of unknown length.
void SetTaskbarWorking(TaskbarProgress& progress);
