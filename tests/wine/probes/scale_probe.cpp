// Looks at the suite's windowed programs at the display scale Wine runs at (the prefix's
// LogPixels); used by tests/wine/display_scale.sh. Declares per-monitor DPI awareness in
// its manifest, as the programs do, so that it sees what they see.
//
//   scale_probe fit LANGUAGE IPWIZARD_EXE LOOPCTL_EXE
//       Creates every dialog of both programs from the programs' own resources (hidden),
//       and measures, at the dialog's own font, the room each static text needs against the
//       room its control has: DrawTextW with DT_CALCRECT and the flags the static draws
//       with. loopctl's introduction (1005) is measured with message 1101, its state field
//       (1002, an edit) with 1103, 1104, 1111 and 1112, in LANGUAGE (en or ja); the wizard's pages from
//       their templates of LANGUAGE, with the address page's run status line at its longest,
//       its check box's text beside the box, every push button's text on it (the completion
//       page's "Undo this change" among them), and the completion page's listing while an undo
//       runs. One line per text; a text that does not fit is marked CUT. With ja, the Japanese
//       glyphs must come from a proportional font.
//   scale_probe icons CAPTION SPY_DLL
//       Reads, inside the running program whose dialog has CAPTION (through icon_spy.dll,
//       hooked into its thread), the sizes of the dialog's small and large icons and of the
//       image of its icon static, and compares them with the sizes the dialog's DPI calls
//       for (the system's small and large icon sizes at that DPI).
//   scale_probe page CAPTION ID...
//       Waits until the visible dialog with CAPTION takes input and has every control ID,
//       then prints "window LEFT TOP RIGHT BOTTOM" and "ID X Y" (the centre of control ID),
//       in screen coordinates.
//
// Exit code 0 when all is well, 1 when a text does not fit, an icon has the wrong size or a
// wait ran out, 2 when the probe cannot do its work (a program or dialog that cannot be
// loaded, bad arguments).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "loopctl/loopctl_core.h"
#include "loopctl/resource.h"
#include "ipwizard/messages.h"
#include "ipwizard/pages.h"
#include "ipwizard/wizard_state.h"
#include "support/bounded_text.h"
#include "support/language_dialog.h"

namespace {

void Print(const std::wstring& text) {
  // UTF-8 whatever the C runtime's locale: the lines hold Japanese texts.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr,
                        nullptr);
  bytes += '\n';
  fwrite(bytes.data(), 1, bytes.size(), stdout);
  fflush(stdout);
}

[[noreturn]] void Stop(int code, const std::wstring& what) {
  Print(L"scale_probe: " + what);
  ExitProcess(static_cast<UINT>(code));
}

// The user32 functions of Windows 10 that this probe asks for by name, as the programs do.
UINT DpiOfWindow(HWND window) {
  using Function = UINT(WINAPI*)(HWND);
  static const auto function =
      reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (function != nullptr) return function(window);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

int MetricForDpi(int index, UINT dpi) {
  using Function = int(WINAPI*)(int, UINT);
  static const auto function =
      reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  return function != nullptr ? function(index, dpi) : GetSystemMetrics(index);
}

std::wstring Size(LONG width, LONG height) { return std::to_wstring(width) + L"x" + std::to_wstring(height); }

// --- fit ---

struct Candidate {
  const wchar_t* label;
  std::wstring text;
};

struct FitRun {
  UINT dpi = 0;
  std::wstring language;
  int measured = 0;
  int cut = 0;
};

// The DrawTextW flags with which a text static draws its text.
UINT StaticFormat(LONG_PTR style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // A text static with the image-centring style shows one line, centred vertically.
  if ((style & SS_TYPEMASK) != SS_SIMPLE && (style & SS_CENTERIMAGE)) format |= DT_SINGLELINE | DT_VCENTER;
  return format;
}

bool IsTextStatic(LONG_PTR style) {
  switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      return true;
    default:
      return false;
  }
}

std::wstring Opening(const std::wstring& text) {
  std::wstring shown;
  for (wchar_t c : text) {
    if (shown.size() >= 40) return shown + L"...";
    shown += c == L'\r' || c == L'\n' ? L' ' : c;
  }
  return shown;
}

void Report(FitRun& run, const std::wstring& where, const RECT& room, const RECT& needs, const std::wstring& text) {
  const bool fits = needs.right - needs.left <= room.right - room.left && needs.bottom - needs.top <= room.bottom - room.top;
  ++run.measured;
  if (!fits) ++run.cut;
  Print(std::to_wstring(run.dpi) + L"\t" + run.language + L"\t" + where + L"\troom " +
        Size(room.right - room.left, room.bottom - room.top) + L"\tneeds " +
        Size(needs.right - needs.left, needs.bottom - needs.top) + L"\t" + (fits ? L"fits" : L"CUT") + L"\t" +
        Opening(text));
}

// A static's text as the static draws it, in its font, within its client area.
void MeasureStatic(FitRun& run, HWND control, const std::wstring& where, const std::wstring& text) {
  RECT room;
  GetClientRect(control, &room);
  HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT needs = {0, 0, room.right, 0};
  // DT_VCENTER only places the line; measured with it, the line would seem to need less.
  DrawTextW(dc, text.c_str(), -1, &needs,
            DT_CALCRECT | (StaticFormat(GetWindowLongPtrW(control, GWL_STYLE)) & ~static_cast<UINT>(DT_VCENTER)));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  Report(run, where, room, needs, text);
}

// An edit's text within its formatting rectangle: one line, or wrapped when the edit wraps.
void MeasureEdit(FitRun& run, HWND edit, const std::wstring& where, const std::wstring& text) {
  RECT room;
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
  HDC dc = GetDC(edit);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
  const bool wraps = (style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
  RECT needs = {0, 0, room.right - room.left, 0};
  DrawTextW(dc, text.c_str(), -1, &needs,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wraps ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  Report(run, where, room, needs, text);
}

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

HWND CreateFromProgram(HMODULE program, int id, const std::wstring& name) {
  HWND dialog = CreateDialogParamW(program, MAKEINTRESOURCEW(id), nullptr, QuietDialog, 0);
  if (dialog == nullptr)
    Stop(2, L"dialog " + std::to_wstring(id) + L" of " + name + L" cannot be created (error " +
                std::to_wstring(GetLastError()) + L")");
  return dialog;
}

// The template's text statics of a dialog, with the texts they show from the template.
void MeasureTemplateStatics(FitRun& run, HWND dialog, const std::wstring& where) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0 || !IsTextStatic(GetWindowLongPtrW(child, GWL_STYLE))) continue;
    wchar_t text[1024];
    GetWindowTextW(child, text, 1024);
    if (text[0] == 0) continue;  // filled in by the program: measured with its texts
    MeasureStatic(run, child, where + L"\tstatic " + std::to_wstring(GetDlgCtrlID(child)), text);
  }
}

// The template's check boxes: the text beside the box, wrapped when the button is multiline.
// The box is 13 pixels at 96 DPI, scaled with the window's DPI, and the text starts half the
// width of a "0" after it, as the button control lays it out.
void MeasureTemplateCheckBoxes(FitRun& run, HWND dialog, const std::wstring& where) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    const LONG_PTR type = style & BS_TYPEMASK;
    if (lstrcmpiW(className, L"Button") != 0 || (type != BS_AUTOCHECKBOX && type != BS_CHECKBOX)) continue;
    wchar_t text[1024];
    GetWindowTextW(child, text, 1024);
    RECT room;
    GetClientRect(child, &room);
    HDC dc = GetDC(child);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
    SIZE zero = {0, 0};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    room.left += MulDiv(13, static_cast<int>(run.dpi), 96) + zero.cx / 2;
    RECT needs = {0, 0, room.right - room.left, 0};
    DrawTextW(dc, text, -1, &needs,
              DT_CALCRECT | (style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(child, dc);
    Report(run, where + L"	check box " + std::to_wstring(GetDlgCtrlID(child)), room, needs, text);
  }
}

// The template's push buttons: the text on one line within the button less its edges and
// the focus rectangle's margin (3 pixels a side at 96 DPI, scaled with the window's DPI), its
// access key's ampersand not counted, as the button draws it.
void MeasureTemplateButtons(FitRun& run, HWND dialog, const std::wstring& where) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    const LONG_PTR type = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
    if (lstrcmpiW(className, L"Button") != 0 || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)) continue;
    wchar_t text[256];
    GetWindowTextW(child, text, 256);
    RECT room;
    GetClientRect(child, &room);
    const int margin = MulDiv(3, static_cast<int>(run.dpi), 96);
    room.right -= 2 * margin;
    room.bottom -= 2 * margin;
    HDC dc = GetDC(child);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
    RECT needs = {0, 0, 0, 0};
    DrawTextW(dc, text, -1, &needs, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(child, dc);
    Report(run, where + L"\tbutton " + std::to_wstring(GetDlgCtrlID(child)), room, needs, text);
  }
}

// The Japanese glyphs of the dialog's font, through the font links of a Japanese system:
// "proportional", "fixed pitch" (every glyph one em wide) or "missing" (boxes).
std::wstring JapaneseGlyphs(HWND dialog) {
  HDC dc = GetDC(dialog);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  SIZE letter, stop;
  GetTextExtentPoint32W(dc, L"\x30EB", 1, &letter);  // katakana RU
  GetTextExtentPoint32W(dc, L"\x3002", 1, &stop);    // ideographic full stop
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  if (letter.cx * 2 < metrics.tmHeight - metrics.tmInternalLeading) return L"missing";
  return letter.cx == stop.cx ? L"fixed pitch" : L"proportional";
}

std::wstring FaceOf(HWND dialog) {
  HDC dc = GetDC(dialog);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return face;
}

// A wizard page from its template of that language, as the wizard picks it.
HWND CreateInLanguage(HMODULE program, int id, Language language, const std::wstring& name) {
  const HRSRC found = FindResourceExW(program, RT_DIALOG, MAKEINTRESOURCEW(id), ResourceLanguage(language));
  const HGLOBAL loaded = found != nullptr ? LoadResource(program, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  HWND dialog = bytes != nullptr ? CreateDialogIndirectParamW(program, static_cast<LPCDLGTEMPLATEW>(bytes), nullptr,
                                                              QuietDialog, 0)
                                 : nullptr;
  if (dialog == nullptr)
    Stop(2, L"dialog " + std::to_wstring(id) + L" of " + name + L" in language " +
                std::to_wstring(ResourceLanguage(language)) + L" cannot be created (error " +
                std::to_wstring(GetLastError()) + L")");
  return dialog;
}

// A text of the wizard's in one language.
const WCHAR* Text(int id, bool japanese) {
  for (const BilingualMessage& message : WizardMessages)
    if (message.id == id) return japanese ? message.japanese : message.english;
  return L"";
}

// A run status line of the wizard at its longest: the pattern filled with the widest address
// and counts.
std::wstring Filled(int pattern, bool japanese) {
  const WCHAR* text = Text(pattern, japanese);
  const WCHAR* const args[] = {L"255.255.255.255", L"256", L"256"};
  WCHAR line[128];
  TextBuilder builder = StartText(line, 128);
  AppendPattern(builder, text, args, 3);
  return line;
}

HMODULE LoadProgram(const wchar_t* path) {
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr)
    Stop(2, std::wstring(L"cannot load ") + path + L" (error " + std::to_wstring(GetLastError()) + L")");
  return module;
}

int Fit(const std::wstring& language, const wchar_t* wizardPath, const wchar_t* frontEndPath) {
  if (language != L"en" && language != L"ja") Stop(2, L"the language is en or ja");
  const bool japanese = language == L"ja";
  FitRun run;
  run.language = language;
  run.dpi = DpiOfWindow(nullptr);
  HMODULE wizard = LoadProgram(wizardPath);
  HMODULE frontEnd = LoadProgram(frontEndPath);

  const Language wizardLanguage = japanese ? Language::Japanese : Language::English;
  for (int pageIndex = 0; pageIndex < PageCount; ++pageIndex) {
    const int id = PageTemplates[pageIndex];
    HWND page = CreateInLanguage(wizard, id, wizardLanguage, L"ipwizard");
    run.dpi = DpiOfWindow(page);
    const std::wstring where = L"ipwizard " + std::to_wstring(id);
    if (pageIndex == 0) {
      const std::wstring glyphs = japanese ? JapaneseGlyphs(page) : L"";
      Print(std::to_wstring(run.dpi) + L"\t" + language + L"\tfont\t" + FaceOf(page) +
            (japanese ? L", Japanese glyphs " + glyphs : L""));
      if (japanese && glyphs != L"proportional") {
        Print(L"the wizard's Japanese texts are not drawn with a proportional font");
        return 1;
      }
    }
    MeasureTemplateStatics(run, page, where);
    MeasureTemplateCheckBoxes(run, page, where);
    MeasureTemplateButtons(run, page, where);
    if (pageIndex == 3) {  // the completion page
      // The listing while an undo runs: that it is at work, and the address at work with its
      // longest texts.
      HWND listing = FindWindowExW(page, nullptr, L"Edit", nullptr);  // the page's one edit
      for (int pattern : {AddingMessage, RemovingMessage, StoppingMessage, ReadBackWaitingMessage})
        MeasureEdit(run, listing, where + L"\tundo listing",
                    std::wstring(Text(UndoingMessage, japanese)) + L"\r\n" + Filled(pattern, japanese));
    }
    if (pageIndex == 2) {  // the address page
      // The line that names the address at work during a change run, made by the page in
      // its font where the page puts it, with its longest texts.
      RECT area = PageLayoutFor(wizardLanguage).runStatus;
      MapDialogRect(page, &area);
      HWND status = CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, area.left, area.top,
                                    area.right - area.left, area.bottom - area.top, page, nullptr, nullptr, nullptr);
      SendMessageW(status, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
      for (int pattern : {AddingMessage, RemovingMessage, StoppingMessage})
        MeasureStatic(run, status, where + L"\trun status", Filled(pattern, japanese));
    }
    DestroyWindow(page);
  }

  HWND dialog = CreateFromProgram(frontEnd, IDD_LOOPBACK, L"loopctl");
  run.dpi = DpiOfWindow(dialog);
  const std::wstring where = L"loopctl " + std::to_wstring(IDD_LOOPBACK);
  MeasureTemplateStatics(run, dialog, where);
  for (const BilingualMessage& message : FrontEndMessages) {
    const std::wstring text = japanese ? message.japanese : message.english;
    const std::wstring label = std::to_wstring(message.id) + L" " + language;
    if (message.id == IntroMessageId) MeasureStatic(run, GetDlgItem(dialog, IDC_INTRO), where + L"\tstatic 1005 " + label, text);
    if (message.id == InstalledMessageId || message.id == NotInstalledMessageId ||
        message.id == NotFinishedMessageId || message.id == ChangeAtWorkMessageId)
      MeasureEdit(run, GetDlgItem(dialog, IDC_STATE), where + L"\tstate 1002 " + label, text);
  }
  if (japanese) {
    const std::wstring glyphs = JapaneseGlyphs(dialog);
    Print(std::to_wstring(run.dpi) + L"\t" + language + L"\tfont\t" + FaceOf(dialog) + L", Japanese glyphs " + glyphs);
    if (glyphs != L"proportional") {
      Print(L"the Japanese texts are not drawn with a proportional font");
      return 1;
    }
  }
  DestroyWindow(dialog);
  Print(std::to_wstring(run.measured) + L" texts measured at " + std::to_wstring(run.dpi) + L" dpi, " +
        std::to_wstring(run.cut) + L" cut");
  return run.cut == 0 && run.measured > 0 ? 0 : 1;
}

// --- finding the programs' dialogs ---

struct Search {
  const wchar_t* caption;
  const std::vector<int>* ids;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM context) {
  Search& search = *reinterpret_cast<Search*>(context);
  wchar_t className[16], title[256];
  if (!IsWindowVisible(window) || !GetClassNameW(window, className, 16) || lstrcmpW(className, L"#32770") != 0)
    return TRUE;
  GetWindowTextW(window, title, 256);
  if (lstrcmpW(title, search.caption) != 0) return TRUE;
  for (int id : *search.ids)
    if (GetDlgItem(window, id) == nullptr) return TRUE;
  search.found = window;
  return FALSE;
}

// The visible dialog with that caption and those controls, taking input; waits up to 30 s.
HWND WaitForDialog(const wchar_t* caption, const std::vector<int>& ids) {
  for (int tries = 0; tries < 300; ++tries) {
    Search search = {caption, &ids, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    DWORD_PTR answer = 0;
    if (search.found != nullptr && IsWindowEnabled(search.found) &&
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer))
      return search.found;
    Sleep(100);
  }
  Stop(1, std::wstring(L"no dialog \"") + caption + L"\" with the controls asked for");
}

int Page(const wchar_t* caption, const std::vector<int>& ids) {
  HWND dialog = WaitForDialog(caption, ids);
  // Let it paint before anyone looks at it.
  Sleep(300);
  RECT rect;
  GetWindowRect(dialog, &rect);
  Print(L"window " + std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
        std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom));
  for (int id : ids) {
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    Print(std::to_wstring(id) + L" " + std::to_wstring((rect.left + rect.right) / 2) + L" " +
          std::to_wstring((rect.top + rect.bottom) / 2));
  }
  return 0;
}

// --- icons ---

// What icon_spy.dll wrote: "NAME WIDTH HEIGHT" lines.
bool ReadSizes(const wchar_t* path, const wchar_t* name, int& width, int& height) {
  FILE* file = _wfopen(path, L"r");
  if (file == nullptr) return false;
  char line[128];
  bool found = false;
  std::string wanted;
  for (const wchar_t* c = name; *c; ++c) wanted += static_cast<char>(*c);
  while (!found && fgets(line, sizeof line, file)) {
    char word[32];
    if (sscanf(line, "%31s %d %d", word, &width, &height) == 3 && wanted == word) found = true;
  }
  fclose(file);
  return found;
}

int Icons(const wchar_t* caption, const wchar_t* spyPath) {
  HWND dialog = WaitForDialog(caption, {});
  HMODULE spy = LoadLibraryW(spyPath);
  const auto hook = spy ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(spy, "IconSpyHook"))) : nullptr;
  if (hook == nullptr) Stop(2, std::wstring(L"cannot load the hook of ") + spyPath);
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"ico", 0, path)) Stop(2, L"no temporary file");
  const HHOOK installed = SetWindowsHookExW(WH_CALLWNDPROC, hook, spy, GetWindowThreadProcessId(dialog, nullptr));
  if (installed == nullptr) Stop(2, L"cannot hook the program's thread (error " + std::to_wstring(GetLastError()) + L")");
  // The path travels as a global atom; the hook, inside the program, writes the sizes there.
  const ATOM atom = GlobalAddAtomW(path);
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(dialog, RegisterWindowMessageW(L"SuiteIconSpy"), atom, 0,
                                           SMTO_ABORTIFHUNG, 10000, &answer);
  UnhookWindowsHookEx(installed);
  GlobalDeleteAtom(atom);
  if (!sent) Stop(1, L"the program did not answer");

  const UINT dpi = DpiOfWindow(dialog);
  const int small = MetricForDpi(SM_CXSMICON, dpi), large = MetricForDpi(SM_CXICON, dpi);
  struct Want {
    const wchar_t* name;
    int size;
    bool required;
  };
  const Want wants[] = {{L"small", small, true}, {L"big", large, true}, {L"static", large, false},
                        {L"static-window", large, false}};
  int wrong = 0;
  Print(std::wstring(caption) + L" at " + std::to_wstring(dpi) + L" dpi");
  for (const Want& want : wants) {
    int width = 0, height = 0;
    if (!ReadSizes(path, want.name, width, height)) {
      if (want.required) {
        Print(std::wstring(want.name) + L" icon: none");
        ++wrong;
      }
      continue;
    }
    const bool right = width == want.size && height == want.size;
    if (!right) ++wrong;
    Print(std::wstring(want.name) + L" " + Size(width, height) + L" wants " + Size(want.size, want.size) +
          (right ? L" ok" : L" WRONG"));
  }
  DeleteFileW(path);
  return wrong == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"fit" && argc == 5) return Fit(argv[2], argv[3], argv[4]);
  if (command == L"icons" && argc == 4) return Icons(argv[2], argv[3]);
  if (command == L"page" && argc >= 3) {
    std::vector<int> ids;
    for (int i = 3; i < argc; ++i) ids.push_back(_wtoi(argv[i]));
    return Page(argv[2], ids);
  }
  Stop(2, L"usage: scale_probe fit en|ja IPWIZARD LOOPCTL | icons CAPTION SPY_DLL | page CAPTION ID...");
}
