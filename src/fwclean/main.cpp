// fwclean's entry point: a GUI-subsystem program, so that no console is created, which
// never opens a window. Its instance, command line and show state play no part.
#include "fwclean/fwclean_run.h"
#include "platform/win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return RunFwclean(); }
