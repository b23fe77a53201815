// Subclassed controls (comctl32's SetWindowSubclass), through which a control's messages go,
// and the thread's keyboard hooks, which see each key press first.
#include <cstddef>

#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace {
// The subclass at index handles the message; the running index is kept for DefSubclassProc.
LRESULT CallSubclass(Window* control, std::size_t index, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND handle = control->handle;
  const Subclass subclass = control->subclasses[index];
  control->subclassCalls.push_back(index);
  const LRESULT result = subclass.proc(handle, message, wParam, lParam, subclass.id, subclass.data);
  // The control may be gone (a subclass that destroys it); its record then is too.
  auto it = State().windows.find(handle);
  if (it != State().windows.end() && !it->second->subclassCalls.empty()) it->second->subclassCalls.pop_back();
  return result;
}
}  // namespace

namespace simwin::user32_detail {

// A message to a control, as the system sends it: through its subclasses, newest first.
LRESULT CallControl(Window* control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control->subclasses.empty()) return ControlProc(control, message, wParam, lParam);
  return CallSubclass(control, control->subclasses.size() - 1, message, wParam, lParam);
}

// A key press as the thread's message loop takes it from the queue: the keyboard hooks see
// it first, newest first; false when one drops it.
bool KeyPassesHooks(WPARAM key, bool repeat) {
  if (State().hooks.empty()) return true;
  const LPARAM flags = 1 | (repeat ? LPARAM{1} << 30 : 0);
  const HOOKPROC newest = State().hooks.back().proc;
  return newest(HC_ACTION, key, flags) == 0;
}

}  // namespace simwin::user32_detail

namespace simwin {

int KeyboardHooks() { return static_cast<int>(State().hooks.size()); }

}  // namespace simwin

// --- subclassed controls ---

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  if (simwin::detail::CallFails("SetWindowSubclass")) return FALSE;
  Window* w = Find(window);
  if (w == nullptr || w->dialog == nullptr || proc == nullptr) return FALSE;
  for (Subclass& subclass : w->subclasses)
    if (subclass.proc == proc && subclass.id == id) {
      subclass.data = data;
      return TRUE;
    }
  w->subclasses.push_back({proc, id, data});
  return TRUE;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  Window* w = Find(window);
  if (w == nullptr) return FALSE;
  for (std::size_t i = 0; i < w->subclasses.size(); ++i) {
    if (w->subclasses[i].proc != proc || w->subclasses[i].id != id) continue;
    w->subclasses.erase(w->subclasses.begin() + static_cast<std::ptrdiff_t>(i));
    // A message under way in a newer subclass goes on to the same older ones; one under way
    // in this one goes on to the next older.
    for (std::size_t& running : w->subclassCalls)
      if (running > i) --running;
    return TRUE;
  }
  return FALSE;
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  if (w->subclassCalls.empty()) {
    Fault("DefSubclassProc: called outside a subclass procedure");
    return 0;
  }
  const std::size_t running = w->subclassCalls.back();
  if (running > 0 && running - 1 < w->subclasses.size()) return CallSubclass(w, running - 1, message, wParam, lParam);
  return ControlProc(w, message, wParam, lParam);
}

// --- keyboard hooks ---

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  if (simwin::detail::CallFails("SetWindowsHookExW")) return nullptr;
  if (idHook != WH_KEYBOARD || proc == nullptr || module != nullptr || threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HHOOK hook = reinterpret_cast<HHOOK>(State().nextHook++);
  State().hooks.push_back({hook, proc});
  return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = State().hooks;
  for (auto it = hooks.begin(); it != hooks.end(); ++it)
    if (it->handle == hook) {
      hooks.erase(it);
      return TRUE;
    }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  // The hook that calls is the one running; the next is the one installed before it. The
  // running hook is found by the depth of the calls under way.
  auto& hooks = State().hooks;
  static std::size_t depth = 0;
  if (depth + 1 >= hooks.size()) return 0;
  const std::size_t next = hooks.size() - 2 - depth;
  ++depth;
  const LRESULT result = hooks[next].proc(code, wParam, lParam);
  --depth;
  return result;
}
