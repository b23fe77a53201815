// The device tool's command words: what the front end starts it with and what its command
// table reads (in any letter case, after an optional leading hyphen or slash).
#pragma once

#include "platform/win.h"

inline constexpr WCHAR GetCommandWord[] = TEXT("get");
inline constexpr WCHAR InstallCommandWord[] = TEXT("install");
inline constexpr WCHAR RemoveCommandWord[] = TEXT("remove");
