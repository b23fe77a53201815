// The WM_QUIT that a wait took and keeps for later (support/child_process.h). The waits keep
// it and post it again when they end; a caller that runs several waits as one piece of work
// (a guarded run) holds it meanwhile and posts it itself at the end.
#pragma once

// Keeps exitCode as the quit asked for; a later quit replaces it.
void KeepQuitRequest(int exitCode);
// Posts the kept quit again and forgets it; nothing when none is kept.
void PostKeptQuitRequest();
// While held, a wait that ends leaves the kept quit where it is. Holding does not post it;
// the holder posts it (PostKeptQuitRequest) when its work is done.
void HoldKeptQuit(bool hold);
