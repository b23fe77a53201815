// The taskbar list (ole32's COM and ITaskbarList3): the progress a program shows on its
// taskbar button.
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin {

TaskbarView TaskbarProgress(HWND window) {
  // Looked up with find, since indexing the map would make a record for a window that has shown no
  // progress.
  auto it = State().taskbar.find(window);
  return it == State().taskbar.end() ? TaskbarView{TBPF_NOPROGRESS, 0, 0} : it->second;
}

void RemoveTaskbar(bool removed) { State().taskbarRemoved = removed; }

}  // namespace simwin

// --- the taskbar list (ole32) ---

const CLSID CLSID_TaskbarList = {0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
const IID IID_ITaskbarList3 = {0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

namespace {
struct SimTaskbarList final : ITaskbarList3 {
  HRESULT HrInit() override { return S_OK; }
  HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) override {
    simwin::TaskbarView& view = State().taskbar[window];
    view.completed = completed;
    view.total = total;
    // A value turns an absent or indeterminate bar into a normal one, but other states stay: after
    // TBPF_ERROR, a call with 5 of 10 changes only the numbers.
    if (view.state == TBPF_NOPROGRESS || view.state == TBPF_INDETERMINATE) view.state = TBPF_NORMAL;
    return S_OK;
  }
  HRESULT SetProgressState(HWND window, TBPFLAG flags) override {
    State().taskbar[window].state = flags;
    return S_OK;
  }
  // There is no reference count: the first Release deletes the object, and its pointer must not be
  // used again.
  ULONG Release() override {
    if (State().taskbarLists > 0) --State().taskbarLists;
    delete this;
    return 0;
  }
};
}  // namespace

// A nested start returns S_FALSE but counts too, so two starts need two CoUninitialize calls to
// bring the count back to 0.
HRESULT CoInitializeEx(LPVOID, DWORD) { return State().comStarts++ == 0 ? S_OK : S_FALSE; }
void CoUninitialize() {
  if (State().comStarts > 0) --State().comStarts;
}

HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_FAIL;
  *object = nullptr;
  // A removed taskbar fails just as an unknown class does, before the interface is looked at.
  if (clsid != CLSID_TaskbarList || outer != nullptr || State().taskbarRemoved) return REGDB_E_CLASSNOTREG;
  if (iid != IID_ITaskbarList3) return E_NOINTERFACE;
  *object = static_cast<ITaskbarList3*>(new SimTaskbarList);
  ++State().taskbarLists;
  return S_OK;
}
