// fwclean's window-free core: the sibling's path derived from our own, and the netsh command
// that removes its firewall exception.
#pragma once

#include "platform/win.h"

constexpr int OwnPathChars = 255;   // our own path, terminator included
constexpr int CleanupCommandChars = 512;   // fits the command for any path of OwnPathChars

// Writes "\naxfw.exe" over the first "\fwclean.exe" in path (exact case) and everything
// after it. Returns whether it occurred; otherwise path is left as it was (terminated within
// the buffer).
bool DeriveSiblingPath(WCHAR (&path)[OwnPathChars]);

// netsh firewall delete allowedprogram "<path>". False, with an empty command, when it
// would not fit.
bool BuildCleanupCommand(const WCHAR* path, WCHAR (&command)[CleanupCommandChars]);
