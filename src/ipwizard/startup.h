// The wizard's start-up: the catalog notice, the single-instance mutex, the icons, then the
// page loop. Gives the process exit code, always 0.
#pragma once

#include "platform/win.h"

extern const WCHAR WizardMutexName[];

int RunWizard(HINSTANCE instance);
