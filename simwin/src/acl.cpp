// SIDs and ACLs as a program reads them out of a descriptor (advapi32): the entries of an ACL,
// whether a SID is well formed, the same as another or a well-known one, and the well-known
// SIDs a program makes to compare with. They read the bytes as Windows lays them out, so that
// they serve a descriptor of simwin's and a SID a program built alike.
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "machine.h"
#include "security.h"
#include "simwin/simwin.h"

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The text has to match what SidText gives character for character, because IsWellKnownSid
// compares strings. CreateWellKnownSid builds its bytes from the same text. A type with no row
// here is an invalid parameter to CreateWellKnownSid and a plain FALSE from IsWellKnownSid.
const struct {
  WELL_KNOWN_SID_TYPE type;
  const char* sid;
} WellKnown[] = {
    {WinNullSid, "S-1-0-0"},
    {WinWorldSid, "S-1-1-0"},
    {WinLocalSid, "S-1-2-0"},
    {WinCreatorOwnerSid, "S-1-3-0"},
    {WinCreatorGroupSid, "S-1-3-1"},
    {WinInteractiveSid, "S-1-5-4"},
    {WinAuthenticatedUserSid, "S-1-5-11"},
    {WinLocalSystemSid, "S-1-5-18"},
    {WinLocalServiceSid, "S-1-5-19"},
    {WinNetworkServiceSid, "S-1-5-20"},
    {WinBuiltinDomainSid, "S-1-5-32"},
    {WinBuiltinAdministratorsSid, "S-1-5-32-544"},
    {WinBuiltinUsersSid, "S-1-5-32-545"},
};

const char* WellKnownText(WELL_KNOWN_SID_TYPE type) {
  for (const auto& known : WellKnown)
    if (known.type == type) return known.sid;
  return nullptr;
}

// An ACL's header read, or false for bytes that are not one.
bool ReadAcl(const ACL* acl, ACL& header) {
  if (acl == nullptr) return false;
  // Copied rather than read in place, so the caller's pointer needs no alignment.
  std::memcpy(&header, acl, sizeof header);
  // The size test keeps AclSize minus the header from wrapping below zero in an ACL without
  // entries.
  return (header.AclRevision == 2 || header.AclRevision == 4) && header.AclSize >= sizeof(ACL);
}

}  // namespace

BOOL IsValidSid(PSID sid) {
  if (simwin::detail::CallFails("IsValidSid")) return FALSE;
  return simwin::detail::SidText(sid).empty() ? FALSE : TRUE;
}

BOOL EqualSid(PSID a, PSID b) {
  if (simwin::detail::CallFails("EqualSid")) return FALSE;
  const std::string first = simwin::detail::SidText(a);
  const std::string second = simwin::detail::SidText(b);
  // Tested before the comparison, since two malformed SIDs both give empty text and would count as
  // equal.
  if (first.empty() || second.empty()) return Fail(ERROR_INVALID_SID);
  // FALSE alone is ambiguous: with ERROR_SUCCESS the SIDs differ, with ERROR_INVALID_SID one of
  // them could not be read.
  SetLastError(ERROR_SUCCESS);
  return first == second ? TRUE : FALSE;
}

DWORD GetLengthSid(PSID sid) {
  if (simwin::detail::SidText(sid).empty()) return 0;
  // Eight fixed bytes, then four for each sub-authority, whose count is byte 1. S-1-5-32-544 has
  // two, so 8 + 4 * 2 = 16.
  return 8u + 4u * static_cast<const BYTE*>(sid)[1];
}

BOOL IsWellKnownSid(PSID sid, WELL_KNOWN_SID_TYPE type) {
  if (simwin::detail::CallFails("IsWellKnownSid")) return FALSE;
  const char* const known = WellKnownText(type);
  const std::string text = simwin::detail::SidText(sid);
  // The null test must come first, as comparing a std::string with a null pointer is undefined.
  return known != nullptr && !text.empty() && text == known ? TRUE : FALSE;
}

BOOL CreateWellKnownSid(WELL_KNOWN_SID_TYPE type, PSID domain, PSID sid, DWORD* size) {
  if (simwin::detail::CallFails("CreateWellKnownSid")) return FALSE;
  const char* const known = WellKnownText(type);
  if (known == nullptr || size == nullptr || domain != nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<BYTE> bytes;
  simwin::detail::SidBytes(known, bytes);
  // A null sid serves as a size query: the caller gets the needed size along with the failure and
  // can call again with a buffer that large.
  if (sid == nullptr || *size < bytes.size()) {
    *size = static_cast<DWORD>(bytes.size());
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(sid, bytes.data(), bytes.size());
  *size = static_cast<DWORD>(bytes.size());
  return TRUE;
}

BOOL GetAclInformation(PACL acl, LPVOID information, DWORD length, ACL_INFORMATION_CLASS informationClass) {
  if (simwin::detail::CallFails("GetAclInformation")) return FALSE;
  ACL header;
  if (!ReadAcl(acl, header)) return Fail(ERROR_INVALID_ACL);
  // Answered before the entries are walked, so damaged entries don't keep the revision from being
  // read.
  if (informationClass == AclRevisionInformation) {
    if (information == nullptr || length < sizeof(ACL_REVISION_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    const ACL_REVISION_INFORMATION revision{header.AclRevision};
    std::memcpy(information, &revision, sizeof revision);
    return TRUE;
  }
  if (informationClass != AclSizeInformation) return Fail(ERROR_INVALID_PARAMETER);
  if (information == nullptr || length < sizeof(ACL_SIZE_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // The bytes in use: the header and each entry, walked as Windows walks them.
  DWORD used = sizeof(ACL);
  const auto* bytes = reinterpret_cast<const BYTE*>(acl);
  for (WORD i = 0; i < header.AceCount; ++i) {
    ACE_HEADER entry;
    if (used + sizeof entry > header.AclSize) return Fail(ERROR_INVALID_ACL);
    std::memcpy(&entry, bytes + used, sizeof entry);
    // An entry size of 0 would leave the walk standing on the same entry. The upper bound keeps
    // used within AclSize, so the subtraction below can't wrap.
    if (entry.AceSize < sizeof entry || used + entry.AceSize > header.AclSize) return Fail(ERROR_INVALID_ACL);
    used += entry.AceSize;
  }
  // With AclSize 64 and two entries of 20 bytes, used is 8 + 20 + 20 = 48 and 16 bytes are free.
  const ACL_SIZE_INFORMATION sizes{header.AceCount, used, header.AclSize - used};
  std::memcpy(information, &sizes, sizeof sizes);
  return TRUE;
}

// The pointer handed back leads into the caller's own ACL, so it is good only as long as that
// memory is, and writes through it change the ACL.
BOOL GetAce(PACL acl, DWORD index, LPVOID* ace) {
  if (simwin::detail::CallFails("GetAce")) return FALSE;
  ACL header;
  if (!ReadAcl(acl, header)) return Fail(ERROR_INVALID_ACL);
  if (ace == nullptr || index >= header.AceCount) return Fail(ERROR_INVALID_PARAMETER);
  auto* bytes = reinterpret_cast<BYTE*>(acl);
  DWORD at = sizeof(ACL);
  // No end condition is needed, because index is already known to be below AceCount. The wanted
  // entry passes both bounds checks before the break, while later entries are not looked at. For
  // index 2 after entries of 20 and 24 bytes, at ends as 8 + 20 + 24 = 52.
  for (DWORD i = 0;; ++i) {
    ACE_HEADER entry;
    if (at + sizeof entry > header.AclSize) return Fail(ERROR_INVALID_ACL);
    std::memcpy(&entry, bytes + at, sizeof entry);
    if (entry.AceSize < sizeof entry || at + entry.AceSize > header.AclSize) return Fail(ERROR_INVALID_ACL);
    if (i == index) break;
    at += entry.AceSize;
  }
  *ace = bytes + at;
  return TRUE;
}
