#include "loopctl/tool_runner.h"

#include "loopctl/loopctl_core.h"
#include "support/catalog.h"
#include "support/child_process.h"
#include "support/program_path.h"
#include "support/run_guard.h"

namespace {

void ShowToolFailure(HWND owner) {
  WCHAR caption[CaptionChars];
  FormatMessageCaption(ToolFailedMessageId, caption);
  MessageBoxW(owner, MessageProc::Text(ToolFailedMessageId), caption, MB_ICONERROR | MB_OK);
}

}  // namespace

std::int32_t RunDeviceTool(HWND owner, ToolCommand command) {
  // The command line names the tool without a folder, as the tool expects; the program run
  // is pinned to the copy beside the front end, so that a loopctl64.exe in the current
  // directory or on the search path never runs with the front end's administrator rights.
  static WCHAR toolPath[ToolPathChars];
  WCHAR commandLine[ToolCommandLineChars];
  const bool ready = BuildToolCommandLine(command, commandLine) &&
                     BesideProgramPath(DeviceToolFileName, toolPath, ToolPathChars);
  // The dialog keeps answering while the tool runs.
  const ChildRun run = ready ? RunChildWithin(toolPath, commandLine, NORMAL_PRIORITY_CLASS, ToolPollMilliseconds,
                                              ToolLimitMilliseconds)
                             : ChildRun{false, false, 0};
  if (!run.started) {
    // Nothing changes the machine: the box waits for the user, and a session end need not
    // wait for it; a held key's repeats still do not answer it unseen.
    SetGuardedRunReason(nullptr);
    ShowToolFailure(owner);
    return -1;
  }
  if (run.overLimit) return ToolStillRunning;
  // An exit code that cannot be read tells nothing: read as a failed start, the dialog
  // keeps what it showed (no second install offered on a guess), without the start's box.
  if (!run.exitCodeRead) return -1;
  return static_cast<std::int32_t>(run.exitCode);
}
