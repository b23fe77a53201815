// GDI as the suite uses it: device contexts and bitmaps, enough to scale a picture with
// StretchBlt. simwin keeps no pixels; it knows each object's kind and size, which bitmap a
// DC holds, and records every StretchBlt (simwin/gdi_control.h), so that a test sees what
// was drawn where, in which stretch mode, and that every object made was deleted.
#pragma once

#include "simwin/types.h"

struct HDC__;
using HDC = HDC__*;
using HGDIOBJ = void*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define LOGPIXELSY 90
#define BLACKONWHITE 1
#define HALFTONE 4
#define SRCCOPY 0x00CC0020

// The screen's DC for null; a window's DC otherwise. Released with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// LOGPIXELSY: the system DPI.
int GetDeviceCaps(HDC dc, int index);

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A bitmap into a memory DC; gives the bitmap it held (the DC's own 1 x 1 at first).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Refused (FALSE) for an object still selected into a DC, as Windows does.
BOOL DeleteObject(HGDIOBJ object);
// BITMAP of a bitmap: its size and bits per pixel.
int GetObjectW(HANDLE object, int size, LPVOID buffer);
// A bitmap of the size and bits per pixel of info; bits, when asked for, points at zeroed
// storage of the size the bitmap's rows take.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
int SetStretchBltMode(HDC dc, int mode);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
