// The dialog manager: modal dialogs made from the module's templates and their loops of user
// actions, EndDialog, the keyboard focus and its moves (Tab, WM_NEXTDLGCTL), Enter, Esc, closing.
#include <string>
#include <utility>

#include "simwin/gdi_control.h"
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin::user32_detail {

// The focus as the dialog manager moves it (Tab, WM_NEXTDLGCTL, the first tab stop): an
// edit entered so has its whole text selected, so that typing replaces it.
void DialogFocus(Window* control) {
  if (IsClass(control, u"Edit")) SelectAll(control);
  MoveFocus(control->handle);
}

// The keyboard focus moves to another window (null: none): the control that had it hears
// WM_KILLFOCUS, the one that gets it WM_SETFOCUS, each with the other's handle.
void MoveFocus(HWND to) {
  const HWND from = State().focus;
  if (from == to) return;
  State().focus = to;
  auto it = State().windows.find(from);
  if (it != State().windows.end() && it->second->dialog != nullptr)
    CallControl(it->second.get(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  it = State().windows.find(to);
  if (it != State().windows.end() && it->second->dialog != nullptr && State().focus == to)
    CallControl(it->second.get(), WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

Window* Active() { return State().dialogStack.empty() ? nullptr : State().dialogStack.back(); }

// The active dialog's control for a user action; null (and a fault) when there is none.
Window* UserTarget(int id, const char* action) {
  Window* dialog = Active();
  if (dialog == nullptr) {
    Fault(std::string(action) + ": no dialog is shown");
    return nullptr;
  }
  Window* c = Item(dialog, id);
  if (c == nullptr) {
    Fault(std::string(action) + ": " + Describe(dialog) + " has no control " + std::to_string(id));
    return nullptr;
  }
  if (!c->enabled || (c->style & WS_DISABLED) || !(c->style & WS_VISIBLE)) {
    Fault(std::string(action) + ": control " + std::to_string(id) + " of " + Describe(dialog) +
          " cannot be used");
    return nullptr;
  }
  return c;
}

}  // namespace simwin::user32_detail

namespace {

bool CanTab(Window* c) {
  return (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && c->enabled &&
         !(c->style & WS_DISABLED) && !TabPassesRadio(c);
}

Window* NextTabItem(Window* dialog, Window* from, bool backwards) {
  const auto& all = dialog->controls;
  const int n = static_cast<int>(all.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[static_cast<std::size_t>(i)] == from) at = i;
  if (at < 0) at = backwards ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    int i = ((at + (backwards ? -step : step)) % n + n) % n;
    Window* c = all[static_cast<std::size_t>(i)];
    if (CanTab(c)) return c;
  }
  return nullptr;
}

// The messages posted to dialogs that still run, in order; a dialog that has ended (or is
// gone) drops what was posted to it.
void DeliverPostedMessages() {
  while (!State().postedMessages.empty()) {
    const PostedMessage posted = State().postedMessages.front();
    State().postedMessages.pop_front();
    Window* w = Find(posted.window);
    if (w != nullptr && w->dialog == nullptr && !w->ended) CallDialog(w, posted.message, posted.wParam, posted.lParam);
  }
}

void Destroy(Window* dialog) {
  DropTimers(dialog->handle);
  for (Window* c : dialog->controls) {
    DropTimers(c->handle);
    if (State().focus == c->handle) State().focus = nullptr;
    SendNcDestroy(c);
    // A bitmap the static loaded for itself goes with it.
    if (c->ownsImage) {
      simwin::detail::SetControlOwned(c->image, false);
      DeleteObject(c->image);
    }
    State().windows.erase(c->handle);
  }
  if (State().focus == dialog->handle) State().focus = nullptr;
  State().windows.erase(dialog->handle);
}

}  // namespace

namespace simwin {

void QueueUserAction(std::function<void()> action) { State().userActions.push_back(std::move(action)); }

HWND ActiveDialog() { return Active() ? Active()->handle : nullptr; }
int ActiveTemplate() { return Active() ? Active()->templateId : 0; }

void PressEscape(bool repeat) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressEscape: no dialog is shown");
  if (!KeyPassesHooks(VK_ESCAPE, repeat)) return;
  Window* cancel = Item(dialog, IDCANCEL);
  if (cancel != nullptr && !cancel->enabled) return;
  CallDialog(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             reinterpret_cast<LPARAM>(cancel ? cancel->handle : nullptr));
}

void PressEnter(bool repeat) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressEnter: no dialog is shown");
  if (!KeyPassesHooks(VK_RETURN, repeat)) return;
  Window* focused = Find(State().focus);
  Window* target = nullptr;
  int id = IDOK;
  if (focused != nullptr && focused->dialog == dialog && IsClass(focused, u"Button") &&
      (ButtonType(focused) == BS_PUSHBUTTON || ButtonType(focused) == BS_DEFPUSHBUTTON)) {
    target = focused;
  } else {
    for (Window* c : dialog->controls)
      if (IsClass(c, u"Button") && ButtonType(c) == BS_DEFPUSHBUTTON) target = c;
    if (target == nullptr) target = Item(dialog, IDOK);
  }
  if (target != nullptr) {
    if (!target->enabled || !(target->style & WS_VISIBLE)) return;  // a beep, nothing more
    id = target->id;
  }
  CallDialog(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
             reinterpret_cast<LPARAM>(target ? target->handle : nullptr));
}

void PressTab(bool backwards) {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressTab: no dialog is shown");
  Window* from = Find(State().focus);
  Window* next = NextTabItem(dialog, from != nullptr && from->dialog == dialog ? from : nullptr, backwards);
  if (next != nullptr) DialogFocus(next);
}

namespace {
// What the dialog manager does with a close request the dialog leaves to it: Cancel, when the
// Cancel button is enabled.
void RequestClose(Window* dialog) {
  if (CallDialog(dialog, WM_CLOSE, 0, 0) == 0 && Find(dialog->handle) != nullptr && !dialog->ended) {
    Window* cancel = Item(dialog, IDCANCEL);
    if (cancel == nullptr || cancel->enabled)
      CallDialog(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel ? cancel->handle : nullptr));
  }
}
}  // namespace

void CloseBox() {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("CloseBox: no dialog is shown");
  if (!dialog->closeGreyed) RequestClose(dialog);
}

void PressAltF4() {
  Window* dialog = Active();
  if (dialog == nullptr) return Fault("PressAltF4: no dialog is shown");
  RequestClose(dialog);
}

bool CloseBoxEnabled() { return Active() != nullptr && !Active()->closeGreyed; }

int FocusedControl() {
  Window* dialog = Active();
  Window* f = Find(State().focus);
  return dialog != nullptr && f != nullptr && f->dialog == dialog ? f->id : 0;
}

HICON DialogIcon(int which) {
  return Active() && (which == ICON_SMALL || which == ICON_BIG) ? Active()->icons[which] : nullptr;
}
const std::vector<DialogRecord>& Dialogs() { return State().dialogs; }

}  // namespace simwin

// --- the platform side ---

namespace {

// The modal dialog of a template, its controls of the module's resources (a static's bitmap):
// what DialogBoxParamW and DialogBoxIndirectParamW do once they have their template.
INT_PTR RunDialog(Module* module, const simwin::ResDialog& t, HWND owner, DLGPROC proc, LPARAM initParam) {
  // As on Windows, and for the old versions' sake, 0 rather than -1 for an owner that is not a
  // window (Find sets ERROR_INVALID_WINDOW_HANDLE).
  if (owner != nullptr && Find(owner) == nullptr) return 0;
  const int templateId = t.id;
  Window* dialog = NewWindow();
  dialog->owner = owner;
  dialog->module = module;
  dialog->templateId = templateId;
  dialog->proc = proc;
  dialog->style = t.style;
  dialog->exStyle = t.exStyle;
  dialog->text = t.caption;
  // Made on the primary monitor, at its DPI, and placed before the first message, so the
  // dialog procedure sees it where it will show.
  const RECT screen = State().monitors.front().area;
  const UINT dpi = State().monitors.front().dpi;
  dialog->dpi = dpi;
  const RECT client = simwin::DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, dpi);
  const int width = client.right - client.left + 2 * simwin::FrameWidthAt(dpi);
  const int height = client.bottom - client.top + 2 * simwin::FrameWidthAt(dpi) +
                     ((t.style & WS_CAPTION) == WS_CAPTION ? simwin::CaptionHeightAt(dpi) : 0);
  int x = screen.left + client.left, y = screen.top + client.top;
  if (t.style & DS_CENTER) {
    x = screen.left + (screen.right - screen.left - width) / 2;
    y = screen.top + (screen.bottom - screen.top - height) / 2;
  }
  dialog->rect = {x, y, x + width, y + height};
  LONG originX, originY;
  ClientOrigin(dialog, originX, originY);
  for (const simwin::ResControl& item : t.controls) {
    Window* c = NewWindow();
    c->dialog = dialog;
    c->id = item.id;
    c->className = item.className;
    c->text = item.text;
    c->style = item.style;
    c->exStyle = item.exStyle;
    c->enabled = !(item.style & WS_DISABLED);
    c->fromTemplate = true;
    c->units = {item.x, item.y, item.cx, item.cy};
    RECT r = simwin::DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, dpi);
    c->rect = {originX + r.left, originY + r.top, originX + r.right, originY + r.bottom};
    if (IsClass(c, u"Static") && (item.style & SS_TYPEMASK) == SS_BITMAP) {
      const auto it = module->res.bitmaps.find(item.textResource);
      if (it == module->res.bitmaps.end()) {
        Fault(Describe(dialog) + ": bitmap " + std::to_string(item.textResource) + " is missing");
      } else {
        // The control loads the bitmap for itself and, like the real one, takes its size.
        const simwin::ResBitmap& bitmap = it->second;
        c->image = simwin::detail::NewBitmap(bitmap.width, bitmap.height, bitmap.bitsPerPixel);
        c->ownsImage = true;
        simwin::detail::SetControlOwned(c->image, true);
        if (!(item.style & SS_REALSIZECONTROL)) {
          c->rect.right = c->rect.left + bitmap.width;
          c->rect.bottom = c->rect.top + bitmap.height;
        }
      }
    }
    dialog->controls.push_back(c);
  }

  State().dialogStack.push_back(dialog);
  const HWND previousFocus = State().focus;
  simwin::DialogRecord record{templateId, -1, dialog->rect, dialog->rect, t.language};
  if (t.style & DS_SETFONT) CallDialog(dialog, WM_SETFONT, 0, FALSE);
  Window* first = NextTabItem(dialog, nullptr, false);
  if (!dialog->ended) {
    const LRESULT setFocus = CallDialog(dialog, WM_INITDIALOG,
                                        reinterpret_cast<WPARAM>(first ? first->handle : nullptr), initParam);
    if (setFocus != 0 && first != nullptr && !dialog->ended) DialogFocus(first);
  }
  // The dialog manager shows the dialog once it is set up.
  dialog->style |= WS_VISIBLE;
  DeliverPostedMessages();
  while (!dialog->ended) {
    if (State().userActions.empty()) {
      Fault(Describe(dialog) + " waits for the user, but no action is queued");
      dialog->ended = true;
      dialog->result = -1;
      break;
    }
    auto action = std::move(State().userActions.front());
    State().userActions.pop_front();
    action();
    DeliverPostedMessages();
  }
  record.result = dialog->result;
  record.endedAt = dialog->rect;
  State().dialogs.push_back(record);
  State().dialogStack.pop_back();
  const INT_PTR result = dialog->result;
  CallDialog(dialog, WM_DESTROY, 0, 0);
  Destroy(dialog);
  State().focus = Find(previousFocus) ? previousFocus : nullptr;
  return result;
}
}  // namespace

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  Module* module = ModuleOrProgram(instance);
  if (module == nullptr || proc == nullptr || !IS_INTRESOURCE(templateName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const int templateId = static_cast<int>(reinterpret_cast<ULONG_PTR>(templateName));
  const simwin::ResDialog* t = module->res.Dialog(templateId);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  if (simwin::detail::CallFails("DialogBoxParamW", templateId)) return -1;
  return RunDialog(module, *t, owner, proc, initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  const simwin::ResDialog* t = LoadedDialog(dialogTemplate, DialogPart::Bytes);
  if (t == nullptr) {
    Fault("DialogBoxIndirectParamW: the template is not one that LockResource gave (simwin reads no other)");
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Module* module = ModuleOrProgram(instance);
  if (module == nullptr || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (simwin::detail::CallFails("DialogBoxIndirectParamW", t->id)) return -1;
  return RunDialog(module, *t, owner, proc, initParam);
}

BOOL EndDialog(HWND handle, INT_PTR result) {
  Window* dialog = FindDialog(handle);
  if (dialog != nullptr && dialog->messageBox) {
    Fault("EndDialog on a message box: only a dialog's own procedure may end it");
    return FALSE;
  }
  if (dialog == nullptr || dialog->proc == nullptr) return FALSE;
  dialog->ended = true;
  dialog->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND handle, int id) {
  Window* dialog = FindDialog(handle);
  if (dialog == nullptr) return nullptr;
  Window* c = Item(dialog, id);
  if (c == nullptr) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
  }
  return c->handle;
}

HWND SetFocus(HWND handle) {
  const HWND previous = State().focus;
  if (handle != nullptr && Find(handle) == nullptr) return nullptr;
  MoveFocus(handle);
  return previous;
}

HWND GetFocus() { return State().focus; }

// A dialog's window menu stands for the dialog itself: its handle is the dialog's.
HMENU GetSystemMenu(HWND handle, BOOL) {
  Window* dialog = FindDialog(handle);
  return dialog != nullptr ? reinterpret_cast<HMENU>(dialog->handle) : nullptr;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Window* dialog = FindDialog(reinterpret_cast<HWND>(menu));
  if (dialog == nullptr || (enable & MF_BYPOSITION) != 0 || item != SC_CLOSE) return -1;
  const BOOL before = dialog->closeGreyed ? MF_GRAYED : MF_ENABLED;
  dialog->closeGreyed = (enable & (MF_GRAYED | MF_DISABLED)) != 0;
  return before;
}

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (w == nullptr) return 0;
  // A control's messages go through its subclasses to its own procedure; the rest is the
  // dialog's.
  if (w->dialog != nullptr) return CallControl(w, message, wParam, lParam);
  if (message == WM_SETICON) {
    if (wParam > ICON_BIG) return 0;
    HICON old = w->icons[wParam];
    w->icons[wParam] = reinterpret_cast<HICON>(lParam);
    return reinterpret_cast<LRESULT>(old);
  }
  if (message == WM_NEXTDLGCTL) {
    // lParam nonzero: wParam is the control to focus; otherwise the next (wParam zero) or
    // previous tab stop after the focused control.
    Window* target = nullptr;
    if (lParam != 0) {
      target = Find(reinterpret_cast<HWND>(wParam));
      if (target != nullptr && target->dialog != w) target = nullptr;
    } else {
      Window* from = Find(State().focus);
      target = NextTabItem(w, from != nullptr && from->dialog == w ? from : nullptr, wParam != 0);
    }
    if (target != nullptr) DialogFocus(target);
    return 0;
  }
  if (w->messageBox) {
    // The box's own procedure: a command from one of its buttons ends it with that answer;
    // any other (IDCANCEL to a Yes/No box) it ignores.
    if (message == WM_COMMAND && Item(w, LOWORD(wParam)) != nullptr) {
      w->ended = true;
      w->result = LOWORD(wParam);
    }
    return 0;
  }
  if (message == WM_COMMAND || message == WM_CLOSE || message == WM_SETCURSOR || message >= WM_USER)
    return CallDialog(w, message, wParam, lParam);
  return 0;
}
