// Message boxes: each is answered from the test's queue (or by Enter pressed in it) and
// recorded with its owner, text, caption, buttons and answer.
#include <set>
#include <string>
#include <utility>

#include "user32_internal.h"

using namespace simwin::user32_detail;

namespace simwin {

void QueueMessageBoxAnswer(int answer, std::function<void()> onShow) {
  State().boxAnswers.push_back({answer, std::move(onShow)});
}
// The 0 is only a placeholder: the box's answer comes from the WM_COMMAND that ends it while
// whileOpen runs.
void QueueMessageBoxLeftOpen(std::function<void()> whileOpen) {
  BoxAnswer answer{0, std::move(whileOpen)};
  answer.leftOpen = true;
  State().boxAnswers.push_back(std::move(answer));
}
// A key entry carries no answer of its own (the 0 is not read); MessageBoxW works it out from the
// box's buttons and its default button.
void QueueMessageBoxEnter(bool repeat) { State().boxAnswers.push_back({0, nullptr, true, repeat}); }
const std::vector<MessageBoxRecord>& MessageBoxes() { return State().boxes; }

}  // namespace simwin

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  Window* w = owner ? Find(owner) : nullptr;
  // A missing owner is a fault but does not stop the box: it is still answered and recorded, with
  // template id 0. An owner that is a control is recorded under its dialog's template id.
  if (owner != nullptr && w == nullptr) Fault("MessageBoxW: the owner window does not exist");
  simwin::MessageBoxRecord record{owner, w ? (w->dialog ? w->dialog->templateId : w->templateId) : 0,
                                  FromText(text), FromText(caption), type, 0};
  const UINT buttons = type & 0x0F;  // MB_TYPEMASK
  // The answers a queued entry may give. Button sets other than the three named here accept all
  // seven, so a wrong answer to one of those is not noticed.
  std::set<int> allowed;
  if (buttons == MB_OK) allowed = {IDOK};
  else if (buttons == MB_YESNO) allowed = {IDYES, IDNO};
  else if (buttons == MB_OKCANCEL) allowed = {IDOK, IDCANCEL};
  else allowed = {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE};
  // Keys pressed in the box: the first that no hook drops presses its default button.
  while (!State().boxAnswers.empty() && State().boxAnswers.front().key) {
    const bool repeat = State().boxAnswers.front().repeat;
    State().boxAnswers.pop_front();
    // A key that a hook drops is used up all the same, and the next entry is tried. When no key is
    // left at the front, the box is answered by the code below.
    if (!KeyPassesHooks(VK_RETURN, repeat)) continue;
    static const int order[][3] = {{IDOK, 0, 0}, {IDYES, IDNO, 0}, {IDOK, IDCANCEL, 0}};
    const int(&buttonsInOrder)[3] = order[buttons == MB_YESNO ? 1 : buttons == MB_OK ? 0 : 2];
    // For MB_YESNO with MB_DEFBUTTON2, type & 0xF00 is 0x100, so which is 1 and the answer IDNO.
    // MB_OK with MB_DEFBUTTON2 lands on a 0 in its row and falls back to IDOK.
    const UINT which = (type & 0xF00) >> 8;  // MB_DEFMASK: MB_DEFBUTTON1 to 3
    int answer = which < 3 ? buttonsInOrder[which] : 0;
    if (answer == 0) answer = buttonsInOrder[0];
    record.answer = answer;
    State().boxes.push_back(record);
    return record.answer;
  }
  if (State().boxAnswers.empty()) {
    // A box with only an OK button needs no queued answer. For the others a missing answer is a
    // fault, and the box takes No or Cancel so that the program can go on.
    if (buttons == MB_OK) {
      record.answer = IDOK;
    } else {
      Fault("MessageBoxW: no answer queued for \"" + std::string(record.text.begin(), record.text.end()) + "\"");
      record.answer = buttons == MB_YESNO ? IDNO : IDCANCEL;
    }
  } else if (State().boxAnswers.front().leftOpen) {
    // Taken off the queue before onShow runs, so that a box opened from within it finds its own
    // answer at the front.
    BoxAnswer answer = std::move(State().boxAnswers.front());
    State().boxAnswers.pop_front();
    // A window of its owner's with one button per answer; a WM_COMMAND from one of them ends
    // it with that answer (SendMessageW), as its own procedure would.
    Window* box = NewWindow();
    box->messageBox = true;
    box->owner = owner;
    box->className = u"#32770";
    box->text = record.caption;
    for (const int id : allowed) {
      Window* button = NewWindow();
      button->dialog = box;
      button->id = id;
      button->className = u"Button";
      box->controls.push_back(button);
    }
    // onShow may destroy the box, so it is looked up again by its handle; the old pointer could
    // dangle.
    const HWND handle = box->handle;
    if (answer.onShow) answer.onShow();
    box = Find(handle);
    if (box != nullptr && box->ended) {
      record.answer = static_cast<int>(box->result);
    } else {
      Fault("MessageBoxW: \"" + std::string(record.text.begin(), record.text.end()) + "\" was left open for good");
      record.answer = buttons == MB_YESNO ? IDNO : IDCANCEL;
    }
    // The buttons go first, since the list of them lives in the box and is destroyed with it.
    if (box != nullptr)
      for (Window* button : box->controls) State().windows.erase(button->handle);
    State().windows.erase(handle);
    // Recorded only now that the answer is known, so a box opened while this one was open comes
    // before it in MessageBoxes().
    State().boxes.push_back(record);
    return record.answer;
  } else {
    BoxAnswer answer = std::move(State().boxAnswers.front());
    State().boxAnswers.pop_front();
    record.answer = answer.answer;
    // The answer is still recorded and returned after the fault.
    if (allowed.count(answer.answer) == 0) Fault("MessageBoxW: the box has no button for the queued answer");
    // Recorded before onShow runs, so that onShow already finds this box in MessageBoxes().
    State().boxes.push_back(record);
    if (answer.onShow) answer.onShow();
    return record.answer;
  }
  State().boxes.push_back(record);
  return record.answer;
}
