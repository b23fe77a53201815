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

namespace {
// extent * to / from, to the nearest pixel, kept within int.
int ScaledExtent(int extent, UINT to, UINT from) {
  const long long scaled = (static_cast<long long>(extent) * to * 2 + from) / (2LL * from);
  if (scaled > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (scaled < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(scaled);
}
}  // namespace

void MoveToCarriedRect(const WizardState& state, HWND window, const WindowOps& ops) {
  const RECT& r = state.windowRect;
  int width = Extent(r.left, r.right), height = Extent(r.top, r.bottom);
  if (ops.dpiOf != nullptr && state.windowDpi != 0) {
    UINT dpi = ops.dpiOf(window);
    RECT own;
    if (dpi != state.windowDpi && ops.readRect(window, &own)) {
      ops.moveWindow(window, r.left, r.top, Extent(own.left, own.right), Extent(own.top, own.bottom), FALSE);
      dpi = ops.dpiOf(window);
    }
    if (dpi != 0 && dpi != state.windowDpi) {
      width = ScaledExtent(width, dpi, state.windowDpi);
      height = ScaledExtent(height, dpi, state.windowDpi);
    }
  }
  ops.moveWindow(window, r.left, r.top, width, height, TRUE);
}

void StoreCarriedRect(WizardState& state, HWND window, const WindowOps& ops) {
  RECT rect;
  // A window whose rectangle cannot be read leaves the carried one as it was.
  if (!ops.readRect(window, &rect)) return;
  state.windowRect = rect;
  state.windowDpi = ops.dpiOf != nullptr ? ops.dpiOf(window) : 0;
}
