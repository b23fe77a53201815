// Stand-ins for simwin services of other areas that the device tool's tests need, until
// those areas are in simwin: the Windows directory, CloseHandle and the tool's strings.
#pragma once

#include "test_text.h"

void SetWindowsDirectoryForTest(const WideString& path);
// Whether LoadStringW finds the tool's texts.
void SetStringsPresentForTest(bool present);
