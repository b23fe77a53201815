// The thread's message queue: posted messages and the quit message, PeekMessageW and
// DispatchMessageW, window timers on the virtual clock, and the user's input while it waits.
#include <algorithm>
#include <utility>

#include "simwin/processes_control.h"
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace {
// The message that carries a busy action from PeekMessageW to its dispatch.
constexpr UINT BusyActionMessage = 0xC0DE;
}  // namespace

namespace simwin::user32_detail {

// A window's timers go with it.
void DropTimers(HWND window) {
  auto& timers = State().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
               timers.end());
}

}  // namespace simwin::user32_detail

namespace simwin {

void QueueBusyAction(std::function<void()> action, Input kind) {
  State().busyActions.push_back({std::move(action), kind});
}

void SetPointerInput(bool present) { State().pointerInput = present; }
bool PointerInput() { return State().pointerInput; }

int TimersSet() { return static_cast<int>(State().timers.size()); }

}  // namespace simwin

// --- the thread's message queue ---

namespace {
// The timer whose WM_TIMER is waiting (the first set of those due), or null.
Timer* DueTimer() {
  // Goes by the order in which the timers were set, not by which fell due first.
  for (Timer& timer : State().timers)
    if (timer.due <= simwin::VirtualClock()) return &timer;
  return nullptr;
}
}  // namespace

namespace simwin::detail {
bool UserInputPending(DWORD wakeMask) {
  // An empty mask waits for no input, so not even a quit message counts. With any other mask, quit
  // and posted messages count whichever bits it has.
  if (wakeMask == 0) return false;
  if (State().quitPosted || !State().postedMessages.empty()) return true;
  if ((wakeMask & QS_TIMER) != 0 && DueTimer() != nullptr) return true;
  for (const BusyAction& busy : State().busyActions) {
    const DWORD needs = busy.kind == simwin::Input::Pointer ? 0x1000u
                        : busy.kind == simwin::Input::Touch ? 0x0800u
                                                            : 0x0007u;  // QS_KEY | QS_MOUSE
    // One shared bit is enough: a mask with just the key bit also wakes for an action of the
    // mouse.
    if ((wakeMask & needs) != 0) return true;
  }
  return false;
}
// The two masks differ by 0x1800, the very bits that UserInputPending asks for with pointer and
// touch actions.
DWORD KnownWakeFlags() { return State().pointerInput ? 0x1DFFu : 0x05FFu; }
}  // namespace simwin::detail

namespace {
// Runs the busy action a message carries; false for any other message.
bool RunPosted(const MSG* message) {
  if (message == nullptr || message->message != BusyActionMessage) return false;
  auto it = State().posted.find(message->wParam);
  // A message that was only peeked at carries wParam 0, and keys start at 1, so it finds no action
  // here.
  if (it == State().posted.end()) return false;
  auto action = std::move(it->second);
  // Removed before it runs, so that the action runs once even if it pumps messages itself.
  State().posted.erase(it);
  action();
  return true;
}
}  // namespace

// Hands out the quit message first, then posted messages, then the user's actions, and timers
// last. The window and the message range do not narrow the choice. Without PM_REMOVE everything
// stays where it is.
BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return FALSE;
  *message = MSG{};
  // Asked before anything is taken, while the queue still shows what was waiting.
  if ((remove & PM_REMOVE) != 0 && simwin::detail::UserInputPending(~0u)) simwin::detail::InputTaken();
  if (State().quitPosted) {
    message->message = WM_QUIT;
    message->wParam = static_cast<WPARAM>(State().quitCode);
    if (remove & PM_REMOVE) State().quitPosted = false;
    return TRUE;
  }
  if (!State().postedMessages.empty()) {
    const PostedMessage posted = State().postedMessages.front();
    message->hwnd = posted.window;
    message->message = posted.message;
    message->wParam = posted.wParam;
    message->lParam = posted.lParam;
    if (remove & PM_REMOVE) State().postedMessages.pop_front();
    return TRUE;
  }
  if (State().busyActions.empty()) {
    Timer* timer = DueTimer();
    if (timer == nullptr) return FALSE;
    message->hwnd = timer->window;
    message->message = WM_TIMER;
    message->wParam = timer->id;
    // Counted from now, not from the missed time, so periods that passed unnoticed give one
    // WM_TIMER: a 100 ms timer due at 100 but taken at 350 is next due at 450.
    if (remove & PM_REMOVE) timer->due = simwin::VirtualClock() + timer->elapse;
    return TRUE;
  }
  Window* dialog = Active();
  message->hwnd = dialog ? dialog->handle : nullptr;
  message->message = BusyActionMessage;
  if (remove & PM_REMOVE) {
    // The action moves to `posted` under a fresh key, and waits there for DispatchMessageW or
    // IsDialogMessageW to run it.
    message->wParam = State().nextPosted++;
    State().posted[message->wParam] = std::move(State().busyActions.front().action);
    State().busyActions.pop_front();
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* message) {
  if (RunPosted(message)) return 0;
  // A message posted to a dialog goes to its procedure.
  Window* w = message != nullptr ? Find(message->hwnd) : nullptr;
  // Messages for controls, for windows that are gone and for dialogs that have ended are dropped
  // here.
  if (w == nullptr || w->dialog != nullptr || w->ended) return 0;
  return CallDialog(w, message->message, message->wParam, message->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Find(window) == nullptr) return FALSE;
  State().postedMessages.push_back({window, message, wParam, lParam});
  return TRUE;
}

namespace simwin {
// Moves the virtual clock on from one due timer to the next, calling the dialog procedures
// directly and not through the queue. A 100 ms timer set just before a wait of 250 ms fires at 100
// and 200, and is left due at 300.
void UserWaits(std::uint64_t milliseconds) {
  const std::uint64_t end = VirtualClock() + milliseconds;
  for (;;) {
    // Searched afresh on each pass, since a dialog procedure may set or kill timers. Of two due at
    // the same time, the one set first wins.
    const Timer* next = nullptr;
    for (const Timer& timer : State().timers)
      if (timer.due <= end && (next == nullptr || timer.due < next->due)) next = &timer;
    if (next == nullptr) break;
    const HWND window = next->window;
    const UINT_PTR id = next->id;
    detail::AdvanceClockTo(next->due);
    // Set for its next turn before the procedure is called, so that a KillTimer or SetTimer made
    // there has the last word. The minimum period that SetTimer enforces moves the due time on,
    // which lets the loop end.
    for (Timer& timer : State().timers)
      if (timer.window == window && timer.id == id) timer.due = VirtualClock() + timer.elapse;
    Window* w = Find(window);
    if (w != nullptr && w->dialog == nullptr && w->proc != nullptr) CallDialog(w, WM_TIMER, id, 0);
  }
  detail::AdvanceClockTo(end);
}
}  // namespace simwin

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // The procedure is not kept: after the fault the timer is set like any other and reports by
  // WM_TIMER.
  if (proc != nullptr) Fault("a timer procedure was given");
  if (window == nullptr) {
    Fault("a timer without a window was set");
    return 0;
  }
  if (Find(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  const std::uint64_t due = simwin::VirtualClock() + elapse;
  // Setting a timer that the window already has under this id restarts it with the new period, and
  // adds no second one.
  for (Timer& timer : State().timers)
    if (timer.window == window && timer.id == id) {
      timer.elapse = elapse;
      timer.due = due;
      return id;
    }
  State().timers.push_back({window, id, elapse, due});
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = State().timers;
  const auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}

// Handles only messages that carry a user's action. TRUE tells the caller's loop that the message
// is done with; for others FALSE leaves them to DispatchMessageW.
BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  if (FindDialog(dialog) == nullptr) return FALSE;
  return RunPosted(message) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
  // A flag and not a queued message: a second call before the quit message is taken only replaces
  // the exit code.
  State().quitPosted = true;
  State().quitCode = exitCode;
}
