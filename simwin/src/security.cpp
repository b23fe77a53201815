// Security: descriptors written in the definition language, the local memory they come in,
// this process's account and the check of a DACL against an account's token.
#include "security.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "machine.h"
#include "simwin/simwin.h"

namespace {

using simwin::Account;
using simwin::detail::Ace;
using simwin::detail::Dacl;

struct Descriptor {
  // The heap block keeps its address when the Descriptor is moved, so the map key taken from it
  // stays right; erasing the map entry frees it.
  std::unique_ptr<unsigned char[]> bytes;  // the block handed out, of the descriptor's size
  // Parsed once when the descriptor is made. Rights are worked out from this copy, never from the
  // block's bytes.
  Dacl dacl;
};

// An entry stays in live from the conversion until LocalFree or a reset, so whatever is left in it
// counts as not freed.
struct SecurityState {
  Account account = Account::Administrator;
  std::map<const void*, Descriptor> live;  // by the address handed out
  int badFrees = 0;
  int unknownDescriptors = 0;  // pointers given as descriptors that simwin did not make
};

// The area's state: one record, reset whole.
SecurityState& State() {
  static SecurityState state;
  return state;
}

// The well-known accounts by their two-letter names.
const struct {
  const char* alias;
  const char* sid;
} Aliases[] = {
    {"SY", "S-1-5-18"},     {"BA", "S-1-5-32-544"}, {"BU", "S-1-5-32-545"},
    {"AU", "S-1-5-11"},     {"WD", "S-1-1-0"},      {"IU", "S-1-5-4"},
    {"NS", "S-1-5-20"},     {"LS", "S-1-5-19"},     {"CO", "S-1-3-0"},
};

// Both share one machine part and differ only in the last number. Membership is decided by
// comparing SID strings, so an entry must spell the whole SID to match.
const char AdministratorSid[] = "S-1-5-21-1004336348-1177238915-682003330-500";
const char UserSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";

// The SIDs an account holds: its own first, then its groups. StandardUser lacks S-1-5-32-544, so
// an entry for BA does not apply to it, while one for WD applies to all three accounts.
std::vector<std::string> TokenOf(Account account) {
  switch (account) {
    case Account::System:
      return {"S-1-5-18", "S-1-5-32-544", "S-1-1-0", "S-1-5-11"};
    case Account::StandardUser:
      return {UserSid, "S-1-5-32-545", "S-1-1-0", "S-1-5-11", "S-1-5-4"};
    case Account::Administrator:
    default:
      return {AdministratorSid, "S-1-5-32-544", "S-1-5-32-545", "S-1-1-0", "S-1-5-11", "S-1-5-4"};
  }
}

// WD here is WRITE_DAC, but in Aliases it is S-1-1-0; the field of the entry decides which table
// is searched.
const struct {
  const char* code;
  DWORD rights;
} RightCodes[] = {
    {"GA", GENERIC_ALL}, {"GR", GENERIC_READ}, {"GW", GENERIC_WRITE}, {"GX", GENERIC_EXECUTE},
    {"RC", READ_CONTROL}, {"SD", DELETE},     {"WD", WRITE_DAC},     {"WO", WRITE_OWNER},
};

const char* const InheritanceFlags[] = {"OI", "CI", "NP", "IO", "ID"};

// A reader of one part of the text.
class Reader {
 public:
  explicit Reader(std::string text) : narrow(std::move(text)) {}
  bool AtEnd() const { return at >= narrow.size(); }
  bool Take(const std::string& word) {
    // At the end of the text this compares an empty remainder, which no non-empty word matches.
    // compare would throw if at were past the size, which Take and Until never let happen.
    if (narrow.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
  }
  // Up to (not including) any of stops, or the end.
  std::string Until(const char* stops) {
    const std::size_t end = narrow.find_first_of(stops, at);
    const std::string part = narrow.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? narrow.size() : end;
    return part;
  }

 private:
  std::string narrow;
  std::size_t at = 0;
};

// A decimal number that fits 32 bits. The limit of 10 characters comes first so that stoull cannot
// overflow and throw: 4294967295 passes, 4294967296 does not.
bool AllDigits(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::stoull(text) <= 0xFFFFFFFFull;
}

// An account as a SID string, and the bytes its SID takes (8 and 4 for each subauthority);
// false for anything else.
bool ReadAccount(const std::string& text, std::string& sid, ULONG& bytes) {
  for (const auto& alias : Aliases) {
    if (text == alias.alias) {
      // One level deep at most, since each alias stands for a full SID string and not for another
      // alias.
      return ReadAccount(alias.sid, sid, bytes);
    }
  }
  if (text.rfind("S-1-", 0) != 0) return false;
  std::size_t parts = 0;
  std::size_t at = 4;
  // The bound includes the size so that a trailing '-' gives one last empty part, which AllDigits
  // refuses.
  while (at <= text.size()) {
    const std::size_t end = text.find('-', at);
    const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!AllDigits(part)) return false;
    ++parts;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // The authority and 1 to 15 subauthorities.
  if (parts < 2 || parts > 16) return false;
  sid = text;
  // parts counts the authority too, and that belongs to the fixed 8 bytes. S-1-5-32-544 has 3
  // parts and takes 8 + 4 * 2 = 16 bytes.
  bytes = static_cast<ULONG>(8 + 4 * (parts - 1));
  return true;
}

// Rights are either one hexadecimal number of up to 8 digits or a run of two-letter codes that are
// ORed together, as in GRGX. An empty field is refused, and after a refusal rights may hold part
// of the codes.
bool ReadRights(const std::string& text, DWORD& rights) {
  rights = 0;
  if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
    const std::string digits = text.substr(2);
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex) return false;
    }
    rights = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
    return true;
  }
  if (text.empty() || text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bool known = false;
    for (const auto& code : RightCodes) {
      if (text.compare(i, 2, code.code) == 0) {
        rights |= code.rights;
        known = true;
      }
    }
    if (!known) return false;
  }
  return true;
}

// "(type;flags;rights;object;inherited object;account)" after its "(".
bool ReadAce(Reader& reader, Ace& ace, ULONG& bytes) {
  // Stopping at ')' as well as ';' keeps a short entry from borrowing fields from the next one:
  // the Take(";") that follows then fails.
  const std::string type = reader.Until(";)");
  if (!reader.Take(";")) return false;
  // An object entry without object types is the plain entry.
  if (type == "A" || type == "OA") ace.allow = true;
  else if (type == "D" || type == "OD") ace.allow = false;
  else return false;
  const std::string flags = reader.Until(";)");
  if (!reader.Take(";") || flags.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < flags.size(); i += 2) {
    bool known = false;
    for (const char* flag : InheritanceFlags) known = known || flags.compare(i, 2, flag) == 0;
    if (!known) return false;
    // The one flag that changes the outcome: such an entry is for children only, and
    // MutexRightsFor passes over it. The other flags are checked and dropped.
    if (flags.compare(i, 2, "IO") == 0) ace.inheritOnly = true;
  }
  if (!ReadRights(reader.Until(";)"), ace.rights) || !reader.Take(";")) return false;
  if (!reader.Until(";)").empty() || !reader.Take(";")) return false;
  if (!reader.Until(";)").empty() || !reader.Take(";")) return false;
  ULONG sidBytes = 0;
  if (!ReadAccount(reader.Until(";)"), ace.sid, sidBytes) || !reader.Take(")")) return false;
  // Added to the caller's running total. An entry for WD (S-1-1-0, a 12-byte SID) adds 20.
  bytes += 8 + sidBytes;  // header and mask, then the SID
  return true;
}

// The DACL part after its "D:": its flags, then its entries.
bool ReadDaclPart(const std::string& text, Dacl& dacl, ULONG& size) {
  // Leaves present false, the same as a text without a "D:" part, so every right is granted. An
  // empty part after "D:" is the opposite: a DACL that is present without entries and grants
  // nothing.
  if (text == "NO_ACCESS_CONTROL") return true;
  dacl.present = true;
  Reader reader(text);
  // The control flags may come in any order and are dropped; the calls in the condition do all the
  // work.
  while (reader.Take("P") || reader.Take("AI") || reader.Take("AR")) {
  }
  ULONG aclBytes = 8;  // the ACL's header
  while (reader.Take("(")) {
    Ace ace;
    if (!ReadAce(reader, ace, aclBytes)) return false;
    dacl.aces.push_back(ace);
  }
  size += aclBytes;
  return reader.AtEnd();
}

// The parts "O:", "G:" and "D:", each at most once, in any order: a part's letter stands
// before its colon, and its text runs to the letter of the next one. An empty text is a
// descriptor without any part.
bool ReadParts(const std::string& text, Dacl& dacl, ULONG& size) {
  size = 20;  // the self-relative header
  bool seen[3] = {false, false, false};
  std::size_t colon = text.find(':');
  if (text.empty()) return true;
  // The first part must be a single letter and a colon; this also refuses a text with no colon at
  // all.
  if (colon != 1) return false;
  while (colon != std::string::npos) {
    const char letter = text[colon - 1];
    const std::size_t next = text.find(':', colon + 1);
    // The character before the next colon is that part's letter, so this part ends there. In
    // "O:BAG:SY" the colons are at 1 and 5, and the first part is the "BA" at 2 and 3.
    const std::size_t end = next == std::string::npos ? text.size() : next - 1;
    // Two colons side by side, as in "D::", would otherwise make the length below wrap round.
    if (end < colon + 1) return false;
    const std::string part = text.substr(colon + 1, end - colon - 1);
    const int index = letter == 'O' ? 0 : letter == 'G' ? 1 : letter == 'D' ? 2 : -1;
    if (index < 0 || seen[index]) return false;
    seen[index] = true;
    if (index == 2) {
      if (!ReadDaclPart(part, dacl, size)) return false;
    } else {
      std::string sid;
      ULONG bytes = 0;
      if (!ReadAccount(part, sid, bytes)) return false;
      size += bytes;
    }
    colon = next;
  }
  return true;
}

}  // namespace

namespace simwin::detail {

// Replaces the generic bits with the mutex rights they stand for and keeps specific bits as they
// are, so that granted and denied masks are compared in the same terms.
DWORD MapMutexRights(DWORD rights) {
  DWORD mapped = rights & ~(GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
  if ((rights & GENERIC_ALL) != 0) mapped |= MUTEX_ALL_ACCESS;
  if ((rights & GENERIC_READ) != 0) mapped |= READ_CONTROL | MUTEX_MODIFY_STATE;
  if ((rights & GENERIC_WRITE) != 0) mapped |= READ_CONTROL;
  if ((rights & GENERIC_EXECUTE) != 0) mapped |= READ_CONTROL | SYNCHRONIZE;
  return mapped;
}

// On false, dacl may hold the entries read before the fault, so callers must look at the result
// first.
bool ReadDescriptorText(const std::u16string& text, Dacl& dacl, ULONG& size) {
  dacl = Dacl();
  std::string narrow;
  for (char16_t c : text) {
    if (c < 0x20 || c > 0x7E) return false;
    narrow += static_cast<char>(c);
  }
  return ReadParts(narrow, dacl, size);
}

// Hands out a copy, which stays good after the descriptor is freed. An unknown pointer is counted
// for ReportSecurity and leaves dacl untouched.
bool LiveDescriptorDacl(const void* descriptor, Dacl& dacl) {
  const auto it = State().live.find(descriptor);
  if (it == State().live.end()) {
    ++State().unknownDescriptors;
    return false;
  }
  dacl = it->second.dacl;
  return true;
}

// Walks the entries in order, and the first one to mention a right decides it. With
// (D;;GR;;;WD)(A;;GA;;;WD), READ_CONTROL and MUTEX_MODIFY_STATE are denied first, and the second
// entry grants only the rest of MUTEX_ALL_ACCESS; in the other order everything is granted.
DWORD MutexRightsFor(const Dacl& dacl, simwin::Account account) {
  if (!dacl.present) return 0xFFFFFFFF;
  const std::vector<std::string> token = TokenOf(account);
  DWORD granted = 0;
  DWORD denied = 0;
  for (const Ace& ace : dacl.aces) {
    if (ace.inheritOnly) continue;
    bool member = false;
    for (const std::string& sid : token) member = member || sid == ace.sid;
    if (!member) continue;
    const DWORD rights = MapMutexRights(ace.rights);
    if (ace.allow) granted |= rights & ~denied;
    else denied |= rights & ~granted;
  }
  return granted;
}

DWORD MutexRightsHere(const Dacl& dacl) { return MutexRightsFor(dacl, State().account); }

// Frees every live block, so descriptor pointers from before must not be used again, and puts the
// account back to Administrator.
void ResetSecurity() { State() = SecurityState(); }

void ReportSecurity(Report& lines) {
  if (!State().live.empty())
    lines.push_back(Counted(State().live.size(), "security descriptor not freed", "security descriptors not freed"));
  if (State().badFrees > 0)
    lines.push_back(Counted(static_cast<std::size_t>(State().badFrees), "bad LocalFree call", "bad LocalFree calls"));
  if (State().unknownDescriptors > 0)
    lines.push_back(Counted(static_cast<std::size_t>(State().unknownDescriptors),
                            "security descriptor that simwin did not make", "security descriptors that simwin did not make"));
}

simwin::Account CurrentAccount() { return State().account; }

}  // namespace simwin::detail

namespace simwin {

// Holds for later checks, also of descriptors already made, because MutexRightsHere reads the
// account at the time of the check.
void RunAs(Account account) { State().account = account; }

// Works on the text alone, with no live entry made and the current account left out of it. A text
// that cannot be read gives 0.
DWORD MutexRightsGranted(const std::u16string& sddl, Account account) {
  detail::Dacl dacl;
  ULONG size = 0;
  return detail::ReadDescriptorText(sddl, dacl, size) ? detail::MutexRightsFor(dacl, account) : 0;
}

}  // namespace simwin

BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR text, DWORD revision,
                                                          PSECURITY_DESCRIPTOR* descriptor, PULONG size) {
  if (simwin::detail::CallFails("ConvertStringSecurityDescriptorToSecurityDescriptorW")) return FALSE;
  if (revision != SDDL_REVISION_1) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  Dacl dacl;
  ULONG bytes = 0;
  // The null test must come first, as a string cannot be built from a null pointer. On failure
  // neither output is written.
  if (text == nullptr || descriptor == nullptr || !simwin::detail::ReadDescriptorText(text, dacl, bytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Descriptor made;
  // Zeroed and of the computed size; the descriptor is not laid out in it. The address serves as
  // the key to the parsed DACL.
  made.bytes.reset(new unsigned char[bytes]());
  made.dacl = dacl;
  void* const address = made.bytes.get();
  State().live[address] = std::move(made);
  *descriptor = address;
  if (size != nullptr) *size = bytes;
  return TRUE;
}

// Success returns null and failure returns the handle. A second call for the same pointer finds no
// entry, so it is counted as a bad free and the memory is not touched.
HLOCAL LocalFree(HLOCAL memory) {
  if (memory == nullptr) return nullptr;
  const auto it = State().live.find(memory);
  if (it == State().live.end()) {
    ++State().badFrees;
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  State().live.erase(it);
  return nullptr;
}
