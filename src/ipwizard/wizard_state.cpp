#include "ipwizard/wizard_state.h"

#include <limits>

#include "ipwizard/resource.h"

const int PageTemplates[PageCount] = {IDD_WELCOME, IDD_ADAPTER, IDD_ADDRESS, IDD_COMPLETION};

WizardState& ProcessWizardState() {
  static WizardState state;
  return state;
}

bool IsPageIndex(int index) { return index >= 0 && index < PageCount; }

int NextPageIndex(int index, std::int32_t endCode) {
  if (!IsPageIndex(index) || endCode == PageStop) return WizardEnded;
  if (endCode == PageNext) return index + 1;
  if (endCode == PageBack) return index - 1;
  return index;
}

int RunPageLoop(PageRunner runPage, void* context) {
  int index = 0;
  while (IsPageIndex(index)) {
    const auto endCode = static_cast<std::int32_t>(runPage(index, context));
    index = NextPageIndex(index, endCode);
  }
  return 0;
}

namespace {
// right - left of any two 32-bit coordinates, kept within int instead of overflowing.
int Extent(LONG from, LONG to) {
  const long long extent = static_cast<long long>(to) - from;
  if (extent > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (extent < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(extent);
}
}  // namespace

void CaptureFirstRect(WizardState& state, HWND window, const WindowOps& ops) {
  if (state.firstRun != 1) return;
  StoreCarriedRect(state, window, ops);
  state.firstRun = 0;
}

void MoveToCarriedRect(const WizardState& state, HWND window, const WindowOps& ops) {
  const RECT& r = state.windowRect;
  ops.moveWindow(window, r.left, r.top, Extent(r.left, r.right), Extent(r.top, r.bottom), TRUE);
}

void StoreCarriedRect(WizardState& state, HWND window, const WindowOps& ops) {
  RECT rect;
  // A window whose rectangle cannot be read leaves the carried one as it was.
  if (ops.readRect(window, &rect)) state.windowRect = rect;
}
