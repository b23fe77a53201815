// The wizard's process-wide record and its page flow, written against small operations so
// that the page loop and the carried window rectangle run without any window.
#pragma once

#include <cstdint>

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <memory>

#include "engine/address_rules.h"  // Operation
#include "engine/run_record.h"

constexpr int AdapterNameChars = 1024;  // 1023 UTF-16 units and a terminator
constexpr int FieldChars = 3;           // what an address page field holds

using FieldText = WCHAR[FieldChars + 1];

// One adapter that the adapter page offers: its description, exactly as the change run
// compares it, and its IPv4 interface index.
struct AdapterRow {
  const WCHAR* name;  // into the table's text
  std::uint32_t index;
};

// The adapters of the adapter page's last query, in storage sized to that query.
struct AdapterTable {
  int count = 0;
  std::unique_ptr<AdapterRow[]> rows;  // count rows
  std::unique_ptr<WCHAR[]> text;       // the names, each terminated, one after another
};

struct WizardState {
  HINSTANCE instance = nullptr;
  HICON smallIcon = nullptr;  // icon 107 at the small icon size of iconDpi (16 x 16 at 96)
  HICON largeIcon = nullptr;  // icon 107 at the large icon size of iconDpi (32 x 32 at 96)
  UINT iconDpi = 0;           // 0 until icons are loaded
  std::int32_t firstRun = 1;  // 1 until the welcome page captured the first rectangle
  RECT windowRect = {0, 0, 0, 0};  // carried from page to page, screen coordinates
  UINT windowDpi = 0;  // the DPI of the page windowRect was taken from; 0 when not known
  AdapterTable adapters;  // the adapter page's last query, every adapter it offered
  std::int32_t listPosition = 0;
  std::uint32_t selectedIndex = 0;
  WCHAR selectedDescription[AdapterNameChars] = {};
  Operation operation = Operation::Add;
  // Added addresses carry skipassource=true: never chosen as this computer's source address,
  // never registered in DNS. Off unless the person checks it; removals ignore it.
  bool skipAsSource = false;
  FieldText startText1 = {};
  FieldText startText2 = {};
  FieldText startText3 = {};
  FieldText startText4 = {};
  FieldText countText = {};
  FieldText maskText1 = {};
  FieldText maskText2 = {};
  FieldText maskText3 = {};
  FieldText maskText4 = {};
  // The run the address page made last, as it was recorded: what the completion page's undo
  // takes back. runRecorded is false when no run was recorded (none handed an address to
  // netsh, or its record could not be written); undoneWhole once an undo took back all of it.
  RunRecord madeRun;
  bool runRecorded = false;
  bool undoneWhole = false;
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

// The window operations the carried rectangle needs; GetWindowRect, MoveWindow and the
// window's DPI in the program, recording fakes in tests. Without dpiOf the rectangle is
// carried as it is, whatever the display scale.
struct WindowOps {
  BOOL(WINAPI* readRect)(HWND window, LPRECT rect);
  BOOL(WINAPI* moveWindow)(HWND window, int x, int y, int width, int height, BOOL repaint);
  UINT (*dpiOf)(HWND window);
};

// The welcome page, at its first message while firstRun is 1: take the rectangle the
// dialog manager centred it at.
void CaptureFirstRect(WizardState& state, HWND window, const WindowOps& ops);
// Every page at set-up: move and size the window to the carried rectangle. A page that is
// not at the DPI the rectangle was taken at goes to the carried place at its own size first,
// so that the monitor there rescales it (WM_DPICHANGED) to the same size as the page before
// it; a page that stays at another DPI (the monitor's scale changed meanwhile) gets the
// carried size scaled to its DPI.
void MoveToCarriedRect(const WizardState& state, HWND window, const WindowOps& ops);
// A page ending with Next or Back: remember where the user left the window, and its DPI.
void StoreCarriedRect(WizardState& state, HWND window, const WindowOps& ops);
