// Runs the device tool beside the front end with one command word and waits for its end.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Polls the running tool this often.
constexpr DWORD ToolPollMilliseconds = 500;

// The tool's exit code, or -1 when it could not be started; in that case message 1102 has
// been shown in a box owned by owner. Blocks until the tool has ended.
std::int32_t RunDeviceTool(HWND owner, int command);
