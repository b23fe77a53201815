// The WM_QUIT that a wait took and keeps for later (support/child_process.h): shared by the
// waits and the guarded run, which decide when it is posted again.
#pragma once

// Keeps exitCode as the quit asked for; a later quit replaces it.
void KeepQuitRequest(int exitCode);
// Posts the kept quit again and forgets it; nothing when none is kept.
void PostKeptQuitRequest();
