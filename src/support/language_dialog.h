// Dialogs whose templates the program holds in more than one language under the same id.
// DialogBoxParamW would pick among them by the thread's user-interface language; a program
// that speaks the language its message catalog chose asks for that language's template.
#pragma once

#include "platform/win.h"
#include "support/catalog.h"

// The resource language of a catalog language: English (United States) or Japanese (Japan).
WORD ResourceLanguage(Language language);

// Runs the modal dialog made from the template templateId of exactly that language in
// module's resources, as DialogBoxParamW runs one. -1 when the module holds no such
// template or it cannot be loaded (the last error says why), as for a missing template.
INT_PTR DialogBoxInLanguage(HINSTANCE module, int templateId, Language language, HWND owner, DLGPROC proc,
                            LPARAM param);
