// Inside simwin: DACLs as the security area reads them, and the access check of this
// process's account against one, for the areas whose objects carry a descriptor (mutexes).
#pragma once

#include <string>
#include <vector>

#include "simwin/security_control.h"
#include "simwin/types.h"

namespace simwin::detail {

struct Ace {
  bool allow = true;         // false: access denied
  bool inheritOnly = false;  // for objects made below, not for this one
  std::string sid;           // "S-1-5-18"
  DWORD rights = 0;          // as written, generic rights unmapped
};

// present false: no DACL (or a null one), which grants every right to everyone.
struct Dacl {
  bool present = false;
  std::vector<Ace> aces;
};

// The descriptor a definition-language text stands for, and its self-relative size in bytes;
// false for a text outside what simwin reads.
bool ReadDescriptorText(const std::u16string& text, Dacl& dacl, ULONG& size);

// The DACL of a descriptor that ConvertStringSecurityDescriptorToSecurityDescriptorW made and
// that is not freed yet; false for any other pointer, which the report then names as a fault.
bool LiveDescriptorDacl(const void* descriptor, Dacl& dacl);

// rights with the generic ones mapped as for a mutex (simwin/security_control.h).
DWORD MapMutexRights(DWORD rights);

// The rights dacl grants account, or this process's account, on a mutex.
DWORD MutexRightsFor(const Dacl& dacl, simwin::Account account);
DWORD MutexRightsHere(const Dacl& dacl);

// The account this process runs as (RunAs).
simwin::Account CurrentAccount();

}  // namespace simwin::detail
