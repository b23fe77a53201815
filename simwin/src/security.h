// Inside simwin: security descriptors as the security area reads, lays out and writes them,
// the accounts a process can run as with their tokens, and the access check of an account
// against a DACL, for the areas whose objects carry a descriptor (mutexes, files and folders).
#pragma once

#include <string>
#include <vector>

#include "simwin/security_control.h"
#include "simwin/types.h"

namespace simwin::detail {

// The inheritance flags of an entry, as Windows stores them in its header.
constexpr BYTE AceObjectInherit = 0x01;
constexpr BYTE AceContainerInherit = 0x02;
constexpr BYTE AceNoPropagate = 0x04;
constexpr BYTE AceInheritOnly = 0x08;
constexpr BYTE AceInherited = 0x10;

struct Ace {
  bool allow = true;         // false: access denied
  bool inheritOnly = false;  // for objects made below, not for this one (flags has AceInheritOnly)
  BYTE flags = 0;            // the Ace* flags above
  std::string sid;           // "S-1-5-18"
  DWORD rights = 0;          // as written, generic rights unmapped
};

// present false: a null DACL (or, for a mutex, none), which grants every right to everyone.
struct Dacl {
  bool present = false;
  bool isProtected = false;   // P: takes nothing from the parent
  bool autoInherited = false; // AI
  bool inheritRequired = false; // AR
  std::vector<Ace> aces;
};

// A whole descriptor. An empty owner or group: the part is not there; hasDacl false: no D:
// part at all (an object made with it inherits its DACL).
struct Descriptor {
  std::string owner;
  std::string group;
  bool hasDacl = false;
  Dacl dacl;
};

// The descriptor a definition-language text stands for, and its self-relative size in bytes;
// false for a text outside what simwin reads.
bool ReadDescriptorText(const std::u16string& text, Dacl& dacl, ULONG& size);
bool ReadDescriptor(const std::u16string& text, Descriptor& descriptor);
// The owner and the DACL in the definition language, as Windows writes them: the accounts
// it has two letters for by those letters, rights by their codes where they have them.
std::u16string DescriptorText(const Descriptor& descriptor);

// A self-relative descriptor laid out as Windows lays it out (header, owner, group, DACL),
// with the parts asked for, in local memory that LocalFree frees. Where each part lies in it
// comes back in owner, group and dacl (null for a part not asked for, or a null DACL).
void* NewLocalDescriptor(const Descriptor& descriptor, bool withOwner, bool withGroup, bool withDacl,
                         void** owner = nullptr, void** group = nullptr, void** dacl = nullptr);

// The descriptor (or only its DACL) of a block ConvertStringSecurityDescriptorToSecurityDescriptorW
// or NewLocalDescriptor made and that is not freed yet; false for any other pointer, which the
// report then names as a fault.
bool LiveDescriptor(const void* block, Descriptor& descriptor);
bool LiveDescriptorDacl(const void* descriptor, Dacl& dacl);

// A SID as text from its bytes, "" for bytes that are not a SID; and the other way.
std::string SidText(const void* sid);
bool SidBytes(const std::string& text, std::vector<BYTE>& bytes);

// rights with the generic ones mapped as for a mutex, or for a file or folder.
DWORD MapMutexRights(DWORD rights);
DWORD MapFileRights(DWORD rights);

// The rights dacl grants account, or this process's account, on a mutex.
DWORD MutexRightsFor(const Dacl& dacl, simwin::Account account);
DWORD MutexRightsHere(const Dacl& dacl);
// The rights a file's or folder's descriptor grants account: its DACL's, and to its owner
// READ_CONTROL and WRITE_DAC whatever the DACL says.
DWORD FileRightsFor(const Descriptor& descriptor, simwin::Account account);

// The account this process runs as (RunAs), its user's SID, the owner and the primary group
// its token gives what it makes, and whether it may name sid as the owner of what it makes.
simwin::Account CurrentAccount();
std::string UserSid(simwin::Account account);
std::string DefaultOwner(simwin::Account account);
std::string DefaultGroup(simwin::Account account);
bool MayOwn(simwin::Account account, const std::string& sid);
// An account's name and domain by SID (the three accounts and the well-known ones), and its
// kind as SID_NAME_USE counts it; false for a SID the machine does not know.
bool AccountOfSid(const std::string& sid, std::u16string& domain, std::u16string& name, int& use);

// The descriptor of an object made in a folder with parent's descriptor: the owner and group
// of given or else of the token of account, the DACL given (and, unless it is protected,
// the parent's inheritable entries after it), or else the parent's inheritable entries, by
// the rules of inheritance for a file (container false) or a folder. False, with the error
// in error, for an owner the account may not give (ERROR_INVALID_OWNER).
bool NewObjectDescriptor(const Descriptor& parent, bool container, simwin::Account account, const Descriptor* given,
                         Descriptor& made, DWORD& error);

}  // namespace simwin::detail
