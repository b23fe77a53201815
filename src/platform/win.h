// The one include through which product code reaches the Windows API.
//
// On Windows this is the real SDK, built with UNICODE so that every text is UTF-16 WCHAR.
// On the Linux host it is simwin, the simulated machine that the host tests set up and
// inspect; it offers the same names with the same contracts, and WCHAR is char16_t there.
#pragma once

#ifdef _WIN32
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
// Before iphlpapi.h: MinGW-w64's declares the IP stack's tables (netioapi.h: routes,
// interfaces, unicast addresses) only after this header's socket address types.
#include <ws2ipdef.h>
#include <windows.h>
#include <sddl.h>
// GetSecurityInfo and GetNamedSecurityInfoW of files and folders.
#include <aclapi.h>
#include <iphlpapi.h>
#include <setupapi.h>
#include <cfgmgr32.h>
// Declarations only: newdev.dll is loaded at run time, never linked.
#include <newdev.h>
#include <shellapi.h>
#include <commctrl.h>
#include <shobjidl.h>
// SHGetKnownFolderPath (loaded at run time) and FOLDERID_ProgramData (from libuuid).
#include <shlobj.h>
#include <knownfolders.h>
#include <shlwapi.h>
#include <strsafe.h>
#else
#include "simwin/simwin.h"
#endif
