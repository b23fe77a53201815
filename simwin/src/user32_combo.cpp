// The combo box, a drop-down list: the entries the program puts in, its selection, and the
// user's choice of an entry (CBN_SELCHANGE).
#include <string>
#include <vector>

#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin {

void ChooseComboItem(int controlId, int position) {
  Window* c = UserTarget(controlId, "ChooseComboItem");
  if (c == nullptr) return;
  if (position < 0 || position >= static_cast<int>(c->items.size())) {
    Fault("ChooseComboItem: list " + std::to_string(controlId) + " has no entry " + std::to_string(position));
    return;
  }
  // The drop-down list of common controls 6 shows 30 entries at once (CB_SETMINVISIBLE's
  // default); a click reaches those after them only by its scroll bar.
  constexpr int VisibleEntries = 30;
  if (position >= VisibleEntries && (c->style & WS_VSCROLL) == 0) {
    Fault("ChooseComboItem: list " + std::to_string(controlId) + " shows entry " + std::to_string(position) +
          " only with a scroll bar");
    return;
  }
  MoveFocus(c->handle);
  c->selection = position;
  Notify(c, CBN_SELCHANGE);
}

std::vector<std::u16string> ComboItems(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->items : std::vector<std::u16string>();
}

int ComboSelection(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? c->selection : CB_ERR;
}

}  // namespace simwin

namespace simwin::user32_detail {

LRESULT ComboProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto count = static_cast<LRESULT>(w->items.size());
  switch (message) {
    case CB_INSERTSTRING: {
      // Inserts where asked, never sorting; -1 appends.
      const auto at = static_cast<LONG_PTR>(wParam) == -1 ? count : static_cast<LRESULT>(wParam);
      if (at < 0 || at > count) return CB_ERR;
      w->items.insert(w->items.begin() + at, FromText(reinterpret_cast<LPCWSTR>(lParam)));
      return at;
    }
    case CB_GETCURSEL:
      return w->selection;
    case CB_SETCURSEL: {
      const auto at = static_cast<LONG_PTR>(wParam);
      if (at < 0 || at >= count) {
        w->selection = CB_ERR;
        return CB_ERR;
      }
      w->selection = static_cast<int>(at);
      return at;
    }
  }
  return 0;
}

}  // namespace simwin::user32_detail
