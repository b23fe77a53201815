// The loopback front end's window-free rules: its messages, the device tool's command lines
// and where the tool lives, box captions, and what the dialog shows after a get run.
#pragma once

#include <cstdint>

#include "platform/win.h"
#include "support/catalog.h"

// The command word the tool is started with.
enum class ToolCommand : int { Get = 0, Install = 1, Remove = -1 };

// Catalog ids of the front end's messages.
constexpr int IntroMessageId = 1101;
constexpr int ToolFailedMessageId = 1102;
constexpr int InstalledMessageId = 1103;
constexpr int NotInstalledMessageId = 1104;
constexpr int CompletedMessageId = 1105;
// What Windows shows as the reason when a session end waits for a tool run.
constexpr int InstallingMessageId = 1106;
constexpr int RemovingMessageId = 1107;
constexpr int CheckingMessageId = 1108;
// What an install or removal that did not complete tells the person.
constexpr int RestartNeededMessageId = 1109;
constexpr int ChangeFailedMessageId = 1110;  // %1: the tool's exit code
// The state field's line when an install or removal has not ended within the front end's
// limit.
constexpr int NotFinishedMessageId = 1111;
// The state field's line while a change of the adapter that another process started is at
// work (another copy of the front end, in another session, or a script).
constexpr int ChangeAtWorkMessageId = 1112;

constexpr int FrontEndMessageCount = 12;
extern const BilingualMessage FrontEndMessages[FrontEndMessageCount];

// Registers 1101 to 1112 (Japanese, then English, id by id), then the administrator-rights
// notice in both languages. The first registration creates the catalog.
void RegisterFrontEndMessages();

constexpr int ToolCommandLineChars = 32;
constexpr int ToolPathChars = 32768;  // the longest path the platform accepts, terminator included
constexpr int CaptionChars = 32;

extern const WCHAR DeviceToolFileName[];  // "loopctl64.exe"

// "loopctl64.exe get", "... install" or "... remove"; false (and an empty line) for a value
// that is no command.
bool BuildToolCommandLine(ToolCommand command, WCHAR (&line)[ToolCommandLineChars]);

// The message that tells why the session cannot end while the tool runs that command.
int RunReasonMessageId(ToolCommand command);

// "Message ID : <id>".
void FormatMessageCaption(int id, WCHAR (&caption)[CaptionChars]);

// What a tool run gives when the tool had not ended at the front end's limit and was left
// to go on (no exit code of the tool is negative but for a crash's, which is far below).
constexpr std::int32_t ToolStillRunning = -2;

// The box after an install or removal ended with result (the tool's exit code, -1 when it
// could not be started, ToolStillRunning): done (the completion message, information), a restart needed
// (information), or a failure with the code (error). None for a tool that could not be
// started, whose own box has been shown, nor for one still running.
struct OutcomeBox {
  bool shown;
  int messageId;
  UINT icon;
};
OutcomeBox OutcomeBoxForChangeResult(std::int32_t result);
// The box's text in the current language, the exit code put in place of %1.
constexpr int OutcomeTextChars = 256;
void FormatOutcomeText(const OutcomeBox& box, std::int32_t result, WCHAR (&text)[OutcomeTextChars]);

// What the dialog shows after a get run: the state field's message and the two buttons.
// A failed start (-1) or a tool still running changes nothing.
struct AdapterView {
  bool changes;
  int stateMessageId;
  bool installEnabled;
  bool removeEnabled;
};
AdapterView AdapterViewForGetResult(std::int32_t result);
