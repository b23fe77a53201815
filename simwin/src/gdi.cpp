// The simulated GDI: DCs and bitmaps as records, without pixels. A bitmap is made by
// CreateDIBSection or by user32's LoadImageW; a memory DC holds one bitmap at a time;
// StretchBlt is recorded with what the target DC's mode was.
#include <cstdlib>
#include <map>
#include <memory>

#include "errors.h"
#include "machine.h"
#include "simwin/gdi_control.h"
#include "simwin/simwin.h"
#include "simwin/user32_control.h"

namespace {

// One record type serves both kinds of object, so a single map can look up any handle. The dc flag
// tells which half of the fields counts, and Find checks it before it hands out a record.
struct Object {
  bool dc = false;
  // bitmap
  LONG width = 0, height = 0;
  int bitsPerPixel = 0;
  bool controlOwned = false;
  // Allocated by CreateDIBSection when the caller asks for a pointer to the bits, null otherwise.
  // The record owns the buffer, so the program's pointer dies when the record is erased.
  std::unique_ptr<unsigned char[]> bits;
  // The memory DC that holds this bitmap now, or null. While it is set, DeleteObject refuses the
  // bitmap and SelectObject refuses it for another DC.
  HDC selectedInto = nullptr;
  // DC
  bool screen = false;  // from GetDC: released, not deleted
  HBITMAP bitmap = nullptr;
  HBITMAP own = nullptr;  // the 1 x 1 bitmap a memory DC starts with
  int mode = BLACKONWHITE;
  // Cleared by each successful SetStretchBltMode, so it tells whether the origin was set after the
  // last mode change.
  bool brushOriginSet = false;
};

struct GdiState {
  std::uintptr_t next = 0x70000;
  std::map<void*, Object> objects;
  std::vector<simwin::StretchRecord> stretches;
};

// The area's state: one record, reset whole.
GdiState& State() {
  static GdiState state;
  return state;
}

// Handles step by 0x10 from 0x70000, so the first is 0x70010 and the next 0x70020. DCs and bitmaps
// share the sequence, and a reset starts it again.
void* NewHandle() {
  State().next += 0x10;
  return reinterpret_cast<void*>(State().next);
}

// A handle of the wrong kind is refused just like an unknown one, and both set
// ERROR_INVALID_HANDLE. The pointer is good until that record is erased.
Object* Find(void* handle, bool dc) {
  auto it = State().objects.find(handle);
  if (it == State().objects.end() || it->second.dc != dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}

HBITMAP MakeBitmap(LONG width, LONG height, int bitsPerPixel) {
  void* handle = NewHandle();
  Object& bitmap = State().objects[handle];
  bitmap.width = width;
  bitmap.height = height;
  bitmap.bitsPerPixel = bitsPerPixel;
  return static_cast<HBITMAP>(handle);
}

HDC MakeDc(bool screen) {
  void* handle = NewHandle();
  Object& dc = State().objects[handle];
  dc.dc = true;
  dc.screen = screen;
  if (!screen) {
    // MakeBitmap inserts into the map while the reference dc is in use. This works because
    // std::map never moves its elements on insertion; a vector or a hash map with open addressing
    // would break it.
    dc.own = MakeBitmap(1, 1, 1);
    dc.bitmap = dc.own;
    // The link is kept on both sides: the DC names its bitmap and the bitmap names its DC.
    // SelectObject and DeleteDC update both.
    State().objects[dc.own].selectedInto = static_cast<HDC>(handle);
  }
  return static_cast<HDC>(handle);
}

}  // namespace

namespace simwin {


// An unknown handle gives a view of zeros, and the failed lookup also changes the last error.
BitmapView Bitmap(HGDIOBJ bitmap) {
  const Object* b = Find(bitmap, false);
  return b ? BitmapView{b->width, b->height, b->bitsPerPixel} : BitmapView{0, 0, 0};
}

const std::vector<StretchRecord>& Stretches() { return State().stretches; }

int LiveDcs() {
  int count = 0;
  for (const auto& [handle, object] : State().objects) count += object.dc ? 1 : 0;
  return count;
}

// Counts what the program still has to delete: bitmaps owned by a control and the 1 x 1 bitmaps of
// live memory DCs are left out. A bitmap that is selected into a DC still counts.
int LiveBitmaps() {
  int count = 0;
  for (const auto& [handle, object] : State().objects) {
    bool dcOwn = false;
    for (const auto& [other, dc] : State().objects)
      if (dc.dc && dc.own == handle) dcOwn = true;
    count += !object.dc && !object.controlOwned && !dcOwn ? 1 : 0;
  }
  return count;
}

namespace detail {
// Replacing the record frees the pixel buffers along with the bitmaps and clears the recorded
// stretches.
void ResetGdi() { State() = GdiState(); }

void ReportGdi(Report& lines) {
  const auto dcs = static_cast<std::size_t>(LiveDcs());
  if (dcs > 0) lines.push_back(Counted(dcs, "DC not released or deleted", "DCs not released or deleted"));
  const auto bitmaps = static_cast<std::size_t>(LiveBitmaps());
  if (bitmaps > 0) lines.push_back(Counted(bitmaps, "bitmap not deleted", "bitmaps not deleted"));
}

HBITMAP NewBitmap(LONG width, LONG height, int bitsPerPixel) { return MakeBitmap(width, height, bitsPerPixel); }

void SetControlOwned(HGDIOBJ bitmap, bool owned) {
  if (Object* b = Find(bitmap, false)) b->controlOwned = owned;
}
}  // namespace detail

}  // namespace simwin

HDC GetDC(HWND window) {
  // A null window is accepted and gives a DC too; any other window must exist.
  if (window != nullptr && !simwin::detail::WindowExists(window)) return nullptr;
  return MakeDc(true);
}

int ReleaseDC(HWND, HDC dc) {
  Object* d = Find(dc, true);
  // A memory DC is refused here, as DeleteDC refuses a screen DC. A screen DC never holds a
  // bitmap, so there is no selection to undo before the erase.
  if (d == nullptr || !d->screen) return 0;
  State().objects.erase(dc);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  if (Find(dc, true) == nullptr) return 0;
  if (index == LOGPIXELSY) return static_cast<int>(simwin::SystemDpi());
  return 0;
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc != nullptr && Find(dc, true) == nullptr) return nullptr;
  return MakeDc(false);
}

BOOL DeleteDC(HDC dc) {
  Object* d = Find(dc, true);
  if (d == nullptr || d->screen) return FALSE;
  // The bitmap outlives the DC, so its link must be cleared; otherwise it could never be deleted
  // or selected again.
  if (d->bitmap != nullptr) State().objects[d->bitmap].selectedInto = nullptr;
  // Copied out first, because erasing the DC destroys the record d points to.
  const HBITMAP own = d->own;
  State().objects.erase(dc);
  State().objects.erase(own);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Object* d = Find(dc, true);
  Object* b = Find(object, false);
  // A bitmap goes into one memory DC at a time.
  if (d == nullptr || d->screen || b == nullptr || (b->selectedInto != nullptr && b->selectedInto != dc)) return nullptr;
  const HBITMAP previous = d->bitmap;
  // Cleared before the new link is set. When the DC's current bitmap is selected again, previous
  // and object are the same, and the other order would leave it marked as free.
  State().objects[previous].selectedInto = nullptr;
  d->bitmap = static_cast<HBITMAP>(object);
  b->selectedInto = dc;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  Object* b = Find(object, false);
  // A selected bitmap stays alive until another one takes its place in the DC or the DC is
  // deleted.
  if (b == nullptr || b->selectedInto != nullptr) return FALSE;
  State().objects.erase(object);
  return TRUE;
}

int GetObjectW(HANDLE object, int size, LPVOID buffer) {
  const Object* b = Find(object, false);
  if (b == nullptr || size < static_cast<int>(sizeof(BITMAP)) || buffer == nullptr) return 0;
  BITMAP view = {};
  view.bmWidth = b->width;
  view.bmHeight = b->height;
  // Rows are rounded up to whole 16-bit words: 1 pixel of 1 bit gives (1 + 15) / 16 * 2 = 2 bytes.
  view.bmWidthBytes = (b->width * b->bitsPerPixel + 15) / 16 * 2;
  view.bmPlanes = 1;
  view.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
  view.bmBits = b->bits.get();
  *static_cast<BITMAP*>(buffer) = view;
  return sizeof(BITMAP);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || (dc != nullptr && Find(dc, true) == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // A negative height marks a top-down bitmap; the record keeps the size without the direction.
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || height == 0 || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HBITMAP bitmap = MakeBitmap(h.biWidth, height, h.biBitCount);
  if (bits != nullptr) {
    // DIB rows end on a 4-byte boundary: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4
    // gives 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    Object& b = State().objects[bitmap];
    // The trailing parentheses zero the buffer, so the program starts from all-zero pixels.
    b.bits.reset(new unsigned char[stride * static_cast<std::size_t>(height)]());
    *bits = b.bits.get();
  }
  return bitmap;
}

int SetStretchBltMode(HDC dc, int mode) {
  Object* d = Find(dc, true);
  // Since modes below BLACKONWHITE are refused, the previous mode is never 0 and a return of 0
  // means failure.
  if (d == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = d->mode;
  d->mode = mode;
  d->brushOriginSet = false;
  return previous;
}

BOOL SetBrushOrgEx(HDC dc, int, int, POINT* previous) {
  Object* d = Find(dc, true);
  if (d == nullptr) return FALSE;
  // The coordinates are not kept, so the previous origin is reported as 0, 0 whatever was set
  // before.
  if (previous != nullptr) *previous = POINT{0, 0};
  d->brushOriginSet = true;
  return TRUE;
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  Object* to = Find(target, true);
  Object* from = Find(source, true);
  if (to == nullptr || from == nullptr || rop != SRCCOPY) return FALSE;
  // Origin and size become edges: x 10 with width 20 is recorded as left 10, right 30. The bitmaps
  // are those selected at this moment, null for a screen DC, so later selections do not change the
  // record.
  State().stretches.push_back({to->bitmap, from->bitmap, RECT{x, y, x + width, y + height},
                           RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, to->mode,
                           to->brushOriginSet});
  return TRUE;
}
