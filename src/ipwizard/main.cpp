// ipwizard's entry: the command line and show state play no part.
#include "ipwizard/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunWizard(instance); }
