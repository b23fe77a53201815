// The adapter page (130): the adapters by description in a drop-down list. The choice is
// kept as a list position, from which the interface index and the description are taken.
#include "ipwizard/adapter_queries.h"
#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "support/run_guard.h"
#include "support/bounded_text.h"

namespace {

void SelectRow(WizardState& state, int position) {
  const AdapterRow& row = state.adapters.rows[position];
  state.listPosition = position;
  state.selectedIndex = row.index;
  // The table holds no name longer than the description's storage.
  TextBuilder description = StartText(state.selectedDescription, AdapterNameChars);
  AppendText(description, row.name, AdapterNameChars - 1);
}

void InitPage(HWND page) {
  WizardState& state = ProcessWizardState();
  PreparePage(page);
  const int count = QueryAdapterList(state);
  if (count <= 0) {
    StopAfterQuery(page, count);
    return;
  }
  // Inserted at explicit positions, so that entry p is row p whatever the list's sort style.
  // A list that cannot take every adapter would offer another set than the query found.
  for (int row = 0; row < count; ++row) {
    const LRESULT at = SendDlgItemMessageW(page, IDC_ADAPTER_LIST, CB_INSERTSTRING, static_cast<WPARAM>(row),
                                           reinterpret_cast<LPARAM>(state.adapters.rows[row].name));
    if (at != row) {
      StopAfterQuery(page, QueryFailed);
      return;
    }
  }
  if (state.listPosition < 0 || state.listPosition >= count) state.listPosition = 0;
  SelectRow(state, state.listPosition);
  SendDlgItemMessageW(page, IDC_ADAPTER_LIST, CB_SETCURSEL, static_cast<WPARAM>(state.listPosition), 0);
  SetFocus(GetDlgItem(page, IDC_ADAPTER_LIST));
}

// The user chose another entry: record its row.
void ListChoiceChanged(HWND page) {
  const auto position = SendDlgItemMessageW(page, IDC_ADAPTER_LIST, CB_GETCURSEL, 0, 0);
  WizardState& state = ProcessWizardState();
  if (position >= 0 && position < state.adapters.count) SelectRow(state, static_cast<int>(position));
}

}  // namespace

INT_PTR CALLBACK AdapterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerSessionEnd(page, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_NEXT) {
        LeavePage(page, PageNext);
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_ADAPTER_LIST) {
        if (HIWORD(wParam) == CBN_SELCHANGE) ListChoiceChanged(page);
        return TRUE;
      }
      return HandleBackOrCancel(page, LOWORD(wParam));
    case WM_CLOSE:
      ConfirmStop(page);
      return TRUE;
    case WM_DPICHANGED:
    case ScaleSettledMessage:
      FollowPageScale(page, message, lParam);
      return message == ScaleSettledMessage;
    default:
      return FALSE;
  }
}
