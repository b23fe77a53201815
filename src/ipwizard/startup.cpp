#include "ipwizard/startup.h"

#include "ipwizard/pages.h"
#include "ipwizard/resource.h"
#include "ipwizard/wizard_state.h"
#include "support/catalog.h"

const WCHAR WizardMutexName[] = TEXT("IP Addr Dialog (Q.Varnel)");

namespace {

const DLGPROC PageProcs[PageCount] = {WelcomePageProc, AdapterPageProc, AddressPageProc,
                                      CompletionPageProc};

INT_PTR RunPage(int pageIndex, void* context) {
  const auto* state = static_cast<const WizardState*>(context);
  return DialogBoxParamW(state->instance, MAKEINTRESOURCEW(PageTemplates[pageIndex]), nullptr,
                         PageProcs[pageIndex], 0);
}

HICON LoadWizardIcon(HINSTANCE instance, int size) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_WIZARD), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR));
}

}  // namespace

int RunWizard(HINSTANCE instance) {
  WizardState& state = ProcessWizardState();
  state.instance = instance;
  MessageProc::SetAdminRightsText(Japanese);
  MessageProc::SetAdminRightsText(English);

  // Owned and held until the process ends, so that a second wizard ends at once.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, WizardMutexName);
  if (mutex == nullptr) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return 0;
  }

  state.firstRun = 1;
  state.windowRect = {0, 0, 0, 0};
  // Loaded once; they live as long as the process.
  state.smallIcon = LoadWizardIcon(instance, 16);
  state.largeIcon = LoadWizardIcon(instance, 32);
  return RunPageLoop(RunPage, &state);
}
