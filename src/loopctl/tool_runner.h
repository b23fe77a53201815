// Runs the device tool beside the front end with one command word and waits for its end.
#pragma once

#include <cstdint>

#include "loopctl/loopctl_core.h"
#include "platform/win.h"

// The longest the front end goes without looking at the running tool; its end is noticed
// at once.
constexpr DWORD ToolPollMilliseconds = 500;
// How long the front end waits for the tool: well past the slowest driver installation
// seen, so that only a tool that is stuck reaches it.
constexpr ULONGLONG ToolLimitMilliseconds = 10 * 60 * 1000;

// The tool's exit code, or -1 when it could not be started (message 1102 has then been
// shown in a box owned by owner, the caller's guarded run no longer refusing the session
// end) or its exit code could not be read. Returns when the tool has ended, or with
// ToolStillRunning after ToolLimitMilliseconds, the tool left at work: a device
// installation cut off part-way can leave a half-installed device. The thread's window
// messages are handled meanwhile.
std::int32_t RunDeviceTool(HWND owner, ToolCommand command);
