// The edit control: keys typed into it as they arrive (WM_KEYDOWN, WM_CHAR), the caret and
// the selection, its limit, what it refuses, and EN_UPDATE when its text changes.
#include <algorithm>
#include <string>

#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin::user32_detail {

// What a change of an edit's text tells its dialog: EN_UPDATE, before the new text shows. A
// multi-line edit whose text is set by the program tells nothing.
void EditChanged(Window* edit, bool byProgram) {
  if (byProgram && !IsSingleLineEdit(edit)) return;
  Notify(edit, EN_UPDATE);
}

}  // namespace simwin::user32_detail

namespace simwin {

namespace {
// The edit of the shown dialog that has the focus; null and a fault when there is none.
Window* FocusedEdit(const char* action) {
  Window* edit = Find(State().focus);
  Window* dialog = Active();
  if (edit == nullptr || dialog == nullptr || edit->dialog != dialog || !IsClass(edit, u"Edit")) {
    Fault(std::string(action) + ": the focus is not in an edit of the shown dialog");
    return nullptr;
  }
  return edit;
}

void Refuse(Window* edit, char16_t key) { State().refusedKeys.push_back({edit->id, key}); }
}  // namespace

namespace {
// The virtual key of a character typed on the main keyboard of an English layout.
WPARAM VirtualKeyOf(char16_t key) {
  if (key == u'\b') return VK_BACK;
  if (key == u'.') return VK_OEM_PERIOD;
  if (key >= u'a' && key <= u'z') return static_cast<WPARAM>(key - u'a' + u'A');
  return static_cast<WPARAM>(key);
}

// A key pressed in the focused edit, as the thread's message loop takes it: past the
// keyboard hooks, WM_KEYDOWN and then, where the key types one, the WM_CHAR that
// TranslateMessage made of it, both for the edit that had the focus at the press.
void DeliverKey(Window* edit, WPARAM virtualKey, char16_t character, bool shift = false) {
  if (!KeyPassesHooks(virtualKey, false)) return;
  const HWND handle = edit->handle;
  State().shiftDown = shift;
  CallControl(edit, WM_KEYDOWN, virtualKey, 1);
  State().shiftDown = false;
  Window* still = Find(handle);
  if (character != 0 && still != nullptr) CallControl(still, WM_CHAR, character, 1);
}

// The edit's own answer to a typed character.
void EditCharacter(Window* edit, char16_t key) {
  const int from = SelectionStart(edit), to = SelectionEnd(edit);
  const auto at = static_cast<std::size_t>(from);
  const auto count = static_cast<std::size_t>(to - from);
  if (edit->style & ES_READONLY) return Refuse(edit, key);
  if (key == u'\b') {
    // Backspace deletes the selection, or else the character before the caret.
    if (count > 0) {
      edit->text.erase(at, count);
      PlaceCaret(edit, from);
    } else if (from > 0) {
      edit->text.erase(at - 1, 1);
      PlaceCaret(edit, from - 1);
    } else {
      return;  // nothing before the caret: nothing changes
    }
  } else {
    // What a real edit refuses with a beep (and, digits-only, a balloon): a non-digit in a
    // digits-only edit, a key that would take the text past the limit.
    if ((edit->style & ES_NUMBER) && (key < u'0' || key > u'9')) return Refuse(edit, key);
    if (static_cast<long long>(edit->text.size() - count) + 1 > edit->limit) return Refuse(edit, key);
    edit->text.replace(at, count, 1, key);
    PlaceCaret(edit, from + 1);
  }
  // The caret stands after the key before the dialog hears of the change; what the dialog
  // does to the text meanwhile (setting it anew puts the caret at the start) stays.
  EditChanged(edit, false);
}

// The edit's own answer to a key press: the caret keys and Delete.
void EditKeyDown(Window* edit, WPARAM key) {
  const bool shift = State().shiftDown;
  int caret = edit->caret;
  switch (key) {
    case VK_HOME: caret = 0; break;
    case VK_END: caret = TextLength(edit); break;
    case VK_LEFT:
      // Without Shift, Left from a selection goes to its start.
      caret = !shift && edit->anchor != edit->caret ? SelectionStart(edit) : std::max(0, caret - 1);
      break;
    case VK_RIGHT:
      caret = !shift && edit->anchor != edit->caret ? SelectionEnd(edit)
                                                   : std::min(TextLength(edit), caret + 1);
      break;
    case VK_DELETE: {
      // Delete removes the selection, or else the character after the caret.
      if (edit->style & ES_READONLY) return;
      const int from = SelectionStart(edit), to = SelectionEnd(edit);
      if (from == to && from >= TextLength(edit)) return;
      edit->text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(from == to ? 1 : to - from));
      PlaceCaret(edit, from);
      EditChanged(edit, false);
      return;
    }
    default:
      return;
  }
  edit->caret = caret;
  if (!shift) edit->anchor = caret;
}
}  // namespace

void TypeKeys(const std::u16string& keys) {
  for (char16_t key : keys) {
    if (key == u'\t') {
      PressTab(false);
      continue;
    }
    Window* edit = FocusedEdit("TypeKeys");
    if (edit == nullptr) return;
    DeliverKey(edit, VirtualKeyOf(key), key);
  }
}

void PressKey(Key key, bool shift) {
  Window* edit = FocusedEdit("PressKey");
  if (edit == nullptr) return;
  switch (key) {
    case Key::Home: return DeliverKey(edit, VK_HOME, 0, shift);
    case Key::End: return DeliverKey(edit, VK_END, 0, shift);
    case Key::Left: return DeliverKey(edit, VK_LEFT, 0, shift);
    case Key::Right: return DeliverKey(edit, VK_RIGHT, 0, shift);
    case Key::Delete: return DeliverKey(edit, VK_DELETE, 0, shift);
    case Key::KeypadDecimal: return DeliverKey(edit, VK_DECIMAL, State().keypadDecimal, shift);
  }
}

void SetKeypadDecimalCharacter(char16_t character) { State().keypadDecimal = character; }

void ClearEdit(int controlId) {
  Window* c = UserTarget(controlId, "ClearEdit");
  if (c == nullptr) return;
  PlaceCaret(c, 0);
  MoveFocus(c->handle);
  if (c->text.empty() || (c->style & ES_READONLY)) return;
  c->text.clear();
  EditChanged(c, false);
}

int EditLimit(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->limit : 0;
}

EditSelection Selection(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? EditSelection{c->anchor, c->caret} : EditSelection{0, 0};
}

const std::vector<RefusedKey>& RefusedKeys() { return State().refusedKeys; }

}  // namespace simwin

namespace simwin::user32_detail {

LRESULT EditProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      simwin::EditKeyDown(w, wParam);
      return 0;
    case WM_CHAR:
      simwin::EditCharacter(w, static_cast<char16_t>(wParam));
      return 0;
    case EM_LIMITTEXT:
      w->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
      return 0;
    case EM_SETSEL: {
      // Start -1 drops the selection and keeps the caret; an end of -1 or past the text is
      // the text's end. The caret goes to the end position, whichever is smaller.
      const int length = TextLength(w);
      const auto clamp = [length](LONG_PTR at) {
        return at < 0 || at > length ? length : static_cast<int>(at);
      };
      if (static_cast<int>(static_cast<LONG_PTR>(wParam)) == -1) {
        w->anchor = w->caret;
      } else {
        w->anchor = clamp(static_cast<LONG_PTR>(wParam));
        w->caret = clamp(lParam);
      }
      return 0;
    }
    case EM_GETSEL: {
      const DWORD start = static_cast<DWORD>(SelectionStart(w));
      const DWORD end = static_cast<DWORD>(SelectionEnd(w));
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      return static_cast<LRESULT>(MAKELONG(start, end));
    }
  }
  return 0;
}

}  // namespace simwin::user32_detail
