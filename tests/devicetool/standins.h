// Stand-ins for simwin services of other areas that the device tool's tests need, until
// those areas are in simwin: the Windows directory and CloseHandle.
#pragma once

#include "test_text.h"

void SetWindowsDirectoryForTest(const WideString& path);
