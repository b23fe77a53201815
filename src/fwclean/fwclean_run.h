// The whole of fwclean behind its entry point, so that tests drive the program as Windows
// would start it.
#pragma once

// Removes the firewall exception of naxfw.exe beside our own executable through netsh,
// waiting for netsh to end. Shows nothing and always returns the exit code 0: whether
// netsh ran, found or removed the entry makes no difference to the caller.
int RunFwclean();
