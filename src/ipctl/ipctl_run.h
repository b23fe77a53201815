// ipctl's whole run, from its arguments to its exit code: the command line read, the rights
// and the adapter checked, the run lock taken, the adapter read before, the run made on the
// engine, read back, and reported on standard output and error.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

// argv[0] is the program's name; the exit code is returned.
int RunIpctl(int argc, const WCHAR* const* argv);
