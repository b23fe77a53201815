// Security (advapi32): descriptors as a program gives a named kernel object, a file or a
// folder one and reads a file's or a folder's, their DACLs and entries, SIDs, the access
// rights of files and folders, the user of the process's token and the name of an account;
// and the local memory (kernel32) descriptors come in.
#pragma once

#include "simwin/system.h"  // PSID, PHANDLE
#include "simwin/types.h"

using PSECURITY_DESCRIPTOR = void*;
using HLOCAL = HANDLE;
using PULONG = ULONG*;

#define SDDL_REVISION_1 1
#define ERROR_UNKNOWN_REVISION 1305L
#define ERROR_INVALID_SECURITY_DESCR 1338L

// Standard and generic access rights.
#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define GENERIC_ALL 0x10000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_READ 0x80000000L

// A security descriptor written in the security descriptor definition language, as a
// self-relative descriptor in local memory that LocalFree frees, laid out as Windows lays it
// out (SECURITY_DESCRIPTOR_RELATIVE, then the SIDs and the ACL); its size in bytes in *size
// when size is not null. simwin reads the part of the language that a kernel object's, a
// file's and a folder's descriptor use: an owner (O:) and a group (G:), and a DACL (D:) with
// the flags P, AI and AR, or NO_ACCESS_CONTROL (a null DACL: every right to everyone), of
// access-allowed (A) and access-denied (D) entries, each "(type;flags;rights;;;account)" with
// the inheritance flags OI, CI, NP, IO and ID, the rights in hexadecimal ("0x1200a9") or as
// the codes GA, GR, GW, GX, RC, SD, WD, WO, FA, FR, FW, FX, CC, DC, LC, SW, RP, WP, DT, LO and
// CR, empty object types, and the account as a SID ("S-1-5-18", "S-1-5-80-...") or one of SY,
// BA, BU, AU, WD, IU, NS, LS, CO, CG and OW. Fails with ERROR_UNKNOWN_REVISION for a revision
// other than SDDL_REVISION_1, and with ERROR_INVALID_PARAMETER for a null text or result and
// for any text outside that part (a SACL among them); *descriptor is then untouched.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR text, DWORD revision,
                                                          PSECURITY_DESCRIPTOR* descriptor, PULONG size);

// Frees local memory that simwin handed out (a descriptor of the call above): null. Null is
// ignored (null). Anything else, or a block freed already, is a bad free, counted in the report
// of what is held: the block itself comes back, with ERROR_INVALID_HANDLE.
HLOCAL LocalFree(HLOCAL memory);

// --- access rights of files and folders (winnt.h) ---
#define FILE_READ_DATA 0x0001
#define FILE_LIST_DIRECTORY 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_ADD_FILE 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_ADD_SUBDIRECTORY 0x0004
#define FILE_READ_EA 0x0008
#define FILE_WRITE_EA 0x0010
#define FILE_EXECUTE 0x0020
#define FILE_TRAVERSE 0x0020
#define FILE_DELETE_CHILD 0x0040
#define FILE_READ_ATTRIBUTES 0x0080
#define FILE_WRITE_ATTRIBUTES 0x0100
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
// STANDARD_RIGHTS_REQUIRED, SYNCHRONIZE (0x00100000) and every right of a file.
#define FILE_ALL_ACCESS 0x001F01FFL
// READ_CONTROL, FILE_READ_DATA, FILE_READ_ATTRIBUTES, FILE_READ_EA, SYNCHRONIZE.
#define FILE_GENERIC_READ 0x00120089L
// READ_CONTROL, FILE_WRITE_DATA, FILE_WRITE_ATTRIBUTES, FILE_WRITE_EA, FILE_APPEND_DATA, SYNCHRONIZE.
#define FILE_GENERIC_WRITE 0x00120116L
// READ_CONTROL, FILE_READ_ATTRIBUTES, FILE_EXECUTE, SYNCHRONIZE.
#define FILE_GENERIC_EXECUTE 0x001200A0L
#define ACCESS_SYSTEM_SECURITY 0x01000000L

#define ERROR_INVALID_OWNER 1307L
#define ERROR_NONE_MAPPED 1332L
#define ERROR_INVALID_ACL 1336L
#define ERROR_PRIVILEGE_NOT_HELD 1314L

// --- ACLs and their entries (winnt.h) ---
struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
using PACL = ACL*;

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
using PACE_HEADER = ACE_HEADER*;
using ACCESS_MASK = DWORD;

// The entry's SID begins at SidStart and runs on to the end of the entry (AceSize).
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};
using PACCESS_ALLOWED_ACE = ACCESS_ALLOWED_ACE*;
struct ACCESS_DENIED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};
using PACCESS_DENIED_ACE = ACCESS_DENIED_ACE*;

#define ACL_REVISION 2
#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
#define OBJECT_INHERIT_ACE 0x01
#define CONTAINER_INHERIT_ACE 0x02
#define NO_PROPAGATE_INHERIT_ACE 0x04
#define INHERIT_ONLY_ACE 0x08
#define INHERITED_ACE 0x10

enum ACL_INFORMATION_CLASS { AclRevisionInformation = 1, AclSizeInformation = 2 };
struct ACL_REVISION_INFORMATION {
  DWORD AclRevision;
};
struct ACL_SIZE_INFORMATION {
  DWORD AceCount;
  DWORD AclBytesInUse;
  DWORD AclBytesFree;
};

// AclSizeInformation (ACL_SIZE_INFORMATION) or AclRevisionInformation of an ACL such as one in
// a descriptor simwin gave. FALSE with ERROR_INSUFFICIENT_BUFFER when length is below the
// record's size, ERROR_INVALID_PARAMETER for another class, ERROR_INVALID_ACL for bytes that
// are no ACL (a null pointer among them).
BOOL GetAclInformation(PACL acl, LPVOID information, DWORD length, ACL_INFORMATION_CLASS informationClass);
// The entry of index (from 0) in *ace, a pointer into the ACL; FALSE with
// ERROR_INVALID_PARAMETER for an index past the last entry, ERROR_INVALID_ACL as above.
BOOL GetAce(PACL acl, DWORD index, LPVOID* ace);

// --- SIDs (advapi32) ---
#define SECURITY_MAX_SID_SIZE 68

enum WELL_KNOWN_SID_TYPE {
  WinNullSid = 0,
  WinWorldSid = 1,
  WinLocalSid = 2,
  WinCreatorOwnerSid = 3,
  WinCreatorGroupSid = 4,
  WinInteractiveSid = 11,
  WinAuthenticatedUserSid = 17,
  WinLocalSystemSid = 22,
  WinLocalServiceSid = 23,
  WinNetworkServiceSid = 24,
  WinBuiltinDomainSid = 25,
  WinBuiltinAdministratorsSid = 26,
  WinBuiltinUsersSid = 27,
};

// A SID is well formed: revision 1 and at most 15 sub-authorities (a null pointer is not).
BOOL IsValidSid(PSID sid);
// Whether two well-formed SIDs are the same; FALSE, with ERROR_INVALID_SID, when one is not
// well formed.
BOOL EqualSid(PSID a, PSID b);
// The length in bytes of a well-formed SID (8 and 4 for each sub-authority); 0 for one that
// is not (Windows leaves that undefined).
DWORD GetLengthSid(PSID sid);
// Whether sid is the well-known SID of that type; FALSE for one that is not well formed or a
// type simwin does not carry (above).
BOOL IsWellKnownSid(PSID sid, WELL_KNOWN_SID_TYPE type);
// The well-known SID of type into the caller's buffer of *size bytes; FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed in *size when it does not fit (sid may then be
// null), ERROR_INVALID_PARAMETER for a type simwin does not carry or a null size. domain is
// for the types of a domain's accounts, which simwin does not carry: it must be null.
BOOL CreateWellKnownSid(WELL_KNOWN_SID_TYPE type, PSID domain, PSID sid, DWORD* size);

// --- the descriptor of a file or folder (aclapi) ---
enum SE_OBJECT_TYPE {
  SE_UNKNOWN_OBJECT_TYPE = 0,
  SE_FILE_OBJECT = 1,
  SE_SERVICE = 2,
  SE_PRINTER = 3,
  SE_REGISTRY_KEY = 4,
  SE_LMSHARE = 5,
  SE_KERNEL_OBJECT = 6,
};
using SECURITY_INFORMATION = DWORD;
#define OWNER_SECURITY_INFORMATION 0x00000001L
#define GROUP_SECURITY_INFORMATION 0x00000002L
#define DACL_SECURITY_INFORMATION 0x00000004L
#define SACL_SECURITY_INFORMATION 0x00000008L

// A copy of the descriptor of the file or folder a handle of CreateFileW is open on, with the
// parts asked for (owner, group, DACL), in local memory that LocalFree frees, in *descriptor;
// *owner, *group and *dacl (each optional) point into it (*dacl null for a null DACL).
// Returns ERROR_SUCCESS or the error itself (the last error is not the way it reports):
// ERROR_ACCESS_DENIED for a handle opened without READ_CONTROL, ERROR_INVALID_HANDLE for one
// that is no open file, ERROR_INVALID_PARAMETER for another object type than SE_FILE_OBJECT
// (simwin carries files and folders only), for a null descriptor while a part is asked for
// or for nothing asked, ERROR_PRIVILEGE_NOT_HELD for the SACL (the process holds no
// SeSecurityPrivilege). On failure nothing is allocated.
DWORD GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                      PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);
// The same by path; through a junction in the path, or at its end, to its target. Besides:
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND as CreateFileW gives them, ERROR_ACCESS_DENIED
// when the object's DACL does not grant this process's account READ_CONTROL.
DWORD GetNamedSecurityInfoW(LPCWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                            PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);

// --- the user of the process's token (advapi32) ---
#define TOKEN_QUERY 0x0008

enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };
struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};
using PTOKEN_USER = TOKEN_USER*;

// TokenUser only: a TOKEN_USER with its SID after it in the caller's buffer, *returned the
// bytes written. A buffer too small (null with length 0 among them) fails with
// ERROR_INSUFFICIENT_BUFFER and the bytes needed in *returned, the two-call way. Fails with
// ERROR_ACCESS_DENIED for a token opened without TOKEN_QUERY, ERROR_INVALID_HANDLE for a handle
// that is no open token, ERROR_INVALID_PARAMETER for any other class (which simwin does not
// carry) or a null returned.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS informationClass, LPVOID information, DWORD length,
                         DWORD* returned);

enum SID_NAME_USE {
  SidTypeUser = 1,
  SidTypeGroup,
  SidTypeDomain,
  SidTypeAlias,
  SidTypeWellKnownGroup,
  SidTypeDeletedAccount,
  SidTypeInvalid,
  SidTypeUnknown,
  SidTypeComputer,
  SidTypeLabel,
  SidTypeLogonSession
};
using PSID_NAME_USE = SID_NAME_USE*;

// The name and domain of the account of sid on this machine (system null: the only one simwin
// carries): the accounts a process runs as by the names the test gave (simwin::SetAccountName),
// and the well-known ones (BUILTIN\Administrators, NT AUTHORITY\SYSTEM, Everyone ...). Sizes
// are in characters: on success each receives its text's length without the terminator; when
// either buffer is too small (or null with size 0) the call fails with
// ERROR_INSUFFICIENT_BUFFER, both sizes receive the sizes needed, terminator included, and
// nothing is written. ERROR_NONE_MAPPED for a SID the machine does not know, ERROR_INVALID_SID
// for one not well formed, ERROR_INVALID_PARAMETER for a null size or use, or a remote system.
BOOL LookupAccountSidW(LPCWSTR system, PSID sid, LPWSTR name, LPDWORD nameLength, LPWSTR domain,
                       LPDWORD domainLength, PSID_NAME_USE use);
