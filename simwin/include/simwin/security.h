// Security descriptors (advapi32), as far as a program gives a named kernel object one, and
// the local memory (kernel32) they come in.
#pragma once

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
// self-relative descriptor in local memory that LocalFree frees; its size in bytes in *size
// when size is not null. simwin reads the part of the language that a kernel object's
// descriptor uses: an owner (O:) and a group (G:), and a DACL (D:) with the flags P, AI and
// AR, or NO_ACCESS_CONTROL (a null DACL: every right to everyone), of access-allowed (A) and
// access-denied (D) entries, each "(type;flags;rights;;;account)" with the inheritance flags
// OI, CI, NP, IO and ID, the rights in hexadecimal ("0x100001") or as the codes GA, GR, GW,
// GX, RC, SD, WD and WO, empty object types, and the account as a SID ("S-1-5-18") or one of
// SY, BA, BU, AU, WD, IU, NS, LS and CO. Fails with ERROR_UNKNOWN_REVISION for a revision other
// than SDDL_REVISION_1, and with ERROR_INVALID_PARAMETER for a null text or result and for any
// text outside that part (a SACL among them); *descriptor is then untouched.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR text, DWORD revision,
                                                          PSECURITY_DESCRIPTOR* descriptor, PULONG size);

// Frees local memory that simwin handed out (a descriptor of the call above): null. Null is
// ignored (null). Anything else, or a block freed already, is a bad free, counted in the report
// of what is held: the block itself comes back, with ERROR_INVALID_HANDLE.
HLOCAL LocalFree(HLOCAL memory);
