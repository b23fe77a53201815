#include "ipwizard/startup.h"

#include "ipwizard/page_host.h"
#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "ipwizard/wizard_state.h"
#include "ipwizard/messages.h"
#include "support/catalog.h"
#include "support/language_dialog.h"
#include "support/display_scale.h"

const WCHAR WizardMutexName[] = TEXT("IP Addr Dialog (Q.Varnel)");

namespace {

const DLGPROC PageProcs[PageCount] = {WelcomePageProc, AdapterPageProc, AddressPageProc,
                                      CompletionPageProc};

INT_PTR RunPage(int pageIndex, void* context) {
  const auto* state = static_cast<const WizardState*>(context);
  return DialogBoxInLanguage(state->instance, PageTemplates[pageIndex], WizardLanguage(), nullptr,
                             PageProcs[pageIndex], 0);
}

}  // namespace

int RunWizard(HINSTANCE instance) {
  WizardState& state = ProcessWizardState();
  state.instance = instance;
  RegisterWizardMessages();
  // Once, for the whole run: every page and box speaks the language chosen here.
  ChooseWizardLanguage();

  // Owned and held until the process ends, so that a second wizard ends at once.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, WizardMutexName);
  if (mutex == nullptr) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return 0;
  }

  state.firstRun = 1;
  state.windowRect = {0, 0, 0, 0};
  // For the system's DPI, where the first page opens; a page on a monitor of another scale
  // loads them for its own (page_host.cpp). They live as long as the process.
  LoadWizardIcons(state, SystemDpi());
  return RunPageLoop(RunPage, &state);
}
