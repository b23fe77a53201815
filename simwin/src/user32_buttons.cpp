// Buttons (push buttons, check boxes, radio buttons in their groups), statics with their icons
// and bitmaps, and progress bars; and the user's click on a control.
#include <algorithm>
#include <vector>

#include "simwin/gdi_control.h"
#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace {

bool Checkable(const Window* w) {
  if (!IsClass(w, u"Button")) return false;
  const std::uint32_t type = ButtonType(w);
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(const Window* w) {
  return IsClass(w, u"Button") && (ButtonType(w) == BS_AUTORADIOBUTTON || ButtonType(w) == BS_RADIOBUTTON);
}

// The controls of w's group: from the nearest WS_GROUP control at or before it to the
// next WS_GROUP control.
std::vector<Window*> GroupOf(Window* w) {
  const auto& all = w->dialog->controls;
  std::size_t at = 0;
  while (all[at] != w) ++at;
  std::size_t first = at;
  while (first > 0 && !(all[first]->style & WS_GROUP)) --first;
  std::vector<Window*> group;
  for (std::size_t i = first; i < all.size(); ++i) {
    if (i > first && (all[i]->style & WS_GROUP)) break;
    group.push_back(all[i]);
  }
  return group;
}

// The user's click: automatic buttons change their check first.
void ClickButton(Window* button) {
  MoveFocus(button->handle);
  const std::uint32_t type = ButtonType(button);
  if (type == BS_AUTORADIOBUTTON) {
    for (Window* other : GroupOf(button))
      if (IsClass(other, u"Button") && ButtonType(other) == BS_AUTORADIOBUTTON)
        other->check = other == button ? BST_CHECKED : BST_UNCHECKED;
  } else if (type == BS_AUTOCHECKBOX) {
    button->check = button->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  }
  Notify(button, BN_CLICKED);
}

const simwin::IconRecord* IconOf(HANDLE icon) {
  for (const simwin::IconRecord& record : State().icons)
    if (record.handle == icon && !record.destroyed) return &record;
  return nullptr;
}

// STM_SETIMAGE, and STM_SETICON as IMAGE_ICON: an icon static takes icons, a bitmap static
// bitmaps. The control takes the image's size unless it keeps its own (SS_REALSIZECONTROL)
// or centres the image (SS_CENTERIMAGE). Gives the image shown before, which the caller now
// owns, a bitmap the control loaded for itself included.
LRESULT SetStaticImage(Window* w, int type, HANDLE image) {
  const std::uint32_t kind = w->style & SS_TYPEMASK;
  if (!((type == IMAGE_ICON && kind == SS_ICON) || (type == IMAGE_BITMAP && kind == SS_BITMAP))) return 0;
  const HANDLE previous = w->image;
  if (w->ownsImage) simwin::detail::SetControlOwned(previous, false);
  w->ownsImage = false;
  w->image = image;
  LONG width = 0, height = 0;
  if (type == IMAGE_ICON) {
    if (const simwin::IconRecord* icon = IconOf(image)) {
      width = icon->cx;
      height = icon->cy;
    }
  } else {
    const simwin::BitmapView bitmap = simwin::Bitmap(image);
    width = bitmap.width;
    height = bitmap.height;
  }
  if (width > 0 && !(w->style & (SS_REALSIZECONTROL | SS_CENTERIMAGE))) {
    w->rect.right = w->rect.left + width;
    w->rect.bottom = w->rect.top + height;
  }
  return reinterpret_cast<LRESULT>(previous);
}

}  // namespace

namespace simwin {

HANDLE StaticImage(HWND control) {
  Window* w = Find(control);
  return w != nullptr ? w->image : nullptr;
}

void Click(int controlId) {
  Window* c = UserTarget(controlId, "Click");
  if (c == nullptr) return;
  if (IsClass(c, u"Button")) {
    if (ButtonType(c) == BS_GROUPBOX) return;
    ClickButton(c);
  } else if (IsClass(c, u"Edit")) {
    // The user clicks after the text: the caret goes to its end.
    PlaceCaret(c, TextLength(c));
    MoveFocus(c->handle);
  } else if (IsClass(c, u"ComboBox")) {
    MoveFocus(c->handle);
  }
}

bool IsChecked(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c != nullptr && c->check == BST_CHECKED;
}

ProgressView Progress(int controlId) {
  Window* dialog = Active();
  Window* c = dialog ? Item(dialog, controlId) : nullptr;
  return c ? ProgressView{c->low, c->high, c->position, c->marquee} : ProgressView{0, 0, 0, false};
}

}  // namespace simwin

namespace simwin::user32_detail {

LRESULT StaticProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::uint32_t type = w->style & SS_TYPEMASK;
  switch (message) {
    case STM_SETICON:
      return SetStaticImage(w, type == SS_ICON ? IMAGE_ICON : -1, reinterpret_cast<HANDLE>(wParam));
    case STM_SETIMAGE:
      return SetStaticImage(w, static_cast<int>(wParam), reinterpret_cast<HANDLE>(lParam));
  }
  return 0;
}

bool TabPassesRadio(Window* w) {
  if (!IsRadio(w) || w->dialog == nullptr || w->check == BST_CHECKED) return false;
  for (Window* other : GroupOf(w))
    if (IsRadio(other) && other->check == BST_CHECKED) return true;
  return false;
}

LRESULT ButtonProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return Checkable(w) ? w->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (Checkable(w)) w->check = static_cast<int>(wParam);
      return 0;
  }
  return 0;
}

LRESULT ProgressProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(w->low, w->high);
      w->low = static_cast<int>(wParam);
      w->high = static_cast<int>(lParam);
      w->position = std::clamp(w->position, std::min(w->low, w->high), std::max(w->low, w->high));
      return old;
    }
    case PBM_SETPOS: {
      const int old = w->position;
      w->position = std::clamp(static_cast<int>(wParam), std::min(w->low, w->high), std::max(w->low, w->high));
      return old;
    }
    case PBM_GETRANGE:
      return wParam ? w->low : w->high;
    case PBM_SETMARQUEE:
      // Only a bar made with the marquee style runs one.
      w->marquee = (w->style & PBS_MARQUEE) != 0 && wParam != 0;
      return TRUE;
  }
  return 0;
}

}  // namespace simwin::user32_detail
