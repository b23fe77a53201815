// The test side of simwin's access token: whether the program runs elevated. The SIDs the
// program allocates are kept count of; HeldResources names those not freed, bad FreeSid calls
// and freed SIDs used again.
#pragma once

namespace simwin {

// An administrator's process runs with the full token (true, the default: started with
// "Run as administrator", or by the built-in Administrator where User Account Control does
// not filter it) or with the filtered token User Account Control gives otherwise (false), in
// which the Administrators group is for deny only: CheckTokenMembership then answers FALSE
// for it.
void SetRunsElevated(bool elevated);

// SIDs allocated and not yet freed.
int SidsHeld();

}  // namespace simwin
