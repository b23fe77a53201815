// loopctl's entry point; the command line and show state play no part.
#include "loopctl/startup.h"
#include "platform/win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) { return RunFrontEnd(instance); }
