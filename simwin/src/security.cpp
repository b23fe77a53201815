// Security: descriptors written in the definition language, the local memory they come in,
// this process's account and the check of a DACL against an account's token.
#include "security.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
using simwin::detail::Descriptor;

// A block of local memory handed out: a descriptor laid out in bytes, and what it stands for.
struct LocalBlock {
  // Owns the array whose address was handed out. Moving the block into the map leaves that address
  // as it was, and erasing the map entry frees the memory.
  std::unique_ptr<unsigned char[]> bytes;
  // The parsed form, kept beside the bytes so that a later check by address reads no bytes back.
  Descriptor descriptor;
};

struct Names {
  std::u16string domain;
  std::u16string name;
};

struct SecurityState {
  Account account = Account::Administrator;
  // Ownership of the handed-out memory lies here: LocalFree erases an entry, and what is still
  // here when ReportSecurity runs is counted as not freed.
  std::map<const void*, LocalBlock> live;  // by the address handed out
  int badFrees = 0;
  int unknownDescriptors = 0;  // pointers given as descriptors that simwin did not make
  // The starting names of the three accounts. SetAccountName writes over them, and ResetSecurity
  // brings them back along with the rest of the record.
  Names administrator{u"SERVER01", u"Administrator"};
  Names system{u"NT AUTHORITY", u"SYSTEM"};
  Names user{u"SERVER01", u"operator"};
};

// The area's state: one record, reset whole.
SecurityState& State() {
  // Built on the first call, so other code may use it during start-up without depending on the
  // order in which globals are constructed.
  static SecurityState state;
  return state;
}

// The well-known accounts by their two-letter names, in the order Windows prefers them when
// it writes a descriptor.
const struct {
  const char* alias;
  const char* sid;
} Aliases[] = {
    {"SY", "S-1-5-18"},     {"BA", "S-1-5-32-544"}, {"BU", "S-1-5-32-545"}, {"AU", "S-1-5-11"},
    {"WD", "S-1-1-0"},      {"IU", "S-1-5-4"},      {"NS", "S-1-5-20"},     {"LS", "S-1-5-19"},
    {"CO", "S-1-3-0"},      {"CG", "S-1-3-1"},      {"OW", "S-1-3-4"},
};

const char AdministratorSid[] = "S-1-5-21-1004336348-1177238915-682003330-500";
const char StandardUserSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";
// The primary group of a local account's token: the domain's None group.
const char NoneGroupSid[] = "S-1-5-21-1004336348-1177238915-682003330-513";

// The account's SIDs as strings. The user's own SID must stay first, because UserSid takes the
// front of the list; the groups after it are matched without regard to order.
std::vector<std::string> TokenOf(Account account) {
  switch (account) {
    case Account::System:
      return {"S-1-5-18", "S-1-5-32-544", "S-1-1-0", "S-1-5-11"};
    case Account::StandardUser:
      return {StandardUserSid, "S-1-5-32-545", "S-1-1-0", "S-1-5-11", "S-1-5-4"};
    case Account::Administrator:
    default:
      return {AdministratorSid, "S-1-5-32-544", "S-1-5-32-545", "S-1-1-0", "S-1-5-11", "S-1-5-4"};
  }
}

// Rights by their codes. Windows writes a mask by the first code that is exactly it (the file
// ones first), or else as codes for each of its bits in this order when every bit has one.
const struct {
  const char* code;
  DWORD rights;
  // ReadRights ignores this mark and takes such a code in combination with others too; it matters
  // to RightsText alone.
  bool whole;  // stands only for the whole mask when written
} RightCodes[] = {
    {"FA", FILE_ALL_ACCESS, true},   {"FR", FILE_GENERIC_READ, true}, {"FW", FILE_GENERIC_WRITE, true},
    {"FX", FILE_GENERIC_EXECUTE, true},
    {"GA", GENERIC_ALL, false},      {"GR", GENERIC_READ, false},     {"GW", GENERIC_WRITE, false},
    {"GX", GENERIC_EXECUTE, false},
    {"CC", 0x1, false},  {"DC", 0x2, false},  {"LC", 0x4, false},  {"SW", 0x8, false},  {"RP", 0x10, false},
    {"WP", 0x20, false}, {"DT", 0x40, false}, {"LO", 0x80, false}, {"CR", 0x100, false},
    {"SD", DELETE, false}, {"RC", READ_CONTROL, false}, {"WD", WRITE_DAC, false}, {"WO", WRITE_OWNER, false},
};

// DescriptorText writes flags in the order of this table, while ReadAce takes them in whatever
// order they come.
const struct {
  const char* code;
  BYTE flag;
} InheritanceFlags[] = {
    {"OI", simwin::detail::AceObjectInherit}, {"CI", simwin::detail::AceContainerInherit},
    {"NP", simwin::detail::AceNoPropagate},   {"IO", simwin::detail::AceInheritOnly},
    {"ID", simwin::detail::AceInherited},
};

// A reader of one part of the text.
class Reader {
 public:
  // The position stays at or below the length of the text, which compare and substr need: they
  // throw when started beyond the end.
  explicit Reader(std::string text) : narrow(std::move(text)) {}
  bool AtEnd() const { return at >= narrow.size(); }
  // Moves past word if the text goes on with it, and otherwise leaves the position alone, so that
  // a caller can try one word after another. A rest shorter than word does not match.
  bool Take(const std::string& word) {
    if (narrow.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
  }
  // Up to (not including) any of stops, or the end.
  std::string Until(const char* stops) {
    // At the end of the text the search finds nothing and the part is empty. The stop itself is
    // left for a following Take, which is how a caller learns which stop it was.
    const std::size_t end = narrow.find_first_of(stops, at);
    const std::string part = narrow.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? narrow.size() : end;
    return part;
  }

 private:
  std::string narrow;
  std::size_t at = 0;
};

bool AllDigits(const std::string& text) {
  // Fifteen digits hold the largest 48-bit authority, 281474976710655, and are few enough that
  // std::stoull cannot overflow on them.
  if (text.empty() || text.size() > 15) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// An account as a SID string ("S-1-" with the authority and 1 to 15 sub-authorities) or
// one of the two-letter names; false for anything else.
bool ReadAccount(const std::string& text, std::string& sid) {
  // An alias is resolved by one further call with its SID: "BA" becomes "S-1-5-32-544", which
  // matches no two-letter name and so goes on to the check below.
  for (const auto& alias : Aliases) {
    if (text == alias.alias) return ReadAccount(alias.sid, sid);
  }
  // The bytes are built just to check the form and are then dropped. The string is what is kept,
  // since entries are matched against a token by comparing strings.
  std::vector<BYTE> bytes;
  if (!simwin::detail::SidBytes(text, bytes)) return false;
  sid = text;
  return true;
}

// Reads a mask either as a hexadecimal number or as a run of two-letter codes whose rights are
// joined: "RPWP" gives 0x10 | 0x20 = 0x30. The codes must be in capitals. On false, rights may
// hold the part read so far.
bool ReadRights(const std::string& text, DWORD& rights) {
  rights = 0;
  if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
    const std::string digits = text.substr(2);
    // Eight digits fill 32 bits, so the conversion below neither throws nor loses bits in the
    // cast.
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex) return false;
    }
    rights = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
    return true;
  }
  // An empty field is refused here; a mask of no rights has to be written as a number, such as
  // 0x0.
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
bool ReadAce(Reader& reader, Ace& ace) {
  // Each field is read up to ";" or ")". Stopping at ")" as well makes an entry with too few
  // fields fail at the next Take(";") instead of running on into the entry after it. In
  // "(A;OICI;FA;;;BA)" the fields are A, OICI, FA, two empty ones and BA.
  const std::string type = reader.Until(";)");
  if (!reader.Take(";")) return false;
  // An object entry without object types is the plain entry.
  if (type == "A" || type == "OA") ace.allow = true;
  else if (type == "D" || type == "OD") ace.allow = false;
  else return false;
  // The flags are pairs of letters without separators, hence the even length; an empty field means
  // no flags.
  const std::string flags = reader.Until(";)");
  if (!reader.Take(";") || flags.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < flags.size(); i += 2) {
    bool known = false;
    for (const auto& flag : InheritanceFlags) {
      if (flags.compare(i, 2, flag.code) != 0) continue;
      known = true;
      ace.flags |= flag.flag;
    }
    if (!known) return false;
  }
  // Repeats the IO flag as a field of its own, which Granted tests; whoever changes the flags of
  // an entry must keep the two in step, as Inherit does.
  ace.inheritOnly = (ace.flags & simwin::detail::AceInheritOnly) != 0;
  if (!ReadRights(reader.Until(";)"), ace.rights) || !reader.Take(";")) return false;
  // The object and the inherited object must both be empty: an entry that names an object type is
  // refused, not read with the type ignored.
  if (!reader.Until(";)").empty() || !reader.Take(";")) return false;
  if (!reader.Until(";)").empty() || !reader.Take(";")) return false;
  return ReadAccount(reader.Until(";)"), ace.sid) && reader.Take(")");
}

// The DACL part after its "D:": its flags, then its entries.
bool ReadDaclPart(const std::string& text, Dacl& dacl) {
  // Leaves present unset although ReadParts has already set hasDacl. That pair stands for a null
  // DACL, which grants everything, unlike a present DACL without entries, which grants nothing.
  if (text == "NO_ACCESS_CONTROL") return true;
  dacl.present = true;
  Reader reader(text);
  // The flags may come in any order and may repeat; the first text that is none of them ends the
  // loop.
  for (;;) {
    if (reader.Take("P")) dacl.isProtected = true;
    else if (reader.Take("AI")) dacl.autoInherited = true;
    else if (reader.Take("AR")) dacl.inheritRequired = true;
    else break;
  }
  // No entry at all is valid too: "D:" alone gives a present, empty DACL.
  while (reader.Take("(")) {
    Ace ace;
    if (!ReadAce(reader, ace)) return false;
    dacl.aces.push_back(ace);
  }
  // Text left after the last entry makes the whole part invalid.
  return reader.AtEnd();
}

// The parts "O:", "G:" and "D:", each at most once, in any order: a part's letter stands
// before its colon, and its text runs to the letter of the next one. An empty text is a
// descriptor without any part.
bool ReadParts(const std::string& text, Descriptor& descriptor) {
  bool seen[3] = {false, false, false};
  std::size_t colon = text.find(':');
  if (text.empty()) return true;
  // The first colon must follow exactly one letter. A text without a colon is refused here as
  // well, since npos is not 1.
  if (colon != 1) return false;
  while (colon != std::string::npos) {
    const char letter = text[colon - 1];
    const std::size_t next = text.find(':', colon + 1);
    // A part ends before the letter that belongs to the next colon. In "O:BAG:SY" the first colon
    // is at 1 and the next at 5, so the part ends at 4 and is "BA".
    const std::size_t end = next == std::string::npos ? text.size() : next - 1;
    // Two colons in a row, as in "O::", put the end before the start of the part; without this
    // test the unsigned length below would wrap round.
    if (end < colon + 1) return false;
    const std::string part = text.substr(colon + 1, end - colon - 1);
    const int index = letter == 'O' ? 0 : letter == 'G' ? 1 : letter == 'D' ? 2 : -1;
    // Refuses an unknown letter and a second part of the same kind.
    if (index < 0 || seen[index]) return false;
    seen[index] = true;
    if (index == 2) {
      descriptor.hasDacl = true;
      if (!ReadDaclPart(part, descriptor.dacl)) return false;
    } else if (!ReadAccount(part, index == 0 ? descriptor.owner : descriptor.group)) {
      return false;
    }
    colon = next;
  }
  return true;
}

// A mask of 0x30 is written "RPWP". A mask of 0x100001 has a code for its lowest bit but none for
// the other, so the codes are dropped and the number is written. Zero becomes "0x0", because no
// codes would leave the field empty, which ReadRights refuses.
std::string RightsText(DWORD rights) {
  for (const auto& code : RightCodes)
    if (code.whole && code.rights == rights) return code.code;
  std::string codes;
  DWORD covered = 0;
  for (const auto& code : RightCodes) {
    if (code.whole || (rights & code.rights) != code.rights) continue;
    codes += code.code;
    covered |= code.rights;
  }
  if (covered == rights && rights != 0) return codes;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(rights));
  return hex;
}

// The inverse of the alias step in ReadAccount; a SID without a two-letter name is written as it
// is, which ReadAccount takes too.
std::string AccountText(const std::string& sid) {
  for (const auto& alias : Aliases)
    if (sid == alias.sid) return alias.alias;
  return sid;
}

// The caller must have made bytes long enough, as nothing is checked here. Copying bytewise lets a
// value stand at an offset that does not suit its alignment.
void Put(std::vector<unsigned char>& bytes, std::size_t at, const void* data, std::size_t size) {
  std::memcpy(bytes.data() + at, data, size);
}

// The DACL laid out as an ACL: its header, then each entry with its SID.
std::vector<unsigned char> AclBytes(const Dacl& dacl) {
  // Room for the ACL header, which is filled in last, when the total size and the number of
  // entries are known.
  std::vector<unsigned char> bytes(8);
  for (const Ace& ace : dacl.aces) {
    std::vector<BYTE> sid;
    simwin::detail::SidBytes(ace.sid, sid);
    const std::size_t at = bytes.size();
    // An entry is 4 bytes of header, 4 of rights and the SID. For S-1-5-18, whose SID takes 12
    // bytes, that makes 20, and an ACL with this one entry has 28.
    bytes.resize(at + 8 + sid.size());
    const ACE_HEADER header{static_cast<BYTE>(ace.allow ? ACCESS_ALLOWED_ACE_TYPE : ACCESS_DENIED_ACE_TYPE), ace.flags,
                            static_cast<WORD>(8 + sid.size())};
    Put(bytes, at, &header, sizeof header);
    Put(bytes, at + 4, &ace.rights, 4);
    Put(bytes, at + 8, sid.data(), sid.size());
  }
  const ACL header{ACL_REVISION, 0, static_cast<WORD>(bytes.size()), static_cast<WORD>(dacl.aces.size()), 0};
  Put(bytes, 0, &header, sizeof header);
  return bytes;
}

constexpr WORD SeDaclPresent = 0x0004;
constexpr WORD SeDaclAutoInheritRequired = 0x0100;
constexpr WORD SeDaclAutoInherited = 0x0400;
constexpr WORD SeDaclProtected = 0x1000;
constexpr WORD SeSelfRelative = 0x8000;

// A self-relative descriptor: the 20 bytes of its header (revision, control, the offsets of
// owner, group, SACL and DACL), then the parts it has. Where each part begins comes back in
// offsets (0: not there).
std::vector<unsigned char> DescriptorBytes(const Descriptor& d, bool withOwner, bool withGroup, bool withDacl,
                                           DWORD offsets[3]) {
  // The header's 20 bytes start as zero, so the fields not written below, the SACL offset at 12
  // among them, read as not there.
  std::vector<unsigned char> bytes(20);
  offsets[0] = offsets[1] = offsets[2] = 0;
  WORD control = SeSelfRelative;
  // A part is written when it is both asked for and known; otherwise its pointer is null and its
  // offset stays 0.
  const std::string* sids[2] = {withOwner && !d.owner.empty() ? &d.owner : nullptr,
                                withGroup && !d.group.empty() ? &d.group : nullptr};
  for (int i = 0; i < 2; ++i) {
    if (sids[i] == nullptr) continue;
    std::vector<BYTE> sid;
    simwin::detail::SidBytes(*sids[i], sid);
    // The offset is the length before the part is appended. With owner S-1-5-32-544 (16 bytes) and
    // group S-1-5-18 (12 bytes), the owner begins at 20, the group at 36 and the DACL at 48.
    offsets[i] = static_cast<DWORD>(bytes.size());
    bytes.insert(bytes.end(), sid.begin(), sid.end());
  }
  if (withDacl && d.hasDacl) {
    // Set for a null DACL as well: the control bit with an offset of 0 is how the layout tells a
    // null DACL from a descriptor that has none.
    control |= SeDaclPresent;
    if (d.dacl.isProtected) control |= SeDaclProtected;
    if (d.dacl.autoInherited) control |= SeDaclAutoInherited;
    if (d.dacl.inheritRequired) control |= SeDaclAutoInheritRequired;
    if (d.dacl.present) {
      const std::vector<unsigned char> acl = AclBytes(d.dacl);
      offsets[2] = static_cast<DWORD>(bytes.size());
      bytes.insert(bytes.end(), acl.begin(), acl.end());
    }
  }
  bytes[0] = 1;  // SECURITY_DESCRIPTOR_REVISION
  Put(bytes, 2, &control, 2);
  Put(bytes, 4, &offsets[0], 4);
  Put(bytes, 8, &offsets[1], 4);
  Put(bytes, 16, &offsets[2], 4);
  return bytes;
}

// Copies the bytes into a block of their own and enters it in the live map. The address returned
// is the map's key and stays valid until LocalFree or ResetSecurity.
void* Keep(const std::vector<unsigned char>& bytes, const Descriptor& descriptor) {
  LocalBlock block;
  block.bytes.reset(new unsigned char[bytes.size()]);
  std::memcpy(block.bytes.get(), bytes.data(), bytes.size());
  block.descriptor = descriptor;
  // Taken before the move below, after which block no longer holds the array.
  void* const address = block.bytes.get();
  State().live[address] = std::move(block);
  return address;
}

// The rights a DACL grants a token: its entries in order (a right denied before it is
// granted stays denied), inherit-only ones skipped, generic rights mapped by map.
DWORD Granted(const Dacl& dacl, const std::vector<std::string>& token, DWORD (*map)(DWORD)) {
  DWORD granted = 0;
  DWORD denied = 0;
  for (const Ace& ace : dacl.aces) {
    // Such an entry is there for the objects made below this one and says nothing about this one.
    if (ace.inheritOnly) continue;
    if (std::find(token.begin(), token.end(), ace.sid) == token.end()) continue;
    // Mapped before the masks are combined, so that a denied generic right takes away the specific
    // rights it stands for.
    const DWORD rights = map(ace.rights);
    // The first entry to settle a bit wins. Denying 0x1 and then allowing 0x3 grants 0x2; allowing
    // 0x3 first grants 0x3, and the later denial changes nothing.
    if (ace.allow) granted |= rights & ~denied;
    else denied |= rights & ~granted;
  }
  return granted;
}

// Returns a reference into the state, through which SetAccountName writes.
Names& NamesOf(Account account) {
  switch (account) {
    case Account::System: return State().system;
    case Account::StandardUser: return State().user;
    case Account::Administrator:
    default: return State().administrator;
  }
}

const struct {
  // AccountOfSid looks here after the three accounts a process can run as, whose names come from
  // the state; that is why S-1-5-18 has no row.
  const char* sid;
  const char16_t* domain;
  const char16_t* name;
  int use;
} WellKnownAccounts[] = {
    {"S-1-5-32-544", u"BUILTIN", u"Administrators", 4},
    {"S-1-5-32-545", u"BUILTIN", u"Users", 4},
    {"S-1-1-0", u"", u"Everyone", 5},
    {"S-1-5-11", u"NT AUTHORITY", u"Authenticated Users", 5},
    {"S-1-5-4", u"NT AUTHORITY", u"INTERACTIVE", 5},
    {"S-1-5-19", u"NT AUTHORITY", u"LOCAL SERVICE", 5},
    {"S-1-5-20", u"NT AUTHORITY", u"NETWORK SERVICE", 5},
    {"S-1-3-0", u"", u"CREATOR OWNER", 5},
    {"S-1-3-1", u"", u"CREATOR GROUP", 5},
    {"S-1-3-4", u"", u"OWNER RIGHTS", 5},
    {"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", u"NT SERVICE", u"TrustedInstaller", 5},
    {NoneGroupSid, u"SERVER01", u"None", 2},
};

// The entries a new object takes from its parent's DACL, marked inherited: for a file those
// for objects (OI); for a folder those for containers (CI), kept inheritable unless they stop
// there (NP), and those for objects alone kept for the folder's files, inherit-only. An entry
// in force on the new object has CREATOR OWNER and CREATOR GROUP replaced by its owner and
// group and generic rights mapped; where it must also pass on, a second, inherit-only entry
// keeps them as they were.
void Inherit(const Dacl& parent, bool container, const std::string& owner, const std::string& group,
             std::vector<Ace>& out) {
  using namespace simwin::detail;
  // A parent's inherit-only entries are not skipped: they exist for the objects made below it. For
  // "(A;OICI;GA;;;CO)" a new file gets one entry, with its owner and full file rights. A new
  // folder gets that entry and a second, inherit-only one that still says CO and GA.
  for (const Ace& p : parent.aces) {
    const bool oi = (p.flags & AceObjectInherit) != 0;
    const bool ci = (p.flags & AceContainerInherit) != 0;
    const bool np = (p.flags & AceNoPropagate) != 0;
    const bool effective = container ? ci : oi;
    // A file has nothing below it, so it passes nothing on. A folder also passes on an entry
    // marked OI alone, though that entry is not in force on the folder itself.
    const bool passes = container && (oi || ci) && !np;
    // Reached, for example, by a CI entry when a file is made, or by an entry marked OI and NP
    // when a folder is made.
    if (!effective && !passes) continue;
    const bool creator = p.sid == "S-1-3-0" || p.sid == "S-1-3-1";
    const bool generic = (p.rights & (GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE)) != 0;
    // Keeps just OI and CI; the inherited and inherit-only marks are set anew below.
    const BYTE passOn = static_cast<BYTE>(p.flags & (AceObjectInherit | AceContainerInherit));
    if (effective) {
      Ace ace;
      ace.allow = p.allow;
      ace.sid = p.sid == "S-1-3-0" ? owner : p.sid == "S-1-3-1" ? group : p.sid;
      ace.rights = MapFileRights(p.rights);
      // An entry that names a creator or has generic rights loses them once it is resolved for
      // this object, so the original must travel on separately. Other entries serve both purposes
      // in one.
      const bool split = passes && (creator || generic);
      ace.flags = static_cast<BYTE>(AceInherited | (passes && !split ? passOn : 0));
      out.push_back(ace);
      if (!split) continue;
    }
    Ace kept = p;
    kept.flags = static_cast<BYTE>(AceInherited | AceInheritOnly | passOn);
    kept.inheritOnly = true;
    out.push_back(kept);
  }
}

}  // namespace

namespace simwin::detail {

// Takes the generic bits out and puts the mutex rights they stand for in their place; the other
// bits pass unchanged, so mapping a mask twice gives the same result.
DWORD MapMutexRights(DWORD rights) {
  DWORD mapped = rights & ~(GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
  if ((rights & GENERIC_ALL) != 0) mapped |= MUTEX_ALL_ACCESS;
  if ((rights & GENERIC_READ) != 0) mapped |= READ_CONTROL | MUTEX_MODIFY_STATE;
  if ((rights & GENERIC_WRITE) != 0) mapped |= READ_CONTROL;
  if ((rights & GENERIC_EXECUTE) != 0) mapped |= READ_CONTROL | SYNCHRONIZE;
  return mapped;
}

// The file counterpart of MapMutexRights. Inherit and FileRightsFor both use it, so an inherited
// entry and a direct check agree on what a generic right means.
DWORD MapFileRights(DWORD rights) {
  DWORD mapped = rights & ~(GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
  if ((rights & GENERIC_ALL) != 0) mapped |= FILE_ALL_ACCESS;
  if ((rights & GENERIC_READ) != 0) mapped |= FILE_GENERIC_READ;
  if ((rights & GENERIC_WRITE) != 0) mapped |= FILE_GENERIC_WRITE;
  if ((rights & GENERIC_EXECUTE) != 0) mapped |= FILE_GENERIC_EXECUTE;
  return mapped;
}

// Turns "S-1-5-32-544" into the 16 bytes of a binary SID: revision 1, a count of 2, six bytes of
// authority, then 32 and 544 in four bytes each. The contents of bytes are meaningful just when it
// returns true, as a late refusal leaves them half filled.
bool SidBytes(const std::string& text, std::vector<BYTE>& bytes) {
  if (text.rfind("S-1-", 0) != 0) return false;
  std::vector<unsigned long long> parts;
  std::size_t at = 4;
  // The equal case matters: after a trailing "-" the position is the length of the text, and one
  // more round reads an empty part, which AllDigits refuses.
  while (at <= text.size()) {
    const std::size_t end = text.find('-', at);
    const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!AllDigits(part)) return false;
    parts.push_back(std::stoull(part));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // The authority (48 bits) and 1 to 15 sub-authorities of 32 bits.
  if (parts.size() < 2 || parts.size() > 16 || parts[0] >= (1ull << 48)) return false;
  bytes.assign(8 + 4 * (parts.size() - 1), 0);
  bytes[0] = 1;
  bytes[1] = static_cast<BYTE>(parts.size() - 1);
  // The authority is stored with its highest byte first, unlike the sub-authorities: 5 becomes 0,
  // 0, 0, 0, 0, 5.
  for (int i = 0; i < 6; ++i) bytes[2 + i] = static_cast<BYTE>(parts[0] >> (8 * (5 - i)));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] > 0xFFFFFFFFull) return false;
    const auto value = static_cast<DWORD>(parts[i]);
    std::memcpy(bytes.data() + 8 + 4 * (i - 1), &value, 4);
  }
  return true;
}

// The inverse of SidBytes. Null, another revision or a count above 15 gives an empty string. The
// caller must pass memory that holds the 8 bytes and 4 more for each sub-authority counted, as no
// length is known here.
std::string SidText(const void* sid) {
  const auto* bytes = static_cast<const BYTE*>(sid);
  if (bytes == nullptr || bytes[0] != 1 || bytes[1] > 15) return "";
  unsigned long long authority = 0;
  for (int i = 0; i < 6; ++i) authority = (authority << 8) | bytes[2 + i];
  std::string text = "S-1-" + std::to_string(authority);
  for (int i = 0; i < bytes[1]; ++i) {
    DWORD value;
    std::memcpy(&value, bytes + 8 + 4 * i, 4);
    text += "-" + std::to_string(value);
  }
  return text;
}

// Clears descriptor first, so nothing of an earlier one remains; after false it may hold the parts
// read before the error.
bool ReadDescriptor(const std::u16string& text, Descriptor& descriptor) {
  descriptor = Descriptor();
  std::string narrow;
  for (char16_t c : text) {
    // Tested before the cast, which would otherwise turn a character such as U+0141 into the
    // letter A.
    if (c < 0x20 || c > 0x7E) return false;
    narrow += static_cast<char>(c);
  }
  return ReadParts(narrow, descriptor);
}

// Gives the DACL and the size the whole descriptor would have in bytes. Both outputs are left
// alone when the text cannot be read.
bool ReadDescriptorText(const std::u16string& text, Dacl& dacl, ULONG& size) {
  Descriptor descriptor;
  if (!ReadDescriptor(text, descriptor)) return false;
  dacl = descriptor.dacl;
  DWORD offsets[3];
  size = static_cast<ULONG>(DescriptorBytes(descriptor, true, true, true, offsets).size());
  return true;
}

// Writes the owner and the DACL, not the group, in a form that ReadDescriptor takes back. An
// example is "O:BAD:P(A;OICI;FA;;;SY)".
std::u16string DescriptorText(const Descriptor& d) {
  std::string text;
  if (!d.owner.empty()) text += "O:" + AccountText(d.owner);
  if (d.hasDacl) {
    text += "D:";
    if (!d.dacl.present) {
      text += "NO_ACCESS_CONTROL";
    } else {
      if (d.dacl.isProtected) text += "P";
      if (d.dacl.inheritRequired) text += "AR";
      if (d.dacl.autoInherited) text += "AI";
      for (const Ace& ace : d.dacl.aces) {
        text += ace.allow ? "(A;" : "(D;";
        for (const auto& flag : InheritanceFlags)
          if ((ace.flags & flag.flag) != 0) text += flag.code;
        text += ";" + RightsText(ace.rights) + ";;;" + AccountText(ace.sid) + ")";
      }
    }
  }
  return std::u16string(text.begin(), text.end());
}

// Lays out just the parts asked for but keeps the whole descriptor with the block, so
// LiveDescriptor returns the other parts too. The pointers set through owner, group and dacl point
// into the returned block: they are not freed by themselves and end with it. A part that is not
// there gives null.
void* NewLocalDescriptor(const Descriptor& descriptor, bool withOwner, bool withGroup, bool withDacl, void** owner,
                         void** group, void** dacl) {
  DWORD offsets[3];
  const std::vector<unsigned char> bytes = DescriptorBytes(descriptor, withOwner, withGroup, withDacl, offsets);
  auto* const block = static_cast<unsigned char*>(Keep(bytes, descriptor));
  void** const parts[3] = {owner, group, dacl};
  for (int i = 0; i < 3; ++i)
    if (parts[i] != nullptr) *parts[i] = offsets[i] == 0 ? nullptr : block + offsets[i];
  return block;
}

// Finds a descriptor by the exact address that was handed out; a pointer to a part inside a block
// does not match. A miss is counted for ReportSecurity.
bool LiveDescriptor(const void* block, Descriptor& descriptor) {
  const auto it = State().live.find(block);
  if (it == State().live.end()) {
    ++State().unknownDescriptors;
    return false;
  }
  descriptor = it->second.descriptor;
  return true;
}

bool LiveDescriptorDacl(const void* descriptor, Dacl& dacl) {
  Descriptor whole;
  if (!LiveDescriptor(descriptor, whole)) return false;
  dacl = whole.dacl;
  return true;
}

DWORD MutexRightsFor(const Dacl& dacl, simwin::Account account) {
  // Without a DACL nothing restricts the caller, so every bit is set, whatever the account.
  if (!dacl.present) return 0xFFFFFFFF;
  return Granted(dacl, TokenOf(account), MapMutexRights);
}

DWORD MutexRightsHere(const Dacl& dacl) { return MutexRightsFor(dacl, State().account); }

DWORD FileRightsFor(const Descriptor& descriptor, simwin::Account account) {
  const std::vector<std::string> token = TokenOf(account);
  if (descriptor.hasDacl && !descriptor.dacl.present) return FILE_ALL_ACCESS;
  DWORD granted = Granted(descriptor.dacl, token, MapFileRights);
  // The owner may read the descriptor and change its DACL whatever the entries say. Added after
  // Granted, so that a denying entry cannot take these two rights away.
  if (std::find(token.begin(), token.end(), descriptor.owner) != token.end()) granted |= READ_CONTROL | WRITE_DAC;
  return granted;
}

std::string UserSid(simwin::Account account) { return TokenOf(account).front(); }

// The result passes MayOwn for each of the three accounts, which is why NewObjectDescriptor checks
// an owner just when one is given.
std::string DefaultOwner(simwin::Account account) {
  // An elevated administrator's token names the Administrators group the owner of what it makes.
  return account == simwin::Account::Administrator ? "S-1-5-32-544" : UserSid(account);
}

std::string DefaultGroup(simwin::Account account) {
  return account == simwin::Account::System ? "S-1-5-18" : NoneGroupSid;
}

bool MayOwn(simwin::Account account, const std::string& sid) {
  // The token's user, and the Administrators group for a token that has it enabled.
  return sid == UserSid(account) || (sid == "S-1-5-32-544" && account != simwin::Account::StandardUser);
}

// Tries the three accounts first, so a name set by SetAccountName is found here. On false the
// three outputs are unchanged.
bool AccountOfSid(const std::string& sid, std::u16string& domain, std::u16string& name, int& use) {
  for (const Account account : {Account::Administrator, Account::System, Account::StandardUser}) {
    if (sid != UserSid(account)) continue;
    domain = NamesOf(account).domain;
    name = NamesOf(account).name;
    use = account == Account::System ? 5 : 1;  // SYSTEM is a well-known group to the lookup
    return true;
  }
  for (const auto& known : WellKnownAccounts) {
    if (sid != known.sid) continue;
    domain = known.domain;
    name = known.name;
    use = known.use;
    return true;
  }
  return false;
}

bool NewObjectDescriptor(const Descriptor& parent, bool container, simwin::Account account, const Descriptor* given,
                         Descriptor& made, DWORD& error) {
  // Cleared before parent and given are read, so made must not be the same object as either of
  // them.
  made = Descriptor();
  made.owner = given != nullptr && !given->owner.empty() ? given->owner : DefaultOwner(account);
  made.group = given != nullptr && !given->group.empty() ? given->group : DefaultGroup(account);
  // The error is set on this path alone, and made is not to be used after it.
  if (given != nullptr && !given->owner.empty() && !MayOwn(account, given->owner)) {
    error = ERROR_INVALID_OWNER;
    return false;
  }
  made.hasDacl = true;
  if (given != nullptr && given->hasDacl) {
    made.dacl = given->dacl;
    // A null or protected DACL takes nothing from the parent and is used as given.
    if (!given->dacl.present || given->dacl.isProtected) return true;
  } else {
    made.dacl.present = true;
  }
  if (parent.hasDacl && parent.dacl.present) {
    // Inherited entries are appended after the given ones. Granted lets the first entry settle a
    // right, so the object's own entries come before its parent's.
    const std::size_t before = made.dacl.aces.size();
    Inherit(parent.dacl, container, made.owner, made.group, made.dacl.aces);
    if (made.dacl.aces.size() > before || parent.dacl.autoInherited) made.dacl.autoInherited = true;
  }
  // Applies when no DACL was given. One given without entries stays empty and grants nothing,
  // since filling it would open the object.
  if (made.dacl.aces.empty() && (given == nullptr || !given->hasDacl)) {
    // Nothing to inherit: the token's default DACL, its owner and SYSTEM in full.
    made.dacl.aces.push_back({true, false, 0, made.owner, FILE_ALL_ACCESS});
    // When SYSTEM is itself the owner this repeats the entry above, which changes nothing in what
    // is granted.
    made.dacl.aces.push_back({true, false, 0, "S-1-5-18", FILE_ALL_ACCESS});
  }
  return true;
}

// Frees the blocks still live, so pointers handed out earlier are invalid afterwards, and sets the
// account, the names and the counts back to their starting values.
void ResetSecurity() { State() = SecurityState(); }

// Adds a line for each count that is not zero; a run that freed its blocks and made no bad call
// adds none.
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

// Takes effect for later checks that use the current account; descriptors already made keep the
// owner they have.
void RunAs(Account account) { State().account = account; }

// Changes the names a lookup gives; the account's SID, and with it the outcome of a rights check,
// stays the same.
void SetAccountName(Account account, const std::u16string& domain, const std::u16string& name) {
  NamesOf(account) = {domain, name};
}

std::u16string AccountSid(Account account) {
  const std::string sid = detail::UserSid(account);
  return std::u16string(sid.begin(), sid.end());
}

// A text that cannot be read gives 0, the same answer as a DACL that grants nothing.
DWORD MutexRightsGranted(const std::u16string& sddl, Account account) {
  detail::Dacl dacl;
  ULONG size = 0;
  return detail::ReadDescriptorText(sddl, dacl, size) ? detail::MutexRightsFor(dacl, account) : 0;
}

DWORD FileRightsGranted(const std::u16string& sddl, Account account) {
  detail::Descriptor descriptor;
  return detail::ReadDescriptor(sddl, descriptor) ? detail::FileRightsFor(descriptor, account) : 0;
}

}  // namespace simwin

BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR text, DWORD revision,
                                                          PSECURITY_DESCRIPTOR* descriptor, PULONG size) {
  // Asked before the arguments are looked at, so this failure leaves descriptor and size
  // untouched.
  if (simwin::detail::CallFails("ConvertStringSecurityDescriptorToSecurityDescriptorW")) return FALSE;
  if (revision != SDDL_REVISION_1) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  Descriptor read;
  // The null tests must come first: text is turned into a string for ReadDescriptor, which a null
  // pointer does not allow.
  if (text == nullptr || descriptor == nullptr || !simwin::detail::ReadDescriptor(text, read)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Filled by DescriptorBytes but not needed here, as the caller gets the block as a whole.
  DWORD offsets[3];
  const std::vector<unsigned char> bytes = DescriptorBytes(read, true, true, true, offsets);
  *descriptor = Keep(bytes, read);
  if (size != nullptr) *size = static_cast<ULONG>(bytes.size());
  return TRUE;
}

// Follows the Windows convention: null means success, and the handle itself comes back on failure.
// Freeing null succeeds and is not counted.
HLOCAL LocalFree(HLOCAL memory) {
  if (memory == nullptr) return nullptr;
  const auto it = State().live.find(memory);
  // Memory from elsewhere, a block freed before or a pointer inside a block ends up here. Nothing
  // is released; the call is counted for ReportSecurity.
  if (it == State().live.end()) {
    ++State().badFrees;
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  // Destroys the block and with it the bytes, so pointers to its owner, group or DACL end here
  // too.
  State().live.erase(it);
  return nullptr;
}
