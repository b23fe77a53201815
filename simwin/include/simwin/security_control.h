// The test side of simwin's security: the account this process runs as, against which the
// DACL of a kernel object, a file or a folder is checked when it opens one
// (simwin/mutex_control.h, simwin/files_control.h) and by which CheckTokenMembership and
// GetTokenInformation answer, the accounts' names, and what a DACL grants an account. The report of what is held
// names descriptors not freed and bad frees, SIDs not freed, bad FreeSid calls and freed SIDs
// used again (simwin/control.h).
#pragma once

#include <string>

#include "simwin/types.h"

namespace simwin {

// Whose token a process has: its user and the groups it is a member of.
//   Administrator  an administrator's elevated token: its own user, Administrators (BA),
//                  Users, Everyone, Authenticated Users, Interactive
//   System         LocalSystem, as a service or a management agent runs: SYSTEM (SY),
//                  Administrators, Everyone, Authenticated Users
//   StandardUser   a user without administrator rights (or an administrator not elevated):
//                  its own user, Users, Everyone, Authenticated Users, Interactive
enum class Account { Administrator, System, StandardUser };

// This process's account: Administrator until set, and after ResetMachine.
void RunAs(Account account);

// Each account has its own SID (SYSTEM's is S-1-5-18; the administrator's ends in -500, the
// user's in -1001), as text; what it makes is owned by the Administrators group (an elevated
// administrator), SYSTEM, or the user.
std::u16string AccountSid(Account account);
// The domain and name LookupAccountSidW gives for an account's SID. Until set, and after
// ResetMachine: SERVER01\Administrator, NT AUTHORITY\SYSTEM and SERVER01\operator.
void SetAccountName(Account account, const std::u16string& domain, const std::u16string& name);

// The rights a descriptor in the definition language grants account on a file or folder:
// its DACL's entries in force, generic rights mapped as for a file (GENERIC_ALL:
// FILE_ALL_ACCESS, GENERIC_READ: FILE_GENERIC_READ, ...), and READ_CONTROL and WRITE_DAC to
// its owner whatever the DACL says. A null DACL: FILE_ALL_ACCESS. A text outside what simwin
// reads: 0.
DWORD FileRightsGranted(const std::u16string& sddl, Account account);

// The rights that a DACL written in the definition language (as
// ConvertStringSecurityDescriptorToSecurityDescriptorW reads it) grants account on a mutex,
// its entries taken in order as Windows takes them (an entry denying a right not yet granted
// keeps it denied), inherit-only entries skipped, the generic rights mapped as for a mutex
// (GENERIC_ALL: MUTEX_ALL_ACCESS; GENERIC_READ: READ_CONTROL and MUTEX_MODIFY_STATE, which is
// the bit of a mutex's query right; GENERIC_WRITE: READ_CONTROL; GENERIC_EXECUTE:
// READ_CONTROL and SYNCHRONIZE). No DACL, or a null one: every right. A text outside what
// simwin reads: 0.
DWORD MutexRightsGranted(const std::u16string& sddl, Account account);

// An administrator's process with the full token (true: RunAs(Account::Administrator), started
// with "Run as administrator") or with the filtered token User Account Control gives otherwise
// (false: RunAs(Account::StandardUser)), in which the Administrators group is for deny only:
// CheckTokenMembership then answers FALSE for it. SYSTEM's token has the group enabled.
void SetRunsElevated(bool elevated);

// SIDs allocated and not yet freed.
int SidsHeld();

}  // namespace simwin
