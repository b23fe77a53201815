// The access token's user and groups, the SIDs a program allocates to ask about them, and the
// names of accounts (advapi32).
// A SID is laid out as Windows lays it out (revision, count, the authority's six bytes, then
// the 32-bit sub-authorities), so that a program may read it; simwin keeps every one it
// allocated until the reset, freed or not, so that a freed one used again is told apart from
// memory simwin never handed out.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "errors.h"
#include "kernel_handles.h"
#include "machine.h"
#include "security.h"
#include "simwin/security_control.h"
#include "simwin/simwin.h"

namespace {

constexpr BYTE SidRevision = 1;
constexpr BYTE SidMaxSubAuthorities = 15;  // what a SID can hold; AllocateAndInitializeSid makes up to 8

struct AllocatedSid {
  std::unique_ptr<DWORD[]> storage;  // 8 bytes of header, then the sub-authorities
  bool freed = false;
};

// A group of the token: its SID (authority and sub-authorities) and whether it is enabled.
struct Group {
  BYTE authority;  // the last byte of the identifier authority; the others are 0
  std::vector<DWORD> subAuthorities;
  bool enabled;
};

struct SecurityState {
  std::vector<AllocatedSid> sids;
  int badFrees = 0;
  int freedUsed = 0;
};

// The area's state: one record, reset whole.
SecurityState& State() {
  static SecurityState state;
  return state;
}

AllocatedSid* Allocated(PSID sid) {
  for (AllocatedSid& a : State().sids)
    if (a.storage.get() == sid) return &a;
  return nullptr;
}

// The groups of an administrator's token; the Administrators group is enabled only in the full
// (elevated) one.
std::vector<Group> TokenGroups() {
  return {
      {1, {SECURITY_WORLD_RID}, true},
      {5, {SECURITY_INTERACTIVE_RID}, true},
      {5, {SECURITY_AUTHENTICATED_USER_RID}, true},
      {5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}, true},
      {5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}, simwin::detail::CurrentAccount() != simwin::Account::StandardUser},
  };
}

// Whether the SID's bytes name group.
bool Names(const BYTE* sid, const Group& group) {
  static constexpr BYTE Zero[5] = {};
  if (std::memcmp(sid + 2, Zero, sizeof Zero) != 0 || sid[7] != group.authority) return false;
  if (sid[1] != group.subAuthorities.size()) return false;
  for (std::size_t i = 0; i < group.subAuthorities.size(); ++i) {
    DWORD value;
    std::memcpy(&value, sid + 8 + 4 * i, sizeof value);
    if (value != group.subAuthorities[i]) return false;
  }
  return true;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount, DWORD subAuthority0,
                              DWORD subAuthority1, DWORD subAuthority2, DWORD subAuthority3, DWORD subAuthority4,
                              DWORD subAuthority5, DWORD subAuthority6, DWORD subAuthority7, PSID* sid) {
  if (simwin::detail::CallFails("AllocateAndInitializeSid")) return FALSE;
  if (authority == nullptr || sid == nullptr || subAuthorityCount < 1 || subAuthorityCount > 8)
    return Fail(ERROR_INVALID_PARAMETER);
  const DWORD values[8] = {subAuthority0, subAuthority1, subAuthority2, subAuthority3,
                           subAuthority4, subAuthority5, subAuthority6, subAuthority7};
  AllocatedSid allocated;
  allocated.storage = std::make_unique<DWORD[]>(2u + subAuthorityCount);
  auto* bytes = reinterpret_cast<BYTE*>(allocated.storage.get());
  bytes[0] = SidRevision;
  bytes[1] = subAuthorityCount;
  std::memcpy(bytes + 2, authority->Value, sizeof authority->Value);
  std::memcpy(bytes + 8, values, 4u * subAuthorityCount);
  *sid = allocated.storage.get();
  State().sids.push_back(std::move(allocated));
  return TRUE;
}

PSID FreeSid(PSID sid) {
  if (sid == nullptr) return nullptr;
  AllocatedSid* allocated = Allocated(sid);
  if (allocated == nullptr || allocated->freed) {
    ++State().badFrees;
    return sid;
  }
  allocated->freed = true;
  return nullptr;
}

BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember) {
  if (simwin::detail::CallFails("CheckTokenMembership")) return FALSE;
  if (token != nullptr) {
    // Only an impersonation token can be asked; the process's own is a primary token.
    return Fail(simwin::detail::OpenKernelObject(token, "token") != 0 ? ERROR_NO_IMPERSONATION_TOKEN
                                                                       : ERROR_INVALID_HANDLE);
  }
  if (isMember == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const AllocatedSid* allocated = Allocated(sid);
  if (allocated != nullptr && allocated->freed) {
    ++State().freedUsed;
    return Fail(ERROR_INVALID_SID);
  }
  const auto* bytes = static_cast<const BYTE*>(sid);
  if (bytes == nullptr || bytes[0] != SidRevision || bytes[1] > SidMaxSubAuthorities) return Fail(ERROR_INVALID_SID);
  const std::vector<Group> groups = TokenGroups();
  const auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return Names(bytes, g); });
  *isMember = group != groups.end() && group->enabled ? TRUE : FALSE;
  return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS informationClass, LPVOID information, DWORD length,
                         DWORD* returned) {
  if (simwin::detail::CallFails("GetTokenInformation")) return FALSE;
  if (simwin::detail::OpenKernelObject(token, "token") == 0) return Fail(ERROR_INVALID_HANDLE);
  if ((simwin::detail::KernelHandleAccess(token) & TOKEN_QUERY) == 0) return Fail(ERROR_ACCESS_DENIED);
  if (informationClass != TokenUser || returned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<BYTE> sid;
  simwin::detail::SidBytes(simwin::detail::UserSid(simwin::detail::CurrentAccount()), sid);
  const DWORD needed = static_cast<DWORD>(sizeof(TOKEN_USER) + sid.size());
  *returned = needed;
  if (information == nullptr || length < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  auto* const bytes = static_cast<BYTE*>(information);
  std::memcpy(bytes + sizeof(TOKEN_USER), sid.data(), sid.size());
  TOKEN_USER user{{bytes + sizeof(TOKEN_USER), 0}};
  std::memcpy(bytes, &user, sizeof user);
  return TRUE;
}

BOOL LookupAccountSidW(LPCWSTR system, PSID sid, LPWSTR name, LPDWORD nameLength, LPWSTR domain,
                       LPDWORD domainLength, PSID_NAME_USE use) {
  if (simwin::detail::CallFails("LookupAccountSidW")) return FALSE;
  if (nameLength == nullptr || domainLength == nullptr || use == nullptr || (system != nullptr && system[0] != 0))
    return Fail(ERROR_INVALID_PARAMETER);
  const AllocatedSid* allocated = Allocated(sid);
  if (allocated != nullptr && allocated->freed) {
    ++State().freedUsed;
    return Fail(ERROR_INVALID_SID);
  }
  const std::string text = simwin::detail::SidText(sid);
  if (text.empty()) return Fail(ERROR_INVALID_SID);
  std::u16string domainText;
  std::u16string nameText;
  int kind = 0;
  if (!simwin::detail::AccountOfSid(text, domainText, nameText, kind)) return Fail(ERROR_NONE_MAPPED);
  const auto nameNeeded = static_cast<DWORD>(nameText.size() + 1);
  const auto domainNeeded = static_cast<DWORD>(domainText.size() + 1);
  if (name == nullptr || domain == nullptr || *nameLength < nameNeeded || *domainLength < domainNeeded) {
    *nameLength = nameNeeded;
    *domainLength = domainNeeded;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::copy(nameText.begin(), nameText.end(), name);
  name[nameText.size()] = 0;
  std::copy(domainText.begin(), domainText.end(), domain);
  domain[domainText.size()] = 0;
  *nameLength = nameNeeded - 1;
  *domainLength = domainNeeded - 1;
  *use = static_cast<SID_NAME_USE>(kind);
  return TRUE;
}

namespace simwin {

void SetRunsElevated(bool elevated) { RunAs(elevated ? Account::Administrator : Account::StandardUser); }

int SidsHeld() {
  return static_cast<int>(std::count_if(State().sids.begin(), State().sids.end(),
                                        [](const AllocatedSid& a) { return !a.freed; }));
}

}  // namespace simwin

namespace simwin::detail {

void ResetToken() { State() = SecurityState(); }

void ReportToken(Report& lines) {
  const auto held = static_cast<std::size_t>(SidsHeld());
  if (held > 0) lines.push_back(Counted(held, "SID not freed", "SIDs not freed"));
  const auto bad = static_cast<std::size_t>(State().badFrees);
  if (bad > 0) lines.push_back(Counted(bad, "bad FreeSid call", "bad FreeSid calls"));
  const auto used = static_cast<std::size_t>(State().freedUsed);
  if (used > 0) lines.push_back(Counted(used, "use of a freed SID", "uses of a freed SID"));
}

}  // namespace simwin::detail
