// The test side of simwin's GDI: the bitmaps, DCs and stretches the program made.
#pragma once

#include <vector>

#include "simwin/gdi.h"

namespace simwin {

// Size and bits per pixel of a live bitmap; all 0 for anything else.
struct BitmapView {
  LONG width, height;
  int bitsPerPixel;
};
BitmapView Bitmap(HGDIOBJ bitmap);

// One StretchBlt: the bitmaps of both DCs at that moment, the rectangles, the target DC's
// stretch mode and whether its brush origin had been set since the mode was (HALFTONE asks
// for both).
struct StretchRecord {
  HBITMAP target, source;
  RECT to, from;  // left, top, right, bottom
  int mode;
  bool brushOriginSet;
};
const std::vector<StretchRecord>& Stretches();

// GDI objects made and not yet deleted, for a check while the program runs: DCs (from
// CreateCompatibleDC and GetDC) and bitmaps, the bitmaps that static controls loaded for
// themselves left out. HeldResources reports what is left of them at the end.
int LiveDcs();
int LiveBitmaps();

namespace detail {
// A bitmap of that size, for user32's LoadImageW; owned by its caller.
HBITMAP NewBitmap(LONG width, LONG height, int bitsPerPixel);
// Whether a bitmap is one of a static control's own (not counted by LiveBitmaps).
void SetControlOwned(HGDIOBJ bitmap, bool owned);
}  // namespace detail

}  // namespace simwin
