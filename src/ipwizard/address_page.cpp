// The address page (137): the chosen adapter's current addresses, the nine fields (start
// address, count, mask), the operation, and on Change the change run.
#include "ipwizard/address_rules.h"
#include "ipwizard/change_runner.h"
#include "ipwizard/messages.h"
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"

namespace {

struct Field {
  int controlId;
  FieldText WizardState::*text;
};

// In id order, which is also the template's tab order.
const Field Fields[] = {
    {IDC_START1, &WizardState::startText1}, {IDC_START2, &WizardState::startText2},
    {IDC_START3, &WizardState::startText3}, {IDC_START4, &WizardState::startText4},
    {IDC_COUNT, &WizardState::countText},   {IDC_MASK1, &WizardState::maskText1},
    {IDC_MASK2, &WizardState::maskText2},   {IDC_MASK3, &WizardState::maskText3},
    {IDC_MASK4, &WizardState::maskText4},
};

const Field* FieldOf(int controlId) {
  for (const Field& field : Fields)
    if (field.controlId == controlId) return &field;
  return nullptr;
}

// Shows a field's text. The EN_UPDATE that follows writes the stored text again while it is
// being shown, so the control gets a copy.
void ShowField(HWND page, const Field& field, const FieldText& text) {
  FieldText shown;
  for (int i = 0; i <= FieldChars; ++i) shown[i] = text[i];
  SetDlgItemTextW(page, field.controlId, shown);
}

// Moves the focus as the Tab key does (the dialog manager's next-control move), so that an
// edit entered this way has its whole text selected and the next key replaces it. A plain
// SetFocus would leave the caret at the start of a full field, where every digit is refused.
void FocusNextField(HWND page) { SendMessageW(page, WM_NEXTDLGCTL, 0, FALSE); }
void FocusField(HWND page, int controlId) {
  SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, controlId)), TRUE);
}

int TextLength(const FieldText& text) {
  int length = 0;
  while (length < FieldChars && text[length] != 0) ++length;
  return length;
}

void InitPage(HWND page) {
  WizardState& state = ProcessWizardState();
  PreparePage(page);
  for (const Field& field : Fields)
    SendDlgItemMessageW(page, field.controlId, EM_LIMITTEXT, FieldChars, 0);
  SendDlgItemMessageW(page, IDC_ADD, BM_SETCHECK, state.operation == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(page, IDC_REMOVE, BM_SETCHECK, state.operation != 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  // Each of these raises EN_UPDATE, which stores the same text back.
  for (const Field& field : Fields) ShowField(page, field, state.*field.text);
  if (!ShowAddressListing(page, IDC_ADDRESS_LISTING)) return;
  FocusField(page, IDC_START1);
}

// The user changed a field: keep its text in canonical form, and once it holds three
// characters go on to the next field.
void FieldUpdated(HWND page, const Field& field) {
  FieldText& text = ProcessWizardState().*field.text;
  GetDlgItemTextW(page, field.controlId, text, FieldChars + 1);
  int length = 0;
  if (text[0] != 0) {
    // Where the typing left the caret, counted from the end of the text: the canonical form
    // drops characters in front of the digits (leading zeros), and the person's next key
    // belongs at the same place among the digits that stay.
    DWORD caret = 0;
    SendDlgItemMessageW(page, field.controlId, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    const int afterCaret = TextLength(text) - static_cast<int>(caret);
    bool changed = false;
    length = NormaliseFieldText(text, &changed);
    if (changed) {
      // Setting the text puts the caret at the start; put it back.
      ShowField(page, field, text);
      const int at = afterCaret <= 0 ? length : afterCaret >= length ? 0 : length - afterCaret;
      SendDlgItemMessageW(page, field.controlId, EM_SETSEL, at, at);
    }
  }
  if (length >= FieldChars) FocusNextField(page);
}

void Change(HWND page) {
  const WizardState& state = ProcessWizardState();
  if (!ValidateAddressInput(state)) {
    ShowWarning(page, InputRejectedText);
    return;
  }
  ShowInformation(page, ChangeNoticeText);
  if (RunAddressChange(state, FieldValue(state.countText)) == ChangeAdapterNotFound)
    ShowWarning(page, ChangeErrorText);
  LeavePage(page, PageNext);
}

}  // namespace

INT_PTR CALLBACK AddressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page);
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (id == IDC_NEXT) {
        Change(page);
        return TRUE;
      }
      if (id == IDC_ADD || id == IDC_REMOVE) {
        if (code == BN_CLICKED) ProcessWizardState().operation = id == IDC_ADD ? 1 : 0;
        return TRUE;
      }
      if (const Field* field = FieldOf(id); field != nullptr) {
        if (code == EN_UPDATE) FieldUpdated(page, *field);
        return TRUE;
      }
      return HandleBackOrCancel(page, id);
    }
    case WM_CLOSE:
      ConfirmStop(page);
      return TRUE;
    default:
      return FALSE;
  }
}
