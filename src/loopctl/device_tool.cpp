#include "loopctl/device_tool.h"

#include "devicetool/exit_codes.h"
#include "loopctl/loopctl_core.h"
#include "support/catalog.h"
#include "support/handles.h"

namespace {

void ShowToolFailure(HWND owner) {
  WCHAR caption[CaptionChars];
  FormatMessageCaption(ToolFailedMessageId, caption);
  MessageBoxW(owner, MessageProc::Text(ToolFailedMessageId), caption, MB_ICONERROR | MB_OK);
}

}  // namespace

std::int32_t RunDeviceTool(HWND owner, int command) {
  // The command line names the tool without a folder, as the tool expects; the program run
  // is pinned to the copy beside the front end, so that a loopctl64.exe in the current
  // directory or on the search path never runs with the front end's administrator rights.
  static WCHAR modulePath[ToolPathChars];
  static WCHAR toolPath[ToolPathChars];
  WCHAR commandLine[ToolCommandLineChars];
  bool ready = BuildToolCommandLine(command, commandLine);
  if (ready) {
    const DWORD length = GetModuleFileNameW(nullptr, modulePath, ToolPathChars);
    ready = length > 0 && length < ToolPathChars && BuildToolPath(modulePath, toolPath);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!ready || !CreateProcessW(toolPath, commandLine, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                nullptr, nullptr, &startup, &process)) {
    ShowToolFailure(owner);
    return -1;
  }
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  DWORD exitCode = STILL_ACTIVE;
  do {
    Sleep(ToolPollMilliseconds);
    // A handle that cannot be read any more would otherwise keep the loop going for ever.
    if (!GetExitCodeProcess(processHandle.Get(), &exitCode)) return ExitFailed;
  } while (exitCode == STILL_ACTIVE);
  return static_cast<std::int32_t>(exitCode);
}
