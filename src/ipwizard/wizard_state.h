// The wizard's process-wide record and its page flow, written against small operations so
// that the page loop and the carried window rectangle run without any window.
#pragma once

#include <cstdint>

#include "platform/win.h"

constexpr int MaxAdapters = 11;
constexpr int AdapterNameChars = 1024;  // 1023 UTF-16 units and a terminator
constexpr int FieldChars = 3;           // what an address page field holds

using FieldText = WCHAR[FieldChars + 1];

struct WizardState {
  HINSTANCE instance = nullptr;
  HICON smallIcon = nullptr;  // icon 107 at 16 x 16
  HICON largeIcon = nullptr;  // icon 107 at 32 x 32
  std::int32_t firstRun = 1;  // 1 until the welcome page captured the first rectangle
  RECT windowRect = {0, 0, 0, 0};  // carried from page to page, screen coordinates
  // Rows of the adapter page's last query; only the rows up to that query's count mean
  // anything.
  WCHAR adapterNames[MaxAdapters][AdapterNameChars] = {};
  std::uint32_t adapterIndexes[MaxAdapters] = {};
  std::int32_t listPosition = 0;
  std::uint32_t selectedIndex = 0;
  WCHAR selectedDescription[AdapterNameChars] = {};
  std::int32_t operation = 1;  // 1 add, 0 remove
  FieldText startText1 = {};
  FieldText startText2 = {};
  FieldText startText3 = {};
  FieldText startText4 = {};
  FieldText countText = {};
  FieldText maskText1 = {};
  FieldText maskText2 = {};
  FieldText maskText3 = {};
  FieldText maskText4 = {};
};

// The record that the running wizard's pages share.
WizardState& ProcessWizardState();

constexpr int PageCount = 4;
// Page index to dialog template: welcome, adapter, address, completion.
extern const int PageTemplates[PageCount];

// End codes that a page gives.
constexpr std::int32_t PageStop = 0;
constexpr std::int32_t PageNext = 1;
constexpr std::int32_t PageBack = -1;

// The index after a page ended: 0 ends the wizard, 1 goes on, -1 goes back, any other
// code runs the same page again. An index outside the table ends the wizard.
constexpr int WizardEnded = -1;
bool IsPageIndex(int index);
int NextPageIndex(int index, std::int32_t endCode);

// Runs page N modally and returns its end code (-1 when it could not be created).
using PageRunner = INT_PTR (*)(int pageIndex, void* context);
// Runs the pages from the welcome page until the index leaves the table; gives 0.
int RunPageLoop(PageRunner runPage, void* context);

// The two window operations the carried rectangle needs; GetWindowRect and MoveWindow in
// the program, recording fakes in tests.
struct WindowOps {
  BOOL(WINAPI* readRect)(HWND window, LPRECT rect);
  BOOL(WINAPI* moveWindow)(HWND window, int x, int y, int width, int height, BOOL repaint);
};

// The welcome page, at its first message while firstRun is 1: take the rectangle the
// dialog manager centred it at.
void CaptureFirstRect(WizardState& state, HWND window, const WindowOps& ops);
// Every page at set-up: move and size the window to the carried rectangle.
void MoveToCarriedRect(const WizardState& state, HWND window, const WindowOps& ops);
// A page ending with Next or Back: remember where the user left the window.
void StoreCarriedRect(WizardState& state, HWND window, const WindowOps& ops);
