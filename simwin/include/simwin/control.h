// The test side of simwin: the simulated machine as a whole. Each area's own set-up and
// records are in its *_control.h (processes, mutexes, IP Helper, user32, GDI, devices);
// this header starts a fresh machine, makes calls fail and checks at the end that nothing
// is left held. Product code never includes these headers.
#pragma once

#include <string>
#include <vector>

#include "simwin/types.h"

namespace simwin {

// A fresh machine, as every host test starts from: no windows, keyboard hooks, queued user
// actions, message box answers, records or faults; a system with pointer and touch input;
// no kernel handles, mutexes, events, security descriptors, device sets, loaded system
// modules or GDI objects; the program running as an administrator; no adapters, TCP
// connections, registry keys, devices, classes, events reported or remote machines; drive C:
// with its root and ProgramData alone (simwin/files_control.h), at 2027-01-04 12:00 UTC; the
// accounts' default names; ProgramData at C:\ProgramData with shell32 there; no injected
// failures; default paths, process handler and driver update; one monitor of 1024 x 768 at
// 96 DPI; the virtual clock at 0; a console on all three standard handles, no control handler; no SIDs
// and an elevated administrator's token; ANSI code page 1252 and OEM code page 437; and, for
// the calling thread, last error 0 and code page 1252. The modules loaded with
// LoadModuleResources stay, and so does the program's own among them (SetProgramModule):
// they stand for files on disk.
void ResetMachine();

// What a test allows to be held at its check: what the program keeps by design until its
// process ends.
struct Allowance {
  // Mutexes the program created and keeps for its whole run (a single-instance mutex), by
  // name: one open handle each, and the ownership.
  std::vector<std::u16string> mutexes;
};

// Everything the program still holds, one line per kind, "" when it holds nothing; every
// host test fixture ends with EXPECT_EQ(HeldResources(), ""). The lines, in this order:
//   "2 kernel handles open: process #1, file #2"     (processes, threads, mutexes, events, tokens, files)
//   "1 bad CloseHandle call"                         (a closed, unknown or null handle)
//   "1 mutex owned: <name>"
//   "1 mutex closed while owned: <name>"           (its last handle closed before a release)
//   "1 SID not freed"   "1 bad FreeSid call"   "1 use of a freed SID"   (simwin/security_control.h)
//   "1 security descriptor not freed"   "1 bad LocalFree call"
//   "1 security descriptor that simwin did not make" (given to CreateMutexW or CreateMutexExW)
//   "1 device set not destroyed"                     (so sets made = sets destroyed)
//   "1 module not freed: newdev.dll"                 (LoadLibraryExW without FreeLibrary)
//   "1 adapter change after an overflow not made"    (ChangeAdaptersAfterOverflow)
//   "1 IP Helper table not freed"                    (GetIpForwardTable2 ... without FreeMibTable)
//   "1 bad FreeMibTable call"                        (null, or no table the IP Helper gave)
//   "1 TCP table change after a short buffer not made" (ChangeTcpTableAfterShortBuffer)
//   "1 registry key not closed: <path>"              (RegOpenKeyExW without RegCloseKey)
//   "1 bad RegCloseKey call"                         (a closed or unknown key)
//   "1 find handle not closed"   "1 bad FindClose call"   (FindFirstFileExW, simwin/files.h)
//   "file fault: <fault>"                            (a set-up of simwin/files_control.h refused)
//   "1 event source not deregistered"   "1 bad DeregisterEventSource call"
//   "1 task memory block not freed"   "1 bad CoTaskMemFree call"   (SHGetKnownFolderPath's path)
//   "1 DC not released or deleted"   "1 bitmap not deleted"
//   "1 window not destroyed"
//   "1 COM start not ended"   "1 taskbar list not released"   "1 keyboard hook not removed"
//   "1 user action left over"   "1 busy action left over"   "1 message box answer left over"
//   "1 busy action taken from the queue and not dispatched"
//   "user fault: <fault>"                            (each of TakeUserFaults)
//   "console fault: <fault>"                         (each of TakeConsoleFaults)
//   "injected failure of <function> met no call"     (EveryCall)
//   "injected failure of <function> not reached, 1 more call needed"
// A test that expects a fault takes it (TakeUserFaults); one that leaves something on
// purpose releases it before the check, or names it in allowed.
std::string HeldResources(const Allowance& allowed = Allowance());

// The ANSI code page of the calling thread, as CP_THREAD_ACP resolves it: 1252 (Western
// European), 932 (Japanese Shift-JIS) or 65001 (UTF-8). Each thread starts with 1252.
void SetThreadCodePage(UINT codePage);
UINT ThreadCodePage();
// The system's ANSI code page, as CP_ACP resolves it, the same for every thread and every
// process of the machine (what a child writes in it, we read in it): 1252 until set.
void SetSystemCodePage(UINT codePage);
// The system's OEM code page, as CP_OEMCP resolves it and GetOEMCP reports it, and what a new
// console starts with: 437 (United States) until set; 932 on a Japanese system.
void SetOemCodePage(UINT codePage);

// The user's default locale name that GetUserDefaultLocaleName reports: "en-US" until set.
void SetUserDefaultLocaleName(const std::u16string& name);

// Makes a call of the program fail as the real one can: the function, named as Windows
// names it ("CreateProcessW", "GetAdaptersInfo", "SetupDiGetClassDevsExW", ...), returns
// its failure value with error as its result or last error, having done nothing:
//   FALSE, null, INVALID_HANDLE_VALUE or 0, as the function reports a failure, with error
//     as the last error (CreateProcessW records the start and logs "CreateProcessW failed
//     <error>"; DialogBoxParamW and DialogBoxIndirectParamW give -1);
//   GetAdaptersInfo and GetAdaptersAddresses return error itself (size queries included),
//     and so do GetIpForwardTable2, GetIpInterfaceEntry, GetUnicastIpAddressTable,
//     GetBestRoute2, GetTcpTable, the registry's RegOpenKeyExW, RegGetValueW and RegCloseKey,
//     and GetSecurityInfo and GetNamedSecurityInfoW; SHGetKnownFolderPath returns it as its
//     HRESULT (FailCall("SHGetKnownFolderPath", static_cast<DWORD>(E_FAIL)));
//   CM_Get_Device_ID_ExW returns CR_INVALID_DEVNODE.
// occurrence: the call that fails, counted from now (1: the next one, 2: the one after);
// EveryCall: each call from now until ResetMachine. when, if not 0, limits the injection to
// the calls for that value, and only they count: the template id for DialogBoxParamW,
// DialogBoxIndirectParamW and the resource calls (FindResourceExW, SizeofResource,
// LoadResource, LockResource, which fail with null or 0 and the error), the interface
// index for GetIpInterfaceEntry (that of the interface its row names, by LUID or index). Calls
// that simwin makes of its own functions neither fail nor count. Several injections for one
// function each count from their own FailCall.
constexpr int EveryCall = 0;
void FailCall(const std::string& function, DWORD error, int occurrence = 1, int when = 0);

}  // namespace simwin
